// Named interface sprites, kept in the order the authors entered them.
#pragma once

#include "game/core/UIItem.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class UIDic {
public:
    // Appends the entry; refuses (returns false) an empty or already used name.
    bool Add(const std::string& name, UIItem item);

    // The entry under `name`, or null. Pointers stay valid until the next Add or Clear.
    const UIItem* Find(const std::string& name) const;
    bool Contains(const std::string& name) const { return m_index.count(name) != 0; }

    std::size_t Count() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    // Entry `i` in authored order as (name, item); `i` must be below Count().
    const std::pair<std::string, UIItem>& At(std::size_t i) const { return m_entries[i]; }
    void Clear();

    std::vector<std::pair<std::string, UIItem>>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<std::pair<std::string, UIItem>>::const_iterator end() const { return m_entries.end(); }

private:
    std::vector<std::pair<std::string, UIItem>> m_entries;
    std::unordered_map<std::string, std::size_t> m_index;
};
