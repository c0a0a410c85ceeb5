// The level catalogue: a read-only list of LevelItems in authored order that is also a
// dictionary by id. Lookups never throw: a missing index or id is a null answer (with a log
// line for an index out of range). Every changing operation is refused with the error log line
// "Level List is read only" and returns false; the list stays as it was.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/core/Level.h"
#include "game/core/LevelItem.h"

namespace Velmora {

class LevelList {
public:
    static constexpr const char* kReadOnlyError = "Level List is read only";

    LevelList() = default;
    // The loaded asset: builds the dictionary. Ids must be unique; a repeated id is logged and
    // only its first entry is found by id (every entry stays in the list).
    explicit LevelList(std::vector<LevelItem> levels);
    // The catalogue of the game manager's level list: entry i gets the id "i + 1", the level's
    // name, text and scene.
    static LevelList FromLevels(const std::vector<Level>& levels);

    int Count() const { return static_cast<int>(levels.size()); }
    bool IsReadOnly() const { return true; }
    // Entry `index`, or null (error log line) outside 0..Count()-1.
    const LevelItem* operator[](int index) const;
    // The entry under `id`, or null.
    const LevelItem* operator[](std::string_view id) const;
    // Ids and entries as the dictionary holds them, in authored order.
    std::vector<std::string> Keys() const;
    std::vector<const LevelItem*> Values() const;
    // First position of this very entry (identity, not equal contents); -1 for none.
    int IndexOf(const LevelItem& item) const;
    bool Contains(const LevelItem& item) const { return IndexOf(item) >= 0; }
    bool ContainsKey(std::string_view id) const;
    bool TryGetValue(std::string_view id, const LevelItem*& item) const;
    // The first entry whose sceneName equals `scene`; entries without a scene name are never
    // matched. Null for none.
    const LevelItem* GetLevelByScene(std::string_view scene) const;
    // Copies the entries into `array` from `arrayIndex` on; false (error log line) when they do
    // not fit, and nothing is copied.
    bool CopyTo(std::span<LevelItem> array, int arrayIndex) const;

    std::vector<LevelItem>::const_iterator begin() const { return levels.begin(); }
    std::vector<LevelItem>::const_iterator end() const { return levels.end(); }

    // Refused, each with the read-only error.
    bool Set(int index, const LevelItem& item);
    bool Set(std::string_view id, const LevelItem& item);
    bool Insert(int index, const LevelItem& item);
    bool Add(const LevelItem& item);
    bool Add(std::string_view id, const LevelItem& item);
    bool Remove(const LevelItem& item);
    bool Remove(std::string_view id);
    bool RemoveAt(int index);
    bool Clear();

private:
    static bool RefuseChange();

    std::vector<LevelItem> levels;
    std::unordered_map<std::string, std::size_t> m_LevelDictionary;
};

}  // namespace Velmora
