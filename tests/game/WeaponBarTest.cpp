// The stand-alone weapon bar: opening and closing with "Inventory", the digit keys and the
// scroll wheel over columns with and without weapons (also all of them empty), the cursor
// checks, the ammunition label, and the weapon objects it shows and hides.
#include "engine/core/Log.h"
#include "engine/core/Receivers.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "game/weapons/WeaponIconController.h"
#include "game/weapons/WeaponSelectionBarUI.h"
#include "game/weapons/playercontroller.h"
#include "game/weapons/weaponselector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float kDt = engine::TestWorld::kDefaultDt;

// Counts the calls the bar broadcasts to a weapon object.
class WeaponCalls : public engine::Component {
public:
    int normal = 0;
    int retract = 0;
    // The names are matched as strings: a broadcast under another spelling would leave the
    // counters at zero and the draw and retract checks would fail.
    static void DeclareReceivers(engine::Receivers<WeaponCalls>& r) {
        r.Add("doNormal", &WeaponCalls::DoNormal);
        r.Add("doRetract", &WeaponCalls::DoRetract);
    }
    void DoNormal() { ++normal; }
    void DoRetract() { ++retract; }
};

// Build() lays out the HUD, player and weapons; the tests then drive the bar through scripted
// input and read the result from the bar, the view, the labels and the call counters. Nothing is
// built in the constructor, as the column layout differs from test to test.
class WeaponBarTest : public ::testing::Test {
protected:
    WeaponBarTest() : input(world.Module<engine::Input>()), script(input.AddSource<engine::ScriptedInputSource>()) {}

    // Weapons 0..3; columns as given (key order 1..9, 0).
    void Build(const std::vector<std::vector<int>>& columns) {
        engine::World::BuildScope build(world);
        engine::Canvas* canvas = engine::UiTree::CreateCanvas(world, "HUD");
        engine::Entity* hud = &canvas->GetEntity();
        engine::Entity* player = world.CreateEntity("Player");
        controller = player->Add<playercontroller>();
        bar = player->Add<weaponselector>();
        // The loop index ties everything together: weapon 2 is Weapons[2], calls[2] and the sprite
        // "icon2". All four weapons exist even when the columns name fewer of them.
        for (int i = 0; i < 4; ++i) {
            engine::Entity* w = world.CreateEntity("Weapon" + std::to_string(i), player);
            calls.push_back(w->Add<WeaponCalls>());
            bar->Weapons.push_back(w->RefThis());
            bar->weaponsprites.push_back("icon" + std::to_string(i));
        }
        // The position in this table is the column number the bar reports, so key 0 comes last: a
        // {3} given as the tenth entry goes to weaponIndexColumn0 and is later seen as column 9.
        std::vector<int>* slots[10] = {&bar->weaponIndexColumn1, &bar->weaponIndexColumn2, &bar->weaponIndexColumn3,
                                       &bar->weaponIndexColumn4, &bar->weaponIndexColumn5, &bar->weaponIndexColumn6,
                                       &bar->weaponIndexColumn7, &bar->weaponIndexColumn8, &bar->weaponIndexColumn9,
                                       &bar->weaponIndexColumn0};
        // Columns not given keep their default, and entries past the tenth are ignored. {{0}, {1}}
        // therefore fills only the columns of keys 1 and 2.
        for (size_t c = 0; c < columns.size() && c < 10; ++c) *slots[c] = columns[c];

        ammo = engine::UiTree::Create<engine::Text>(world, "Ammo", hud);
        bar->ammotext = ammo;
        grenades = engine::UiTree::Create<engine::Text>(world, "Grenades", hud);
        bar->grenadetext = grenades;
        icon = engine::UiTree::Create<engine::Image>(world, "WeaponIcon", hud);
        bar->weaponIcon = icon->GetEntity().RefThis();
        bar->AIM = engine::UiTree::CreateRect(world, "Aim", hud)->GetEntity().RefThis();

        view = engine::UiTree::CreateRect(world, "Bar", hud)->GetEntity().Add<WeaponSelectionBarUI>();
        for (int c = 0; c < 10; ++c)
            view->columnTransforms.push_back(engine::UiTree::CreateRect(world, "Column" + std::to_string(c), &view->GetEntity())
                                                 ->GetEntity()
                                                 .RefThis());
        engine::Entity* prefab = engine::UiTree::CreateRect(world, "IconTemplate", hud)->GetEntity().RefThis().Get();
        WeaponIconController* ic = prefab->Add<WeaponIconController>();
        ic->iconBackGround = prefab->Add<engine::Image>();
        ic->iconWeapon = engine::UiTree::Create<engine::Image>(world, "Picture", prefab);
        // The template is switched off once its parts are attached, so that it does not stand in
        // the HUD as an icon of its own.
        prefab->Activate(false);
        view->weaponIconPrefab = prefab;
        view->weaponBackgroundSpriteSelected = "selected";
        bar->weaponSelectionBar = view;
    }
    void Frame() { world.Step(kDt); }
    // Press and release get a frame each, so one tap takes two steps. The next tap of the same key
    // then starts from a released key, which the repeated Digit3 steps rely on.
    void Tap(engine::Key key) {
        script.PressKey(key);
        Frame();
        script.ReleaseKey(key);
        Frame();
    }
    void TapButton(const char* name) {
        script.Press(name);
        Frame();
        script.Release(name);
        Frame();
    }
    // Past the bar's first selection delay (2 s of game time).
    void Ready() { world.StepSeconds(2.1f); }
    // Gives the index of the one active weapon, -1 when none is active and -2 when there are
    // several. With weapons 0 and 3 both out, n is 2 and the result is -2, so comparing with an
    // index also proves that the other weapons are off.
    int Active() const {
        int n = 0, which = -1;
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i]->GetEntity().IsActive()) ++n, which = static_cast<int>(i);
        return n == 1 ? which : (n == 0 ? -1 : -2);
    }

    // The order of these three members matters: input is bound from world and script from input in
    // the constructor's initialiser list, which runs in declaration order.
    engine::TestWorld world;
    engine::Input& input;
    engine::ScriptedInputSource& script;
    playercontroller* controller = nullptr;
    weaponselector* bar = nullptr;
    WeaponSelectionBarUI* view = nullptr;
    engine::Text* ammo = nullptr;
    engine::Text* grenades = nullptr;
    engine::Image* icon = nullptr;
    std::vector<WeaponCalls*> calls;
};

TEST_F(WeaponBarTest, StartsWithTheFirstWeaponAndItsIcons) {
    Build({{0}, {}, {1, 2}, {}, {}, {}, {}, {}, {}, {3}});
    EXPECT_EQ(Active(), -1);  // every weapon put away at creation
    world.StepSeconds(0.3f);
    EXPECT_EQ(Active(), 0);
    // Exactly one call shows that the first weapon is drawn once and not again on the frames that
    // follow.
    EXPECT_EQ(calls[0]->normal, 1);
    EXPECT_EQ(icon->sprite, "icon0");
    EXPECT_EQ(view->IconCount(0), 1);
    EXPECT_EQ(view->IconCount(2), 2);
    EXPECT_EQ(view->IconCount(9), 1);
    EXPECT_EQ(view->currentSelectedIndex, glm::ivec2(0, 0));
    // The icons are already in their columns although the view stays hidden until the bar is
    // opened.
    EXPECT_FALSE(view->GetEntity().IsActive());
    // Build() never touches WeaponsAmmo, so the four zeros, one per weapon, have to come from the
    // bar.
    EXPECT_EQ(bar->WeaponsAmmo, std::vector<int>(4, 0));
}

// Digit 3 twice with the bar open: column 3, then its second row, then back to the first.
TEST_F(WeaponBarTest, DigitKeysPickColumnsAndStepRows) {
    Build({{0}, {}, {1, 2}, {}, {}, {}, {}, {}, {}, {3}});
    Ready();
    TapButton("Inventory");
    ASSERT_TRUE(bar->InventoryOn());
    EXPECT_TRUE(view->GetEntity().IsActive());
    struct Step {
        engine::Key key;
        int column, row, weapon;
    };
    // Each row starts from the state the row before it left. Column 2 holds weapons 1 and 2, so
    // its rows 0 and 1 give those weapons, and the third press wraps to row 0. The Digit2 row
    // repeats the state before it because column 1 is empty.
    const std::vector<Step> steps = {
        {engine::Key::Digit3, 2, 0, 1}, {engine::Key::Digit3, 2, 1, 2}, {engine::Key::Digit3, 2, 0, 1},
        {engine::Key::Digit2, 2, 0, 1},  // an empty column: nothing
        {engine::Key::Digit0, 9, 0, 3},  {engine::Key::Digit1, 0, 0, 0},
    };
    for (const Step& s : steps) {
        Tap(s.key);
        EXPECT_EQ(bar->CurrentColumn(), s.column) << engine::KeyName(s.key);
        EXPECT_EQ(bar->CurrentRow(), s.row) << engine::KeyName(s.key);
        EXPECT_EQ(bar->WeaponIndex(), s.weapon) << engine::KeyName(s.key);
        // The view keeps its own cursor, so it is compared too; otherwise the highlight could
        // drift from the bar's selection unnoticed.
        EXPECT_EQ(view->currentSelectedIndex, glm::ivec2(s.column, s.row)) << engine::KeyName(s.key);
    }
    // Fire closes the bar and draws the weapon under the cursor.
    Tap(engine::Key::Digit0);
    TapButton("Fire1");
    EXPECT_FALSE(bar->InventoryOn());
    // The draw takes some game time after the bar closes, so the active weapon is checked only
    // after this wait.
    world.StepSeconds(0.3f);
    EXPECT_EQ(Active(), 3);
    EXPECT_EQ(icon->sprite, "icon3");
}

// The wheel walks rows, skips empty columns and wraps at both ends.
TEST_F(WeaponBarTest, ScrollSkipsEmptyColumnsAndWraps) {
    Build({{0}, {}, {1, 2}, {}, {}, {}, {}, {}, {}, {3}});
    Ready();
    script.Scroll(-1.0f);  // a closed bar only opens
    Frame();
    ASSERT_TRUE(bar->InventoryOn());
    EXPECT_EQ(bar->WeaponIndex(), 0);
    // From weapon 0 the cursor passes empty column 1 to weapon 1, goes down a row to 2, passes
    // columns 3 to 8 to weapon 3, then wraps to 0 and goes on to 1.
    const std::vector<int> forwards = {1, 2, 3, 0, 1};
    for (int expected : forwards) {
        // The notches are spaced in game time, so that each one counts as a step of its own.
        world.StepSeconds(0.15f);
        script.Scroll(-1.0f);
        Frame();
        EXPECT_EQ(bar->WeaponIndex(), expected);
    }
    // This starts on weapon 1, where the forward loop ended: back to 0, wrap to 3 in column 9,
    // then 2 before 1, since a column entered from behind is entered at its last row.
    const std::vector<int> backwards = {0, 3, 2, 1};
    for (int expected : backwards) {
        world.StepSeconds(0.15f);
        script.Scroll(1.0f);
        Frame();
        EXPECT_EQ(bar->WeaponIndex(), expected);
    }
}

// With every column empty the wheel stops after one turn round the bar, and the cursor check
// says why there is no weapon there.
TEST_F(WeaponBarTest, EveryColumnEmptyDoesNotHang) {
    Build({});
    Ready();
    // Capturing starts after the bar is ready, so the counts below cover only what the wheel and
    // the later frames log.
    engine::LogCapture log;
    script.Scroll(1.0f);
    Frame();
    ASSERT_TRUE(bar->InventoryOn());
    // The scroll above only opened the bar; these two do the searching, once in each direction,
    // because the walk wraps at both ends.
    for (float dir : {1.0f, -1.0f}) {
        world.StepSeconds(0.15f);
        script.Scroll(dir);
        Frame();
    }
    EXPECT_EQ(bar->CurrentColumn(), 0);
    EXPECT_EQ(bar->CurrentRow(), 0);
    EXPECT_EQ(bar->WeaponIndex(), 0);
    EXPECT_GE(log.Count("Row index too large"), 1);
    EXPECT_GE(log.Count("Invalid column or row"), 1);
    // Frames without input say nothing more.
    const int lines = log.Count("Invalid column or row");
    world.StepFrames(10);
    EXPECT_EQ(log.Count("Invalid column or row"), lines);
    // Digit keys on empty columns do nothing.
    Tap(engine::Key::Digit5);
    EXPECT_EQ(bar->CurrentColumn(), 0);
}

TEST_F(WeaponBarTest, LadderAndReloadBlockTheBar) {
    Build({{0}, {1}});
    Ready();
    // The two locks are tried one at a time, the ladder flag on the controller and then canswitch
    // on the bar, so that neither can hide a failure of the other.
    controller->climbladder = true;
    TapButton("Inventory");
    EXPECT_FALSE(bar->InventoryOn());
    controller->climbladder = false;
    bar->canswitch = false;
    TapButton("Inventory");
    EXPECT_FALSE(bar->InventoryOn());
    Tap(engine::Key::Digit2);
    EXPECT_FALSE(bar->InventoryOn());
    bar->canswitch = true;
    Tap(engine::Key::Digit2);  // a digit opens the bar on its column
    EXPECT_TRUE(bar->InventoryOn());
    EXPECT_EQ(bar->CurrentColumn(), 1);
    // The digit opened the bar, so this tap closes it. The column picked is kept, and weapon 1
    // comes out without a press of Fire1.
    TapButton("Inventory");
    EXPECT_FALSE(bar->InventoryOn());
    world.StepSeconds(0.3f);
    EXPECT_EQ(Active(), 1);
}

TEST_F(WeaponBarTest, LabelsShowTheCountsOutsideTheFirstColumn) {
    Build({{0}, {1}});
    // One entry per weapon, set before the first frame; the 40 read below shows that the bar's
    // start does not overwrite a list given to it.
    bar->WeaponsAmmo = {5, 40, 0, 0};
    Ready();
    bar->grenade = 3;
    bar->currentammo = 12;
    Frame();
    EXPECT_EQ(ammo->GetText(), "");  // first column: no count
    EXPECT_EQ(grenades->GetText(), "3");
    Tap(engine::Key::Digit2);
    Frame();
    // The left number is currentammo and the right one is the WeaponsAmmo entry of the selected
    // weapon, here index 1.
    EXPECT_EQ(ammo->GetText(), "12 / 40");
    // This call adds to the stored count, 40 + 5 = 45, whereas UpdateCurrentWeaponAmmo below
    // replaces it, so 7 stands alone.
    bar->InitCurrentWeaponAmmo(5);
    Frame();
    EXPECT_EQ(ammo->GetText(), "12 / 45");
    bar->UpdateCurrentWeaponAmmo(7);
    Frame();
    EXPECT_EQ(ammo->GetText(), "12 / 7");
    // No frame is stepped before the checks, so disable() has to switch the three objects off at
    // once.
    bar->disable();
    EXPECT_FALSE(ammo->GetEntity().IsActive());
    EXPECT_FALSE(grenades->GetEntity().IsActive());
    EXPECT_FALSE(icon->GetEntity().IsActive());
}

// Hiding puts the weapon in hand away (retract, then inactive) once; un-hiding brings it back.
TEST_F(WeaponBarTest, HideWeaponsPutsTheWeaponAwayAndBack) {
    Build({{0}, {1}});
    world.StepSeconds(0.3f);
    ASSERT_EQ(Active(), 0);
    bar->hideweapons = true;
    // The flag stays set for many frames; a retract count of 1 shows that hiding acts on the
    // change and is not repeated on every frame.
    world.StepSeconds(0.5f);
    EXPECT_EQ(Active(), -1);
    EXPECT_EQ(calls[0]->retract, 1);
    bar->hideweapons = false;
    world.StepSeconds(0.3f);
    EXPECT_EQ(Active(), 0);
    // One call comes from the first draw and one from the return.
    EXPECT_EQ(calls[0]->normal, 2);
}

}  // namespace
