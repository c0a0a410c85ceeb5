// The weapon HUD: counts from "Ammo", "CurrentAmmo" and "Grenade" ("0" for a weapon without
// ammunition), the picture of the weapon in hand from "Weapon", and the weapon strip's
// selection message; the second ammunition read-out; the stand-alone bar's icon grid.
#include "WeaponTestSupport.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PageScroller.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "game/weapons/AmmoEventHandler.h"
#include "game/weapons/WeaponEventHandler.h"
#include "game/weapons/WeaponHud.h"
#include "game/weapons/WeaponStripPages.h"
#include "game/weapons/WeaponIconController.h"
#include "game/weapons/WeaponSelectionBarUI.h"

#include <gtest/gtest.h>

namespace {

using weapon_test::kDt;

// The "-" marks a label nobody has written to yet, which keeps it apart from a count of "0" and
// from an empty text.
engine::Text* Label(engine::World& world, const std::string& name, engine::Entity* parent) {
    engine::Text* t = engine::UiTree::Create<engine::Text>(world, name, parent);
    t->SetText("-");
    return t;
}

// The HUD is built without any weapons: the tests play the sender by putting messages on the hub,
// and a listener in the constructor records what the HUD sends back to the player.
class WeaponHudTest : public ::testing::Test {
protected:
    WeaponHudTest() {
        engine::World::BuildScope build(world);
        canvas = engine::UiTree::CreateCanvas(world, "HUD");
        engine::Entity* root = &canvas->GetEntity();
        hud = root->Add<WeaponEventHandler>();
        hud->settings.bulletCount = Label(world, "Bullets", root);
        hud->settings.ammoCount = Label(world, "Ammo", root);
        hud->settings.grenadeCount = Label(world, "Grenades", root);
        hud->settings._weaponUIImage = engine::UiTree::Create<engine::Image>(world, "WeaponImage", root);
        engine::PageScroller* strip = engine::UiTree::Create<engine::PageScroller>(world, "Strip", root);
        engine::UiRect* content = engine::UiTree::CreateRect(world, "Content", &strip->GetEntity());
        // The pages are children of the content rectangle, not of the strip itself, so the strip
        // has to be told which rectangle holds them.
        strip->settings.content = content;
        for (int i = 0; i < 3; ++i) engine::UiTree::CreateRect(world, "Page" + std::to_string(i), &content->GetEntity());
        hud->settings.weaponScrollSnap = strip;
        scroller = strip;
        // Records the page numbers sent to the player. A payload that is not a number would show
        // up as -1 and fail the comparison with the expected list.
        m_selects = world.Hub().Subscribe(
            "Player", [this](const engine::HubMessage& m) { selects.push_back(m.payload.AsInt(-1)); }, "WeaponSelect");
    }
    std::string Text(const engine::Ref<engine::Text>& t) const { return t->GetText(); }
    // The payload is the address of a local message, so a receiver must be finished with it when
    // Send returns. The list it points to belongs to the caller and has to outlive its use by the
    // HUD.
    void SendWeapon(const std::vector<const VEZID::ItemID*>* list, int index) {
        WeaponMessage m;
        m.weapons = list;
        m.index = index;
        world.Hub().Send("Weapon", {}, engine::Value::Ptr(&m));
    }

    engine::TestWorld world;
    engine::Canvas* canvas = nullptr;
    WeaponEventHandler* hud = nullptr;
    engine::PageScroller* scroller = nullptr;
    std::vector<int> selects;
    // Declared last and so destroyed first, while the vector its listener writes to and the world
    // are still there.
    engine::EventToken m_selects;
};

TEST_F(WeaponHudTest, CountsFollowTheirMessages) {
    struct Case {
        const char* type;
        float value;
        std::string bullets, ammo, grenades;
    };
    // Applied in order; each row is the state after it.
    const std::vector<Case> cases = {
        {"CurrentAmmo", 20.0f, "20", "-", "-"},
        {"Ammo", 30.0f, "20", "30", "-"},
        {"Grenade", 3.0f, "20", "30", "3"},
        {"Ammo", -1.0f, "0", "0", "3"},  // a bat: nothing to count
        {"CurrentAmmo", 7.0f, "7", "0", "3"},
        {"Ammo", 0.0f, "7", "0", "3"},
        {"Ammo", 12.5f, "7", "12.5", "3"},
    };
    // A negative "Ammo" clears the bullet label as well as the reserve but leaves the grenades
    // alone. A plain 0 is different: it sets only the reserve, so the 7 bullets stay. Whole
    // numbers appear without decimals, 20.0 as "20", while 12.5 keeps its fraction.
    for (const Case& c : cases) {
        world.Hub().Send(c.type, {}, engine::Value(c.value));
        EXPECT_EQ(Text(hud->settings.bulletCount), c.bullets) << c.type << " " << c.value;
        EXPECT_EQ(Text(hud->settings.ammoCount), c.ammo) << c.type << " " << c.value;
        EXPECT_EQ(Text(hud->settings.grenadeCount), c.grenades) << c.type << " " << c.value;
    }
    // Disabled, it no longer listens.
    hud->SetEnabled(false);
    world.Hub().Send("CurrentAmmo", {}, engine::Value(99.0f));
    EXPECT_EQ(Text(hud->settings.bulletCount), "7");
}

TEST_F(WeaponHudTest, WeaponPictureFollowsTheList) {
    auto config = weapon_test::MakeConfig();
    VEZID::ItemID pistol = weapon_test::MakeItem("p", ItemType::Weapon, 1);
    pistol.SetImage("icon_pistol");
    VEZID::ItemID rifle = weapon_test::MakeItem("r", ItemType::Weapon, 1);
    rifle.SetImage("icon_rifle");
    // The index in a weapon message counts into this list: 0 is the pistol and 1 the rifle.
    const std::vector<const VEZID::ItemID*> owned = {&pistol, &rifle};
    engine::Image* image = hud->settings._weaponUIImage.Get();

    // The index is remembered even though there is no picture to show for it yet.
    SendWeapon(nullptr, 1);  // no list known yet
    EXPECT_EQ(image->settings.sprite, "");
    EXPECT_EQ(hud->WeaponIndex(), 1);
    SendWeapon(&owned, 1);
    EXPECT_EQ(image->settings.sprite, "icon_rifle");
    SendWeapon(nullptr, 0);  // the list known is kept
    EXPECT_EQ(image->settings.sprite, "icon_pistol");
    EXPECT_EQ(hud->Weapons().size(), 2u);
    SendWeapon(nullptr, 5);  // beyond the list: unchanged
    EXPECT_EQ(image->settings.sprite, "icon_pistol");
    // The other end of the range: a negative index must not reach into the list either, and the
    // picture stays as it was.
    SendWeapon(nullptr, -1);
    EXPECT_EQ(image->settings.sprite, "icon_pistol");
}

// A swipe sends the page to the player, once per new page; the first page at start sends
// nothing.
TEST_F(WeaponHudTest, SwipesSendTheNewPageOnce) {
    // The first frame passes before anything is swiped, so the expected list below, which starts
    // with 2, also shows that page 0 was not sent at start.
    world.Step(kDt);
    engine::LogCapture log;
    // Starting on page 0, the four calls make three changes: to 2, to 1, none, and to 0.
    scroller->GoToPage(2, false);
    scroller->GoToPage(1, false);
    scroller->GoToPage(1, false);  // no change, no event
    scroller->GoToPage(0, false);
    EXPECT_EQ(selects, (std::vector<int>{2, 1, 0}));
    // Page 1 was asked for twice, yet the handler must have been told once only.
    EXPECT_EQ(log.Count("[snap] [OnWeaponPageChanged] page: 1"), 1);
    EXPECT_EQ(log.Count("SendMessages: 2"), 1);
    // Back to the page already sent: nothing.
    hud->lastWeapon = 2;
    // The strip really does move here, from page 0 to 2. With lastWeapon already at 2 the handler
    // has to hold the message back itself, so the count stays at three.
    scroller->GoToPage(2, false);
    EXPECT_EQ(selects.size(), 3u);
}

TEST_F(WeaponHudTest, SecondReadOutShowsMagazineAndReserve) {
    engine::Entity* panel = engine::UiTree::CreateRect(world, "AmmoPanel", &canvas->GetEntity())->GetEntity().RefThis().Get();
    // The group is put on the panel before the handler, and the test never passes it on; Group()
    // has to find it by itself.
    panel->Add<engine::CanvasGroup>();
    AmmoEventHandler* ammo = panel->Add<AmmoEventHandler>();
    ammo->settings.bulletCount = Label(world, "B", panel);
    ammo->settings.clipCount = Label(world, "C", panel);
    EXPECT_NE(ammo->Group(), nullptr);
    world.Hub().Send("Ammo", {}, engine::Value(40.0f));
    world.Hub().Send("CurrentAmmo", {}, engine::Value(8.0f));
    // The clip label shows the reserve from "Ammo", and the bullet label shows the magazine from
    // "CurrentAmmo".
    EXPECT_EQ(ammo->settings.clipCount->GetText(), "40");
    EXPECT_EQ(ammo->settings.bulletCount->GetText(), "8");
    // As in the main HUD, a negative reserve clears both numbers, including the 8 rounds shown a
    // moment ago.
    world.Hub().Send("Ammo", {}, engine::Value(-1.0f));
    EXPECT_EQ(ammo->settings.clipCount->GetText(), "0");
    EXPECT_EQ(ammo->settings.bulletCount->GetText(), "0");
}

// The weapon HUD on a real switch: the picture and the counts of the weapon drawn.
TEST(WeaponHudOnRig, ShowsTheWeaponDrawn) {
    weapon_test::Rig R;
    R.StartGame(1);
    R.Build();
    // The 45 rounds are split by the draw: 20 go into the magazine and 25 stay in reserve, which
    // are the two numbers expected below.
    R.inventory->SetAmmo("ammo_pistol", 45, false);
    R.config->items.Find("pistol");
    WeaponEventHandler* hud = nullptr;
    {
        engine::World::BuildScope build(R.world);
        engine::Canvas* canvas = engine::UiTree::CreateCanvas(R.world, "HUD");
        hud = canvas->GetEntity().Add<WeaponEventHandler>();
        hud->settings.bulletCount = Label(R.world, "Bullets", &canvas->GetEntity());
        hud->settings.ammoCount = Label(R.world, "Ammo", &canvas->GetEntity());
        hud->settings.grenadeCount = Label(R.world, "Grenades", &canvas->GetEntity());
    }
    R.world.Step(kDt);
    // The grenade count arrives with the first frame, before a weapon has been selected.
    EXPECT_EQ(hud->settings.grenadeCount->GetText(), "10");
    R.manager->SelectAvailableWeapon();
    ASSERT_TRUE(R.Settle());
    EXPECT_EQ(hud->settings.bulletCount->GetText(), "20");
    EXPECT_EQ(hud->settings.ammoCount->GetText(), "25");
    // An assertion and not an expectation, because the next line reads element 0 and would go out
    // of range on an empty list.
    ASSERT_EQ(hud->Weapons().size(), 1u);
    EXPECT_EQ(hud->Weapons()[0]->Id(), "pistol");
    EXPECT_EQ(hud->WeaponIndex(), 0);
}

// The built read-out with the touch strip: one page per owned weapon, the strip resting on
// the weapon in hand, and a swipe choosing the weapon (the player's answer to "WeaponSelect"
// is played here by a listener that asks the weapon manager).
TEST(WeaponHudOnRig, StripPagesFollowTheOwnedWeaponsAndSwipesSwitch) {
    weapon_test::Rig R;
    R.StartGame(2);
    // The weapons are bought before the rig is built, so they are owned by the time the weapon
    // manager and the HUD start. The price of zero coins keeps the purchase independent of a
    // balance.
    for (const char* id : {"pistol", "rifle", "shotgun"}) {
        engine::Product p;
        p.id = id;
        p.group = "Armory";
        p.prices = engine::Product::Coins(0);
        R.services.Ledger().DefineProduct(p);
        R.services.Ledger().PurchaseWithCoins(id);
    }
    R.Build();
    // Only the rifle gets rounds, so the pistol's "0" and the rifle's "20" further down cannot be
    // mistaken for one another.
    R.inventory->SetAmmo("ammo_rifle", 40, false);
    WeaponHud hud;
    {
        engine::World::BuildScope build(R.world);
        engine::Canvas* canvas = engine::UiTree::CreateCanvas(R.world, "HUD");
        hud = BuildWeaponHud(R.world, canvas->GetEntity(), true);
    }
    ASSERT_NE(hud.strip, nullptr);
    // This closes the circle: a swipe changes the page, the HUD sends "WeaponSelect", this
    // listener asks the manager for that weapon, and the manager's own messages update the labels.
    // The token is held to the end of the test, as the later steps need the answer too.
    engine::EventToken answer = R.world.Hub().Subscribe(
        "Player", [&](const engine::HubMessage& m) { R.manager->SelectWeapon(m.payload.AsInt(-1), false); }, "WeaponSelect");
    R.world.Step(kDt);
    // Set before the selection below, which is expected to bring out the pistol and so leave the
    // strip on page 0.
    Velmora::GameManager::PlayerData().primaryWeapon = "pistol";
    R.manager->SelectAvailableWeapon();
    ASSERT_TRUE(R.Settle());
    EXPECT_EQ(hud.pages->PageCount(), 3);
    EXPECT_EQ(hud.strip->PageCount(), 3);
    EXPECT_EQ(hud.strip->CurrentPage(), 0);
    EXPECT_EQ(hud.handler->settings.bulletCount->GetText(), "0");  // the pistol has no rounds

    hud.strip->GoToPage(1, false);  // a swipe to the rifle
    ASSERT_TRUE(R.Settle());
    EXPECT_EQ(R.manager->CurrentWeapon(), R.Weapon("rifle"));
    // The 40 rifle rounds are divided into 20 in the magazine and 20 in reserve.
    EXPECT_EQ(hud.handler->settings.bulletCount->GetText(), "20");
    EXPECT_EQ(hud.handler->settings.ammoCount->GetText(), "20");

    // Now the change runs the other way, from the manager to the strip.
    R.manager->SelectNextWeapon();  // the key: the strip follows
    ASSERT_TRUE(R.Settle());
    EXPECT_EQ(hud.strip->CurrentPage(), 2);
    // The listener is still subscribed while the strip moves by itself, so this also checks that
    // the move does not switch the weapon again.
    EXPECT_EQ(R.manager->CurrentWeapon(), R.Weapon("shotgun"));
}

TEST(WeaponHudOnRig, WithoutTheStripThePictureShowsTheWeapon) {
    weapon_test::Rig R;
    R.StartGame(2);
    // The rig hands out items as const, hence the cast. The picture name is set before Build() so
    // that it is in place when the weapon is drawn.
    const_cast<VEZID::ItemID*>(R.Item("pistol"))->SetImage("icon_pistol");
    R.Build();
    WeaponHud hud;
    {
        engine::World::BuildScope build(R.world);
        hud = BuildWeaponHud(R.world, engine::UiTree::CreateCanvas(R.world, "HUD")->GetEntity(), false);
    }
    // The last argument of BuildWeaponHud decides between strip and picture; with false there must
    // be no strip at all.
    EXPECT_EQ(hud.strip, nullptr);
    R.world.Step(kDt);
    R.manager->SelectAvailableWeapon();
    ASSERT_TRUE(R.Settle());
    EXPECT_EQ(hud.handler->settings._weaponUIImage->settings.sprite, "icon_pistol");
    EXPECT_EQ(hud.handler->settings.grenadeCount->GetText(), "0");
}

// ---- The stand-alone bar's icon grid ----

class WeaponBarViewTest : public ::testing::Test {
protected:
    WeaponBarViewTest() {
        engine::World::BuildScope build(world);
        engine::Canvas* canvas = engine::UiTree::CreateCanvas(world, "HUD");
        engine::Entity* barEntity = engine::UiTree::CreateRect(world, "Bar", &canvas->GetEntity())->GetEntity().RefThis().Get();
        bar = barEntity->Add<WeaponSelectionBarUI>();
        for (int c = 0; c < 10; ++c)
            bar->settings.columnTransforms.push_back(
                engine::UiTree::CreateRect(world, "Column" + std::to_string(c), barEntity)->GetEntity().RefThis());
        engine::Entity* prefab = engine::UiTree::CreateRect(world, "IconTemplate", &canvas->GetEntity())->GetEntity().RefThis().Get();
        WeaponIconController* icon = prefab->Add<WeaponIconController>();
        engine::Image* bg = prefab->Add<engine::Image>();
        icon->settings.iconBackGround = bg;
        icon->settings.iconWeapon = engine::UiTree::Create<engine::Image>(world, "Weapon", prefab);
        prefab->Activate(false);
        bar->settings.weaponIconPrefab = prefab;
        bar->settings.weaponBackgroundSpriteDefault = "bg";
        // The selected look differs from the default one in sprite and colour, so that Selected()
        // can tell the two states apart.
        bar->settings.weaponBackgroundSpriteSelected = "bg_on";
        bar->settings.weaponBackgroundColorSelected = glm::vec4(1, 0, 0, 1);
        bar->settings.weaponIconColorSelected = glm::vec4(0, 1, 0, 1);
    }
    // True only if the background has the selected sprite and the weapon picture the selected
    // colour, so a half-applied highlight counts as not selected. A place without an icon gives
    // false, and the null test comes first to guard the calls after it.
    bool Selected(int c, int r) const {
        WeaponIconController* icon = bar->Icon(c, r);
        return icon && icon->GetIconBackground()->settings.overrideSprite == "bg_on" &&
               icon->GetIconWeapon()->Graphic::settings.color == glm::vec4(0, 1, 0, 1);
    }

    engine::TestWorld world;
    WeaponSelectionBarUI* bar = nullptr;
};

TEST_F(WeaponBarViewTest, IconsAreAddedSelectedAndReset) {
    // The view has its columns and template from the fixture, but the test has to initialise it
    // before it adds icons.
    bar->Initialize();
    bar->AddWeaponToColumn(0, "pistol");
    bar->AddWeaponToColumn(0, "revolver");
    bar->AddWeaponToColumn(3, "shotgun");
    // Columns run from 0 to 9; the numbers just outside either end must be ignored, not written
    // past the list.
    bar->AddWeaponToColumn(10, "nowhere");
    bar->AddWeaponToColumn(-1, "nowhere");
    EXPECT_EQ(bar->IconCount(0), 2);
    EXPECT_EQ(bar->IconCount(3), 1);
    // Rows follow the order of adding: the pistol took row 0, so the revolver is in row 1.
    EXPECT_EQ(bar->Icon(0, 1)->GetIconWeapon()->settings.overrideSprite, "revolver");
    EXPECT_EQ(bar->Icon(0, 1)->GetIconBackground()->settings.overrideSprite, "bg");
    EXPECT_EQ(bar->Icon(3, 0)->GetEntity().ParentEntity(), bar->settings.columnTransforms[3].Get());

    bar->SelectIcon(0, 1);
    EXPECT_TRUE(Selected(0, 1));
    bar->SelectIcon(3, 0);
    EXPECT_TRUE(Selected(3, 0));
    EXPECT_FALSE(Selected(0, 1));
    // Invalid places, empty columns and the icon already selected change nothing.
    for (auto [c, r] : std::vector<std::pair<int, int>>{{3, 0}, {5, 0}, {0, 2}, {-1, 0}, {10, 0}, {0, -1}}) {
        // The places are, in turn: the current one, an empty column, one row past the two in
        // column 0, a column below and one above the range, and a negative row. The cursor must
        // stay on (3, 0) after each.
        bar->SelectIcon(c, r);
        EXPECT_EQ(bar->currentSelectedIndex, glm::ivec2(3, 0)) << c << "," << r;
        EXPECT_TRUE(Selected(3, 0));
    }

    bar->ResetColumn(0);
    EXPECT_EQ(bar->IconCount(0), 0);
    // IconCount drops at once, but the column's child entities are checked only after a frame,
    // which gives their removal time to finish.
    world.Step(kDt);
    EXPECT_EQ(bar->settings.columnTransforms[0]->GetTransform().ChildCount(), 0);
    bar->ResetAll();
    EXPECT_EQ(bar->IconCount(3), 0);
    // The cursor has to be cleared along with the icons. Were it left at (3, 0), selecting the new
    // icon there would count as already selected, and the icon would stay without its highlight.
    EXPECT_EQ(bar->currentSelectedIndex, glm::ivec2(-1, -1));
    // A new icon in the reset place can be selected again.
    bar->AddWeaponToColumn(3, "shotgun");
    bar->SelectIcon(3, 0);
    EXPECT_TRUE(Selected(3, 0));
}

}  // namespace
