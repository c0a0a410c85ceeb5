// The item catalogue: items by id, kept in the order the authors entered them. Items live on
// the heap so the pointers handed out stay valid while the dictionary lives, even as it grows
// or is moved; a copy clones every item.
#pragma once

#include "game/core/ItemID.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ItemDic {
public:
    ItemDic() = default;
    ItemDic(const ItemDic& other);
    ItemDic& operator=(const ItemDic& other);
    ItemDic(ItemDic&&) noexcept = default;
    ItemDic& operator=(ItemDic&&) noexcept = default;

    // Appends the item under its id. Refuses (returns null) an empty or already used id.
    const VEZID::ItemID* Add(VEZID::ItemID item);

    // The item under `id`, or null.
    const VEZID::ItemID* Find(const std::string& id) const;
    bool Contains(const std::string& id) const { return m_index.count(id) != 0; }

    std::size_t Count() const { return m_items.size(); }
    bool Empty() const { return m_items.empty(); }
    // Entry `i` in catalogue order; `i` must be below Count().
    const VEZID::ItemID& At(std::size_t i) const { return *m_items[i]; }
    void Clear();

    // Iterates the items in catalogue order as `const ItemID&`.
    class Iterator {
    public:
        explicit Iterator(std::vector<std::unique_ptr<VEZID::ItemID>>::const_iterator it) : m_it(it) {}
        const VEZID::ItemID& operator*() const { return **m_it; }
        const VEZID::ItemID* operator->() const { return m_it->get(); }
        Iterator& operator++() {
            ++m_it;
            return *this;
        }
        bool operator==(const Iterator& o) const { return m_it == o.m_it; }
        bool operator!=(const Iterator& o) const { return m_it != o.m_it; }

    private:
        std::vector<std::unique_ptr<VEZID::ItemID>>::const_iterator m_it;
    };
    Iterator begin() const { return Iterator(m_items.begin()); }
    Iterator end() const { return Iterator(m_items.end()); }

private:
    std::vector<std::unique_ptr<VEZID::ItemID>> m_items;
    std::unordered_map<std::string, std::size_t> m_index;
};
