// The level catalogue: lookups by index, id and scene, identity-based search, copying, the
// catalogue made from the level list, repeated ids, and the refusal of every change.
#include "engine/core/Log.h"
#include "game/content/LevelListLoader.h"
#include "game/core/LevelList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::LogCapture;
using engine::LogLevel;
using Velmora::LevelItem;
using Velmora::LevelList;

// Builds the catalogue most tests share. Two entries use the scene LevelAR, at indexes 0 and 2
// with LevelFarm between them, so a lookup by scene has to choose. The three ids differ, so keys
// and entries line up one to one.
LevelList ThreeLevels() {
    return LevelList({LevelItem{"yard", "The Yard", "Hold the yard.", "LevelAR"},
                      LevelItem{"farm", "The Farm", "Hold the barn.", "LevelFarm"},
                      LevelItem{"night", "Night Yard", "The yard at night.", "LevelAR"}});
}

TEST(LevelListTest, LooksUpByIndexAndById) {
    const LevelList list = ThreeLevels();
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.IsReadOnly());
    ASSERT_NE(list[1], nullptr);
    EXPECT_EQ(list[1]->name, "The Farm");
    ASSERT_NE(list["night"], nullptr);
    EXPECT_EQ(list["night"]->description, "The yard at night.");
    EXPECT_EQ(list["nowhere"], nullptr);

    EXPECT_TRUE(list.ContainsKey("yard"));
    EXPECT_FALSE(list.ContainsKey("Yard")) << "ids match exactly";
    // Starts at the third entry rather than null, so the hit has to overwrite the pointer and the
    // miss after it has to reset it to null instead of leaving the farm entry there.
    const LevelItem* found = list[2];
    EXPECT_TRUE(list.TryGetValue("farm", found));
    // Compares addresses: a lookup by id and one by index hand out the same object, not copies.
    EXPECT_EQ(found, list[1]);
    EXPECT_FALSE(list.TryGetValue("nowhere", found));
    EXPECT_EQ(found, nullptr);

    EXPECT_EQ(list.Keys(), (std::vector<std::string>{"yard", "farm", "night"}));
    const std::vector<const LevelItem*> values = list.Values();
    ASSERT_EQ(values.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(values[static_cast<size_t>(i)], list[i]);

    std::vector<std::string> walked;
    // The walk goes over the entries in index order. It equals Keys() here because no id repeats;
    // with repeated ids Keys() is shorter than the list.
    for (const LevelItem& item : list) walked.push_back(item.id);
    EXPECT_EQ(walked, list.Keys());
}

TEST(LevelListTest, IndexOutOfRangeIsANullAnswerWithALogLine) {
    const LevelList list = ThreeLevels();
    // One index below the range, the first one past three entries, and one far beyond. The capture
    // is made anew inside the loop, so each index must log exactly one error of its own.
    for (int index : {-1, 3, 100}) {
        LogCapture log;
        EXPECT_EQ(list[index], nullptr) << index;
        EXPECT_EQ(log.Count(LogLevel::Error, "outside the list of 3"), 1) << index;
    }
}

TEST(LevelListTest, GetLevelBySceneReturnsTheFirstEntryForTheScene) {
    const LevelList list = ThreeLevels();
    const LevelItem* yard = list.GetLevelByScene("LevelAR");
    ASSERT_NE(yard, nullptr);
    EXPECT_EQ(yard, list[0]) << "two entries share the scene: the first one answers";
    EXPECT_EQ(list.GetLevelByScene("LevelFarm"), list[1]);
    EXPECT_EQ(list.GetLevelByScene("MainMenu"), nullptr);

    // An entry without a scene name is never a match, not even for an empty name.
    const LevelList gaps({LevelItem{"a", "A", "", ""}, LevelItem{"b", "B", "", "LevelAR"}});
    EXPECT_EQ(gaps.GetLevelByScene(""), nullptr);
    EXPECT_EQ(gaps.GetLevelByScene("LevelAR"), gaps[1]);
}

TEST(LevelListTest, IndexOfAndContainsGoByIdentity) {
    const LevelList list = ThreeLevels();
    EXPECT_EQ(list.IndexOf(*list[2]), 2);
    EXPECT_TRUE(list.Contains(*list[0]));
    // An equal copy is another object.
    const LevelItem copy = *list[0];
    // All the fields match and the search still fails, so callers have to pass a reference
    // obtained from the list itself.
    EXPECT_EQ(list.IndexOf(copy), -1);
    EXPECT_FALSE(list.Contains(copy));
}

TEST(LevelListTest, CopyToFillsFromTheIndexOrRefusesWhenItDoesNotFit) {
    const LevelList list = ThreeLevels();
    std::vector<LevelItem> array(5);
    // Three entries from index 2 take slots 2, 3 and 4, which is an exact fit in five. Slots 0 and
    // 1 must keep their default values.
    ASSERT_TRUE(list.CopyTo(array, 2));
    EXPECT_TRUE(array[0].id.empty());
    EXPECT_TRUE(array[1].id.empty());
    EXPECT_EQ(array[2].id, "yard");
    EXPECT_EQ(array[4].id, "night");

    struct Case {
        size_t size;
        int index;
    };
    // Each case breaks the fit differently: five slots from 3 leave two, two slots are too few
    // from the start, -1 lies before the array, and 4 lies past the end of three, where an
    // unsigned 3 - 4 would wrap to a huge number.
    for (const Case c : {Case{5, 3}, Case{2, 0}, Case{5, -1}, Case{3, 4}}) {
        // The marker id makes a partial copy visible: the fit has to be checked before the first
        // element is written.
        std::vector<LevelItem> target(c.size, LevelItem{"keep", "", "", ""});
        LogCapture log;
        EXPECT_FALSE(list.CopyTo(target, c.index)) << c.size << " from " << c.index;
        EXPECT_EQ(log.Count(LogLevel::Error, "do not fit"), 1);
        for (const LevelItem& item : target) EXPECT_EQ(item.id, "keep") << "nothing copied";
    }
}

TEST(LevelListTest, RepeatedIdIsLoggedAndTheFirstEntryKeepsIt) {
    // The capture must exist before the list, because the repeated id is reported while the list
    // is constructed.
    LogCapture log;
    const LevelList list({LevelItem{"day", "First", "", "LevelAR"}, LevelItem{"day", "Second", "", "LevelAR"},
                          LevelItem{"other", "Third", "", "LevelAR"}});
    EXPECT_EQ(log.Count(LogLevel::Error, "id 'day' is used by entries 0 and 1"), 1);
    EXPECT_EQ(list.Count(), 3) << "the list keeps every entry";
    EXPECT_EQ(list["day"]->name, "First");
    // Keys() and Values() go by distinct id, so both give two here while Count() gives three. Code
    // must not use their size as the number of entries.
    EXPECT_EQ(list.Keys(), (std::vector<std::string>{"day", "other"}));
    EXPECT_EQ(list.Values().size(), 2u);
}

TEST(LevelListTest, EveryChangingOperationIsRefusedAsReadOnly) {
    LevelList list = ThreeLevels();
    const LevelItem extra{"extra", "Extra", "", "LevelAR"};
    // A reference into the list, not a copy, so the refusal to remove it cannot be put down to an
    // object the list does not know.
    const LevelItem& first = *list[0];
    // The lambdas capture by reference; the list, extra and first are declared before the table
    // and so outlive it.
    const std::vector<std::pair<const char*, std::function<bool()>>> changes = {
        {"set by index", [&] { return list.Set(0, extra); }},
        {"set by id", [&] { return list.Set("yard", extra); }},
        {"set a new id", [&] { return list.Set("extra", extra); }},
        {"insert", [&] { return list.Insert(1, extra); }},
        {"add", [&] { return list.Add(extra); }},
        {"add by id", [&] { return list.Add("extra", extra); }},
        {"remove an entry", [&] { return list.Remove(first); }},
        {"remove by id", [&] { return list.Remove("yard"); }},
        {"remove at", [&] { return list.RemoveAt(0); }},
        {"clear", [&] { return list.Clear(); }},
    };
    for (const auto& [name, change] : changes) {
        LogCapture log;
        EXPECT_FALSE(change()) << name;
        EXPECT_EQ(log.Count(LogLevel::Error, "Level List is read only"), 1) << name;
        EXPECT_EQ(list.Count(), 3) << name;
        EXPECT_EQ(list.Keys(), (std::vector<std::string>{"yard", "farm", "night"})) << name;
        EXPECT_EQ(list[0]->name, "The Yard") << name;
        EXPECT_FALSE(list.ContainsKey("extra")) << name;
    }
}

TEST(LevelListTest, CatalogueOfTheShippedLevelListNumbersItsEntries) {
    const auto loaded = LoadLevelList();
    ASSERT_TRUE(loaded.Ok());
    const LevelList list = LevelList::FromLevels(loaded.value);
    ASSERT_EQ(list.Count(), static_cast<int>(loaded.value.size()));
    // The checks below need two entries. With one, list["2"] and list[1] would both be null and
    // compare equal without proving anything.
    ASSERT_GE(list.Count(), 2);
    EXPECT_EQ(list["1"]->name, "Day 1");
    EXPECT_EQ(list["1"]->sceneName, "LevelAR");
    EXPECT_EQ(list["1"]->description, loaded.value[0].LevelText());
    // The id is the position plus one, written as text: index 0 has id "1" and index 1 has id "2".
    EXPECT_EQ(list["2"], list[1]);
    EXPECT_EQ(list.GetLevelByScene("LevelAR"), list[0]) << "every day plays in the one level scene";
    EXPECT_EQ(list["0"], nullptr) << "levels count from 1";
}

}  // namespace
