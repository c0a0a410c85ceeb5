// Loot: the drop roll over many deaths with a seeded world, the tables' edges, where a drop is
// placed, the pick-up's motion, collection by a player's hit (once, never by others), and the
// loot-table file.
#include "game/level/LootItem.h"
#include "game/level/LootManager.h"
#include "game/level/LootTables.h"
#include "game/level/LootTemplates.h"

#include "GameTestSupport.h"

#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/Collider.h"
#include "game/content/GameConfigLoader.h"
#include "game/core/GameConfig.h"
#include "game/core/GameManager.h"
#include "game/core/PhysicsLayer.h"
#include "game/damage/Health.h"
#include "game/player/PlayerHandler.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/raycastfire.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Entity;

// Builds one catalogue entry. refId stays empty unless the entry points at another one, as the
// pistol's does at "ammo_pistol".
VEZID::ItemID Item(const std::string& id, ItemType type, int usage, const std::string& model,
                   const std::string& refId = {}) {
    VEZID::ItemID item;
    item.SetId(id);
    item.SetType(type);
    item.SetUsage(usage);
    item.SetModel(model);
    item.SetRefId(refId);
    return item;
}

// Receives what a pick-up hands over, as the player controller does.
class PickUpRecorder : public Dispatcher {
public:
    // One received call with its arguments as they came, so a test can check how often something
    // was granted as well as what.
    struct PickUp {
        ItemType type;
        float value;
        std::string productId;
    };
    std::vector<PickUp> pickUps;

    // The base entries go in first, then OnPickUp under its name. A call made by name reaches the
    // recorder only through this table, and the arguments must match the method's: kind, value,
    // product id.
    void DeclareDispatch(DispatchTable& t) override {
        Dispatcher::DeclareDispatch(t);
        t.Add("OnPickUp", &PickUpRecorder::OnPickUp);
    }
    void OnPickUp(ItemType type, float value, std::string productId) { pickUps.push_back({type, value, productId}); }
};

// A seeded world with a small catalogue and a game manager that holds it. Tests add ground and
// enemies themselves, since many cases depend on what lies below the drop. The default seed is
// fixed, so a test that counts rolls gives the same counts on each run.
class LootWorld {
public:
    explicit LootWorld(uint64_t seed = 7) : world(seed) {
        config = std::make_shared<GameConfig>();
        config->items.Add(Item("hp", ItemType::Hp, 25, "Pickup_Hp"));
        config->items.Add(Item("gold", ItemType::Gold, 10, "Pickup_Gold"));
        // The empty model is deliberate: this kind is in the catalogue but can't become a pick-up,
        // which the table and drop tests rely on.
        config->items.Add(Item("power", ItemType::Power, 1, ""));
        {
            engine::World::BuildScope build(world);
            gm = world.CreateEntity("GameManager")->Add<Velmora::GameManager>();
            gm->settings._gameConfig = config;
        }
        // Templates are made from the catalogue's items, so this follows the adds above.
        // ShootingWorld adds more items later and registers again for them.
        RegisterLootTemplates(world, *config);
        world.Step(kDt);
    }

    // A slab 0.5 thick whose upper face lies at top: with top 0.5 its centre is at 0.25 and it
    // spans 0 to 0.5. size is the full edge length along x and z, so 40 reaches 20 to each side of
    // x.
    Entity* Ground(float top = 0.0f, int layer = PhysicsLayer::FLOOR, float x = 0.0f, float size = 40.0f) {
        Entity* e = world.CreateEntity("Ground");
        e->SetLayer(layer);
        e->GetTransform().SetPosition(glm::vec3(x, top - 0.25f, 0.0f));
        e->Add<engine::BoxShape>(glm::vec3(size, 0.5f, size));
        return e;
    }

    // Makes a new enemy whose items[i] is weighed by rates[i]. The two lists may differ in length,
    // which some table cases use on purpose. Tests that call SpawnItem directly pass empty lists,
    // as that call skips the roll.
    LootManager* Manager(const glm::vec3& at, float dropRate, std::vector<ItemType> items, std::vector<float> rates) {
        Entity* e = world.CreateEntity("Enemy");
        e->GetTransform().SetPosition(at);
        LootManager* m = e->Add<LootManager>();
        m->settings.dropRate = dropRate;
        m->settings.itemTables = std::move(items);
        m->settings.rateTables = std::move(rates);
        return m;
    }

    // Searches the whole world, so it returns the pick-ups of every manager in it. The pointers
    // are plain: once a pick-up is destroyed, its entry must not be used again.
    std::vector<LootItem*> Drops() {
        std::vector<LootItem*> out;
        world.FindComponents(out);
        return out;
    }

    // The tag sits on the root while the recorder sits on a child, so a pick-up that looked for
    // the tag on the shooter's own entity would miss the player.
    PickUpRecorder* Shooter(const std::string& tag) {
        Entity* root = world.CreateEntity("Shooter");
        root->SetTag(tag);
        Entity* child = world.CreateEntity("Hands", root);
        return child->Add<PickUpRecorder>();
    }

    static constexpr float kDt = engine::TestWorld::kDefaultDt;
    // Declared before the world, so it is destroyed after it and the world's components still have
    // their services while they go.
    game_test::ServicesFixture services;
    engine::TestWorld world;
    std::shared_ptr<GameConfig> config;
    engine::Ref<Velmora::GameManager> gm;
};

// Delivers a hit by name, without a ray, so a test can choose the shooter freely, null included. A
// true result means that the call reached the loot, not that it was collected: a zombie's hit
// returns true as well. The CastHit is a local passed by pointer and is valid only during the
// call.
bool HitByName(LootItem& item, Dispatcher* shooter) {
    engine::CastHit hit;
    return item.Dispatch("OnHit", {engine::Value(shooter), engine::Value(30.0f), engine::Value(glm::vec3(0.0f)),
                                   engine::Value::Ptr(&hit), engine::Value(glm::vec3(0.0f)),
                                   engine::Value(glm::quat(1, 0, 0, 0)), engine::Value(glm::vec3(0, 0, 1))});
}

// 2000 deaths at a rate of 0.3 should give about 600 drops, and the tolerance of 0.04 accepts 520
// to 680. The share of health is taken among the drops, not the deaths, so it has fewer samples
// and a wider tolerance of 0.06.
TEST(LootRoll, ThirtyPercentDropAndHalfOfThemHealth) {
    LootWorld w;
    w.Ground();
    LootManager* m = w.Manager(glm::vec3(0.0f), 0.3f, {ItemType::Hp, ItemType::Gold}, {0.5f, 0.5f});
    constexpr int kDeaths = 2000;
    std::map<ItemType, int> counts;
    for (int i = 0; i < kDeaths; ++i) {
        m->OnLoot();
        for (LootItem* drop : w.Drops()) {
            ++counts[drop->settings.itemType];
            // Destroyed at once, or the next pass would find and count it again.
            w.world.DestroyNow(&drop->GetEntity());
        }
    }
    const int dropped = counts[ItemType::Hp] + counts[ItemType::Gold];
    EXPECT_NEAR(dropped / double(kDeaths), 0.3, 0.04);
    EXPECT_NEAR(counts[ItemType::Hp] / double(dropped), 0.5, 0.06);
    // The lookups above create both keys even if nothing dropped, so a size of 2 shows that no
    // third kind was counted.
    EXPECT_EQ(counts.size(), 2u);
}

// Each run builds its own world and writes one character per roll, so equal strings mean the same
// drops in the same order. The unequal pair shows that the seed really reaches the roll; without
// it, a roll that ignored the seed would pass.
TEST(LootRoll, SameSeedSameDrops) {
    auto run = [](uint64_t seed) {
        LootWorld w(seed);
        w.Ground();
        LootManager* m = w.Manager(glm::vec3(0.0f), 0.5f, {ItemType::Hp, ItemType::Gold}, {0.4f, 0.6f});
        std::string trace;
        for (int i = 0; i < 200; ++i) {
            m->OnLoot();
            std::vector<LootItem*> drops = w.Drops();
            // '-' stands for no drop, 'h' for health and 'g' for the other kind in the table,
            // gold.
            trace += drops.empty() ? '-' : (drops[0]->settings.itemType == ItemType::Hp ? 'h' : 'g');
            for (LootItem* d : drops) w.world.DestroyNow(&d->GetEntity());
        }
        return trace;
    };
    EXPECT_EQ(run(11), run(11));
    EXPECT_NE(run(11), run(12));
}

// Each case: the tables and what may drop over many rolls with a drop rate of 1.
struct TableCase {
    const char* name;
    std::vector<ItemType> items;
    // Matched to items by index; an entry without a partner in the other list can't be chosen.
    std::vector<float> rates;
    double minShare, maxShare;  // share of rolls that drop
    // Left empty where nothing may drop, so that any pick-up at all fails the case.
    std::vector<ItemType> allowed;
};

TEST(LootRoll, TableEdges) {
    // The expected shares treat a weight as a chance in itself, not as a part of the sum. A single
    // weight of 0.2 drops in about 80 of 400 rolls, and 0.15 to 0.25 accepts 60 to 100. Three
    // kinds with the one rate 0.5 drop gold about half the time, since the two health entries have
    // no rate. One kind with rates 0, 1, 1 drops nothing, as only the first rate has a kind.
    const std::vector<TableCase> cases = {
        {"zero weight never chosen", {ItemType::Hp, ItemType::Gold}, {0.0f, 1.0f}, 1.0, 1.0, {ItemType::Gold}},
        {"weights need not add up to 1", {ItemType::Hp}, {0.2f}, 0.15, 0.25, {ItemType::Hp}},
        {"all zero drops nothing", {ItemType::Hp, ItemType::Gold}, {0.0f, 0.0f}, 0.0, 0.0, {}},
        {"default tables drop nothing", std::vector<ItemType>(10, ItemType::None), std::vector<float>(10, 0.0f), 0.0,
         0.0, {}},
        {"rates past the last kind are not candidates", {ItemType::Hp}, {0.0f, 1.0f, 1.0f}, 0.0, 0.0, {}},
        {"kinds past the last rate are not candidates", {ItemType::Gold, ItemType::Hp, ItemType::Hp}, {0.5f}, 0.4, 0.6,
         {ItemType::Gold}},
        {"a kind that never drops", {ItemType::Weapon, ItemType::Ammo}, {0.5f, 0.5f}, 0.0, 0.0, {}},
        {"a kind without a model", {ItemType::Power}, {1.0f}, 0.0, 0.0, {}},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case starts from the same seed, so adding or reordering cases
        // doesn't change the rolls of the others.
        LootWorld w;
        w.Ground();
        LootManager* m = w.Manager(glm::vec3(0.0f), 1.0f, c.items, c.rates);
        int dropped = 0;
        constexpr int kRolls = 400;
        for (int i = 0; i < kRolls; ++i) {
            m->OnLoot();
            for (LootItem* d : w.Drops()) {
                ++dropped;
                EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), d->settings.itemType), c.allowed.end());
                w.world.DestroyNow(&d->GetEntity());
            }
        }
        // Where both bounds are 1.0 each roll has to drop, and where both are 0.0 a single pick-up
        // fails the case.
        EXPECT_GE(dropped / double(kRolls), c.minShare);
        EXPECT_LE(dropped / double(kRolls), c.maxShare);
    }
}

// The height comes from the ground and not from the enemy: the ground's top at 0.5 plus 1 gives
// 1.5, although the enemy stands at 0.6. Its x and z are the enemy's.
TEST(LootDrop, PlacedOneUnitAboveTheGroundBelowTheEnemy) {
    LootWorld w;
    w.Ground(0.5f, PhysicsLayer::Default);  // any layer counts as ground for the drop
    LootManager* m = w.Manager(glm::vec3(2.0f, 0.6f, -3.0f), 1.0f, {ItemType::Gold}, {1.0f});
    // SpawnItem makes the given kind straight away; the drop rate and the tables play no part.
    Entity* drop = m->SpawnItem(ItemType::Gold);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->Name(), "Pickup_Gold");
    const glm::vec3 p = drop->GetTransform().Position();
    EXPECT_NEAR(p.x, 2.0f, 1e-4f);
    EXPECT_NEAR(p.y, 1.5f, 1e-4f);
    EXPECT_NEAR(p.z, -3.0f, 1e-4f);
    LootItem* loot = drop->Get<LootItem>();
    ASSERT_NE(loot, nullptr);
    EXPECT_EQ(loot->settings.itemType, ItemType::Gold);
    // The value handed over later is the catalogue item's usage, here 10.
    EXPECT_FLOAT_EQ(loot->settings.itemValue, 10.0f);
}

// The leg is 0.8 high and centred at 0.4, so its top is at 0.8. Were it taken for the ground, the
// drop would lie at 1.8; the expected 1.0 is one unit above the real ground at 0.
TEST(LootDrop, TheEnemysOwnBodyIsNotTheGround) {
    LootWorld w;
    w.Ground(0.0f);
    LootManager* m = w.Manager(glm::vec3(0.0f), 1.0f, {ItemType::Gold}, {1.0f});
    // A leg reaching up to 0.8 m under the manager's root, and a crate beside it.
    Entity* leg = w.world.CreateEntity("Leg", &m->GetEntity());
    leg->GetTransform().SetLocalPosition(glm::vec3(0.0f, 0.4f, 0.0f));
    leg->Add<engine::BoxShape>(glm::vec3(0.3f, 0.8f, 0.3f));
    w.world.Step(LootWorld::kDt);
    Entity* drop = m->SpawnItem(ItemType::Gold);
    ASSERT_NE(drop, nullptr);
    EXPECT_NEAR(drop->GetTransform().Position().y, 1.0f, 1e-4f);
}

// Over nothing there is nowhere for the pick-up to lie: nothing drops, and the log says why.
TEST(LootDrop, NothingBelowDropsNothing) {
    LootWorld w;
    // The slab spans x 28 to 32, while the enemy stands at x 1.
    w.Ground(0.0f, PhysicsLayer::FLOOR, 30.0f, 4.0f);  // ground, but not under the enemy
    LootManager* m = w.Manager(glm::vec3(1.0f, 0.0f, 1.0f), 1.0f, {ItemType::Hp}, {1.0f});
    engine::LogCapture log;
    EXPECT_EQ(m->SpawnItem(ItemType::Hp), nullptr);
    EXPECT_TRUE(log.Contains("nothing below"));
    w.world.Step(LootWorld::kDt);
    EXPECT_TRUE(w.Drops().empty());
}

// Each block takes away one thing that a drop needs. The blocks after the first share one world
// and manager and change the catalogue as they go, so their order matters.
TEST(LootDrop, NothingWithoutTablesCatalogueItemModelOrTemplate) {
    {
        SCOPED_TRACE("no game manager");
        // This block has its own services and a world without a game manager. Both end with the
        // block, before LootWorld below makes its own.
        game_test::ServicesFixture services;
        engine::TestWorld world;
        LootManager* m = world.CreateEntity("Enemy")->Add<LootManager>();
        EXPECT_EQ(m->SpawnItem(ItemType::Hp), nullptr);
    }
    LootWorld w;
    w.Ground();
    LootManager* m = w.Manager(glm::vec3(0.0f), 1.0f, {}, {});
    {
        SCOPED_TRACE("a model that is not a template");
        w.config->items.Add(Item("nowhere", ItemType::Power, 1, "Pickup_Nowhere"));
        engine::LogCapture log;
        // The first Power item (no model) is the one the catalogue answers with.
        EXPECT_EQ(m->SpawnItem(ItemType::Power), nullptr);
        EXPECT_TRUE(log.Contains("item 'power' has no model"));
    }
    {
        SCOPED_TRACE("a template without a LootItem");
        auto config = std::make_shared<GameConfig>();
        config->items.Add(Item("hp", ItemType::Hp, 25, "NotAPickup"));
        // Replacing the catalogue on the game manager is enough for the next SpawnItem to use the
        // new one.
        w.gm->settings._gameConfig = config;
        // The template works but makes an entity that can't be collected, so the failure shows
        // only after the entity exists.
        w.world.GetTemplates().Register("NotAPickup", [](engine::World& world) { return world.CreateEntity("Crate"); });
        engine::LogCapture log;
        EXPECT_EQ(m->SpawnItem(ItemType::Hp), nullptr);
        EXPECT_TRUE(log.Contains("has no LootItem"));
        // The refused entity must not stay behind in the world. The step lets a removal that waits
        // for the end of the frame take place before the search.
        w.world.Step(LootWorld::kDt);
        EXPECT_EQ(w.world.Find("Crate"), nullptr);
    }
    {
        SCOPED_TRACE("no catalogue item of the kind");
        w.gm->settings._gameConfig = std::make_shared<GameConfig>();
        EXPECT_EQ(m->SpawnItem(ItemType::Gold), nullptr);
    }
    EXPECT_TRUE(w.Drops().empty());
}

// Placing a drop accepts any layer as ground, but the motion looks for the floor layer first. The
// ledge's top is at 2.0 and the floor's at 0, so a floorY of 0 shows that the ledge was passed
// over.
TEST(LootItemMotion, FindsTheFloorLayerOnlyThenBobsAndSpins) {
    LootWorld w;
    w.Ground(2.0f, PhysicsLayer::WALL, 0.0f, 0.5f);  // a ledge that is not floor, right below
    w.Ground(0.0f);
    LootManager* m = w.Manager(glm::vec3(0.0f, 0.0f, 0.0f), 1.0f, {ItemType::Hp}, {1.0f});
    Entity* drop = m->SpawnItem(ItemType::Hp);
    ASSERT_NE(drop, nullptr);
    // Set by hand to a height between the bob's limits of 1.0 and 1.2, so the motion starts from a
    // known place wherever the drop was put.
    drop->GetTransform().SetPosition(glm::vec3(0.0f, 1.05f, 0.0f));
    LootItem* loot = drop->Get<LootItem>();
    w.world.Step(LootWorld::kDt);
    EXPECT_NEAR(loot->settings.floorY, 0.0f, 1e-4f);

    // Down to floor + 1.0 first (moveUp starts clear), then up to 1.2, then down again.
    float lowest = 10.0f, highest = -10.0f;
    // 200 frames of 0.02 s are 4 s. At 0.2 units a second the first way down, from 1.05 to 1.0,
    // takes about 0.25 s and each full way up or down 1 s, so both limits are reached more than
    // once. One motion step is 0.008, so passing a limit by most of a step would break the 0.001
    // tolerance below.
    for (int i = 0; i < 200; ++i) {
        w.world.Step(LootWorld::kDt);
        const float y = drop->GetTransform().Position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_NEAR(lowest, 1.0f, 1e-3f);
    EXPECT_NEAR(highest, 1.2f, 1e-3f);
    EXPECT_NEAR(drop->GetTransform().Position().x, 0.0f, 1e-5f);

    // Frames shorter than the motion step gather time: two 0.02 s frames make one 0.04 s step.
    const glm::vec3 before = drop->GetTransform().Position();
    // The frames above may have left time gathered; from zero, the next two frames make exactly
    // one motion step.
    loot->deltaTime = 0.0f;
    w.world.Step(LootWorld::kDt);
    EXPECT_EQ(drop->GetTransform().Position(), before);
    EXPECT_NEAR(loot->deltaTime, 0.02f, 1e-5f);
    w.world.Step(LootWorld::kDt);
    // One step moves 0.2 x 0.04 = 0.008 units. The absolute value is taken because the pick-up may
    // be on its way up or down here.
    EXPECT_NEAR(std::fabs(drop->GetTransform().Position().y - before.y), 0.2f * 0.04f, 1e-4f);
    EXPECT_FLOAT_EQ(loot->deltaTime, 0.0f);
}

// A pick-up that lies over no floor rests on the solid thing below it and bobs above that; over
// nothing solid (only a zombie, another pick-up, a trigger, or nothing at all) it is removed
// with a log line, never climbing towards the far default height.
TEST(LootItemMotion, WithoutAFloorItRestsOnWhatIsBelowOrIsRemoved) {
    struct Case {
        const char* name;
        int layer;  // of the one box below; -1 for nothing below
        bool trigger;
        bool stays;
    };
    const Case cases[] = {
        {"a crate", PhysicsLayer::WOODBOX, false, true},
        {"a wall's top", PhysicsLayer::WALL, false, true},
        {"a default-layer prop", PhysicsLayer::Default, false, true},
        {"nothing", -1, false, false},
        {"only a zombie's bone", PhysicsLayer::ENEMY, false, false},
        {"only another pick-up", PhysicsLayer::ITEMS, false, false},
        {"only a trigger", PhysicsLayer::Default, true, false},
    };
    // Each case has a world with at most one box, its top at 0.5, so what happens to the pick-up
    // depends on that box alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LootWorld w;
        if (c.layer >= 0) w.Ground(0.5f, c.layer, 0.0f, 2.0f)->Get<engine::Collider>()->SetIsTrigger(c.trigger);
        // Made from the template and not by a LootManager, because SpawnItem refuses to drop over
        // nothing and the cases without support could not be set up. 1.5 is one unit above the
        // box's top, where a drop would normally lie.
        Entity* drop = w.world.GetTemplates().Make("Pickup_Hp", glm::vec3(0.0f, 1.5f, 0.0f), glm::quat(1, 0, 0, 0));
        ASSERT_NE(drop, nullptr);
        // The reference turns false when the entity is destroyed, while the plain pointer could
        // not be checked after the frames below.
        engine::Ref<Entity> ref = drop->RefThis();
        engine::LogCapture log;
        w.world.StepFrames(120);
        EXPECT_EQ(static_cast<bool>(ref), c.stays);
        EXPECT_EQ(log.Contains("nothing below it to rest on"), !c.stays);
        // A removed pick-up has nothing left to measure.
        if (!ref) continue;
        EXPECT_NEAR(ref->Get<LootItem>()->settings.floorY, 0.5f, 1e-4f);
        const float y = ref->GetTransform().Position().y;
        // The two constants are offsets from the surface found, not heights in the world, so they
        // are added to the box's top at 0.5.
        EXPECT_GE(y, 0.5f + Constant::ITEM_LOWPOINT - 1e-3f);
        EXPECT_LE(y, 0.5f + Constant::ITEM_HIGHPOINT + 1e-3f);
    }
}

// Hits from a zombie and from nobody come first and must leave the pick-up untouched, so that the
// player can still collect it afterwards.
TEST(LootCollect, OnlyAPlayerCollectsAndOnlyOnce) {
    LootWorld w;
    w.Ground();
    Entity* drop = w.Manager(glm::vec3(0.0f), 1.0f, {}, {})->SpawnItem(ItemType::Gold);
    ASSERT_NE(drop, nullptr);
    LootItem* loot = drop->Get<LootItem>();
    // Set by hand, as the gold item refers to no product; the test then sees that the id is handed
    // on with the kind and the value.
    loot->settings.productId = "ammo_pistol";

    PickUpRecorder* zombie = w.Shooter("Untagged");
    EXPECT_TRUE(HitByName(*loot, zombie));
    EXPECT_TRUE(HitByName(*loot, nullptr));  // a stray hit without a shooter
    w.world.Step(LootWorld::kDt);
    ASSERT_TRUE(drop->Get<LootItem>());
    EXPECT_TRUE(zombie->pickUps.empty());
    EXPECT_FALSE(loot->IsCollected());

    // Eight pellets of one shot in the same frame: granted once.
    PickUpRecorder* player = w.Shooter("Player");
    // No step runs between the hits, so the pick-up is still there for all eight. Its own record
    // of being collected has to stop the other seven, not its removal.
    for (int i = 0; i < 8; ++i) HitByName(*loot, player);
    ASSERT_EQ(player->pickUps.size(), 1u);
    EXPECT_EQ(player->pickUps[0].type, ItemType::Gold);
    EXPECT_FLOAT_EQ(player->pickUps[0].value, 10.0f);
    EXPECT_EQ(player->pickUps[0].productId, "ammo_pistol");
    // Taken before the step, since the collected pick-up is gone after it and drop must not be
    // used any more.
    engine::Ref<Entity> ref = drop->RefThis();
    w.world.Step(LootWorld::kDt);
    EXPECT_FALSE(ref);
}

// The player as the level has it (tag, health, inventory, controller) with a ray firer at eye
// height looking along +Z, in a world whose catalogue has weapons, ammunition and pick-ups.
class ShootingWorld : public LootWorld {
public:
    // With ammoWeapon false the pistol's usage is -1 in place of 12, which marks a weapon that
    // uses no ammunition. The base constructor has already built the world and taken a step, so
    // what is added here joins a running world.
    explicit ShootingWorld(bool ammoWeapon = true) {
        config->items.Add(Item("pistol", ItemType::Weapon, ammoWeapon ? 12 : -1, "Model_Pistol", "ammo_pistol"));
        config->items.Add(Item("ammo_pistol", ItemType::Ammo, 36, "Pickup_Ammo"));
        config->items.Add(Item("ammo_grenade", ItemType::Ammo, 10, ""));
        config->items.Add(Item("random_bullets", ItemType::RandomBullets, 24, "Pickup_Ammo", "ammo_pistol"));
        // Registered again, because the base class did so before the ammunition items and their
        // model were in the catalogue.
        RegisterLootTemplates(world, *config);
        Ground();
        {
            engine::World::BuildScope build(world);
            Entity* p = world.CreateEntity("Player");
            p->SetTag("Player");
            p->Add<VEZID::Health>();
            inventory = p->Add<VEZID::PlayerInventory>();
            inventory->settings.defaultWeapon = config->items.Find("pistol");
            // A ceiling far above the coins used in the tests, so that it can't cut a payment
            // short.
            inventory->settings.Funds.m_MaxValue = 1.0e9f;
            player = p->Add<VEZID::PlayerHandler>();
            Entity* eye = world.CreateEntity("Eye", p);
            // A pick-up over ground at 0 bobs between 1.0 and 1.2, so a level ray at 1.1 meets it
            // at any point of its motion.
            eye->GetTransform().SetLocalPosition(glm::vec3(0.0f, 1.1f, 0.0f));
            firer = eye->Add<VEZID::raycastfire>();
            firer->settings._damageAttenuation.keys = {{0.0f, 1.0f}};
        }
        Velmora::GameManager::SetPlayer(&player->GetEntity());
        world.Step(kDt);
    }

    VEZID::PlayerInventory* inventory = nullptr;
    VEZID::PlayerHandler* player = nullptr;
    VEZID::raycastfire* firer = nullptr;
};

// Starts from 40 coins so that the payment shows as an addition: one pick-up of 10 gives 50, while
// paying for each of the eight rays would give 120.
TEST(LootCollect, ShootingAGoldPickUpPaysItsCoinsOnce) {
    ShootingWorld w;
    w.services.Ledger().SetFunds("coins", 40);
    // The ledger was changed directly, after the inventory was set up, so the inventory has to
    // read the funds again.
    w.inventory->UpdateInventory(false);
    Entity* drop = w.Manager(glm::vec3(0.0f, 0.0f, 6.0f), 1.0f, {}, {})->SpawnItem(ItemType::Gold);
    ASSERT_NE(drop, nullptr);
    w.world.Step(LootWorld::kDt);
    // A shotgun shell: eight rays of one shot reach the pick-up in the same frame.
    w.firer->settings.projectilecount = 8;
    w.firer->fire(w.player);
    // Checked before the next step: the coins are paid by the hit itself, not when the pick-up is
    // removed.
    EXPECT_EQ(w.services.Ledger().GetFunds("coins"), 50);
    // The inventory's own figure has to follow the ledger's, not only at the next refresh.
    EXPECT_FLOAT_EQ(w.inventory->settings.Funds.Value(), 50.0f);
    w.world.Step(LootWorld::kDt);
    EXPECT_TRUE(w.Drops().empty());
    // The next shot flies on to nothing.
    w.firer->fire(w.player);
    EXPECT_EQ(w.services.Ledger().GetFunds("coins"), 50);
}

TEST(LootCollect, ShootingHealthAndAmmunition) {
    ShootingWorld w;
    VEZID::Health* health = w.player->GetHealth();
    ASSERT_NE(health, nullptr);
    // The damage is larger than the 25 that the pick-up heals, so the full amount fits and isn't
    // cut off at the maximum.
    health->ApplyDamage(60);
    const int hurt = health->Value();
    LootManager* m = w.Manager(glm::vec3(0.0f, 0.0f, 6.0f), 1.0f, {}, {});
    ASSERT_NE(m->SpawnItem(ItemType::Hp), nullptr);
    w.world.Step(LootWorld::kDt);
    w.firer->fire(w.player);
    EXPECT_EQ(health->Value(), hurt + 25);
    // Removes the collected health before the ammunition appears in the same place, where it could
    // otherwise stop the ray.
    w.world.Step(LootWorld::kDt);

    // Read first, so the check holds whatever number of rounds the player starts with.
    const int before = w.inventory->GetWeaponAmmo("ammo_pistol");
    Entity* ammo = m->SpawnItem(ItemType::RandomBullets);
    ASSERT_NE(ammo, nullptr);
    // The pick-up carries the id of the real ammunition, not "random_bullets", so the rounds are
    // added to the pistol's own stock.
    EXPECT_EQ(ammo->Get<LootItem>()->settings.productId, "ammo_pistol");
    w.world.Step(LootWorld::kDt);
    w.firer->fire(w.player);
    EXPECT_EQ(w.inventory->GetWeaponAmmo("ammo_pistol"), before + 24);
}

// Runs the rule through the real ray, once with a shooter that isn't tagged as the player and once
// with none. The step afterwards would complete a removal, so finding the pick-up still there
// means that neither shot collected it.
TEST(LootCollect, ShotByAnEnemyItStays) {
    ShootingWorld w;
    Entity* drop = w.Manager(glm::vec3(0.0f, 0.0f, 6.0f), 1.0f, {}, {})->SpawnItem(ItemType::Gold);
    w.world.Step(LootWorld::kDt);
    PickUpRecorder* zombie = w.Shooter("Untagged");
    w.firer->fire(zombie);
    w.firer->fire(nullptr);
    w.world.Step(LootWorld::kDt);
    EXPECT_TRUE(drop->Get<LootItem>());
    EXPECT_TRUE(zombie->pickUps.empty());
    EXPECT_EQ(w.services.Ledger().GetFunds("coins"), 0);
}

// Random bullets become the ammunition of a weapon the player has. With the pistol at usage 12
// that is "ammo_pistol"; at usage -1 the id is empty and nothing drops, although the catalogue
// still has the random bullets item.
TEST(LootDrop, RandomBulletsNeedAWeaponThatUsesAmmunition) {
    {
        SCOPED_TRACE("the pistol uses ammunition");
        ShootingWorld w;
        EXPECT_EQ(w.player->GetRandomBulletId(), "ammo_pistol");
        EXPECT_NE(w.Manager(glm::vec3(0.0f), 1.0f, {}, {})->SpawnItem(ItemType::RandomBullets), nullptr);
    }
    {
        SCOPED_TRACE("only weapons of usage -1");
        ShootingWorld w(false);
        EXPECT_EQ(w.player->GetRandomBulletId(), "");
        EXPECT_EQ(w.Manager(glm::vec3(0.0f), 1.0f, {}, {})->SpawnItem(ItemType::RandomBullets), nullptr);
    }
    {
        SCOPED_TRACE("no player");
        LootWorld w;
        EXPECT_EQ(w.Manager(glm::vec3(0.0f), 1.0f, {}, {})->SpawnItem(ItemType::RandomBullets), nullptr);
    }
}

// Of the six Zombie entries only the first and the last are kept. Those between fail for four
// different reasons: an unknown name, a kind that never drops, a kind missing from this catalogue
// and a negative rate. One bad entry doesn't spoil its table, and the table is usable although the
// result has errors.
TEST(LootTables, ReadsTablesAndSkipsBadEntries) {
    GameConfig config;
    config.items.Add(Item("hp", ItemType::Hp, 25, "Pickup_Hp"));
    config.items.Add(Item("gold", ItemType::Gold, 10, "Pickup_Gold"));
    const char* text = R"({"tables": {
        "Zombie": {"dropRate": 0.35, "items": [
            {"item": "Hp", "rate": 0.3}, {"item": "Medkit", "rate": 0.2}, {"item": "Weapon", "rate": 0.1},
            {"item": "Power", "rate": 0.2}, {"item": "Gold", "rate": -1}, {"item": "Gold", "rate": 0.4}]},
        "Dog": {"items": []}
    }})";
    engine::LogCapture log;
    engine::LoadResult<LootTables> r = ParseLootTables(text, "LootTables.json", &config);
    const LootTable* zombie = r.value.Find("Zombie");
    ASSERT_NE(zombie, nullptr);
    EXPECT_FLOAT_EQ(zombie->dropRate, 0.35f);
    EXPECT_EQ(zombie->itemTables, (std::vector<ItemType>{ItemType::Hp, ItemType::Gold}));
    // A skipped entry is missing from both lists, so each kind still has its own rate: 0.4 belongs
    // to gold although it was sixth in the file.
    EXPECT_EQ(zombie->rateTables, (std::vector<float>{0.3f, 0.4f}));
    const LootTable* dog = r.value.Find("Dog");
    ASSERT_NE(dog, nullptr);
    // A table that gives no dropRate gets 1, and an empty item list is not an error.
    EXPECT_FLOAT_EQ(dog->dropRate, 1.0f);
    EXPECT_EQ(r.value.Find("Cat"), nullptr);

    // One error for each skipped entry, in the order of the file; the checks below depend on that
    // order.
    ASSERT_EQ(r.errors.size(), 4u);
    EXPECT_EQ(r.errors[0], "LootTables.json: tables.Zombie.items[1].item: unknown item 'Medkit'; entry skipped");
    EXPECT_NE(r.errors[1].find("items[2].item: item 'Weapon' never drops"), std::string::npos);
    EXPECT_NE(r.errors[2].find("items[3].item: the catalogue has no item of kind 'Power'"), std::string::npos);
    EXPECT_NE(r.errors[3].find("items[4].rate"), std::string::npos);
    EXPECT_TRUE(log.Contains("unknown item 'Medkit'"));

    // A manager outside any world is enough here, as applying a table only fills in its settings.
    LootManager manager;
    zombie->ApplyTo(manager);
    EXPECT_EQ(manager.settings.itemTables, zombie->itemTables);
    EXPECT_EQ(manager.settings.rateTables, zombie->rateTables);
    EXPECT_FLOAT_EQ(manager.settings.dropRate, 0.35f);
}

// The texts fail at different depths: no JSON, a list at the top, tables that are a number, a
// table that is a number, and no tables at all. Each must report an error and leave the result
// empty. No catalogue is passed, so the fault lies in the text alone.
TEST(LootTables, BadFilesGiveNoTables) {
    for (const char* text : {"not json", "[]", R"({"tables": 3})", R"({"tables": {"Z": 1}})", R"({})"}) {
        SCOPED_TRACE(text);
        engine::LoadResult<LootTables> r = ParseLootTables(text);
        EXPECT_FALSE(r.Ok());
        EXPECT_TRUE(r.value.tables.empty());
    }
}

// Reads the real data files, so a change to the catalogue that leaves a loot table pointing at a
// missing item or model fails here and not in play.
TEST(LootTables, TheShippedTablesMatchTheShippedCatalogue) {
    engine::LoadResult<GameConfig> config = LoadGameConfig();
    ASSERT_TRUE(config.Ok()) << config.errors.front();
    engine::LoadResult<LootTables> r = LoadLootTables(&config.value);
    EXPECT_TRUE(r.Ok()) << (r.errors.empty() ? "" : r.errors.front());
    const LootTable* zombie = r.value.Find("Zombie");
    ASSERT_NE(zombie, nullptr);
    EXPECT_FALSE(zombie->itemTables.empty());
    // Every kind the tables name has a pick-up template.
    engine::TestWorld world;
    RegisterLootTemplates(world, config.value);
    for (ItemType type : zombie->itemTables) {
        // Which random bullets item is used depends on the player's weapon, so each one needs a
        // template. For the other kinds the lookup by kind gives a single item.
        if (type == ItemType::RandomBullets) {
            for (const VEZID::ItemID* item : config.value.GetItemsByType(type))
                EXPECT_TRUE(world.GetTemplates().Has(item->Model())) << item->Id();
        } else {
            // The lookup result is used without a null check because the tables were loaded
            // against this same catalogue, and entries of a kind it lacks are skipped.
            EXPECT_TRUE(world.GetTemplates().Has(config.value.FindItemByType(type)->Model()));
        }
    }
}

// A name with no table still gets a manager, along with a log line. Its tables keep their
// defaults, all None, which the table cases above show to drop nothing.
TEST(LootTables, AnEnemyTemplateTakesItsTableByName) {
    engine::TestWorld world;
    Entity* zombie = world.CreateEntity("Zombie");
    LootManager* m = AddLootManager(*zombie, "Zombie");
    ASSERT_NE(m, nullptr);
    const LootTable* shipped = ShippedLootTables().Find("Zombie");
    ASSERT_NE(shipped, nullptr);
    EXPECT_EQ(m->settings.itemTables, shipped->itemTables);
    EXPECT_FLOAT_EQ(m->settings.dropRate, shipped->dropRate);

    engine::LogCapture log;
    Entity* dog = world.CreateEntity("Dog");
    LootManager* none = AddLootManager(*dog, "Dog");
    EXPECT_TRUE(log.Contains("no loot table 'Dog'"));
    EXPECT_EQ(none->settings.itemTables, std::vector<ItemType>(LootManager::kTableSize, ItemType::None));
}

}  // namespace
