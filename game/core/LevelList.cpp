// The read-only level catalogue.
#include "game/core/LevelList.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"

namespace Velmora {

// Builds a level catalogue once and then answers lookups by position, id or scene. The entries sit
// in a vector, and the constructor fills a map from id to position; the two keep agreeing because
// no lookup or refused change touches either. Keys, Values and the id lookups go through the map,
// while counting, iteration, copying and the scene lookup see the whole vector, entries with a
// repeated id included.
LevelList::LevelList(std::vector<LevelItem> items) : levels(std::move(items)) {
    m_LevelDictionary.reserve(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // emplace does not overwrite, so a repeated id keeps its earlier position: with ids "1",
        // "2", "1" the map holds "1" at 0, and the entry at 2 is reported but stays in the vector.
        if (!m_LevelDictionary.emplace(levels[i].id, i).second)
            engine::Log::Error("[LevelList] id '{}' is used by entries {} and {}; only the first is found by id",
                               levels[i].id, m_LevelDictionary[levels[i].id], i);
    }
}

LevelList LevelList::FromLevels(const std::vector<Level>& source) {
    std::vector<LevelItem> items;
    items.reserve(source.size());
    // The braces fill LevelItem by field order (id, name, description, sceneName); reordering
    // those strings in the struct would swap them here without a compile error.
    for (std::size_t i = 0; i < source.size(); ++i)
        items.push_back(LevelItem{std::to_string(i + 1), source[i].LevelName, source[i].LevelText(),
                                  source[i].SceneName});
    return LevelList(std::move(items));
}

const LevelItem* LevelList::operator[](int index) const {
    if (index < 0 || index >= Count()) {
        engine::Log::Error("[LevelList] index {} is outside the list of {}", index, Count());
        return nullptr;
    }
    return &levels[static_cast<std::size_t>(index)];
}

const LevelItem* LevelList::operator[](std::string_view id) const {
    const LevelItem* item = nullptr;
    TryGetValue(id, item);
    return item;
}

std::vector<std::string> LevelList::Keys() const {
    std::vector<std::string> keys;
    for (const LevelItem* item : Values()) keys.push_back(item->id);
    return keys;
}

std::vector<const LevelItem*> LevelList::Values() const {
    std::vector<const LevelItem*> values;
    values.reserve(m_LevelDictionary.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Walking the vector gives authored order, which the unordered map does not keep; the
        // position check drops later entries that repeat an id.
        auto it = m_LevelDictionary.find(levels[i].id);
        if (it != m_LevelDictionary.end() && it->second == i) values.push_back(&levels[i]);
    }
    return values;
}

int LevelList::IndexOf(const LevelItem& item) const {
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (&levels[i] == &item) return static_cast<int>(i);
    return -1;
}

bool LevelList::ContainsKey(std::string_view id) const {
    return m_LevelDictionary.find(std::string(id)) != m_LevelDictionary.end();
}

bool LevelList::TryGetValue(std::string_view id, const LevelItem*& item) const {
    // The map is keyed by std::string without a transparent hash, so the view has to become a
    // string before the lookup.
    auto it = m_LevelDictionary.find(std::string(id));
    item = it == m_LevelDictionary.end() ? nullptr : &levels[it->second];
    return item != nullptr;
}

const LevelItem* LevelList::GetLevelByScene(std::string_view scene) const {
    for (const LevelItem& item : levels)
        if (!item.sceneName.empty() && item.sceneName == scene) return &item;
    return nullptr;
}

bool LevelList::CopyTo(std::span<LevelItem> array, int arrayIndex) const {
    // The start is compared with the size first, because the unsigned subtraction would wrap if it
    // lay past the end. With 3 entries, an array of 5 accepts start 2 (5 - 2 = 3) but refuses
    // start 3.
    if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) > array.size() ||
        array.size() - static_cast<std::size_t>(arrayIndex) < levels.size()) {
        engine::Log::Error("[LevelList] {} entries do not fit into an array of {} from index {}", levels.size(),
                           array.size(), arrayIndex);
        return false;
    }
    std::copy(levels.begin(), levels.end(), array.begin() + arrayIndex);
    return true;
}

bool LevelList::RefuseChange() {
    engine::Log::Error(kReadOnlyError);
    return false;
}

bool LevelList::Set(int, const LevelItem&) { return RefuseChange(); }
bool LevelList::Set(std::string_view, const LevelItem&) { return RefuseChange(); }
bool LevelList::Insert(int, const LevelItem&) { return RefuseChange(); }
bool LevelList::Add(const LevelItem&) { return RefuseChange(); }
bool LevelList::Add(std::string_view, const LevelItem&) { return RefuseChange(); }
bool LevelList::Remove(const LevelItem&) { return RefuseChange(); }
bool LevelList::Remove(std::string_view) { return RefuseChange(); }
bool LevelList::RemoveAt(int) { return RefuseChange(); }
bool LevelList::Clear() { return RefuseChange(); }

}  // namespace Velmora
