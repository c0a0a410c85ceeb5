// The popup screen: the plain message with its OK button, the timed dialog on real time (it
// closes while the game is frozen), overlapping dialogs, missing parts, and the listeners it
// leaves behind at destruction (none).
#include "game/core/PopupViewModel.h"

#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "game/content/ScreenBuilders.h"

#include <gtest/gtest.h>

namespace {

using engine::LogCapture;
using engine::LogLevel;

// The world owns the popup, and `popup` is a plain pointer to it that is no longer valid once a
// test destroys its entity.
class PopupTest : public ::testing::Test {
protected:
    PopupTest() {
        // The popup is built by the same screen builder the game uses, without a parent, and
        // stepped once so each test starts after its first frame.
        popup = Screens::BuildPopup(world, nullptr);
        world.Step(kDt);
    }

    engine::CanvasGroup& Group() { return *popup->canvasGroup; }
    bool ViewShown() { return popup->view->IsActive(); }

    static constexpr float kDt = engine::TestWorld::kDefaultDt;
    engine::TestWorld world;
    PopupViewModel* popup = nullptr;
};

TEST_F(PopupTest, BuiltHiddenWithEveryPartFound) {
    EXPECT_EQ(Group().Alpha(), 0.0f);
    EXPECT_FALSE(ViewShown());
    const PopupViewModel::Settings& s = popup->settings;
    EXPECT_TRUE(s._bg && s._popup && s._content && s._ok && s._dialog && s._title && s._desc && popup->animator);
    EXPECT_FALSE(popup->anim) << "it fades with its own animator states, not the canvas-group clips";
}

TEST_F(PopupTest, ShowFadesInTheMessageAndOkHidesIt) {
    // The panels are first set the wrong way round, dialog on and background off, so Show has to
    // put both right instead of finding them so.
    popup->settings._dialog->Activate(true);
    popup->settings._bg->SetEnabled(false);
    world.GetTime().SetTimeScale(0.0f);
    popup->Show("Not enough coins!");
    EXPECT_FALSE(popup->settings._dialog->IsActive());
    EXPECT_TRUE(popup->settings._bg->Enabled());
    EXPECT_TRUE(popup->settings._popup->IsActive());
    EXPECT_EQ(popup->settings._content->GetText(), "Not enough coins!");
    EXPECT_TRUE(ViewShown());
    EXPECT_TRUE(popup->animator->IsInState(PopupViewModel::kFadeInState));
    world.StepFrames(5);
    // After five frames the fade is under way but not finished, which tells a real fade from a
    // jump straight to 1.
    EXPECT_GT(Group().Alpha(), 0.0f);
    EXPECT_LT(Group().Alpha(), 1.0f);
    world.StepSeconds(0.3f);
    EXPECT_EQ(Group().Alpha(), 1.0f) << "faded in on real time at time scale 0";

    EXPECT_TRUE(popup->settings._ok->Click());
    // The view goes inactive at once on the tap, while the alpha takes the following 0.35 s to
    // reach 0.
    EXPECT_FALSE(ViewShown());
    world.StepSeconds(0.35f);
    EXPECT_EQ(Group().Alpha(), 0.0f);
    EXPECT_FALSE(popup->settings._ok->Click()) << "a hidden popup takes no taps";
}

TEST_F(PopupTest, OkRunsTheActionOfTheLatestShowOnly) {
    int first = 0, second = 0;
    // The second Show comes before OK is tapped and replaces the first one's action. The single
    // listener at the end shows that repeated calls do not pile up on the button.
    popup->Show("one", [&] { ++first; });
    popup->Show("two", [&] { ++second; });
    world.StepSeconds(0.35f);
    EXPECT_TRUE(popup->settings._ok->Click());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(popup->settings._ok->onClick.ListenerCount(), 1u);
}

TEST_F(PopupTest, TheTimedDialogRunsOutOnRealTimeWhileTheGameIsFrozen) {
    // The message panel is switched on first, so the check below proves that ShowDialog turns it
    // off.
    popup->settings._popup->Activate(true);
    LogCapture log;
    int ran = 0;
    world.GetTime().SetTimeScale(0.0f);
    const float gameTime = world.GetTime().TimeSinceStart();
    popup->ShowDialog("Day 3", "Zombie is comming", [&] { ++ran; }, 2.0f, DialogClock::Real);
    EXPECT_EQ(log.Count("[popup] PopupViewModel [ShowDialog]"), 1);
    EXPECT_FALSE(popup->settings._popup->IsActive());
    EXPECT_FALSE(popup->settings._bg->Enabled());
    EXPECT_TRUE(popup->settings._dialog->IsActive());
    EXPECT_EQ(popup->settings._title->GetText(), "Day 3");
    EXPECT_EQ(popup->settings._desc->GetText(), "Zombie is comming");
    EXPECT_TRUE(popup->DialogShowing());
    EXPECT_TRUE(ViewShown());

    // 1.9 s and then 0.2 s more stand on either side of the 2 s duration, while the time scale of
    // 0 keeps the game clock still.
    world.StepSeconds(1.9f);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(Group().Alpha(), 1.0f);
    world.StepSeconds(0.2f);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(popup->DialogShowing());
    EXPECT_FALSE(ViewShown());
    // The fade-out state is entered when the time runs out, though the view is already inactive.
    EXPECT_TRUE(popup->animator->IsInState(PopupViewModel::kFadeOutState));
    EXPECT_EQ(world.GetTime().TimeSinceStart(), gameTime) << "no game time passed";
}

// On game time (the default) the dialog stands still while the game is frozen and runs out
// once it goes on: a pause holds it.
TEST_F(PopupTest, TheTimedDialogOnGameTimeWaitsWhileTheGameIsFrozen) {
    int ran = 0;
    popup->ShowDialog("Day 3", "Zombie is comming", [&] { ++ran; }, 2.0f);
    // Only running game time counts towards the 2 s: 0.5 s before the freeze, none of the 10 s
    // during it, then 1.4 s make 1.9 s and the last 0.2 s pass the limit.
    world.StepSeconds(0.5f);
    world.GetTime().SetTimeScale(0.0f);
    world.StepSeconds(10.0f);
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(popup->DialogShowing());
    EXPECT_TRUE(ViewShown());
    world.GetTime().SetTimeScale(1.0f);
    world.StepSeconds(1.4f);
    EXPECT_EQ(ran, 0);
    world.StepSeconds(0.2f);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(popup->DialogShowing());
    EXPECT_FALSE(ViewShown());
}

TEST_F(PopupTest, OverlappingDialogsEachRunTheirActionAndTheScreenClosesAfterTheLast) {
    int a = 0, b = 0;
    // A runs from 0 to 1.0 s and B from 0.5 to 1.5 s. The checks fall at 1.1 s, when A is over and
    // B is up, and at 1.6 s, when both are over. A's end must run its action without closing the
    // screen that B still uses.
    popup->ShowDialog("A", "", [&] { ++a; }, 1.0f);
    world.StepSeconds(0.5f);
    popup->ShowDialog("B", "", [&] { ++b; }, 1.0f);
    world.StepSeconds(0.6f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(ViewShown()) << "the second dialog is still up";
    EXPECT_EQ(popup->settings._title->GetText(), "B");
    world.StepSeconds(0.5f);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(ViewShown());
}

TEST_F(PopupTest, WithoutItsPartsTheStepsAreSkippedAndTheDialogActionStillRuns) {
    // Both panels are removed, so each call takes its path for a missing part: Show warns and
    // leaves the view hidden, ShowDialog warns and still runs the action.
    popup->settings._popup = nullptr;
    popup->settings._dialog = nullptr;
    LogCapture log;
    popup->Show("lost");
    EXPECT_EQ(log.Count(LogLevel::Warn, "no popup panel"), 1);
    EXPECT_FALSE(ViewShown());
    int ran = 0;
    popup->ShowDialog("Day 1", "", [&] { ++ran; }, 2.0f);
    // No step lies between the call and this check, so the action ran inside ShowDialog without
    // waiting for the 2 s.
    EXPECT_EQ(ran, 1) << "run at once, so the level still starts";
    EXPECT_EQ(log.Count(LogLevel::Warn, "no dialog panel"), 1);
}

TEST_F(PopupTest, AnInactivePopupRunsTheDialogActionAtOnce) {
    // All the parts are still there; only the entity is inactive. The action again runs within the
    // call, before any frame is stepped.
    popup->GetEntity().Activate(false);
    int ran = 0;
    LogCapture log;
    popup->ShowDialog("Day 1", "", [&] { ++ran; }, 2.0f);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(log.Count(LogLevel::Warn, "the popup is inactive"), 1);
}

TEST_F(PopupTest, DestructionLeavesNoListenerBehind) {
    // An OK button that outlives the popup must not call into it afterwards.
    engine::Entity* outside = world.CreateEntity("OutsideOK");
    engine::Button* ok = outside->Add<engine::Button>();
    // The button is swapped before Show, because Show is what puts the listener on it. It stands
    // on an entity of its own, so it is still there to be tapped after the popup is destroyed.
    popup->settings._ok = ok;
    popup->Show("bye");
    EXPECT_EQ(ok->onClick.ListenerCount(), 1u);
    int ran = 0;
    // The dialog leaves a one-second timer pending at the destruction.
    popup->ShowDialog("t", "d", [&] { ++ran; }, 1.0f);
    EXPECT_EQ(world.Hub().SubscriberCount("GameState"), 1);

    // From here on `popup` must not be used; the checks go through the hub and the outside button.
    world.DestroyNow(&popup->GetEntity());
    EXPECT_EQ(world.Hub().SubscriberCount("GameState"), 0);
    EXPECT_EQ(ok->onClick.ListenerCount(), 0u);
    ok->Click();
    // 1.5 s goes past the dialog's one second, so a timer that had outlived the popup would have
    // run its action by now.
    world.StepSeconds(1.5f);
    EXPECT_EQ(ran, 0) << "the dialog's timer went with the popup";
}

}  // namespace
