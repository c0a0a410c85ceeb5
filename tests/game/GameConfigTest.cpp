// Catalogue lookups, the ordered dictionaries, item-kind names and the constant tables.
#include "engine/core/Log.h"
#include "game/core/Constant.h"
#include "game/core/GameConfig.h"
#include "game/core/ItemDic.h"
#include "game/core/ItemType.h"
#include "game/core/PhysicsLayer.h"
#include "game/core/UIConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds small catalogues, item dictionaries and sprite tables in memory and pins what lookups
// return for present, absent, duplicate and near-miss keys, together with the item-type names and
// the constants. Items made by MakeItem go into MixedCatalogue or straight into a dictionary, and
// Ids turns the pointers a query hands back into ids, so whole lists can be compared in order.
// Where a miss must be logged, the log capture starts after the set-up, so its counts belong to
// the lookups alone.
VEZID::ItemID MakeItem(const std::string& id, ItemType type, const std::string& refId = "", int usage = 0) {
    VEZID::ItemID item;
    item.SetId(id);
    item.SetType(type);
    item.SetRefId(refId);
    item.SetUsage(usage);
    return item;
}

// Keeps the order of the pointers, so comparing the result checks order as well as membership.
// Each pointer is dereferenced, so the list must hold no nulls and its catalogue must still be
// alive.
std::vector<std::string> Ids(const std::vector<const VEZID::ItemID*>& items) {
    std::vector<std::string> ids;
    for (const VEZID::ItemID* item : items) ids.push_back(item->Id());
    return ids;
}

// A small catalogue in a deliberately mixed order, so "first in catalogue order" differs from
// alphabetical or by-type order.
GameConfig MixedCatalogue() {
    GameConfig config;
    config.items.Add(MakeItem("medkit_big", ItemType::Hp, "", 50));
    // The weapons tell the two orders apart: shotgun is entered before pistol, so a lookup that
    // sorted by id would return pistol first.
    config.items.Add(MakeItem("shotgun", ItemType::Weapon, "ammo_shotgun", 8));
    config.items.Add(MakeItem("ammo_shotgun", ItemType::Ammo, "", 16));
    config.items.Add(MakeItem("medkit_small", ItemType::Hp, "", 10));
    config.items.Add(MakeItem("pistol", ItemType::Weapon, "ammo_pistol", 12));
    config.items.Add(MakeItem("ammo_pistol", ItemType::Ammo, "", 30));
    // Shares its reference, ammo_pistol, with the pistol above, so a lookup by reference alone has
    // two candidates and the type must decide.
    config.items.Add(MakeItem("rb_pistol", ItemType::RandomBullets, "ammo_pistol", 24));
    return config;
}

TEST(GameConfig, FindItemByTypeReturnsTheFirstEnteredOfThatType) {
    const GameConfig config = MixedCatalogue();
    const VEZID::ItemID* hp = config.FindItemByType(ItemType::Hp);
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(hp->Id(), "medkit_big");
    ASSERT_NE(config.FindItemByType(ItemType::Weapon), nullptr);
    EXPECT_EQ(config.FindItemByType(ItemType::Weapon)->Id(), "shotgun");
    EXPECT_EQ(config.FindItemByType(ItemType::Gold), nullptr);
}

TEST(GameConfig, FindItemByRefIdMatchesBothReferenceAndType) {
    const GameConfig config = MixedCatalogue();
    const VEZID::ItemID* weapon = config.FindItemByRefId("ammo_pistol", ItemType::Weapon);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->Id(), "pistol");
    // The pistol is entered before rb_pistol, so a search that ignored the type would return the
    // pistol here too.
    const VEZID::ItemID* drop = config.FindItemByRefId("ammo_pistol", ItemType::RandomBullets);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->Id(), "rb_pistol");
    // "ammo_shotgun" is only the reference of a weapon, never of a random-bullets drop.
    EXPECT_EQ(config.FindItemByRefId("ammo_shotgun", ItemType::RandomBullets), nullptr);
    EXPECT_EQ(config.FindItemByRefId("ammo_rocket", ItemType::Weapon), nullptr);
    // An item id is not a reference id.
    EXPECT_EQ(config.FindItemByRefId("pistol", ItemType::Weapon), nullptr);
}

TEST(GameConfig, GetItemsByTypeListsInCatalogueOrder) {
    const GameConfig config = MixedCatalogue();
    EXPECT_EQ(Ids(config.GetItemsByType(ItemType::Weapon)), (std::vector<std::string>{"shotgun", "pistol"}));
    EXPECT_EQ(Ids(config.GetItemsByType(ItemType::Hp)), (std::vector<std::string>{"medkit_big", "medkit_small"}));
    EXPECT_TRUE(config.GetItemsByType(ItemType::Saw).empty());

    // A catalogue with items of other types and one with no items at all must both give an empty
    // list.
    GameConfig noWeapons;
    noWeapons.items.Add(MakeItem("hp", ItemType::Hp));
    noWeapons.items.Add(MakeItem("ammo_pistol", ItemType::Ammo));
    EXPECT_TRUE(noWeapons.GetItemsByType(ItemType::Weapon).empty());
    EXPECT_TRUE(GameConfig().GetItemsByType(ItemType::Weapon).empty());
}

TEST(GameConfig, FindItemByIdLogsAnAbsentIdAndReturnsNull) {
    const GameConfig config = MixedCatalogue();
    engine::LogCapture capture;
    const VEZID::ItemID* pistol = config.FindItemById("pistol");
    ASSERT_NE(pistol, nullptr);
    EXPECT_EQ(pistol->RefId(), "ammo_pistol");
    EXPECT_EQ(pistol->Usage(), 12);
    // Checked before the misses below, because the capture keeps gathering lines and a successful
    // lookup must add none.
    EXPECT_TRUE(capture.Lines().empty());

    EXPECT_EQ(config.FindItemById("laser_gun"), nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "laser_gun"), 1);
    // Ids are compared exactly.
    EXPECT_EQ(config.FindItemById("Pistol"), nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Pistol"), 1);
}

TEST(GameConfig, DefaultsMatchTheTables) {
    // A bare config names ammo_pistol as its default ammo while its own item list is empty, so
    // that id resolves only once a catalogue has been filled in.
    const GameConfig config;
    EXPECT_TRUE(config.items.Empty());
    EXPECT_EQ(config.defaultAmmoId, "ammo_pistol");
    EXPECT_EQ(config.defaultAmmoUsage, 20);
    EXPECT_EQ(config.grenadeAmmoId, "ammo_grenade");
    EXPECT_EQ(config.grenadeAmmoUsage, 10);
    EXPECT_EQ(config.ContinueFunds, 50);
    EXPECT_TRUE(config.ZombieCollection.Collection().empty());
    EXPECT_EQ(config.FindItemByType(ItemType::Hp), nullptr);
}

TEST(ItemDic, KeepsInsertionOrderAndRefusesDuplicateOrEmptyIds) {
    ItemDic dic;
    EXPECT_NE(dic.Add(MakeItem("zeta", ItemType::Ammo)), nullptr);
    EXPECT_NE(dic.Add(MakeItem("alpha", ItemType::Hp)), nullptr);
    EXPECT_NE(dic.Add(MakeItem("mid", ItemType::Gold)), nullptr);
    // The duplicate has a different type from the stored alpha, so the type check further down can
    // tell a refused item from one that replaced the first.
    EXPECT_EQ(dic.Add(MakeItem("alpha", ItemType::Weapon)), nullptr);
    EXPECT_EQ(dic.Add(MakeItem("", ItemType::Weapon)), nullptr);

    ASSERT_EQ(dic.Count(), 3u);
    std::vector<std::string> order;
    // Iteration, Count and At must agree on one order: zeta, alpha, mid, which is neither
    // alphabetical nor by type number.
    for (const VEZID::ItemID& item : dic) order.push_back(item.Id());
    EXPECT_EQ(order, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(dic.At(1).Id(), "alpha");
    EXPECT_EQ(dic.Find("alpha")->Type(), ItemType::Hp);  // the duplicate did not replace it
    EXPECT_EQ(dic.Find("nope"), nullptr);
    dic.Clear();
    EXPECT_TRUE(dic.Empty());
    // Looking up an old id after Clear shows that the lookup is emptied too, not just the count.
    EXPECT_EQ(dic.Find("zeta"), nullptr);
}

TEST(ItemDic, HandedOutPointersSurviveGrowthAndMovesAndCopiesAreDeep) {
    ItemDic dic;
    const VEZID::ItemID* first = dic.Add(MakeItem("first", ItemType::Ammo, "", 7));
    // Enough additions to make growing storage reallocate. If the items themselves moved, the
    // pointer taken before the loop would dangle.
    for (int i = 0; i < 200; ++i) dic.Add(MakeItem("item" + std::to_string(i), ItemType::Ammo));
    EXPECT_EQ(dic.Find("first"), first);
    EXPECT_EQ(first->Usage(), 7);

    // Moving must hand over the stored items rather than copy them, so the old pointer now points
    // into moved.
    ItemDic moved = std::move(dic);
    EXPECT_EQ(moved.Find("first"), first);

    ItemDic copy = moved;
    ASSERT_NE(copy.Find("first"), nullptr);
    // A copy owns its own items: the address differs while the contents are equal.
    EXPECT_NE(copy.Find("first"), first);
    EXPECT_EQ(copy.Find("first")->Usage(), 7);
    EXPECT_EQ(copy.Count(), moved.Count());
    // Position 100 holds item99, because "first" takes position 0.
    EXPECT_EQ(copy.At(100).Id(), moved.At(100).Id());

    ItemDic assigned;
    assigned.Add(MakeItem("other", ItemType::Hp));
    // Assignment replaces the old contents instead of merging: the count is 201, not 202, and
    // "other" is gone.
    assigned = copy;
    EXPECT_EQ(assigned.Count(), copy.Count());
    EXPECT_FALSE(assigned.Contains("other"));
    const ItemDic& same = assigned;
    // Source and target are one object here, so an assignment that cleared the target before
    // copying would leave it empty.
    assigned = same;  // self-assignment keeps the items
    EXPECT_EQ(assigned.Count(), copy.Count());
}

TEST(ItemType, NamesRoundTripAndMatchTheNumbering) {
    struct Case {
        ItemType type;
        const char* name;
        int value;
    };
    // Numbers and names are written out, so inserting or reordering an enumerator fails here. The
    // spelling RocketLauncer is part of the text that is printed and parsed, so changing it breaks
    // its row.
    const Case cases[] = {
        {ItemType::None, "None", 0},          {ItemType::Hp, "Hp", 1},
        {ItemType::Power, "Power", 2},        {ItemType::Gold, "Gold", 3},
        {ItemType::Weapon, "Weapon", 4},      {ItemType::RandomBullets, "RandomBullets", 5},
        {ItemType::Random, "Random", 6},      {ItemType::Ammo, "Ammo", 7},
        {ItemType::AssaultGun, "AssaultGun", 8}, {ItemType::ShotGun, "ShotGun", 9},
        {ItemType::RocketLauncer, "RocketLauncer", 10}, {ItemType::LaserGun, "LaserGun", 11},
        {ItemType::Sniper, "Sniper", 12},     {ItemType::MachineGun, "MachineGun", 13},
        {ItemType::Saw, "Saw", 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(c.type), c.value);
        EXPECT_EQ(ItemTypeName(c.type), c.name);
        // Starts as Saw so that, in the rows for other types, a parse that reports success without
        // writing a result is caught.
        ItemType parsed = ItemType::Saw;
        EXPECT_TRUE(ParseItemType(c.name, parsed));
        EXPECT_EQ(parsed, c.type);
    }
    // A failed parse must leave the output alone. Gold is neither None nor Weapon, so both a reset
    // and a too lenient match would show.
    ItemType untouched = ItemType::Gold;
    EXPECT_FALSE(ParseItemType("weapon", untouched));  // case matters
    EXPECT_FALSE(ParseItemType("", untouched));
    EXPECT_FALSE(ParseItemType("Weapon ", untouched));
    EXPECT_EQ(untouched, ItemType::Gold);
    // A number outside the enum also gives "None", so that name alone does not prove the value was
    // ItemType::None.
    EXPECT_EQ(ItemTypeName(static_cast<ItemType>(99)), "None");
}

TEST(UIConfig, GetReturnsTheNamedSpriteOrAnEmptyOneWithAnError) {
    UIConfig ui;
    UIItem coin;
    coin.sprite.name = "coin_sprite";
    coin.sprite.color = {1.0f, 0.8f, 0.0f, 1.0f};
    ui.items.Add("coin", coin);
    // One key is the beginning of the other, so a lookup that matched prefixes would mix the two
    // up.
    UIItem coins;
    coins.sprite.name = "coins_sprite";
    ui.items.Add("coins", coins);
    // A second entry under the same key is refused, and the coin_sprite check below shows that the
    // first one stays.
    EXPECT_FALSE(ui.items.Add("coin", UIItem{}));

    engine::LogCapture capture;
    EXPECT_EQ(ui.coin().name, "coin_sprite");
    EXPECT_FLOAT_EQ(ui.coin().color.g, 0.8f);
    EXPECT_EQ(ui.coins().name, "coins_sprite");
    EXPECT_TRUE(capture.Lines().empty());

    // A miss still gives a usable reference, so callers test Empty() rather than look for null.
    const UISprite& missing = ui.Get("icon_laser");
    EXPECT_TRUE(missing.Empty());
    EXPECT_FALSE(missing.hasRect);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "icon_laser"), 1);

    EXPECT_TRUE(UIConfig().coin().Empty());
}

TEST(ConstantTables, HoldTheTabledValues) {
    // The literals repeat the tables on purpose of comparison: a changed constant must be changed
    // here as well. Floats are compared within a few rounding steps, whole numbers exactly.
    EXPECT_FLOAT_EQ(Constant::CAMERA_ZOOM_SPEED, 10.0f);
    EXPECT_FLOAT_EQ(Constant::DEFLECTION_SPEED, 2.0f);
    EXPECT_FLOAT_EQ(Constant::FLOORHEIGHT, 10000.1f);
    EXPECT_FLOAT_EQ(Constant::POWERBUFFTIME, 30.0f);
    EXPECT_FLOAT_EQ(Constant::ITEM_HIGHPOINT, 1.2f);
    EXPECT_FLOAT_EQ(Constant::ITEM_LOWPOINT, 1.0f);
    EXPECT_FLOAT_EQ(Constant::PLAYING_WALKINGSPEED_DISCOUNT_WHEN_SHOOTING, 0.8f);
    EXPECT_FLOAT_EQ(Constant::ANIMATION_ENDS_PERCENT, 1.0f);
    EXPECT_FLOAT_EQ(Constant::SPARK_MIN_DISTANCE, 2.0f);
    EXPECT_FLOAT_EQ(Constant::MAX_WAVE_TIME, 1800.0f);
    EXPECT_FLOAT_EQ(Constant::DOCTOR_HP_RECOVERY, 1.0f);
    EXPECT_FLOAT_EQ(Constant::MARINE_POWER_UP, 1.2f);
    EXPECT_FLOAT_EQ(Constant::SWAT_HP, 2.0f);
    EXPECT_FLOAT_EQ(Constant::NERD_MORE_LOOT_RATE, 1.3f);
    EXPECT_FLOAT_EQ(Constant::COWBOY_SPEED_UP, 1.3f);
    EXPECT_FLOAT_EQ(Constant::RICHMAN_MONEY_MORE, 1.2f);
    EXPECT_FLOAT_EQ(Constant::ENEGY_ARMOR__DAMAGE_BOOST, 2.0f);
    EXPECT_FLOAT_EQ(Constant::ENEGY_ARMOR_HP_BOOST, 3.0f);
    EXPECT_FLOAT_EQ(Constant::ENEGY_ARMOR_SPEED_UP, 1.3f);
    EXPECT_FLOAT_EQ(Constant::POWER_BUFF, 2.0f);
    EXPECT_EQ(Constant::WOODBOX_LOOT, 300);
    EXPECT_EQ(Constant::MAX_CASH, 99999999);
    EXPECT_EQ(Constant::SELECTION_NUM, 3);
    EXPECT_FLOAT_EQ(Constant::R, 0.5f);

    // The layer numbers are not consecutive, with 10, 12 and 14 skipped for instance, so one
    // cannot be worked out by counting from its neighbour.
    EXPECT_EQ(PhysicsLayer::Default, 0);
    EXPECT_EQ(PhysicsLayer::PLAYER, 8);
    EXPECT_EQ(PhysicsLayer::ENEMY, 9);
    EXPECT_EQ(PhysicsLayer::WALL, 11);
    EXPECT_EQ(PhysicsLayer::SCENE_OBJECT, 13);
    EXPECT_EQ(PhysicsLayer::FLOOR, 15);
    EXPECT_EQ(PhysicsLayer::TRANSPARENT_WALL, 16);
    EXPECT_EQ(PhysicsLayer::SKY, 17);
    EXPECT_EQ(PhysicsLayer::DEADBODY, 18);
    EXPECT_EQ(PhysicsLayer::WOODBOX, 19);
    EXPECT_EQ(PhysicsLayer::ITEMS, 20);
    EXPECT_EQ(PhysicsLayer::PLAYER_WEAPON, 21);
    EXPECT_EQ(PhysicsLayer::TANK_WALL, 22);
    EXPECT_EQ(PhysicsLayer::WOODBOX_AIM, 23);
}

}  // namespace
