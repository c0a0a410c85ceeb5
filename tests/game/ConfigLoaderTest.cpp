// Loading and validating the configuration assets: every bad field is reported with the file
// and field it came from and keeps its default; bad files give defaults; the shipped content
// loads clean.
#include "engine/core/Log.h"
#include "game/content/GameConfigLoader.h"
#include "game/content/LevelListLoader.h"
#include "game/content/UIConfigLoader.h"
#include "game/content/UISfxConfigLoader.h"
#include "game/content/ZombieConfigLoader.h"
#include "game/core/Config.h"
#include "game/core/ContentDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Errors = std::vector<std::string>;

// Builds the path from the compiled-in directory, not through ContentDir(), so the tests of
// shipped files ignore the environment variable and SetContentDir.
std::string Shipped(const char* name) { return std::string(DEADYARD_CONTENT_DIR) + "/config/" + name; }

// A temporary folder that is removed again.
class TempDir {
public:
    // The process id keeps test processes running side by side apart, and the counter keeps
    // objects within one process apart: process 4242 gets deadyard_config_4242_0, then
    // deadyard_config_4242_1.
    TempDir() {
        m_path = std::filesystem::temp_directory_path() /
                 ("deadyard_config_" + std::to_string(::getpid()) + "_" + std::to_string(s_next++));
        std::filesystem::create_directories(m_path / "config");
    }
    // The error_code overload makes a failed removal go unreported rather than throw out of a
    // destructor.
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string Path() const { return m_path.string(); }
    // Puts the file under config/, where the loaders' default paths look, and returns its full
    // path. The stream is a temporary, so it is flushed and closed at the end of its statement,
    // before a loader can open the file.
    std::string Write(const std::string& name, const std::string& text) const {
        const auto file = m_path / "config" / name;
        std::ofstream(file) << text;
        return file.string();
    }

private:
    static inline int s_next = 0;
    std::filesystem::path m_path;
};

// ---------------------------------------------------------------------------------------------
// GameConfig.json

// A valid catalogue whose scalar values all differ from the constructor defaults, so a test
// can tell "kept the default" from "read the file".
json BaseGameConfig() {
    // The order of the items matters to the error table further down, which names them by index:
    // pistol is 0, ammo_pistol 1, ammo_grenade 2 and hp 3, so an item that a case appends becomes
    // items[4].
    return json::parse(R"({
      "items": [
        {"id": "pistol", "type": "Weapon", "usage": 12, "refId": "ammo_pistol", "displayName": "Pistol",
         "image": "icon_pistol", "model": "Model_Pistol", "price": 0, "group": "Armory"},
        {"id": "ammo_pistol", "type": "Ammo", "usage": 30, "price": 10, "group": "Items"},
        {"id": "ammo_grenade", "type": "Ammo", "usage": 10},
        {"id": "hp", "type": "Hp", "usage": 25, "model": "Pickup_Hp"}
      ],
      "defaultAmmoId": "ammo_pistol",
      "defaultAmmoUsage": 30,
      "grenadeAmmoId": "ammo_grenade",
      "grenadeAmmoUsage": 5,
      "ContinueFunds": 75,
      "weapons": ["pistol"],
      "spawnAreas": ["Area_North"],
      "ZombieAnimators": ["ZombieControllers"],
      "ZombieCollection": {"collection": ["Zombie_A", "Zombie_B"]}
    })");
}

// Turns the edited object back into text so that the real parser runs on it. The second argument
// is the name that the error messages start with.
engine::LoadResult<GameConfig> ParseGame(const json& j) { return ParseGameConfig(j.dump(), "GameConfig.json"); }

TEST(GameConfigLoader, BaseCatalogueLoadsWithoutErrors) {
    const auto result = ParseGame(BaseGameConfig());
    // The bad-field cases compare whole error lists, so they rely on this catalogue adding no
    // message of its own.
    EXPECT_THAT(result.errors, ::testing::IsEmpty());
    const GameConfig& c = result.value;
    ASSERT_EQ(c.items.Count(), 4u);
    // The catalogue keeps the order of the file: the first and last entries are still at 0 and 3.
    EXPECT_EQ(c.items.At(0).Id(), "pistol");
    EXPECT_EQ(c.items.At(3).Id(), "hp");
    const VEZID::ItemID* pistol = c.items.Find("pistol");
    ASSERT_NE(pistol, nullptr);
    EXPECT_EQ(pistol->Type(), ItemType::Weapon);
    EXPECT_EQ(pistol->Usage(), 12);
    EXPECT_EQ(pistol->RefId(), "ammo_pistol");
    EXPECT_EQ(pistol->DisplayName(), "Pistol");
    EXPECT_EQ(pistol->Image(), "icon_pistol");
    EXPECT_EQ(pistol->Model(), "Model_Pistol");
    EXPECT_EQ(pistol->Group(), "Armory");
    EXPECT_EQ(c.items.Find("ammo_pistol")->Price(), 10);
    EXPECT_EQ(c.defaultAmmoUsage, 30);
    EXPECT_EQ(c.grenadeAmmoUsage, 5);
    EXPECT_EQ(c.ContinueFunds, 75);
    EXPECT_EQ(c.weapons, Errors{"pistol"});
    EXPECT_EQ(c.spawnAreas, Errors{"Area_North"});
    EXPECT_EQ(c.ZombieAnimators, Errors{"ZombieControllers"});
    // The extra parentheses stop the preprocessor from splitting the macro's arguments at the
    // comma inside the braces; the one-entry lists above have no such comma.
    EXPECT_EQ(c.ZombieCollection.Collection(), (Errors{"Zombie_A", "Zombie_B"}));
}

TEST(GameConfigLoader, WeaponWithoutAmmunitionNeedsNoRefIdAndOptionalFieldsMayBeLeftOut) {
    // The two ammo items have the ids that defaultAmmoId and grenadeAmmoId fall back to, so both
    // defaults name real items even in this small catalogue.
    json j = json::parse(R"({"items": [
        {"id": "saw", "type": "Weapon", "usage": -1},
        {"id": "ammo_pistol", "type": "Ammo"},
        {"id": "ammo_grenade", "type": "Ammo"}]})");
    const auto result = ParseGame(j);
    EXPECT_THAT(result.errors, ::testing::IsEmpty());
    const VEZID::ItemID* saw = result.value.items.Find("saw");
    ASSERT_NE(saw, nullptr);
    // A usage of -1 is what excuses the missing refId. The table below has the opposite case: a
    // pistol with usage 12 and no refId is reported.
    EXPECT_EQ(saw->Usage(), -1);
    EXPECT_EQ(saw->RefId(), "");
    EXPECT_EQ(result.value.items.Find("ammo_pistol")->Usage(), 0);
    // With the keys left out, the defaults stand: 20 here and 50 for ContinueFunds, not the 30 and
    // 75 that the base catalogue sets.
    EXPECT_EQ(result.value.defaultAmmoUsage, 20);
    EXPECT_EQ(result.value.ContinueFunds, 50);
}

// One row of the table: a change to the valid catalogue, the errors it must cause and a check of
// the configuration that still comes out.
struct BadGameConfig {
    const char* name;
    // Works on a fresh copy of the base catalogue, so an edit cannot leak into another row.
    std::function<void(json&)> edit;
    // The complete list in the order of reporting, since it is compared as a whole. It is empty
    // where the edit is valid, as in PriceInAnotherCurrency.
    Errors expected;
    std::function<void(const GameConfig&)> check;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the type. Without it a failure would print the raw bytes of the row instead of its name.
void PrintTo(const BadGameConfig& c, std::ostream* os) { *os << c.name; }

// Adds nothing to the GoogleTest base; it exists to tie the test body to the type of its rows.
class GameConfigLoaderBadField : public ::testing::TestWithParam<BadGameConfig> {};

// Runs one row: break the base catalogue, parse it, compare the errors, look for each of them in
// the log, then let the row inspect what was loaded.
TEST_P(GameConfigLoaderBadField, ReportsFileAndFieldAndKeepsTheDefault) {
    const BadGameConfig& c = GetParam();
    json j = BaseGameConfig();
    c.edit(j);
    // Has to exist before the parse, because the messages are logged while it runs.
    engine::LogCapture capture;
    const auto result = ParseGame(j);
    // Compared exactly, so an additional follow-on error fails the row just as a missing one does.
    EXPECT_EQ(result.errors, c.expected);
    // Every reported problem is also in the log, as an error.
    for (const std::string& e : result.errors) EXPECT_EQ(capture.Count(engine::LogLevel::Error, e), 1) << e;
    c.check(result.value);
}

// Lets a row's check read an item without testing for null. An unknown id records a failure and
// yields a blank item, so the remaining expectations still run.
const VEZID::ItemID& Item(const GameConfig& c, const char* id) {
    // Static because the function returns a reference, which must outlive the call.
    static const VEZID::ItemID kMissing;
    const VEZID::ItemID* item = c.items.Find(id);
    EXPECT_NE(item, nullptr) << id;
    return item ? *item : kMissing;
}

// A rejected value falls back to the constructor's default, not to the base catalogue's value:
// ContinueFunds is 75 in the base, and "fifty" gives 50. An unknown key is reported but leaves its
// correctly spelt neighbour alone, so continueFunds = 10 still gives 75. An edit can cause two
// errors when another entry depended on what it broke.
const BadGameConfig kBadGameConfigs[] = {
    {"UsageAsString", [](json& j) { j["items"][0]["usage"] = "12"; },
     {"GameConfig.json: items[0].usage: expected an integer"},
     [](const GameConfig& c) {
         // 0 is the default of an item; the base catalogue's 12 was replaced by the string and so
         // cannot be read.
         EXPECT_EQ(Item(c, "pistol").Usage(), 0);
         // One bad field does not cost the item its other fields, nor its place in the catalogue.
         EXPECT_EQ(Item(c, "pistol").RefId(), "ammo_pistol");
         EXPECT_EQ(c.items.Count(), 4u);
     }},
    {"UsageAsFraction", [](json& j) { j["items"][1]["usage"] = 1.5; },
     {"GameConfig.json: items[1].usage: expected an integer"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "ammo_pistol").Usage(), 0); }},
    {"UsageBelowMinusOne", [](json& j) { j["items"][0]["usage"] = -2; },
     {"GameConfig.json: items[0].usage: must be at least -1"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "pistol").Usage(), 0); }},
    {"UsageTooLarge", [](json& j) { j["items"][1]["usage"] = 99999999999LL; },
     {"GameConfig.json: items[1].usage: must be at most 2147483647"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "ammo_pistol").Usage(), 0); }},
    {"UsageJustBeyondInt", [](json& j) { j["items"][1]["usage"] = 2147483648LL; },
     {"GameConfig.json: items[1].usage: must be at most 2147483647"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "ammo_pistol").Usage(), 0); }},
    {"FundsBeyondUnsigned64", [](json& j) { j["ContinueFunds"] = 1e20; },
     {"GameConfig.json: ContinueFunds: expected an integer"},
     [](const GameConfig& c) { EXPECT_EQ(c.ContinueFunds, 50); }},
    {"UnknownItemType", [](json& j) { j["items"][3]["type"] = "Medkit"; },
     {"GameConfig.json: items[3].type: unknown item type 'Medkit'"},
     [](const GameConfig& c) {
         // An item with an unreadable type stays in the catalogue as None, unlike an item without
         // an id, which is dropped.
         EXPECT_EQ(Item(c, "hp").Type(), ItemType::None);
         EXPECT_EQ(Item(c, "hp").Usage(), 25);
         // The same item can still be found by id, but not by the type it was meant to have.
         EXPECT_EQ(c.FindItemByType(ItemType::Hp), nullptr);
     }},
    {"ItemTypeAsNumber", [](json& j) { j["items"][3]["type"] = 1; },
     {"GameConfig.json: items[3].type: expected a string"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "hp").Type(), ItemType::None); }},
    {"MissingType", [](json& j) { j["items"][3].erase("type"); },
     {"GameConfig.json: items[3].type: required field missing"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "hp").Type(), ItemType::None); }},
    {"MissingId", [](json& j) { j["items"][3].erase("id"); },
     {"GameConfig.json: items[3].id: required field missing"},
     [](const GameConfig& c) {
         // Without an id there is nothing to look the item up by, so it is left out: 4 - 1 = 3.
         EXPECT_EQ(c.items.Count(), 3u);
         EXPECT_EQ(c.FindItemByType(ItemType::Hp), nullptr);
     }},
    {"EmptyIdOfAListedWeapon", [](json& j) { j["items"][0]["id"] = ""; },
     {"GameConfig.json: items[0].id: must not be empty", "GameConfig.json: weapons[0]: names no weapon item 'pistol'"},
     [](const GameConfig& c) {
         // One edit, two errors: the item with the empty id is dropped, and then the entry
         // "pistol" in the weapons list names nothing and is removed as well.
         EXPECT_EQ(c.items.Count(), 3u);
         EXPECT_TRUE(c.weapons.empty());
     }},
    {"DuplicateId", [](json& j) { j["items"].push_back({{"id", "hp"}, {"type", "Gold"}}); },
     {"GameConfig.json: items[4].id: duplicate id 'hp' (first at items[3])"},
     [](const GameConfig& c) {
         // The first entry with an id wins. Of five entries four remain, hp keeps the type Hp, and
         // the Gold entry that reused its id cannot be found by type.
         EXPECT_EQ(c.items.Count(), 4u);
         EXPECT_EQ(Item(c, "hp").Type(), ItemType::Hp);
         EXPECT_EQ(c.FindItemByType(ItemType::Gold), nullptr);
     }},
    {"ItemNotAnObject", [](json& j) { j["items"][3] = 5; },
     {"GameConfig.json: items[3]: expected an object"},
     [](const GameConfig& c) { EXPECT_EQ(c.items.Count(), 3u); }},
    {"WeaponRefIdNamesANonAmmoItem", [](json& j) { j["items"][0]["refId"] = "hp"; },
     {"GameConfig.json: items[0].refId: 'pistol' names no ammunition item 'hp'"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "pistol").RefId(), ""); }},
    {"WeaponRefIdNamesNothing", [](json& j) { j["items"][0]["refId"] = "ammo_laser"; },
     {"GameConfig.json: items[0].refId: 'pistol' names no ammunition item 'ammo_laser'"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "pistol").RefId(), ""); }},
    {"WeaponUsingAmmunitionWithoutRefId", [](json& j) { j["items"][0].erase("refId"); },
     {"GameConfig.json: items[0].refId: 'pistol' needs the id of its ammunition item"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "pistol").Usage(), 12); }},
    {"RandomBulletsNamingAWeapon",
     [](json& j) { j["items"].push_back({{"id", "rb"}, {"type", "RandomBullets"}, {"refId", "pistol"}}); },
     {"GameConfig.json: items[4].refId: 'rb' names no ammunition item 'pistol'"},
     [](const GameConfig& c) {
         // The item pistol exists but is a weapon, so the reference is cleared. The box itself
         // stays in the catalogue.
         EXPECT_EQ(Item(c, "rb").RefId(), "");
         // Since the reference was cleared, a loot lookup by refId cannot come upon this box.
         EXPECT_EQ(c.FindItemByRefId("pistol", ItemType::RandomBullets), nullptr);
     }},
    {"RefIdAsNumber", [](json& j) { j["items"][0]["refId"] = 3; },
     {"GameConfig.json: items[0].refId: expected a string",
      "GameConfig.json: items[0].refId: 'pistol' needs the id of its ammunition item"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "pistol").RefId(), ""); }},
    {"DisplayNameAsNumber", [](json& j) { j["items"][0]["displayName"] = 5; },
     {"GameConfig.json: items[0].displayName: expected a string"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "pistol").DisplayName(), ""); }},
    {"NegativePrice", [](json& j) { j["items"][1]["price"] = -1; },
     {"GameConfig.json: items[1].price: must be at least 0"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "ammo_pistol").Price(), VEZID::ItemID::kNoPrice); }},
    {"ShopItemWithoutAPrice", [](json& j) { j["items"][1].erase("price"); },
     {"GameConfig.json: items[1].price: 'ammo_pistol' is sold in 'Items' without a price; it cannot be bought"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "ammo_pistol").Price(), VEZID::ItemID::kNoPrice); }},
    {"PriceInAnotherCurrency", [](json& j) { j["items"][1]["currency"] = "gems"; },
     {},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "ammo_pistol").Currency(), "gems"); }},
    {"NegativeSpace", [](json& j) { j["items"][1]["space"] = -3; },
     {"GameConfig.json: items[1].space: must be at least 0"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "ammo_pistol").Space(), 0); }},
    {"UnknownGroup", [](json& j) { j["items"][0]["group"] = "Weapons"; },
     {"GameConfig.json: items[0].group: unknown product group 'Weapons'"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "pistol").Group(), ""); }},
    {"ConsumableThatIsNotAmmunition", [](json& j) { j["items"][3]["group"] = "Items"; },
     {"GameConfig.json: items[3].group: 'hp' is in 'Items', which holds ammunition only"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "hp").Group(), ""); }},
    {"AmmunitionInTheArmory", [](json& j) { j["items"][1]["group"] = "Armory"; },
     {"GameConfig.json: items[1].group: 'ammo_pistol' is in 'Armory', which holds weapons only"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "ammo_pistol").Group(), ""); }},
    {"MisspeltItemField", [](json& j) { j["items"][0]["usgae"] = 3; },
     {"GameConfig.json: items[0].usgae: unknown field"},
     [](const GameConfig& c) { EXPECT_EQ(Item(c, "pistol").Usage(), 12); }},
    {"MisspeltTopLevelField", [](json& j) { j["continueFunds"] = 10; },
     {"GameConfig.json: continueFunds: unknown field"},
     [](const GameConfig& c) { EXPECT_EQ(c.ContinueFunds, 75); }},
    {"DefaultAmmoUsageNegative", [](json& j) { j["defaultAmmoUsage"] = -5; },
     {"GameConfig.json: defaultAmmoUsage: must be at least 0"},
     [](const GameConfig& c) { EXPECT_EQ(c.defaultAmmoUsage, 20); }},
    {"GrenadeAmmoUsageAsString", [](json& j) { j["grenadeAmmoUsage"] = "ten"; },
     {"GameConfig.json: grenadeAmmoUsage: expected an integer"},
     [](const GameConfig& c) { EXPECT_EQ(c.grenadeAmmoUsage, 10); }},
    {"ContinueFundsAsString", [](json& j) { j["ContinueFunds"] = "fifty"; },
     {"GameConfig.json: ContinueFunds: expected an integer"},
     [](const GameConfig& c) { EXPECT_EQ(c.ContinueFunds, 50); }},
    {"ContinueFundsNegative", [](json& j) { j["ContinueFunds"] = -50; },
     {"GameConfig.json: ContinueFunds: must be at least 0"},
     [](const GameConfig& c) { EXPECT_EQ(c.ContinueFunds, 50); }},
    {"DefaultAmmoIdNamesNothing", [](json& j) { j["defaultAmmoId"] = "ammo_laser"; },
     {"GameConfig.json: defaultAmmoId: names no ammunition item 'ammo_laser'"},
     [](const GameConfig& c) { EXPECT_EQ(c.defaultAmmoId, "ammo_pistol"); }},
    {"GrenadeAmmoIdNamesANonAmmoItem", [](json& j) { j["grenadeAmmoId"] = "hp"; },
     {"GameConfig.json: grenadeAmmoId: names no ammunition item 'hp'"},
     [](const GameConfig& c) { EXPECT_EQ(c.grenadeAmmoId, "ammo_grenade"); }},
    {"GrenadeAmmoIdAsNumber", [](json& j) { j["grenadeAmmoId"] = 7; },
     {"GameConfig.json: grenadeAmmoId: expected a string"},
     [](const GameConfig& c) { EXPECT_EQ(c.grenadeAmmoId, "ammo_grenade"); }},
    {"DefaultAmmoIdEmpty", [](json& j) { j["defaultAmmoId"] = ""; },
     {"GameConfig.json: defaultAmmoId: must not be empty"},
     [](const GameConfig& c) { EXPECT_EQ(c.defaultAmmoId, "ammo_pistol"); }},
    {"WeaponListNamesAmmunition", [](json& j) { j["weapons"] = {"pistol", "ammo_pistol", 4}; },
     {"GameConfig.json: weapons[1]: names no weapon item 'ammo_pistol'", "GameConfig.json: weapons[2]: expected a string"},
     [](const GameConfig& c) { EXPECT_EQ(c.weapons, Errors{"pistol"}); }},
    {"WeaponListNotAnArray", [](json& j) { j["weapons"] = "pistol"; },
     {"GameConfig.json: weapons: expected an array"},
     [](const GameConfig& c) { EXPECT_TRUE(c.weapons.empty()); }},
    {"ZombieCollectionBadEntries", [](json& j) { j["ZombieCollection"]["collection"] = {"Zombie_A", 3, ""}; },
     {"GameConfig.json: ZombieCollection.collection[1]: expected a string",
      "GameConfig.json: ZombieCollection.collection[2]: must not be empty"},
     [](const GameConfig& c) { EXPECT_EQ(c.ZombieCollection.Collection(), Errors{"Zombie_A"}); }},
    {"ZombieCollectionNotAnObject", [](json& j) { j["ZombieCollection"] = {"Zombie_A"}; },
     {"GameConfig.json: ZombieCollection: expected an object"},
     [](const GameConfig& c) { EXPECT_TRUE(c.ZombieCollection.Collection().empty()); }},
    {"ZombieCollectionMisspelt", [](json& j) { j["ZombieCollection"] = {{"colection", {"Zombie_A"}}}; },
     {"GameConfig.json: ZombieCollection.colection: unknown field"},
     [](const GameConfig& c) { EXPECT_TRUE(c.ZombieCollection.Collection().empty()); }},
    {"SpawnAreasBadEntry", [](json& j) { j["spawnAreas"] = {"Area_North", nullptr}; },
     {"GameConfig.json: spawnAreas[1]: expected a string"},
     [](const GameConfig& c) { EXPECT_EQ(c.spawnAreas, Errors{"Area_North"}); }},
    {"ItemsNotAnArray", [](json& j) { j["items"] = json::object(); },
     {"GameConfig.json: items: expected an array", "GameConfig.json: weapons[0]: names no weapon item 'pistol'"},
     [](const GameConfig& c) {
         // The wrong type leaves the catalogue empty, which in turn makes the listed weapon
         // unresolvable; hence the second error.
         EXPECT_TRUE(c.items.Empty());
         EXPECT_EQ(c.defaultAmmoUsage, 30);  // the other fields still load
     }},
    {"ItemsMissing", [](json& j) { j.erase("items"); j.erase("weapons"); },
     {"GameConfig.json: items: required field missing"},
     [](const GameConfig& c) {
         // The edit removes the weapons list too, since its entry would otherwise add an error
         // about an unknown weapon.
         EXPECT_TRUE(c.items.Empty());
         EXPECT_EQ(c.ContinueFunds, 75);
     }},
};

// The row's name becomes the last part of the test's name, so it must be unique in the table and
// made of letters, digits or underscores, as GoogleTest demands. The table is passed by value at
// this point and therefore has to be defined above it.
INSTANTIATE_TEST_SUITE_P(Table, GameConfigLoaderBadField, ::testing::ValuesIn(kBadGameConfigs),
                         [](const auto& info) { return std::string(info.param.name); });

// These inputs fail as a whole, before single fields are looked at, so one error is expected
// rather than one for each field.
TEST(GameConfigLoader, BrokenFilesGiveDefaultsAndOneErrorNamingTheFile) {
    struct Case {
        const char* text;
        // Just the beginning of the message is fixed; the text after the bracket is left open, so
        // the test does not depend on the wording of the details.
        const char* start;
    };
    // Three kinds of failure: text that does not parse, valid JSON whose top level is no object,
    // and numbers beyond the range of a double. The last differs from the 1e20 in the table above:
    // that fits a double, so it parses and is then refused as no integer, while 1e400 exceeds the
    // largest double of about 1.8e308.
    const Case cases[] = {
        {"{ \"items\": [ }", "GameConfig.json: malformed JSON ("},
        {"", "GameConfig.json: malformed JSON ("},
        {"[1, 2]", "GameConfig.json: expected an object at the top level"},
        {"\"items\"", "GameConfig.json: expected an object at the top level"},
        // Too large for a double: the parser itself refuses it (this once escaped as an exception).
        {R"({"items": [{"id": "pistol", "type": "Weapon", "usage": 1e400}]})", "GameConfig.json: number out of range ("},
        {R"({"items": [], "ContinueFunds": -1e400})", "GameConfig.json: number out of range ("},
    };
    for (const Case& c : cases) {
        // Adds the input text to a failure, since the cases of this loop share the same lines.
        SCOPED_TRACE(c.text);
        engine::LogCapture capture;
        // Declared outside the macro below so that the parsed result is still there for the checks
        // after it.
        engine::LoadResult<GameConfig> result;
        ASSERT_NO_THROW(result = ParseGameConfig(c.text, "GameConfig.json"));
        // Counts by the file prefix alone, so a second message about the same file would be
        // noticed whatever it said.
        EXPECT_EQ(capture.Count(engine::LogLevel::Error, "GameConfig.json: "), 1);
        ASSERT_EQ(result.errors.size(), 1u);
        // Searching backwards from position 0 can match just at the start, so this tests for a
        // prefix without scanning the rest.
        EXPECT_EQ(result.errors[0].rfind(c.start, 0), 0u) << result.errors[0];
        EXPECT_TRUE(result.value.items.Empty());
        EXPECT_EQ(result.value.defaultAmmoId, "ammo_pistol");
        EXPECT_EQ(result.value.ContinueFunds, 50);
    }
}

TEST(GameConfigLoader, MissingFileGivesDefaultsAndAnErrorWithThePath) {
    TempDir dir;
    // The temporary folder has a config directory but no such file, so it is the opening of the
    // file that fails.
    const std::string path = dir.Path() + "/config/GameConfig.json";
    engine::LogCapture capture;
    const auto result = LoadGameConfig(path);
    // The prefix is the bare file name, while the quoted part is the full path that was tried.
    EXPECT_THAT(result.errors, ElementsAre("GameConfig.json: cannot open '" + path + "'"));
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "GameConfig.json: cannot open"), 1);
    EXPECT_TRUE(result.value.items.Empty());
    EXPECT_EQ(result.value.grenadeAmmoUsage, 10);
}

// The label in the messages comes from the path that was read, not from a fixed name: a file
// called Tables.json is reported as Tables.json.
TEST(GameConfigLoader, ErrorsNameTheFileThatWasRead) {
    TempDir dir;
    json j = BaseGameConfig();
    // A JSON boolean does not count as an integer, although it would convert to one in C++.
    j["ContinueFunds"] = true;
    const std::string path = dir.Write("Tables.json", j.dump());
    const auto result = LoadGameConfig(path);
    EXPECT_THAT(result.errors, ElementsAre("Tables.json: ContinueFunds: expected an integer"));
    // The faulty field does not stop the rest from loading.
    EXPECT_EQ(result.value.items.Count(), 4u);
}

// ---------------------------------------------------------------------------------------------
// The shipped GameConfig.json

class ShippedGameConfig : public ::testing::Test {
protected:
    // The file is read once for the whole suite, and its tests share the result. They must not
    // change it, or the outcome would depend on their order.
    static void SetUpTestSuite() { s_result = new engine::LoadResult<GameConfig>(LoadGameConfig(Shipped("GameConfig.json"))); }
    static void TearDownTestSuite() {
        delete s_result;
        s_result = nullptr;
    }
    // Valid only between the set-up and tear-down of the suite, as the pointer is null outside
    // them.
    const GameConfig& Config() const { return s_result->value; }
    static inline engine::LoadResult<GameConfig>* s_result = nullptr;
};

TEST_F(ShippedGameConfig, LoadsWithoutErrors) {
    EXPECT_THAT(s_result->errors, ::testing::IsEmpty());
    // Guards the other tests of this suite, whose loops over items would pass without checking
    // anything on an empty catalogue.
    EXPECT_FALSE(Config().items.Empty());
}

// Pins the values and ids that the shipped game is expected to have, so a change to the content
// file that alters one of them has to be made here as well.
TEST_F(ShippedGameConfig, HasTheRequiredTables) {
    const GameConfig& c = Config();
    EXPECT_EQ(c.defaultAmmoId, "ammo_pistol");
    // Five magazines: a day's zombies take three or four rounds each.
    EXPECT_EQ(c.defaultAmmoUsage, 60);
    EXPECT_EQ(c.grenadeAmmoId, "ammo_grenade");
    EXPECT_EQ(c.grenadeAmmoUsage, 10);
    EXPECT_EQ(c.ContinueFunds, 50);
    // A lower bound, so zombies can be added to the content without touching the test.
    EXPECT_GE(c.ZombieCollection.Collection().size(), 2u);

    const VEZID::ItemID* grenade = c.FindItemById("ammo_grenade");
    ASSERT_NE(grenade, nullptr);
    EXPECT_EQ(grenade->Type(), ItemType::Ammo);
    EXPECT_EQ(grenade->Usage(), 10);
    const VEZID::ItemID* defaultAmmo = c.FindItemById(c.defaultAmmoId);
    ASSERT_NE(defaultAmmo, nullptr);
    EXPECT_EQ(defaultAmmo->Type(), ItemType::Ammo);

    for (const char* id : {"pistol", "assault_rifle", "shotgun", "minigun", "akimbo"}) {
        const VEZID::ItemID* weapon = c.FindItemById(id);
        ASSERT_NE(weapon, nullptr) << id;
        EXPECT_EQ(weapon->Type(), ItemType::Weapon) << id;
    }
    EXPECT_EQ(c.FindItemById("pistol")->RefId(), "ammo_pistol");
    // Loot is looked up by type, so there must be an item of each kind, with a model to show and a
    // positive amount to give.
    for (ItemType loot : {ItemType::Hp, ItemType::Gold, ItemType::RandomBullets}) {
        const VEZID::ItemID* item = c.FindItemByType(loot);
        ASSERT_NE(item, nullptr) << ItemTypeName(loot);
        EXPECT_FALSE(item->Model().empty()) << item->Id();
        EXPECT_GT(item->Usage(), 0) << item->Id();
    }
    // Pins which item a lookup by type returns. That matters most for RandomBullets, a type that
    // several items share, one for the ammunition of each weapon.
    EXPECT_EQ(c.FindItemByType(ItemType::Hp)->Id(), "hp");
    EXPECT_EQ(c.FindItemByType(ItemType::Gold)->Id(), "gold");
    EXPECT_EQ(c.FindItemByType(ItemType::RandomBullets)->Id(), "random_bullets");
}

// Follows each weapon's refId in two directions: to the ammo item it fires, which must be for
// sale, and to the RandomBullets box with the same refId, which must have a model. A new weapon
// needs all three entries to pass.
TEST_F(ShippedGameConfig, EveryWeaponsAmmunitionResolvesAndCanDropAndBeBought) {
    const GameConfig& c = Config();
    const auto weapons = c.GetItemsByType(ItemType::Weapon);
    // Stops the test if the weapons are missing; the loops below would otherwise have nothing to
    // check and pass.
    ASSERT_GE(weapons.size(), 5u);
    for (const VEZID::ItemID* weapon : weapons) {
        SCOPED_TRACE(weapon->Id());
        EXPECT_NE(weapon->Usage(), -1);  // every shipped gun fires rounds
        const VEZID::ItemID* ammo = c.FindItemById(weapon->RefId());
        ASSERT_NE(ammo, nullptr);
        EXPECT_EQ(ammo->Type(), ItemType::Ammo);
        EXPECT_GT(ammo->Usage(), 0);
        EXPECT_EQ(ammo->Group(), "Items");
        // A price of 0 is refused too, so ammunition in the shipped shop is not free.
        EXPECT_GT(ammo->Price(), 0);
        // The loot drop for a random owned weapon looks its box up by the ammunition id.
        const VEZID::ItemID* box = c.FindItemByRefId(weapon->RefId(), ItemType::RandomBullets);
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->Model().empty());
        EXPECT_EQ(weapon->Group(), "Armory");
        EXPECT_FALSE(weapon->DisplayName().empty());
        EXPECT_FALSE(weapon->Description().empty());
        EXPECT_FALSE(weapon->Model().empty());
    }
    // No two weapons share an ammunition item: each is its own product.
    for (size_t i = 0; i < weapons.size(); ++i)
        for (size_t k = i + 1; k < weapons.size(); ++k) EXPECT_NE(weapons[i]->RefId(), weapons[k]->RefId());
    // The sizes have to agree, so a weapon item added to the catalogue without an entry in the
    // weapons list fails here.
    EXPECT_EQ(c.weapons.size(), weapons.size());
}

// Checks two content files against each other: the image of an item is a key into the sprites of
// UIConfig.json, and neither loader sees the other's file when it validates its own.
TEST_F(ShippedGameConfig, EveryItemIconIsASpriteOfTheShippedUIConfig) {
    const auto ui = LoadUIConfig(Shipped("UIConfig.json"));
    // Stops here if the sprites did not load cleanly, because each item would then add a
    // misleading failure of its own.
    ASSERT_THAT(ui.errors, ::testing::IsEmpty());
    for (const VEZID::ItemID& item : Config().items) {
        EXPECT_FALSE(item.Image().empty()) << item.Id();
        EXPECT_TRUE(ui.value.items.Contains(item.Image())) << item.Id() << " -> " << item.Image();
    }
}

// ---------------------------------------------------------------------------------------------
// Levels.json

TEST(LevelListLoader, ShippedListHasThirtyDays) {
    const auto result = LoadLevelList(Shipped("Levels.json"));
    EXPECT_THAT(result.errors, ::testing::IsEmpty());
    ASSERT_EQ(result.value.size(), 30u);
    // The index starts at 0 and the day names at 1: entry 0 must be "Day 1" and entry 29 "Day 30".
    for (size_t i = 0; i < result.value.size(); ++i) {
        const Velmora::Level& level = result.value[i];
        EXPECT_EQ(level.SceneName, "LevelAR");
        EXPECT_EQ(level.LevelName, "Day " + std::to_string(i + 1));
        EXPECT_FALSE(level.LevelText().empty());
        // Score, kills and time are results of play rather than content, so they start at zero;
        // the table below shows that a score in the file is reported as an unknown field.
        EXPECT_EQ(level.score, 0);
        EXPECT_EQ(level.killed, 0);
        EXPECT_EQ(level.time, 0.0f);
    }
    // The first day starts unlocked and the second locked, which leaves the player one way into
    // the story.
    EXPECT_EQ(result.value[0].UnLocked, 1);
    EXPECT_EQ(result.value[1].UnLocked, 0);
}

// One row for the level list. Unlike the catalogue rows it holds a complete small file, as no
// shared base is needed.
struct BadLevels {
    const char* name;
    const char* text;
    Errors expected;
    std::function<void(const std::vector<Velmora::Level>&)> check;
};

void PrintTo(const BadLevels& c, std::ostream* os) { *os << c.name; }

class LevelListLoaderBadField : public ::testing::TestWithParam<BadLevels> {};

// A level is known by its position in the list, so a faulty entry must keep its slot. Dropping it,
// as the item catalogue does, would turn day 2 into day 1.
TEST_P(LevelListLoaderBadField, ReportsFileAndFieldAndKeepsLevelNumbers) {
    const BadLevels& c = GetParam();
    const auto result = ParseLevelList(c.text, "Levels.json");
    EXPECT_EQ(result.errors, c.expected);
    c.check(result.value);
}

// The rows use at(0) where they do not check the size first; on an empty list it throws, which
// GoogleTest reports as a failure, where plain indexing would be undefined behaviour.
const BadLevels kBadLevels[] = {
    {"MissingSceneName",
     R"({"levels": [{"LevelName": "Day 1"}, {"SceneName": "LevelAR", "LevelName": "Day 2"}]})",
     {"Levels.json: levels[0].SceneName: required field missing"},
     [](const std::vector<Velmora::Level>& l) {
         // A fatal assertion leaves just this lambda, which is enough to protect the indexing
         // below it.
         ASSERT_EQ(l.size(), 2u);
         EXPECT_EQ(l[0].SceneName, "");
         EXPECT_EQ(l[0].LevelName, "Day 1");
         EXPECT_EQ(l[1].LevelName, "Day 2");
     }},
    {"EntryNotAnObject", R"({"levels": ["Day 1", {"SceneName": "LevelAR", "LevelName": "Day 2"}]})",
     {"Levels.json: levels[0]: expected an object"},
     [](const std::vector<Velmora::Level>& l) {
         // Even an entry that is no object keeps its place as a blank level, so "Day 2" is still
         // at index 1.
         ASSERT_EQ(l.size(), 2u);
         EXPECT_EQ(l[1].LevelName, "Day 2");
     }},
    {"UnLockedOutOfRange", R"({"levels": [{"SceneName": "LevelAR", "UnLocked": 2}]})",
     {"Levels.json: levels[0].UnLocked: must be between 0 and 1"},
     [](const std::vector<Velmora::Level>& l) { EXPECT_EQ(l.at(0).UnLocked, 0); }},
    {"LevelNameAsNumber", R"({"levels": [{"SceneName": "LevelAR", "LevelName": 3, "LevelText": "x"}]})",
     {"Levels.json: levels[0].LevelName: expected a string"},
     [](const std::vector<Velmora::Level>& l) {
         // The bad name is blank, while the text next to it is still read.
         EXPECT_EQ(l.at(0).LevelName, "");
         EXPECT_EQ(l.at(0).LevelText(), "x");
     }},
    {"ResultsAreNotAuthored", R"({"levels": [{"SceneName": "LevelAR", "score": 100}]})",
     {"Levels.json: levels[0].score: unknown field"},
     [](const std::vector<Velmora::Level>& l) { EXPECT_EQ(l.at(0).score, 0); }},
    {"LevelsMissing", R"({"level": []})",
     {"Levels.json: level: unknown field", "Levels.json: levels: required field missing"},
     [](const std::vector<Velmora::Level>& l) { EXPECT_TRUE(l.empty()); }},
};

INSTANTIATE_TEST_SUITE_P(Table, LevelListLoaderBadField, ::testing::ValuesIn(kBadLevels),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike a single bad entry, which leaves a blank level, a file that cannot be parsed or opened
// leaves no levels at all.
TEST(LevelListLoader, BrokenOrMissingFileGivesAnEmptyList) {
    const auto broken = ParseLevelList(R"({"levels": [)", "Levels.json");
    ASSERT_EQ(broken.errors.size(), 1u);
    EXPECT_THAT(broken.errors[0], HasSubstr("Levels.json: malformed JSON"));
    EXPECT_TRUE(broken.value.empty());

    TempDir dir;
    // The folder is new and empty apart from its config directory, so this takes the path of the
    // failed opening.
    const auto missing = LoadLevelList(dir.Path() + "/config/Levels.json");
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_THAT(missing.errors[0], HasSubstr("Levels.json: cannot open"));
    EXPECT_TRUE(missing.value.empty());
}

// ---------------------------------------------------------------------------------------------
// UIConfig.json and UISfxConfig.json

TEST(UIConfigLoader, ShippedSpritesLoadInOrderWithCoins) {
    const auto result = LoadUIConfig(Shipped("UIConfig.json"));
    EXPECT_THAT(result.errors, ::testing::IsEmpty());
    ASSERT_GE(result.value.items.Count(), 2u);
    // The collection is ordered and holds pairs of name and entry; first is the name used for
    // lookups.
    EXPECT_EQ(result.value.items.At(0).first, "coin");
    EXPECT_FALSE(result.value.coin().Empty());
    EXPECT_FALSE(result.value.coins().Empty());
    EXPECT_TRUE(result.value.coin().hasRect);
}

TEST(UIConfigLoader, ReadsNameColourAndRect) {
    // No file name is passed here, as no error is expected. The first entry sets each sprite field
    // and the second sets none, so one parse covers both the reading and the defaults.
    const auto result = ParseUIConfig(R"({"items": [
        {"name": "coin", "sprite": {"name": "atlas_coin", "color": [1, 0.5, 0.25], "rect": [64, 0, 32, 16]}},
        {"name": "coins"}]})");
    EXPECT_THAT(result.errors, ::testing::IsEmpty());
    const UISprite& coin = result.value.coin();
    // The entry is still found as coin, but the sprite's own name, where given, replaces the
    // entry's name for the image.
    EXPECT_EQ(coin.name, "atlas_coin");
    EXPECT_FLOAT_EQ(coin.color.g, 0.5f);
    // The colour has three components, so the alpha keeps its default of 1.
    EXPECT_FLOAT_EQ(coin.color.a, 1.0f);
    ASSERT_TRUE(coin.hasRect);
    // The four numbers are x, y, width and height: 64, 0, 32 and 16.
    EXPECT_FLOAT_EQ(coin.rect[0], 64.0f);
    EXPECT_FLOAT_EQ(coin.rect[1], 0.0f);
    EXPECT_FLOAT_EQ(coin.rect[2], 32.0f);
    EXPECT_FLOAT_EQ(coin.rect[3], 16.0f);
    const UISprite& coins = result.value.coins();
    EXPECT_EQ(coins.name, "coins");  // the entry's name when the sprite has none of its own
    EXPECT_FALSE(coins.hasRect);
    EXPECT_FLOAT_EQ(coins.color.r, 1.0f);
}

// One row for the sprites: the extra entry under test, the errors expected and a check of the
// loaded sprites.
struct BadUI {
    const char* name;
    const char* entry;  // an extra item added after valid "coin" and "coins"
    // The indices start at items[2], because the test puts two valid entries in front of the one
    // under test.
    Errors expected;
    std::function<void(const UIConfig&)> check;
};

void PrintTo(const BadUI& c, std::ostream* os) { *os << c.name; }

class UIConfigLoaderBadField : public ::testing::TestWithParam<BadUI> {};

TEST_P(UIConfigLoaderBadField, ReportsFileAndFieldAndKeepsTheDefault) {
    const BadUI& c = GetParam();
    // Places the row's entry after valid coin and coins entries. Without those two the parser
    // would report missing coin sprites and each row's exact error list would fail.
    const std::string text = std::string(R"({"items": [{"name": "coin"}, {"name": "coins"}, )") + c.entry + "]}";
    const auto result = ParseUIConfig(text, "UIConfig.json");
    EXPECT_EQ(result.errors, c.expected);
    // A bad entry must not take the good ones before it down with it.
    EXPECT_FALSE(result.value.coin().Empty());
    c.check(result.value);
}

// A colour or rect is taken whole or not at all. For [1, 2, 0] the second component is out of
// range, and blue stays at the default 1 instead of becoming 0. A sprite whose own name is refused
// keeps the entry's name, hp.
const BadUI kBadUI[] = {
    {"ColourWrongLength", R"({"name": "hp", "sprite": {"color": [1, 0]}})",
     {"UIConfig.json: items[2].sprite.color: expected an array of 3 or 4 numbers"},
     [](const UIConfig& ui) { EXPECT_FLOAT_EQ(ui.Get("hp").color.g, 1.0f); }},
    {"ColourOutOfRange", R"({"name": "hp", "sprite": {"color": [1, 2, 0]}})",
     {"UIConfig.json: items[2].sprite.color[1]: must be between 0 and 1"},
     [](const UIConfig& ui) { EXPECT_FLOAT_EQ(ui.Get("hp").color.b, 1.0f); }},
    {"ColourNotANumber", R"({"name": "hp", "sprite": {"color": [1, "red", 0]}})",
     {"UIConfig.json: items[2].sprite.color[1]: expected a number"},
     [](const UIConfig& ui) { EXPECT_FLOAT_EQ(ui.Get("hp").color.r, 1.0f); }},
    {"RectNegative", R"({"name": "hp", "sprite": {"rect": [-1, 0, 8, 8]}})",
     {"UIConfig.json: items[2].sprite.rect: x and y must not be negative"},
     [](const UIConfig& ui) { EXPECT_FALSE(ui.Get("hp").hasRect); }},
    {"RectEmpty", R"({"name": "hp", "sprite": {"rect": [0, 0, 0, 8]}})",
     {"UIConfig.json: items[2].sprite.rect: width and height must be positive"},
     [](const UIConfig& ui) { EXPECT_FALSE(ui.Get("hp").hasRect); }},
    {"RectWrongLength", R"({"name": "hp", "sprite": {"rect": [0, 0, 8]}})",
     {"UIConfig.json: items[2].sprite.rect: expected an array of 4 numbers [x, y, width, height]"},
     [](const UIConfig& ui) { EXPECT_FALSE(ui.Get("hp").hasRect); }},
    {"SpriteNotAnObject", R"({"name": "hp", "sprite": "hp.png"})",
     {"UIConfig.json: items[2].sprite: expected an object"},
     [](const UIConfig& ui) { EXPECT_EQ(ui.Get("hp").name, "hp"); }},
    {"SpriteNameEmpty", R"({"name": "hp", "sprite": {"name": ""}})",
     {"UIConfig.json: items[2].sprite.name: must not be empty"},
     [](const UIConfig& ui) { EXPECT_EQ(ui.Get("hp").name, "hp"); }},
    {"DuplicateName", R"({"name": "coin", "sprite": {"name": "other"}})",
     {"UIConfig.json: items[2].name: duplicate name 'coin' (first at items[0])"},
     [](const UIConfig& ui) {
         // The first entry wins here too: the sprite name stays coin, not other, and the count
         // stays at 2.
         EXPECT_EQ(ui.coin().name, "coin");
         EXPECT_EQ(ui.items.Count(), 2u);
     }},
    {"MissingName", R"({"sprite": {}})",
     {"UIConfig.json: items[2].name: required field missing"},
     [](const UIConfig& ui) { EXPECT_EQ(ui.items.Count(), 2u); }},
    {"MisspeltField", R"({"name": "hp", "sprite": {"colour": [1, 0, 0]}})",
     {"UIConfig.json: items[2].sprite.colour: unknown field"},
     [](const UIConfig& ui) { EXPECT_FLOAT_EQ(ui.Get("hp").color.g, 1.0f); }},
};

INSTANTIATE_TEST_SUITE_P(Table, UIConfigLoaderBadField, ::testing::ValuesIn(kBadUI),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UIConfigLoader, MissingCoinSpritesAreReported) {
    const auto result = ParseUIConfig(R"({"items": [{"name": "coins"}]})", "UIConfig.json");
    // The error names the list as a whole, since a missing entry has no index to point at.
    EXPECT_THAT(result.errors, ElementsAre("UIConfig.json: items: no sprite named 'coin'"));
    // Asking for a missing sprite gives an empty one, so a caller can test Empty() instead of
    // handling a null.
    EXPECT_TRUE(result.value.coin().Empty());
    EXPECT_FALSE(result.value.coins().Empty());
}

TEST(UISfxConfigLoader, ShippedAndBadFields) {
    const auto shipped = LoadUISfxConfig(Shipped("UISfxConfig.json"));
    EXPECT_THAT(shipped.errors, ::testing::IsEmpty());
    EXPECT_FALSE(shipped.value.hoverSound.empty());
    EXPECT_FALSE(shipped.value.clickSound.empty());
    EXPECT_FALSE(shipped.value.notificationSound.empty());

    const auto bad = ParseUISfxConfig(R"({"hoverSound": "hover", "clickSound": 3, "notifySound": "x"})");
    // The order is part of the check: unknown fields are reported before bad values, although
    // clickSound comes before notifySound in the text.
    EXPECT_THAT(bad.errors, ElementsAre("UISfxConfig.json: notifySound: unknown field",
                                        "UISfxConfig.json: clickSound: expected a string"));
    EXPECT_EQ(bad.value.hoverSound, "hover");
    EXPECT_EQ(bad.value.clickSound, "");
    // The misspelt key is not taken as a substitute, so the notification sound stays empty.
    EXPECT_EQ(bad.value.notificationSound, "");
}

// ---------------------------------------------------------------------------------------------
// Content directory and the program-wide UI configuration

class ContentDirTest : public ::testing::Test {
protected:
    // These tests change the process environment, the content directory and the program-wide UI
    // configuration, which other tests share. The old value of the variable is saved here, and
    // TearDown puts it back.
    void SetUp() override {
        // Copied into a string, because the pointer from getenv may become invalid once the
        // environment is changed below. The test for null is needed, as a string cannot be built
        // from a null pointer.
        if (const char* env = std::getenv("DEADYARD_CONTENT_DIR")) m_savedEnv = env;
        // Kept apart from the value so that a variable that was set but empty is restored as
        // empty, not removed.
        m_hadEnv = std::getenv("DEADYARD_CONTENT_DIR") != nullptr;
        ::unsetenv("DEADYARD_CONTENT_DIR");
        ResetContentDir();
    }
    void TearDown() override {
        if (m_hadEnv)
            ::setenv("DEADYARD_CONTENT_DIR", m_savedEnv.c_str(), 1);
        else
            ::unsetenv("DEADYARD_CONTENT_DIR");
        // The order counts: the environment is restored first, then the override is dropped, and
        // the reload comes last because it reads from the directory the other two decide.
        ResetContentDir();
        ReloadUIConfig();
    }
    bool m_hadEnv = false;
    std::string m_savedEnv;
};

// Walks through the three sources in one go: built-in default, then the variable, then an
// override, and back down again as each is taken away.
TEST_F(ContentDirTest, OverrideBeatsEnvironmentWhichBeatsTheBuiltInDefault) {
    EXPECT_EQ(ContentDir(), DEADYARD_CONTENT_DIR);
    // ConfigPath takes the bare name and adds the config folder and the .json ending itself.
    EXPECT_EQ(ConfigPath("UIConfig"), std::string(DEADYARD_CONTENT_DIR) + "/config/UIConfig.json");

    ::setenv("DEADYARD_CONTENT_DIR", "/opt/deadyard/content/", 1);
    // The trailing slash is cut off, so joined paths have no double slash. The new value shows
    // without a reset, which means the variable is read again and not remembered from the calls
    // above.
    EXPECT_EQ(ContentDir(), "/opt/deadyard/content");
    SetContentDir("/tmp/elsewhere");
    // The variable is still set at this point, so this shows that the override has precedence.
    EXPECT_EQ(ContentDir(), "/tmp/elsewhere");
    EXPECT_EQ(ConfigPath("GameConfig"), "/tmp/elsewhere/config/GameConfig.json");
    // An empty override means no override, and the variable set above comes back into force.
    SetContentDir("");
    EXPECT_EQ(ContentDir(), "/opt/deadyard/content");
    ::setenv("DEADYARD_CONTENT_DIR", "", 1);
    // An empty variable counts as unset; taking it literally would make paths start at the root,
    // as in /config/GameConfig.json.
    EXPECT_EQ(ContentDir(), DEADYARD_CONTENT_DIR);
}

// Calls the loaders without a path after pointing the content directory at a temporary folder.
// Each file holds a value the shipped content is not expected to have, so reading from the wrong
// folder would show.
TEST_F(ContentDirTest, DefaultPathLoadersReadTheContentDirectory) {
    TempDir dir;
    dir.Write("GameConfig.json", R"({"items": [{"id": "ammo_pistol", "type": "Ammo"},
                                               {"id": "ammo_grenade", "type": "Ammo"}], "ContinueFunds": 5})");
    dir.Write("Levels.json", R"({"levels": [{"SceneName": "LevelAR", "LevelName": "Only"}]})");
    dir.Write("UISfxConfig.json", R"({"clickSound": "tick"})");
    SetContentDir(dir.Path());
    EXPECT_EQ(LoadGameConfig().value.ContinueFunds, 5);
    EXPECT_EQ(LoadLevelList().value.at(0).LevelName, "Only");
    EXPECT_EQ(LoadUISfxConfig().value.clickSound, "tick");
    const auto ui = LoadUIConfig();  // not written: defaults and an error
    // A missing file is reported with its path in the chosen directory, and the loader does not
    // turn to the built-in one instead.
    EXPECT_THAT(ui.errors, ElementsAre("UIConfig.json: cannot open '" + dir.Path() + "/config/UIConfig.json'"));
}

TEST_F(ContentDirTest, ReloadUIConfigInstallsTheResourceAndFallsBackToNoSprites) {
    TempDir dir;
    dir.Write("UIConfig.json", R"({"items": [{"name": "coin", "sprite": {"name": "gold_coin"}}, {"name": "coins"}]})");
    SetContentDir(dir.Path());
    // Reloading does two things: it returns the errors and installs the result where
    // Config::UIConfig() finds it, which the next line checks.
    EXPECT_THAT(ReloadUIConfig(), ::testing::IsEmpty());
    EXPECT_EQ(Config::UIConfig().coin().name, "gold_coin");

    // Removing the file between two reloads shows that a failed reload replaces the sprites
    // installed before; gold_coin must not linger.
    std::filesystem::remove(dir.Path() + "/config/UIConfig.json");
    engine::LogCapture capture;
    const Errors errors = ReloadUIConfig();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("UIConfig.json: cannot open"));
    // The error is both returned and logged, and logged once.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "UIConfig.json: cannot open"), 1);
    EXPECT_TRUE(Config::UIConfig().coin().Empty());

    UIConfig custom;
    UIItem item;
    item.sprite.name = "set_by_hand";
    custom.items.Add("coin", item);
    // Installs a configuration built in code, without a file. TearDown reloads the UI
    // configuration, so the change does not reach later tests.
    Config::Set(custom);
    EXPECT_EQ(Config::UIConfig().coin().name, "set_by_hand");
}

TEST_F(ContentDirTest, ConfigUIConfigDefaultsToTheShippedSprites) {
    // Needed because SetUp resets the directory but not the installed sprites, which may still be
    // those of an earlier test.
    ReloadUIConfig();
    EXPECT_FALSE(Config::UIConfig().coin().Empty());
    EXPECT_FALSE(Config::UIConfig().coins().Empty());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Zombie.json

namespace {

// Pins the shipped tuning, so a change of balance in Zombie.json has to be repeated here.
TEST(ZombieConfigLoader, ShippedTuningLoadsCleanly) {
    const auto result = LoadZombieConfig(Shipped("Zombie.json"));
    EXPECT_THAT(result.errors, ::testing::IsEmpty());
    EXPECT_EQ(result.value.health, 100.0f);
    EXPECT_EQ(result.value.strikeDamage, 10.0f);
    EXPECT_EQ(result.value.deathSounds, "ZombieDeaths");
    EXPECT_EQ(result.value.ragdollSounds, "Ragdoll");
}

// One number and two names from the nested sounds object are given; the other fields are left out
// of the text.
TEST(ZombieConfigLoader, ReadsEveryFieldAndLeavesTheRestAtTheirDefaults) {
    const auto result = ParseZombieConfig(R"({"strikeDamage": 15, "sounds": {"death": "Groans", "headShot": ""}})");
    EXPECT_THAT(result.errors, ::testing::IsEmpty());
    EXPECT_EQ(result.value.strikeDamage, 15.0f);
    EXPECT_EQ(result.value.deathSounds, "Groans");
    EXPECT_EQ(result.value.headShotSound, "") << "an empty name leaves the sound out";
    // Compared with a default-constructed object instead of literals, so changing a default in the
    // struct does not break the test.
    EXPECT_EQ(result.value.health, ZombieConfig{}.health);
    EXPECT_EQ(result.value.ragdollSounds, ZombieConfig{}.ragdollSounds);
}

// One row for the zombie tuning. It needs no check of its own, because no row contains a valid
// value and the defaults can be compared in one place.
struct BadZombie {
    const char* name;
    const char* text;
    // A part of the message, not all of it: the file and field, plus the reason in the rows for
    // unknown fields.
    const char* error;
};

void PrintTo(const BadZombie& c, std::ostream* os) { *os << c.name; }

class ZombieConfigLoaderBadField : public ::testing::TestWithParam<BadZombie> {};

// A bad value is named with its field and the default stands, so the zombie still plays.
TEST_P(ZombieConfigLoaderBadField, ReportsFileAndFieldAndKeepsTheDefault) {
    const BadZombie& c = GetParam();
    const auto result = ParseZombieConfig(c.text, "Zombie.json");
    // Each row is wrong in one way, so exactly one error is expected, and the size must be checked
    // before the first error is read.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_THAT(result.errors[0], HasSubstr(c.error));
    // With no valid value in the text, what was loaded must equal a fresh object in the fields
    // compared here.
    const ZombieConfig d;
    EXPECT_EQ(result.value.health, d.health);
    EXPECT_EQ(result.value.strikeDamage, d.strikeDamage);
    EXPECT_EQ(result.value.deathSounds, d.deathSounds);
}

// Besides wrong types and misspelt keys, the rows cover two limits: zero health and negative
// strike damage are refused. For text that does not parse there is no field to name, so the last
// row expects the file name alone.
const BadZombie kBadZombie[] = {
    {"NoHitPoints", R"({"health": 0})", "Zombie.json: health"},
    {"NegativeDamage", R"({"strikeDamage": -5})", "Zombie.json: strikeDamage"},
    {"DamageNotANumber", R"({"strikeDamage": "lots"})", "Zombie.json: strikeDamage"},
    {"SoundNotAName", R"({"sounds": {"death": 3}})", "Zombie.json: sounds.death"},
    {"SoundsNotAnObject", R"({"sounds": ["ZombieDeaths"]})", "Zombie.json: sounds"},
    {"MisspeltSound", R"({"sounds": {"deaht": "ZombieDeaths"}})", "Zombie.json: sounds.deaht: unknown field"},
    {"MisspeltField", R"({"strikeDamge": 10})", "Zombie.json: strikeDamge: unknown field"},
    {"NotJson", R"({"health": )", "Zombie.json"},
};

INSTANTIATE_TEST_SUITE_P(Table, ZombieConfigLoaderBadField, ::testing::ValuesIn(kBadZombie),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
