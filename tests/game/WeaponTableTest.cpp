// The weapon tables: the shipped file loads clean and every catalogue weapon resolves against
// the real models, clips and sounds; bad entries name their file and field; catalogue weapons
// without a model, a table entry, a clip or a sound are left out with a log line and the rest
// kept; the weapon objects are built with their model, clip player and values.
#include "WeaponTestSupport.h"

#include "engine/animation/ClipLibrary.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioClips.h"
#include "game/audio/GameSounds.h"
#include "game/core/ContentDir.h"
#include "game/content/GameConfigLoader.h"
#include "game/core/ContentDir.h"
#include "game/weapons/PlayerWeapons.h"
#include "game/weapons/WeaponBuilder.h"
#include "game/weapons/WeaponTable.h"

#include <gtest/gtest.h>

namespace {

using weapon_test::TestWeapon;

// Returned by value, so each test keeps its library in a local that outlives the ResolveWeapons
// call it is passed to by address. The outcome of LoadFolder is not checked here: a folder that
// loads nothing would show up later as clips reported missing.
engine::ClipLibrary ContentClips() {
    engine::ClipLibrary clips;
    clips.LoadFolder(ContentDir() + "/animation/clips");
    return clips;
}

TEST(WeaponTableTest, ShippedTableCoversTheCatalogue) {
    engine::LoadResult<WeaponTable> table = LoadWeaponTable();
    // The streamed text is built only when the check fails, and the test for an empty list keeps
    // errors[0] from being read when there is none.
    EXPECT_TRUE(table.Ok()) << (table.errors.empty() ? "" : table.errors[0]);
    engine::LoadResult<GameConfig> config = LoadGameConfig();
    ASSERT_TRUE(config.Ok());
    const engine::ClipLibrary clips = ContentClips();
    std::vector<std::string> problems;
    // Passing both the clip library and the sounds makes this the strict form of the call, where a
    // weapon naming a clip or sound that does not exist is dropped and reported in problems.
    const std::vector<WeaponDef> weapons =
        ResolveWeapons(config.value, table.value, &clips, Morvane::GameSounds::Shared().get(), &problems);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
    std::vector<std::string> ids;
    for (const WeaponDef& w : weapons) ids.push_back(w.id);
    // The comparison covers order as well as content, so adding, removing or moving a shipped
    // weapon means changing this list too.
    EXPECT_EQ(ids, (std::vector<std::string>{"pistol", "assault_rifle", "shotgun", "akimbo", "minigun"}));
    for (const WeaponDef& w : weapons) {
        // An ASSERT rather than an EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(w.handler.m_WeaponID, nullptr);
        EXPECT_EQ(w.handler.m_WeaponID->Id(), w.id);
        EXPECT_GT(w.handler.ClipSize, 0) << w.id;
        EXPECT_FALSE(w.Sound("fire").empty()) << w.id;
    }
    EXPECT_EQ(table.value.Find("shotgun")->shooter.projectilecount, 8);
    // The fire clip is held both in the shooter settings and in the clips map under "fire"; the
    // two must name the same clip.
    EXPECT_EQ(table.value.Find("shotgun")->shooter.fireAnim, table.value.Find("shotgun")->Clip("fire"));
    EXPECT_EQ(table.value.Find("shotgun")->className, "shotgun");
}

// An error does not end the parse: the result carries the errors together with the weapons that
// could still be read. A bad or unknown field keeps its weapon, a missing id drops it, and two
// entries with the same id leave one.
TEST(WeaponTableTest, BadFieldsNameTheFileAndField) {
    struct Case {
        const char* text;
        const char* error;
        // Number of weapons expected in the table despite the error.
        size_t kept;
    };
    const std::vector<Case> cases = {
        {R"({"weapons": [{"id": "pistol", "class": "genericShooter", "damage": "lots"}]})", "weapons[0].damage", 1},
        {R"({"weapons": [{"id": "pistol", "class": "genericShooter", "range": 0}]})", "weapons[0].range", 1},
        {R"({"weapons": [{"class": "genericShooter"}]})", "weapons[0].id", 0},
        {R"({"weapons": [{"id": "pistol", "class": "genericShooter", "clips": {"fire": 3}}]})", "weapons[0].clips.fire", 1},
        {R"({"weapons": [{"id": "pistol", "class": "genericShooter", "damge": 3}]})", "damge", 1},
        {R"({"weapons": [{"id": "a", "class": "x"}, {"id": "a", "class": "y"}]})", "listed twice", 1},
        {R"({"weapons": 5})", "weapons", 0},
        {"not json", "Weapons.json", 0},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        engine::LoadResult<WeaponTable> r = ParseWeaponTable(c.text, "Weapons.json");
        ASSERT_FALSE(r.Ok()) << c.text;
        // The file name must be in the first error, while the field may be named by any of them,
        // which the loop below searches for.
        EXPECT_NE(r.errors[0].find("Weapons.json"), std::string::npos) << r.errors[0];
        bool named = false;
        for (const std::string& e : r.errors) named = named || e.find(c.error) != std::string::npos;
        EXPECT_TRUE(named) << c.text << " -> " << r.errors[0];
        EXPECT_EQ(r.value.weapons.size(), c.kept) << c.text;
    }
    // A file that cannot be opened gives a failed result with an empty table, so callers can
    // handle it like a parse error.
    engine::LoadResult<WeaponTable> missing = LoadWeaponTable("/nonexistent/Weapons.json");
    EXPECT_FALSE(missing.Ok());
    EXPECT_TRUE(missing.value.weapons.empty());
}

// Each broken weapon is left out with its reason; the others stay.
TEST(WeaponTableTest, WeaponsThatCannotBeBuiltAreLeftOut) {
    engine::LoadResult<GameConfig> loaded = LoadGameConfig();
    ASSERT_TRUE(loaded.Ok());
    // The edits go to a copy of the configuration. Find returns pointers to const, and casting
    // that away is legal because config and the table are not const objects themselves.
    GameConfig config = loaded.value;
    engine::LoadResult<WeaponTable> table = LoadWeaponTable();
    ASSERT_TRUE(table.Ok());
    WeaponTable& t = table.value;
    const_cast<VEZID::ItemID*>(config.items.Find("pistol"))->SetModel("");
    const_cast<VEZID::ItemID*>(config.items.Find("akimbo"))->SetModel("Model_Crossbow");
    // Find points into the vector's own storage, so subtracting data() gives the index: an entry
    // at index 4 becomes begin() + 4. Erasing shifts later entries and makes pointers to them
    // stale, which is why the lines below call Find again.
    t.weapons.erase(t.weapons.begin() + (t.Find("minigun") - t.weapons.data()));
    const_cast<WeaponDef*>(t.Find("shotgun"))->clips["pump"] = "weapon_pump_missing";
    const_cast<WeaponDef*>(t.Find("assault_rifle"))->sounds["fire"] = "NoSuchShot";

    const engine::ClipLibrary clips = ContentClips();
    std::vector<std::string> problems;
    engine::LogCapture log;
    // Each of the five weapons is broken in a different way, so none remains. Only the libraries
    // can reveal the shotgun's clip and the assault rifle's sound, so the call without them at the
    // end of the test still returns those two.
    EXPECT_TRUE(ResolveWeapons(config, t, &clips, Morvane::GameSounds::Shared().get(), &problems).empty());
    // Matched by position, so the problems must come in this order; the minigun is reported in its
    // place although its table entry is gone.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"'pistol'", "has no model"},
        {"'assault_rifle'", "no sound 'NoSuchShot'"},
        {"'shotgun'", "no clip 'weapon_pump_missing'"},
        {"'akimbo'", "no weapon model 'Model_Crossbow'"},
        {"'minigun'", "no entry in the weapon tables"},
    };
    ASSERT_EQ(problems.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(problems[i].find(expected[i].first), std::string::npos) << problems[i];
        EXPECT_NE(problems[i].find(expected[i].second), std::string::npos) << problems[i];
        // Exactly one error line per problem: the same reason must not be logged twice.
        EXPECT_EQ(log.Count(engine::LogLevel::Error, expected[i].second), 1) << expected[i].second;
    }
    // Without libraries only the model and the table are checked.
    EXPECT_EQ(ResolveWeapons(config, t, nullptr, nullptr).size(), 2u);
}

TEST(WeaponTableTest, BuildsWeaponObjectsWithModelClipsAndValues) {
    engine::LoadResult<GameConfig> config = LoadGameConfig();
    engine::LoadResult<WeaponTable> table = LoadWeaponTable();
    // Null libraries skip the clip and sound checks, so this test does not depend on those files
    // loading.
    std::vector<WeaponDef> defs = ResolveWeapons(config.value, table.value, nullptr, nullptr);
    ASSERT_EQ(defs.size(), 5u);
    // Only the resolved copy changes. The size check above guarantees that index 1 exists.
    defs[1].className = "railgun";  // no factory: left out

    engine::TestWorld world;
    WeaponFactories factories;
    int made = 0;
    for (const char* cls : {"genericShooter", "shotgun", "minigun", "akimboShooter"})
        factories.Register(cls, [&made](engine::Entity& e, const WeaponDef&) -> VEZID::WeaponHandler* {
            ++made;
            return e.Add<TestWeapon>();
        });
    engine::Entity* rig = world.CreateEntity("Camera");
    engine::LogCapture log;
    std::vector<engine::Ref<VEZID::WeaponHandler>> weapons = BuildPlayerWeapons(world, *rig, defs, factories);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no weapon class 'railgun'"), 1);
    ASSERT_EQ(weapons.size(), 4u);
    // Five definitions less the one with an unknown class: no factory ran for it, and none ran
    // twice for the others.
    EXPECT_EQ(made, 4);
    for (const engine::Ref<VEZID::WeaponHandler>& ref : weapons) {
        VEZID::WeaponHandler* w = ref.Get();
        ASSERT_NE(w, nullptr);
        const WeaponDef* def = table.value.Find(w->WeaponId());
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(w->GetEntity().Name(), "Weapon_" + def->id);
        EXPECT_EQ(w->GetEntity().ParentEntity(), rig);
        EXPECT_FALSE(w->GetEntity().IsActive());
        EXPECT_EQ(w->settings.damage, def->handler.damage);
        EXPECT_EQ(w->settings.range, def->handler.range);
        EXPECT_EQ(w->settings.soundRadius, def->handler.soundRadius);
        EXPECT_EQ(w->settings.ClipSize, def->handler.ClipSize);
        // Both counts start at zero whatever the table says; rounds come from the inventory's
        // reserve when the weapon is first drawn.
        EXPECT_EQ(w->settings.m_CurrentAmmo.Value(), 0.0f);
        EXPECT_EQ(w->settings.m_Ammo.Value(), 0.0f);
        // The table's values came in whole; the counts still publish on the world's hub.
        float heard = -1.0f;
        auto hear = [&heard](const engine::HubMessage& m) { heard = m.payload.AsFloat(); };
        engine::EventToken token = world.Hub().Subscribe("CurrentAmmo", hear);
        // Set publishes before it returns, so no world step is needed. heard is new for each
        // weapon and starts at -1, so a value left from the previous weapon cannot pass the check.
        w->settings.m_CurrentAmmo.Set(3.0f);
        EXPECT_EQ(heard, 3.0f) << def->id;
        // Passes when the object has either child, since a weapon's model may hang under one name
        // or the other.
        EXPECT_NE(w->GetEntity().FindChild("Body") != nullptr || w->GetEntity().FindChild("Akimbo") != nullptr, false) << def->id;
        engine::ClipPlayer* clips = w->Get<engine::ClipPlayer>();
        ASSERT_NE(clips, nullptr);
        EXPECT_EQ(clips->settings.clip, "weapon_draw");
        const std::vector<std::string>& names = clips->settings.clipNames;
        EXPECT_NE(std::find(names.begin(), names.end(), "weapon_fire"), names.end());
    }
}

// The whole set-up on the shipped content: the inventory with the pistol as the default
// weapon, five weapon objects, and the first selection drawing the pistol.
TEST(WeaponTableTest, PlayerWeaponsFromTheShippedContent) {
    // Declared before the world and so destroyed after it, which keeps the services alive while
    // the components are torn down.
    game_test::ServicesFixture services;
    engine::TestWorld world;
    {
        engine::World::BuildScope build(world);
        Velmora::GameManager* gm = world.CreateEntity("GameManager")->Add<Velmora::GameManager>();
        engine::LoadResult<GameConfig> config = LoadGameConfig();
        gm->settings._gameConfig = std::make_shared<GameConfig>(config.value);
        gm->settings._levelList.resize(5);
    }
    // The manager has to start and load its save record before the level is set; Rig::StartGame
    // keeps the same order.
    world.Step(weapon_test::kDt);
    Velmora::GameManager::instance()->SetCurrentLevel(1);

    WeaponFactories factories;
    for (const char* cls : {"genericShooter", "shotgun", "minigun", "akimboShooter"})
        factories.Register(cls, [](engine::Entity& e, const WeaponDef&) -> VEZID::WeaponHandler* { return e.Add<TestWeapon>(); });
    engine::Entity* player = world.CreateEntity("Player");
    engine::Entity* rig = world.CreateEntity("Camera", player);
    PlayerWeapons set = AddPlayerWeapons(world, *player, *rig, factories);
    ASSERT_NE(set.inventory, nullptr);
    ASSERT_NE(set.manager, nullptr);
    EXPECT_EQ(set.weaponCount, 5);
    EXPECT_TRUE(set.problems.empty());
    EXPECT_GE(set.inventory->settings.Funds.MaxValue(), 1.0e9f);
    // Five weapon objects exist but only one weapon is owned: objects follow the catalogue,
    // ownership follows the inventory.
    ASSERT_EQ(set.inventory->Weapons.size(), 1u);
    EXPECT_EQ(set.inventory->Weapons[0]->Id(), "pistol");
    EXPECT_EQ(set.inventory->grenade(), 10);

    world.Step(weapon_test::kDt);
    set.manager->SelectAvailableWeapon();
    // CurrentWeapon is null until the first draw, so both conditions are needed: no switch is
    // running before the selection takes effect either.
    ASSERT_TRUE(world.StepUntil([&] { return set.manager->CurrentWeapon() && !set.manager->IsSwitching(); }, 100));
    world.StepFrames(5);
    VEZID::WeaponHandler* pistol = set.manager->CurrentWeapon();
    EXPECT_EQ(pistol->WeaponId(), "pistol");
    EXPECT_EQ(pistol->settings.ClipSize, 12);
    // No reserve on a first run: the default rounds, then a full clip from them.
    EXPECT_EQ(pistol->settings.m_CurrentAmmo.Value(), 12.0f);
    // The draw finds an empty magazine and 60 rounds in reserve, loads a clip of 12 and writes the
    // remaining 48 back to the inventory.
    EXPECT_EQ(set.inventory->GetWeaponAmmo("ammo_pistol"), 60 - 12);
}

}  // namespace
