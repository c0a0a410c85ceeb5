// UI widgets and pointer input through the model: hit-test order and blocking, buttons
// (code clicks, pointer clicks, canvas groups, tints), sliders, toggles and groups, scroll
// bars, image fill, pointers from the input module, and handlers that change the tree.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/UiTestSupport.h"

namespace {

using engine::Button;
using engine::CanvasGroup;
using engine::Image;
using engine::Rect2D;
using engine::ScrollBar;
using engine::Slider;
using engine::Toggle;
using engine::ToggleGroup;
using engine::UiSelectable;
using engine::UiSystem;
using engine::UiTree::CreateCanvas;
using enginetest::ExpectRect;

// Drives UI widgets through the fixture's `ui` object, with direct pointer calls, setters and, in
// one test, a scripted input source, then checks the hit target, the events sent and the placed
// rects. Positions passed to the widget helpers are centres measured from the parent's lower-left
// corner, with y up, so most expected numbers can be worked out from them. Handlers write into
// locals or fixture members while the matching event tokens are held. Changed settings stay in
// force for the rest of a test, so later steps often depend on earlier ones.
class UiWidgets : public enginetest::UiFixture {
protected:
    // A counter subscribed to a button's onClick.
    int* Count(Button* b) {
        // Each counter has its own heap allocation, so the address captured by the handler and
        // handed to the test stays valid when the vector grows.
        counters.push_back(std::make_unique<int>(0));
        int* c = counters.back().get();
        // The handler captures the raw pointer by value; capturing the vector element itself by
        // reference would dangle after a reallocation.
        tokens.push_back(b->onClick.Subscribe([c] { ++*c; }));
        return c;
    }
    // Owns the integers behind the pointers that Count returns; a test must not delete them.
    std::vector<std::unique_ptr<int>> counters;
    // Declared after the counters, so it is destroyed before them: the subscriptions' tokens go
    // while the integers their handlers write to still exist.
    std::vector<engine::EventToken> tokens;
};

// ---------------------------------------------------------------------------------------------
// Hit tests

TEST_F(UiWidgets, LaterSiblingsAndChildrenAreOnTop) {
    // Covers x 300..700 and y 300..700.
    Image* back = Picture("Back", nullptr, {500.0f, 500.0f}, {400.0f, 400.0f});
    // Covers x 400..800, so it shares x 400..700 with Back; the first probe, at x 450, lies in
    // both and must go to the later sibling.
    Image* front = Picture("Front", nullptr, {600.0f, 500.0f}, {400.0f, 400.0f});
    // The position counts from Back's lower-left corner: 300 + 50 = 350 and 300 + 200 = 500.
    Image* child = Picture("Child", &back->GetEntity(), {50.0f, 200.0f}, {60.0f, 60.0f});  // at (350,500)
    EXPECT_EQ(ui.HitTest({450.0f, 500.0f}).GetEntity(), &front->GetEntity());
    EXPECT_EQ(ui.HitTest({350.0f, 500.0f}).GetEntity(), &child->GetEntity());
    // This point is left of Front, which starts at x 400, and below Child, which starts at y 470,
    // so Back alone contains it.
    EXPECT_EQ(ui.HitTest({320.0f, 400.0f}).GetEntity(), &back->GetEntity());
    EXPECT_FALSE(ui.HitTest({50.0f, 50.0f}));
    EXPECT_FALSE(ui.IsPointerOverUi({50.0f, 50.0f}));
    EXPECT_TRUE(ui.IsPointerOverUi({350.0f, 500.0f}));
    const engine::UiHit hit = ui.HitTest({350.0f, 500.0f});
    EXPECT_EQ(hit.canvas.Get(), canvas);
    EXPECT_EQ(hit.canvasPosition, glm::vec2(350.0f, 500.0f));
}

TEST_F(UiWidgets, HigherSortOrderCanvasIsOnTopAndTiesGoToTheLaterOne) {
    Image* low = Picture("Low", nullptr, {500.0f, 500.0f}, {200.0f, 200.0f});
    engine::Canvas* over = CreateCanvas(world, "Over", {1920.0f, 1080.0f}, 5);
    Image* high = Picture("High", &over->GetEntity(), {500.0f, 500.0f}, {200.0f, 200.0f});
    EXPECT_EQ(ui.HitTest({500.0f, 500.0f}).GetEntity(), &high->GetEntity());
    // Changing the order of a live canvas must take effect at the next hit test, with no step or
    // layout call in between.
    over->SetSortOrder(-1);
    EXPECT_EQ(ui.HitTest({500.0f, 500.0f}).GetEntity(), &low->GetEntity());
    over->SetSortOrder(0);  // same order as the first canvas, enabled after it
    EXPECT_EQ(ui.HitTest({500.0f, 500.0f}).GetEntity(), &high->GetEntity());
    // The index rises towards the top: of two canvases with equal order, the one that wins the hit
    // test has the higher index.
    EXPECT_EQ(ui.CanvasAt(0).canvas.Get(), canvas);
    EXPECT_EQ(ui.CanvasAt(1).canvas.Get(), over);
    over->SetEnabled(false);
    EXPECT_EQ(ui.HitTest({500.0f, 500.0f}).GetEntity(), &low->GetEntity());
}

TEST_F(UiWidgets, WhatIsNotATargetIsHitThrough) {
    Image* under = Picture("Under", nullptr, {500.0f, 500.0f}, {200.0f, 200.0f});
    Image* over = Picture("Over", nullptr, {500.0f, 500.0f}, {200.0f, 200.0f});
    const glm::vec2 p(500.0f, 500.0f);
    // The baseline for the blocks below. Most of them undo their change before the next one
    // starts, so that each reason for being hit through is tested alone.
    ASSERT_EQ(ui.HitTest(p).GetEntity(), &over->GetEntity());

    // The qualifier is needed because Image has a `settings` member of its own, which hides the
    // one in Graphic.
    over->Graphic::settings.pointerTarget = false;
    EXPECT_EQ(ui.HitTest(p).GetEntity(), &under->GetEntity());
    over->Graphic::settings.pointerTarget = true;

    over->SetEnabled(false);
    EXPECT_EQ(ui.HitTest(p).GetEntity(), &under->GetEntity());
    over->SetEnabled(true);

    CanvasGroup* g = over->GetEntity().Add<CanvasGroup>();
    g->SetBlocksInput(false);
    EXPECT_EQ(ui.HitTest(p).GetEntity(), &under->GetEntity());
    g->SetBlocksInput(true);
    g->SetAlpha(0.0f);  // invisible but still blocking, as a faded screen that keeps input
    EXPECT_EQ(ui.HitTest(p).GetEntity(), &over->GetEntity());

    over->GetEntity().Activate(false);
    EXPECT_EQ(ui.HitTest(p).GetEntity(), &under->GetEntity());
    // With both pictures inactive nothing is left at the point, and the result converts to false.
    under->GetEntity().Activate(false);
    EXPECT_FALSE(ui.HitTest(p));
}

TEST_F(UiWidgets, HitTestsUseCanvasUnitsOnAScaledScreen) {
    Button* b = Widget<Button>("B", nullptr, {200.0f, 100.0f}, {100.0f, 50.0f});
    int* clicks = Count(b);
    // Twice 1920 x 1080, so one canvas unit is now two screen pixels. Pointer positions are in
    // screen pixels, widget rects in canvas units.
    ui.SetScreenSize({3840.0f, 2160.0f});
    // Screen (200, 100) is now canvas (100, 50), outside the button's x 150..250 and y 75..125.
    EXPECT_FALSE(ui.HitTest({200.0f, 100.0f}));
    // 400 / 2 = 200 and 200 / 2 = 100, the button's centre.
    const engine::UiHit hit = ui.HitTest({400.0f, 200.0f});
    EXPECT_EQ(hit.GetEntity(), &b->GetEntity());
    EXPECT_EQ(hit.canvasPosition, glm::vec2(200.0f, 100.0f));
    // The rect gives its centre in screen pixels, the same space Tap takes, so no scaling is done
    // by hand here.
    ui.Tap(b->Get<engine::UiRect>()->ScreenCenter());
    EXPECT_EQ(*clicks, 1);
}

// ---------------------------------------------------------------------------------------------
// Buttons

TEST_F(UiWidgets, ClickFiresOnceOnlyWhileInteractable) {
    Button* b = Widget<Button>("B", nullptr, {200.0f, 100.0f}, {100.0f, 50.0f});
    int* clicks = Count(b);
    // The return value tells whether the click was accepted; the handler has already run when
    // Click returns.
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(*clicks, 1);

    // Three separate ways to switch the button off follow, each reverted before the next. The
    // counter is read after all three, so a single stray event from one of them would show.
    b->SetInteractable(false);
    EXPECT_FALSE(b->Click());
    b->SetInteractable(true);

    b->SetEnabled(false);
    EXPECT_FALSE(b->Click());
    b->SetEnabled(true);

    b->GetEntity().Activate(false);
    EXPECT_FALSE(b->Click());
    b->GetEntity().Activate(true);
    EXPECT_EQ(*clicks, 1);
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(*clicks, 2);
}

TEST_F(UiWidgets, NonInteractableGroupBlocksCodeAndPointerClicks) {
    engine::UiRect* screen = engine::UiTree::CreateRect(world, "Screen", &Root());
    screen->Stretch();
    CanvasGroup* group = screen->GetEntity().Add<CanvasGroup>();
    // An extra level between the group and the button: the group has to act through any depth of
    // parents, and a nested group can be added here later.
    engine::UiRect* inner = engine::UiTree::CreateRect(world, "Inner", &screen->GetEntity());
    inner->Stretch();
    Button* b = Widget<Button>("B", &inner->GetEntity(), {200.0f, 100.0f}, {100.0f, 50.0f});
    int* clicks = Count(b);

    group->SetInteractable(false);
    // The button's own flag was never touched; the answer includes the groups above it.
    EXPECT_FALSE(b->IsInteractable());
    EXPECT_FALSE(b->Click());
    ui.Tap({200.0f, 100.0f});
    EXPECT_EQ(*clicks, 0);
    // The disabled state comes from the group too, so the button looks closed as well as refusing
    // clicks.
    EXPECT_EQ(b->CurrentState(), UiSelectable::State::Disabled);

    group->SetInteractable(true);
    ui.Tap({200.0f, 100.0f});
    EXPECT_EQ(*clicks, 1);

    // A group that ignores its parents opens a part of a closed screen again.
    group->SetInteractable(false);
    // Sits between the closed group and the button. Ignoring the parents stops the outer group's
    // setting at this level, and this group is itself interactable.
    CanvasGroup* own = inner->GetEntity().Add<CanvasGroup>();
    own->SetIgnoreParentGroups(true);
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(*clicks, 2);
}

TEST_F(UiWidgets, PointerClickNeedsDownAndUpOverTheButton) {
    Button* b = Widget<Button>("B", nullptr, {200.0f, 100.0f}, {100.0f, 50.0f});
    int* clicks = Count(b);
    ui.Tap({200.0f, 100.0f});
    EXPECT_EQ(*clicks, 1);

    // The press is taken on the way down, the click is decided on the way up: leaving the rect in
    // between loses the click but still ends the press.
    ui.PointerDown({200.0f, 100.0f});
    EXPECT_TRUE(b->IsPressed());
    ui.PointerUp({600.0f, 600.0f});  // slid off before letting go
    EXPECT_EQ(*clicks, 1);
    EXPECT_FALSE(b->IsPressed());

    // The button never got the press, so the release over it counts for nothing.
    ui.PointerDown({600.0f, 600.0f});
    ui.PointerUp({200.0f, 100.0f});  // came from elsewhere
    EXPECT_EQ(*clicks, 1);

    // Wandering inside the button is still a click (it takes no drags).
    ui.PointerDown({170.0f, 90.0f});
    // Both points are inside x 150..250 and y 75..125. Moving 60 units does not turn the press
    // into a drag that would lose the click.
    ui.PointerMove({230.0f, 110.0f});
    ui.PointerUp({230.0f, 110.0f});
    EXPECT_EQ(*clicks, 2);

    // A label on the button hands the press to it.
    engine::Text* label = b->GetEntity().GetWorld().CreateEntity("Label", &b->GetEntity())->Add<engine::Text>();
    // Stretched over the whole button, the label becomes the topmost target at the tapped point.
    label->GetEntity().Get<engine::UiRect>()->Stretch();
    label->SetText("Play");
    // The hit test names the label, while the tap after it raises the button's count: the press
    // climbs from the hit entity to a parent that handles it.
    EXPECT_EQ(ui.HitTest({200.0f, 100.0f}).GetEntity(), &label->GetEntity());
    ui.Tap({200.0f, 100.0f});
    EXPECT_EQ(*clicks, 3);

    // A cancelled pointer clicks nothing.
    ui.PointerDown({200.0f, 100.0f});
    ui.PointerCancel();
    // After the cancel there is no press left for this release to finish.
    ui.PointerUp({200.0f, 100.0f});
    EXPECT_EQ(*clicks, 3);
    EXPECT_FALSE(ui.IsPointerDown());
}

TEST_F(UiWidgets, TwoFingersPressTwoButtons) {
    Button* fire = Widget<Button>("Fire", nullptr, {1700.0f, 200.0f}, {150.0f, 150.0f});
    Button* reload = Widget<Button>("Reload", nullptr, {1500.0f, 200.0f}, {150.0f, 150.0f});
    int* fires = Count(fire);
    int* reloads = Count(reload);
    // The last argument is the pointer id. Presses are kept per id, which lets both buttons be
    // down together.
    ui.PointerDown({1700.0f, 200.0f}, 0);
    ui.PointerDown({1500.0f, 200.0f}, 1);
    EXPECT_TRUE(fire->IsPressed());
    EXPECT_TRUE(reload->IsPressed());
    // Released in the opposite order to the presses: ending pointer 1 must leave the press of
    // pointer 0 as it was.
    ui.PointerUp({1500.0f, 200.0f}, 1);
    EXPECT_EQ(*reloads, 1);
    EXPECT_EQ(*fires, 0);
    EXPECT_TRUE(fire->IsPressed());
    ui.PointerUp({1700.0f, 200.0f}, 0);
    EXPECT_EQ(*fires, 1);
}

TEST_F(UiWidgets, TintFollowsTheButtonsState) {
    Button* b = Widget<Button>("B", nullptr, {200.0f, 100.0f}, {100.0f, 50.0f});
    Image* img = b->Get<Image>();
    // The tint is read after a layout pass here and after each change of state below.
    ui.UpdateLayout();
    EXPECT_EQ(img->Tint(), b->settings.colors.normal);
    ui.PointerMove({200.0f, 100.0f});  // the mouse hovers
    ui.UpdateLayout();
    EXPECT_EQ(b->CurrentState(), UiSelectable::State::Highlighted);
    EXPECT_EQ(img->Tint(), b->settings.colors.highlighted);
    ui.PointerDown({200.0f, 100.0f});
    ui.UpdateLayout();
    EXPECT_EQ(img->Tint(), b->settings.colors.pressed);
    ui.PointerUp({200.0f, 100.0f});
    // The mouse would still hover after the release and give the highlighted tint, so it has to
    // leave before the normal one can be expected.
    ui.PointerMove({900.0f, 900.0f});
    ui.UpdateLayout();
    EXPECT_EQ(img->Tint(), b->settings.colors.normal);
    b->SetInteractable(false);
    ui.UpdateLayout();
    EXPECT_EQ(img->Tint(), b->settings.colors.disabled);
    // The drawn colour is the graphic's own colour times the tint; the tint does not overwrite the
    // colour set by the user.
    EXPECT_EQ(img->DrawColor(), img->Graphic::settings.color * b->settings.colors.disabled);
    // A finger is over a button only while it touches it.
    b->SetInteractable(true);
    ui.PointerDown({200.0f, 100.0f}, 3);
    EXPECT_TRUE(b->IsHovered());
    // Released at the same spot, a finger leaves no hover behind, while the mouse above hovered
    // with no button down.
    ui.PointerUp({200.0f, 100.0f}, 3);
    EXPECT_FALSE(b->IsHovered());
}

// Handlers may hide the screen, destroy the button or press other buttons.
TEST_F(UiWidgets, ClickHandlersMayChangeTheTree) {
    engine::UiRect* screen = engine::UiTree::CreateRect(world, "Screen", &Root());
    screen->Stretch();
    Button* close = Widget<Button>("Close", &screen->GetEntity(), {200.0f, 100.0f}, {100.0f, 50.0f});
    // Covers x 50..350 and y -50..250, so each tap at (200, 100) is inside both buttons and the
    // order of the canvases decides.
    Button* under = Widget<Button>("Under", nullptr, {200.0f, 100.0f}, {300.0f, 300.0f});
    // Made after the screen, it would be on top of it: it moves to a canvas below.
    engine::Canvas* back = CreateCanvas(world, "Back", {1920.0f, 1080.0f}, -1);
    under->GetEntity().GetTransform().SetParent(&back->GetEntity().GetTransform(), false);
    int* unders = Count(under);
    // The token is kept in a local because the subscription has to last through the taps below.
    // The handler deactivates a parent of the button whose click is being handled.
    auto t1 = close->onClick.Subscribe([&] { screen->GetEntity().Activate(false); });
    ui.Tap({200.0f, 100.0f});
    EXPECT_FALSE(screen->GetEntity().IsActive());
    // Hiding the screen during the click must not let the same tap fall through to the button
    // underneath.
    EXPECT_EQ(*unders, 0);
    ui.Tap({200.0f, 100.0f});  // the screen is gone: the button below takes it
    EXPECT_EQ(*unders, 1);

    // A second handler on the same event, after the counting one: it destroys the button while its
    // own click is still being sent.
    auto t2 = under->onClick.Subscribe([&] { world.Destroy(&under->GetEntity()); });
    ui.Tap({200.0f, 100.0f});
    EXPECT_EQ(*unders, 2);
    // The world is stepped before checking that the destroyed button can no longer be hit.
    world.Step(0.02f);
    EXPECT_FALSE(ui.HitTest({200.0f, 100.0f}));
    ui.Tap({200.0f, 100.0f});
    EXPECT_EQ(*unders, 2);
}

TEST_F(UiWidgets, PointersComeFromTheInputModule) {
    engine::Input& input = world.Module<engine::Input>();
    engine::ScriptedInputSource& script = input.AddSource<engine::ScriptedInputSource>();
    // Here the UI takes pointers from the input module; the test makes no direct pointer calls.
    ui.readPointersFromInput = true;
    Button* b = Widget<Button>("B", nullptr, {200.0f, 100.0f}, {100.0f, 50.0f});
    Button* c = Widget<Button>("C", nullptr, {800.0f, 400.0f}, {100.0f, 50.0f});
    int* bs = Count(b);
    int* cs = Count(c);

    script.SetMousePosition(200.0f, 100.0f);
    script.PressMouseButton(0);
    // A scripted change reaches the UI when the world steps, so press and release each need a step
    // of their own to be seen as two states.
    world.Step(0.02f);
    EXPECT_TRUE(b->IsPressed());
    script.ReleaseMouseButton(0);
    world.Step(0.02f);
    EXPECT_EQ(*bs, 1);

    // A touch with a non-zero id goes through the same path as the mouse and presses the other
    // button, leaving the first count alone.
    script.BeginTouch(4, {800.0f, 400.0f});
    world.Step(0.02f);
    EXPECT_TRUE(c->IsPressed());
    script.EndTouch(4);
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_EQ(*cs, 1);
    EXPECT_FALSE(ui.IsPointerDown(4));
}

// ---------------------------------------------------------------------------------------------
// Sliders

class UiSlider : public UiWidgets {
protected:
    // Gives each slider test a slider covering x 300..700 and y 80..120, with the default range 0
    // to 1, and records each reported value in order. The handler captures `this`, so it is tied
    // to this fixture object.
    UiSlider() {
        slider = Widget<Slider>("Slider", nullptr, {500.0f, 100.0f}, {400.0f, 40.0f});  // x 300..700
        token = slider->onValueChanged.Subscribe([this](float v) { values.push_back(v); });
    }
    Slider* slider;
    std::vector<float> values;
    // Declared last, so it is destroyed before the vector that the handler writes to.
    engine::EventToken token;
};

TEST_F(UiSlider, ClampsRoundsAndNotifiesOncePerChange) {
    slider->SetMaxValue(10.0f);
    slider->SetValue(4.5f);
    slider->SetValue(4.5f);  // unchanged: no event
    slider->SetValue(25.0f);
    slider->SetValue(-3.0f);
    // Four calls but for the repeated one give three events, and they carry the clamped values: 25
    // becomes 10 and -3 becomes 0.
    EXPECT_EQ(values, (std::vector<float>{4.5f, 10.0f, 0.0f}));

    values.clear();
    slider->SetValue(4.5f);
    slider->SetWholeNumbers(true);  // 4.5 rounds to... (away from zero) 5, and says so
    EXPECT_EQ(slider->Value(), 5.0f);
    slider->SetValue(7.4f);
    // 7.4 was stored as 7 and 7.2 rounds to 7 as well. The comparison is made after rounding, so
    // no second event is sent.
    slider->SetValue(7.2f);  // still 7
    EXPECT_EQ(values, (std::vector<float>{4.5f, 5.0f, 7.0f}));

    values.clear();
    // The quiet setter stores the value without an event, which the empty list shows.
    slider->SetValueQuietly(2.0f);
    EXPECT_EQ(slider->Value(), 2.0f);
    EXPECT_TRUE(values.empty());

    // The value 2 is below the new minimum, so it is pulled up to 3, and this counts as a change
    // that is reported.
    slider->SetMinValue(3.0f);  // the range moved past the value
    EXPECT_EQ(slider->Value(), 3.0f);
    EXPECT_EQ(values, (std::vector<float>{3.0f}));
    EXPECT_NEAR(slider->NormalizedValue(), 0.0f, 1e-6f);
    // Halfway through 3..10 is 3 + 0.5 x 7 = 6.5; whole numbers are still on, so the result is
    // rounded too.
    slider->SetNormalizedValue(0.5f);
    EXPECT_EQ(slider->Value(), 7.0f);  // 6.5 rounded
}

TEST_F(UiSlider, PointerSetsTheValueAlongTheRect) {
    slider->SetMaxValue(100.0f);
    ui.PointerDown({400.0f, 100.0f});  // a quarter in
    EXPECT_NEAR(slider->Value(), 25.0f, 1e-3f);
    // (600 - 300) / 400 = 0.75 of the range. The change in y has no effect on a horizontal slider.
    ui.PointerMove({600.0f, 110.0f});
    EXPECT_NEAR(slider->Value(), 75.0f, 1e-3f);
    ui.PointerMove({900.0f, 110.0f});  // past the end
    EXPECT_NEAR(slider->Value(), 100.0f, 1e-3f);
    ui.PointerUp({900.0f, 110.0f});
    // One event for the press and one for each move. The release is at the last position and adds
    // none.
    EXPECT_EQ(values.size(), 3u);

    // Now measured from the right edge: (700 - 400) / 400 = 0.75, so the same point that gave 25
    // gives 75.
    slider->SetDirection(Slider::Direction::RightToLeft);
    ui.Tap({400.0f, 100.0f});
    EXPECT_NEAR(slider->Value(), 75.0f, 1e-3f);

    slider->SetInteractable(false);
    // The middle would give 50 if the tap were accepted.
    ui.Tap({500.0f, 100.0f});
    EXPECT_NEAR(slider->Value(), 75.0f, 1e-3f);
}

TEST_F(UiSlider, FillAndHandleShowTheValue) {
    engine::UiRect* fill = engine::UiTree::CreateRect(world, "Fill", &slider->GetEntity());
    engine::UiRect* handle = engine::UiTree::CreateRect(world, "Handle", &slider->GetEntity());
    handle->SetSizeDelta({20.0f, 0.0f});
    fill->SetSizeDelta({0.0f, 0.0f});
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->SetValue(0.25f);
    ui.UpdateLayout();
    // The value's point is 300 + 0.25 x 400 = 400: the fill ends there and the 20 wide handle is
    // centred on it, 390..410.
    ExpectRect(fill->Rect(), {300, 80}, {400, 120});
    ExpectRect(handle->Rect(), {390, 80}, {410, 120});
    // The value stays at 0.25 but now runs up the height: 80 + 0.25 x 40 = 90, with the fill
    // across the full width.
    slider->SetDirection(Slider::Direction::BottomToTop);
    ui.UpdateLayout();
    ExpectRect(fill->Rect(), {300, 80}, {700, 90});
}

// Fill and handle rects as a builder makes them, with the default size and a stray position:
// the slider places them whole, so the fill never spills over the slider's neighbours (the
// audio sliders once drew as one block over three rows) and the handle spans the slider.
TEST_F(UiSlider, FillAndHandleMadeWithAnySizeCoverOnlyTheirPart) {
    engine::UiRect* fill = engine::UiTree::CreateRect(world, "Fill", &slider->GetEntity());
    engine::UiRect* handle = engine::UiTree::CreateRect(world, "Handle", &slider->GetEntity());
    fill->SetAnchoredPosition({15.0f, -30.0f});
    // The 20 along the slider is kept as the handle's length. The 77 across it is replaced by the
    // slider's own height, 80..120.
    handle->SetSizeDelta({20.0f, 77.0f});
    handle->SetAnchoredPosition({5.0f, 9.0f});
    slider->SetValue(0.5f);  // before the rects are set: they take it at once
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    struct Case {
        Slider::Direction direction;
        float value;
        Rect2D fill;
        Rect2D handle;
    };
    // At value 0 the fill has no width and half the handle sticks out past the end, 290..310. From
    // right to left, 0.25 gives 700 - 100 = 600 as the fill's inner edge and the handle's centre.
    const Case cases[] = {
        {Slider::Direction::LeftToRight, 0.5f, {{300, 80}, {500, 120}}, {{490, 80}, {510, 120}}},
        {Slider::Direction::LeftToRight, 0.0f, {{300, 80}, {300, 120}}, {{290, 80}, {310, 120}}},
        {Slider::Direction::LeftToRight, 1.0f, {{300, 80}, {700, 120}}, {{690, 80}, {710, 120}}},
        {Slider::Direction::RightToLeft, 0.25f, {{600, 80}, {700, 120}}, {{590, 80}, {610, 120}}},
    };
    // The same rects go through all cases, so each placement must fully replace the one before,
    // anchors of the other direction included.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "direction " << static_cast<int>(c.direction) << " value " << c.value);
        slider->SetDirection(c.direction);
        slider->SetValue(c.value);
        ui.UpdateLayout();
        ExpectRect(fill->Rect(), c.fill.min, c.fill.max);
        ExpectRect(handle->Rect(), c.handle.min, c.handle.max);
    }
}

// ---------------------------------------------------------------------------------------------
// Toggles

TEST_F(UiWidgets, ToggleFlipsOnClickAndReportsEachChange) {
    Toggle* t = Widget<Toggle>("T", nullptr, {200.0f, 100.0f}, {60.0f, 60.0f});
    // The toggle's lower-left corner is (170, 70), so the check is centred at (200, 100), right
    // where the toggle is tapped.
    Image* check = Picture("Check", &t->GetEntity(), {30.0f, 30.0f}, {40.0f, 40.0f});
    t->settings.graphic = check;
    std::vector<bool> seen;
    auto tok = t->onValueChanged.Subscribe([&](bool v) { seen.push_back(v); });
    ui.Tap({200.0f, 100.0f});
    EXPECT_TRUE(t->IsOn());
    EXPECT_TRUE(check->Enabled());
    EXPECT_TRUE(t->Click());
    EXPECT_FALSE(t->IsOn());
    EXPECT_FALSE(check->Enabled());
    t->SetIsOn(false);  // no change, no event
    t->SetIsOnQuietly(true);
    EXPECT_TRUE(t->IsOn());
    // The tap reports true and Click reports false; the unchanged set and the quiet one add
    // nothing.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    t->SetInteractable(false);
    EXPECT_FALSE(t->Click());
    EXPECT_TRUE(t->IsOn());
}

TEST_F(UiWidgets, ToggleGroupKeepsOneOn) {
    ToggleGroup* group = Root().Add<ToggleGroup>();
    std::vector<Toggle*> tabs;
    std::vector<std::string> log;
    std::vector<engine::EventToken> toks;
    for (int i = 0; i < 3; ++i) {
        // The tabs cover x 160..240, 260..340 and 360..440, so a tap on one cannot reach its
        // neighbour.
        Toggle* t = Widget<Toggle>("Tab" + std::to_string(i), nullptr, {200.0f + 100.0f * static_cast<float>(i), 100.0f},
                                   {80.0f, 40.0f});
        t->SetGroup(group);
        // The index is captured by value because the loop variable is gone when the event comes;
        // the log is shared by reference. The token goes into a vector that outlives the loop
        // body.
        toks.push_back(t->onValueChanged.Subscribe([&log, i](bool v) { log.push_back(std::to_string(i) + (v ? "+" : "-")); }));
        tabs.push_back(t);
    }
    EXPECT_EQ(group->ToggleCount(), 3);
    tabs[0]->SetIsOn(true);
    ui.Tap({300.0f, 100.0f});  // tab 1
    EXPECT_FALSE(tabs[0]->IsOn());
    EXPECT_TRUE(tabs[1]->IsOn());
    EXPECT_EQ(group->ActiveToggle(), tabs[1]);
    // The one that is on stays on when clicked again.
    ui.Tap({300.0f, 100.0f});
    EXPECT_TRUE(tabs[1]->IsOn());
    // The order matters: the tab that was on reports off before the new one reports on. The second
    // click on tab 1 changed nothing and left no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "1+"}));

    // With this set, a click may switch off the last tab that is on, which the group refused just
    // before.
    group->settings.allowSwitchOff = true;
    ui.Tap({300.0f, 100.0f});
    EXPECT_FALSE(group->AnyTogglesOn());

    tabs[2]->SetIsOn(true);
    group->SetAllTogglesOff(false);
    EXPECT_FALSE(tabs[2]->IsOn());
    // Leaving the group takes the toggle out of its count, 3 to 2.
    tabs[2]->SetGroup(nullptr);
    EXPECT_EQ(group->ToggleCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Scroll bars and images

TEST_F(UiWidgets, ScrollBarValueSizeAndSteps) {
    ScrollBar* bar = Widget<ScrollBar>("Bar", nullptr, {500.0f, 100.0f}, {400.0f, 20.0f});
    engine::UiRect* handle = engine::UiTree::CreateRect(world, "Handle", &bar->GetEntity());
    handle->SetSizeDelta({0.0f, 0.0f});
    bar->SetHandleRect(handle);
    std::vector<float> seen;
    auto tok = bar->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });

    // The handle takes a quarter of the 400 long bar, 100 units, and travels over the other 300.
    // At value 1 it starts at 300 + 300 = 600 and ends at the bar's edge, 700.
    bar->SetSize(0.25f);
    bar->SetValue(1.0f);
    ui.UpdateLayout();
    ExpectRect(handle->Rect(), {600, 90}, {700, 110});
    // The size is a share of the bar, so it is limited to 0..1.
    bar->SetSize(3.0f);
    EXPECT_EQ(bar->Size(), 1.0f);
    bar->SetSize(0.0f);
    bar->SetValue(0.5f);
    bar->SetValueQuietly(0.1f);
    bar->SetNumberOfSteps(3);  // 0, 0.5, 1: 0.1 snaps to 0
    EXPECT_EQ(bar->Value(), 0.0f);
    // The allowed values are 0, 0.5 and 1, and 0.7 is nearer to 0.5 than to 1.
    bar->SetValue(0.7f);
    EXPECT_EQ(bar->Value(), 0.5f);
    // The quiet 0.1 is missing, but the snap from 0.1 to 0 when the steps were set is reported.
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 0.5f, 0.0f, 0.5f}));

    bar->SetNumberOfSteps(0);
    bar->SetSize(0.2f);
    ui.Tap({500.0f, 100.0f});  // the handle centres on the pointer
    EXPECT_NEAR(bar->Value(), 0.5f, 1e-5f);
}

// One case for the clamping test; the name is there for the failure message.
struct FillCase {
    const char* name;
    float amount;
    float expectedAmount;
};

// The fixture comes from a plain test class, so the parameter has to be mixed in through
// GoogleTest's separate interface.
class ImageFill : public enginetest::UiFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ImageFill, AmountIsClamped) {
    Image* img = Picture("Bar", nullptr, {500.0f, 500.0f}, {200.0f, 20.0f});
    img->SetFillAmount(GetParam().amount);
    EXPECT_EQ(img->FillAmount(), GetParam().expectedAmount) << GetParam().name;
}

// NaN needs its own case: comparisons with it are false, so a clamp made of simple comparisons can
// let it through. It has to end up as 0, an empty fill.
INSTANTIATE_TEST_SUITE_P(Amounts, ImageFill,
                         ::testing::Values(FillCase{"inside", 0.3f, 0.3f}, FillCase{"below", -0.5f, 0.0f},
                                           FillCase{"above", 1.5f, 1.0f}, FillCase{"nan", NAN, 0.0f},
                                           FillCase{"infinite", INFINITY, 1.0f}));

TEST_F(UiWidgets, FilledImagesShowTheirPart) {
    Image* img = Picture("Bar", nullptr, {500.0f, 500.0f}, {200.0f, 100.0f});
    // FilledRect works on the rect it is given, so the expected numbers do not depend on where the
    // picture stands.
    const Rect2D r{{0.0f, 0.0f}, {200.0f, 100.0f}};
    ExpectRect(img->FilledRect(r), r.min, r.max);  // not a filled image
    img->settings.type = Image::Type::Filled;
    img->settings.fillMethod = Image::FillMethod::Horizontal;
    img->SetFillAmount(0.25f);
    ExpectRect(img->FilledRect(r), {0, 0}, {50, 100});
    // The same 50 units now lie against the right side: 200 - 50 = 150.
    img->settings.fillOrigin = Image::OriginRight;
    ExpectRect(img->FilledRect(r), {150, 0}, {200, 100});
    // 0.25 x 100 = 25 units of height, from y 0 at the bottom; with the top origin below they
    // become 75..100.
    img->settings.fillMethod = Image::FillMethod::Vertical;
    img->settings.fillOrigin = Image::OriginBottom;
    ExpectRect(img->FilledRect(r), {0, 0}, {200, 25});
    img->settings.fillOrigin = Image::OriginTop;
    ExpectRect(img->FilledRect(r), {0, 75}, {200, 100});

    // FillPolygon writes into the caller's array and returns how many points it used; the array
    // must have room for this maximum.
    glm::vec2 pts[Image::kMaxFillPoints];
    // A quarter of a clockwise sweep from the bottom: centre, bottom middle, lower-left
    // corner, left middle.
    img->settings.fillMethod = Image::FillMethod::Radial360;
    img->settings.fillOrigin = Image::Origin360Bottom;
    const Rect2D sq{{0.0f, 0.0f}, {100.0f, 100.0f}};
    // The amount is still 0.25 from above, which is 90 of the 360 degrees.
    int n = img->FillPolygon(sq, pts);
    ASSERT_EQ(n, 4);
    const glm::vec2 want[4] = {{50, 50}, {50, 0}, {0, 0}, {0, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(pts[i].x, want[i].x, 1e-3f) << i;
        EXPECT_NEAR(pts[i].y, want[i].y, 1e-3f) << i;
    }
    // Anticlockwise it goes the other way round.
    img->settings.fillClockwise = false;
    // The third point is now the lower-right corner, where the clockwise sweep had the lower-left
    // one.
    n = img->FillPolygon(sq, pts);
    ASSERT_EQ(n, 4);
    EXPECT_NEAR(pts[2].x, 100.0f, 1e-3f);
    EXPECT_NEAR(pts[2].y, 0.0f, 1e-3f);
    // Full: every corner.
    img->SetFillAmount(1.0f);
    // Seven points: the centre, the bottom middle where the sweep starts, the four corners, and
    // the bottom middle again as its end.
    EXPECT_EQ(img->FillPolygon(sq, pts), 7);
    img->SetFillAmount(0.0f);
    // An empty fill gives no points at all, not a polygon without area.
    EXPECT_EQ(img->FillPolygon(sq, pts), 0);
    // A half of a corner sweep is a triangle to the diagonal.
    img->settings.fillMethod = Image::FillMethod::Radial90;
    img->settings.fillOrigin = Image::Origin90BottomLeft;
    // Must be set back, since the anticlockwise case above left it false.
    img->settings.fillClockwise = true;
    // Half of 90 degrees: the sweep starts at the left edge and stops on the diagonal.
    img->SetFillAmount(0.5f);
    n = img->FillPolygon(sq, pts);
    ASSERT_EQ(n, 3);  // the corner, the top of the left edge, the far corner
    EXPECT_NEAR(pts[0].x, 0.0f, 1e-3f);
    EXPECT_NEAR(pts[0].y, 0.0f, 1e-3f);
    EXPECT_NEAR(pts[1].x, 0.0f, 1e-3f);
    EXPECT_NEAR(pts[1].y, 100.0f, 1e-3f);
    EXPECT_NEAR(pts[2].x, 100.0f, 1e-3f);
    EXPECT_NEAR(pts[2].y, 100.0f, 1e-3f);
    // Three quarters of it passes the top-right corner.
    img->SetFillAmount(0.75f);
    // 0.75 x 90 = 67.5 degrees from the left edge leaves 22.5 above the bottom edge. The sweep now
    // passes a corner, so there is one point more than in the triangle.
    ASSERT_EQ(img->FillPolygon(sq, pts), 4);
    EXPECT_NEAR(pts[2].x, 100.0f, 1e-3f);
    EXPECT_NEAR(pts[2].y, 100.0f, 1e-3f);
    EXPECT_NEAR(pts[3].x, 100.0f, 1e-3f);
    EXPECT_NEAR(pts[3].y, 41.4214f, 1e-2f);  // tan(22.5 deg) x 100 up the right edge
}

}  // namespace
