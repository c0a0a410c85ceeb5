// Ordered sprite dictionary.
#include "game/core/UIDic.h"

// Keeps entries in a vector for order and a name-to-position map for lookup; the two must change
// together.
bool UIDic::Add(const std::string& name, UIItem item) {
    if (name.empty() || Contains(name)) return false;
    // Taken before the append, the size is the new entry's index.
    m_index.emplace(name, m_entries.size());
    m_entries.emplace_back(name, std::move(item));
    return true;
}

const UIItem* UIDic::Find(const std::string& name) const {
    auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : &m_entries[it->second].second;
}

void UIDic::Clear() {
    m_entries.clear();
    m_index.clear();
}
