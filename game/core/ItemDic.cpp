// Ordered item dictionary.
#include "game/core/ItemDic.h"

// Keeps two structures in step: the owned items in insertion order, and a map from id to position
// that stays right because items are only appended, or cleared all together.
ItemDic::ItemDic(const ItemDic& other) {
    m_items.reserve(other.m_items.size());
    for (const auto& item : other.m_items) m_items.push_back(std::make_unique<VEZID::ItemID>(*item));
    m_index = other.m_index;
}

ItemDic& ItemDic::operator=(const ItemDic& other) {
    if (this != &other) {
        ItemDic copy(other);
        *this = std::move(copy);
    }
    return *this;
}

const VEZID::ItemID* ItemDic::Add(VEZID::ItemID item) {
    if (item.Id().empty() || Contains(item.Id())) return nullptr;
    // The size before the push is the new item's position (0 for the first), so this has to come
    // before the push_back.
    m_index.emplace(item.Id(), m_items.size());
    m_items.push_back(std::make_unique<VEZID::ItemID>(std::move(item)));
    return m_items.back().get();
}

const VEZID::ItemID* ItemDic::Find(const std::string& id) const {
    auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : m_items[it->second].get();
}

void ItemDic::Clear() {
    m_items.clear();
    m_index.clear();
}
