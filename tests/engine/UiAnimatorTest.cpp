// UI animator: tweens on real time (running at time scale 0) or game time, delays,
// replacement and stopping, each property's target, the state mode with its transitions,
// triggers, chained states and events, and unknown names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiAnimator.h"
#include "tests/engine/UiTestSupport.h"

namespace {

using engine::CanvasGroup;
using engine::UiAnimator;
using engine::UiAnimatorState;
using engine::UiAnimatorTransition;
using engine::UiEase;
using engine::UiTweenProperty;

// Steps a test world in fixed frames and checks what the animator has written to the image, canvas
// group and rect beside it. Single tweens come first: each runs from the value found when its
// delay ends to a target, on real or game time. The state tests then build on a shared pair, Shown
// and Hidden, whose optional values are tweened together when a state is entered by a call, a
// transition, a chain or as the default. Parameters are set first and acted on in a later world
// step, so a step must follow before the new state is checked.
constexpr float kDt = 0.02f;

class UiAnimatorTest : public enginetest::UiFixture {
protected:
    // One entity carries all the targets: alpha goes to the group, fill and colour to the image,
    // position and scale to the rect. The position given here is the start value the game-time
    // test counts from.
    UiAnimatorTest() {
        image = Picture("Screen", nullptr, {960.0f, 540.0f}, {400.0f, 300.0f});
        group = image->GetEntity().Add<CanvasGroup>();
        anim = image->GetEntity().Add<UiAnimator>();
        rect = image->Get<engine::UiRect>();
    }
    engine::Image* image;
    CanvasGroup* group;
    UiAnimator* anim;
    engine::UiRect* rect;
};

TEST(UiEase, CurvesRunFromZeroToOne) {
    for (UiEase e : {UiEase::Linear, UiEase::EaseIn, UiEase::EaseOut, UiEase::EaseInOut}) {
        EXPECT_FLOAT_EQ(engine::UiEaseValue(e, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(engine::UiEaseValue(e, 1.0f), 1.0f);
        // Progress past the end is held at 1, so a late frame can't overshoot the target.
        EXPECT_FLOAT_EQ(engine::UiEaseValue(e, 2.0f), 1.0f);
    }
    EXPECT_FLOAT_EQ(engine::UiEaseValue(UiEase::Linear, 0.25f), 0.25f);
    // The square of 0.5; EaseOut is its mirror, 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(engine::UiEaseValue(UiEase::EaseIn, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(engine::UiEaseValue(UiEase::EaseOut, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(engine::UiEaseValue(UiEase::EaseInOut, 0.5f), 0.5f);
}

TEST_F(UiAnimatorTest, FadeRunsOnRealTimeWhileThePauseHoldsGameTime) {
    group->SetAlpha(0.0f);
    world.GetTime().SetTimeScale(0.0f);
    int finished = 0;
    auto tok = anim->onTweenFinished.Subscribe([&](UiTweenProperty p) {
        EXPECT_EQ(p, UiTweenProperty::Alpha);
        ++finished;
    });
    anim->TweenAlpha(1.0f, 0.5f, UiEase::Linear);
    world.StepFrames(10, kDt);  // 0.2 s
    // 0.2 s of 0.5 s is 0.4 of the way from 0 to 1, although game time has not moved.
    EXPECT_NEAR(group->Alpha(), 0.4f, 1e-4f);
    EXPECT_TRUE(anim->IsTweening(UiTweenProperty::Alpha));
    EXPECT_EQ(world.GetTime().TimeSinceStart(), 0.0f);
    world.StepFrames(15, kDt);  // 0.5 s in all
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_FALSE(anim->IsTweening());
    // Further frames after the end must not raise the finished event again.
    world.StepFrames(5, kDt);
    EXPECT_EQ(finished, 1);
}

TEST_F(UiAnimatorTest, GameTimeTweensWaitForTheGame) {
    anim->SetUseScaledTime(true);
    world.GetTime().SetTimeScale(0.0f);
    anim->TweenPosition({100.0f, 0.0f}, 0.2f, UiEase::Linear);
    world.StepFrames(20, kDt);
    EXPECT_EQ(rect->AnchoredPosition(), glm::vec2(960.0f, 540.0f));
    world.GetTime().SetTimeScale(1.0f);
    world.StepFrames(5, kDt);  // 0.1 s of game time
    // Half of the 0.2 s has run, so x is midway between 960 and 100 and y midway between 540 and
    // 0.
    EXPECT_NEAR(rect->AnchoredPosition().x, 530.0f, 1e-3f);
    EXPECT_NEAR(rect->AnchoredPosition().y, 270.0f, 1e-3f);
    // The layout pass of the same frame already shows the tweened place.
    EXPECT_NEAR(rect->CachedCanvasRect().Center().x, 530.0f, 1e-3f);
}

TEST_F(UiAnimatorTest, DelayWaitsBeforeReadingTheStartValue) {
    // The last argument is the delay: 0.1 s is five frames, the 2 + 3 stepped below, and the 0.1 s
    // of movement takes five more.
    anim->TweenScale({2.0f, 2.0f}, 0.1f, UiEase::Linear, 0.1f);
    world.StepFrames(2, kDt);
    rect->SetScale({0.5f, 0.5f});  // changed during the delay: the tween starts from here
    world.StepFrames(3, kDt);      // the delay is over
    EXPECT_NEAR(rect->Scale().x, 0.5f, 1e-4f);
    world.StepFrames(5, kDt);
    EXPECT_NEAR(rect->Scale().x, 2.0f, 1e-4f);
    // Between: a quarter of the way at 0.025 s in.
    anim->TweenScale({1.0f, 1.0f}, 0.08f, UiEase::Linear);
    world.StepFrames(1, kDt);
    // One 0.02 s frame of 0.08 s is a quarter, so 2 has moved a quarter of the way to 1.
    EXPECT_NEAR(rect->Scale().x, 1.75f, 1e-4f);
}

TEST_F(UiAnimatorTest, NewTweenReplacesAndStopCanComplete) {
    anim->TweenFill(0.0f, 1.0f, UiEase::Linear);
    world.StepFrames(10, kDt);
    EXPECT_NEAR(image->FillAmount(), 0.8f, 1e-4f);
    anim->TweenFill(1.0f, 0.2f, UiEase::Linear);  // from 0.8 back up
    world.StepFrames(5, kDt);
    // The replacement starts at the current 0.8, not at the old tween's start or target; half its
    // time covers half of the remaining 0.2.
    EXPECT_NEAR(image->FillAmount(), 0.9f, 1e-4f);
    anim->StopTween(UiTweenProperty::Fill);
    world.StepFrames(10, kDt);
    EXPECT_NEAR(image->FillAmount(), 0.9f, 1e-4f);

    anim->TweenColor({1.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
    anim->TweenAlpha(0.0f, 1.0f);
    world.StepFrames(3, kDt);
    // Passing true jumps both tweens to their targets, where StopTween above left the fill at 0.9.
    anim->StopAllTweens(true);
    EXPECT_EQ(image->Graphic::settings.color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(group->Alpha(), 0.0f);
    // Zero duration: there at once.
    anim->TweenAlpha(1.0f, 0.0f);
    // Checked without a step: the value is written inside the call and no tween is left running.
    EXPECT_EQ(group->Alpha(), 1.0f);
    EXPECT_FALSE(anim->IsTweening());
}

TEST_F(UiAnimatorTest, AlphaFallsBackToTheGraphicAndMissingTargetsWarnOnce) {
    engine::Image* icon = Picture("Icon", nullptr, {100.0f, 100.0f}, {50.0f, 50.0f});
    UiAnimator* a = icon->GetEntity().Add<UiAnimator>();
    // This icon has no canvas group, so the fade goes to the alpha of the graphic's own colour.
    a->TweenAlpha(0.0f, 0.1f, UiEase::Linear);
    world.StepFrames(5, kDt);
    EXPECT_NEAR(icon->Graphic::settings.color.a, 0.0f, 1e-5f);

    engine::UiRect* bare = engine::UiTree::CreateRect(world, "Bare", &Root());
    UiAnimator* b = bare->GetEntity().Add<UiAnimator>();
    engine::LogCapture log;
    b->TweenFill(0.5f, 0.1f);
    // The repeat adds no second warning, but the colour below gets its own: warnings are held back
    // per property, not per animator.
    b->TweenFill(0.5f, 0.1f);
    b->TweenColor({1, 1, 1, 1}, 0.1f);
    EXPECT_FALSE(b->IsTweening());
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "nothing to animate the fill"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "nothing to animate the color"), 1);
}

// ---------------------------------------------------------------------------------------------
// States

class UiAnimatorStates : public UiAnimatorTest {
protected:
    // Shown leaves the scale unset while Hidden sets 0.8, so tests can tell a value a state leaves
    // alone from one it animates. No default state is chosen here; each test enters its own first
    // state.
    UiAnimatorStates() {
        UiAnimatorState shown;
        shown.name = "Shown";
        shown.duration = 0.4f;
        shown.ease = UiEase::Linear;
        shown.alpha = 1.0f;
        shown.interactable = true;
        shown.blocksInput = true;
        UiAnimatorState hidden;
        hidden.name = "Hidden";
        hidden.duration = 0.2f;
        hidden.ease = UiEase::Linear;
        hidden.alpha = 0.0f;
        hidden.scale = glm::vec2(0.8f);
        hidden.interactable = false;
        hidden.blocksInput = false;
        anim->AddState(shown);
        anim->AddState(hidden);
        // The length is cut to three characters, so 0.2 logs as "0.2" and not "0.200000". Entering
        // and finishing share one log, which lets tests compare their order.
        tokens.push_back(anim->onStateEntered.Subscribe(
            [this](std::string_view s, float len) { log.push_back("enter " + std::string(s) + " " + std::to_string(len).substr(0, 3)); }));
        tokens.push_back(anim->onStateFinished.Subscribe([this](std::string_view s) { log.push_back("done " + std::string(s)); }));
    }
    std::vector<std::string> log;
    std::vector<engine::EventToken> tokens;
};

TEST_F(UiAnimatorStates, DefaultStateIsEnteredAtOnce) {
    anim->SetDefaultState("Hidden");
    EXPECT_EQ(anim->CurrentState(), "Hidden");
    // The values are in place before a step has run, despite the state's 0.2 s. The event still
    // reports that length, and the done event waits for the next update.
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_EQ(rect->Scale(), glm::vec2(0.8f));
    EXPECT_FALSE(group->Interactable());
    EXPECT_FALSE(group->BlocksInput());
    world.Step(kDt);
    EXPECT_FALSE(anim->IsBlending());
    EXPECT_EQ(log, (std::vector<std::string>{"enter Hidden 0.2", "done Hidden"}));
}

TEST_F(UiAnimatorStates, PlayMovesEveryValueOverTheStatesTime) {
    anim->PlayInstant("Hidden");
    world.GetTime().SetTimeScale(0.0f);  // a pause screen fades in while the game is frozen
    ASSERT_TRUE(anim->Play("Shown"));
    EXPECT_TRUE(group->Interactable());  // switches at the start
    EXPECT_TRUE(anim->IsBlending());
    world.StepFrames(10, kDt);
    // 0.2 s of Shown's 0.4 s, counted in real time since the game is frozen.
    EXPECT_NEAR(group->Alpha(), 0.5f, 1e-4f);
    EXPECT_EQ(rect->Scale(), glm::vec2(0.8f));  // "Shown" does not set the scale
    EXPECT_NEAR(anim->StateTime(), 0.2f, 1e-5f);
    world.StepFrames(10, kDt);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_FALSE(anim->IsBlending());
    world.StepFrames(10, kDt);
    // Hidden was left before an update could finish it.
    EXPECT_EQ(log, (std::vector<std::string>{"enter Hidden 0.2", "enter Shown 0.4", "done Shown"}));
    EXPECT_FLOAT_EQ(anim->StateLength("Shown"), 0.4f);
    // A negative length marks an unknown state, as 0 is a valid duration.
    EXPECT_FLOAT_EQ(anim->StateLength("Nope"), -1.0f);
    EXPECT_TRUE(anim->IsInState("Shown"));
}

TEST_F(UiAnimatorStates, BoolAndTriggerTransitions) {
    anim->SetDefaultState("Hidden");
    // The order is from, to, parameter, condition; an empty from matches whatever state is
    // current. Adding a transition also makes its parameter known, so the test can set Show and
    // Hide without declaring them.
    anim->AddTransition({"Hidden", "Shown", "Show", UiAnimatorTransition::Condition::IfTrue});
    anim->AddTransition({"Shown", "Hidden", "Show", UiAnimatorTransition::Condition::IfFalse});
    anim->AddTransition({"", "Hidden", "Hide", UiAnimatorTransition::Condition::Trigger});
    world.StepFrames(3, kDt);
    EXPECT_EQ(anim->CurrentState(), "Hidden");

    anim->SetBool("Show", true);
    EXPECT_TRUE(anim->GetBool("Show"));
    world.Step(kDt);
    EXPECT_EQ(anim->CurrentState(), "Shown");
    world.StepFrames(30, kDt);
    EXPECT_EQ(anim->CurrentState(), "Shown");  // the bool stays true, the state stays

    anim->SetTrigger("Hide");
    // A step takes one transition here: the trigger leads to Hidden, and Show, still true, has to
    // wait for the next step.
    world.Step(kDt);
    EXPECT_EQ(anim->CurrentState(), "Hidden");
    world.Step(kDt);
    // Show is still true, so Hidden goes on to Shown; the trigger was used up and fires no more.
    EXPECT_EQ(anim->CurrentState(), "Shown");
    world.StepFrames(30, kDt);
    EXPECT_EQ(anim->CurrentState(), "Shown");

    anim->SetBool("Show", false);
    world.Step(kDt);
    EXPECT_EQ(anim->CurrentState(), "Hidden");

    anim->SetTrigger("Hide");
    anim->ClearTrigger("Hide");
    anim->SetBool("Show", true);
    world.Step(kDt);
    // The first step goes to Shown. The second gives a trigger that survived the clearing its
    // chance to pull the state back to Hidden.
    world.Step(kDt);
    EXPECT_EQ(anim->CurrentState(), "Shown");
}

TEST_F(UiAnimatorStates, ChainedStatesGoOnWhenTheyFinish) {
    UiAnimatorState press;
    press.name = "Hover to Pressed";
    press.duration = 0.1f;
    press.scale = glm::vec2(0.9f);
    press.next = "Pressed";
    UiAnimatorState held;
    held.name = "Pressed";
    held.duration = 0.0f;
    held.color = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    anim->AddState(press);
    anim->AddState(held);
    anim->Play("Hover to Pressed");
    // Five frames fill the 0.1 s, and the finishing step also enters the next state. Pressed has
    // no duration, so its colour is there at once, and as it sets no scale the 0.9 stays.
    world.StepFrames(5, kDt);
    EXPECT_EQ(anim->CurrentState(), "Pressed");
    EXPECT_EQ(image->Graphic::settings.color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_NEAR(rect->Scale().x, 0.9f, 1e-5f);
    world.StepFrames(2, kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"enter Hover to Pressed 0.1", "done Hover to Pressed", "enter Pressed 0.0",
                                             "done Pressed"}));
}

TEST_F(UiAnimatorStates, DisablingStopsAndEnablingStartsOver) {
    anim->SetDefaultState("Hidden");
    anim->AddTrigger("Pop");
    anim->AddTransition({"", "Shown", "Pop", UiAnimatorTransition::Condition::Trigger});
    anim->Play("Shown");
    world.StepFrames(5, kDt);
    const float a = group->Alpha();
    EXPECT_GT(a, 0.0f);
    // Left pending on purpose, with no step before the disable. If it outlived that, the
    // transition from any state would lead to Shown once the animator runs again.
    anim->SetTrigger("Pop");
    anim->SetEnabled(false);
    EXPECT_EQ(anim->CurrentState(), "");
    EXPECT_FALSE(anim->IsTweening());
    // Someone else shows the screen meanwhile: nothing of the old fade comes back later.
    group->SetVisible(true);
    world.StepFrames(30, kDt);
    EXPECT_EQ(group->Alpha(), 1.0f);
    anim->SetEnabled(true);
    // Enabling enters the default state within the call, so alpha is back at 0 before a step.
    EXPECT_EQ(anim->CurrentState(), "Hidden");
    EXPECT_EQ(group->Alpha(), 0.0f);
    world.StepFrames(3, kDt);
    EXPECT_EQ(anim->CurrentState(), "Hidden");  // the trigger went with the disable
}

TEST_F(UiAnimatorStates, UnknownNamesWarnOnceAndChangeNothing) {
    // Gives the failed calls below a current state that they could wrongly disturb.
    anim->PlayInstant("Shown");
    engine::LogCapture capture;
    EXPECT_FALSE(anim->Play("CanvasFadeIn"));
    EXPECT_FALSE(anim->Play("CanvasFadeIn"));
    anim->SetBool("Missing", true);
    anim->SetTrigger("Missing");
    EXPECT_FALSE(anim->GetBool("Missing"));
    EXPECT_EQ(anim->CurrentState(), "Shown");
    EXPECT_EQ(capture.Count(engine::LogLevel::Warn, "no state 'CanvasFadeIn'"), 1);
    // One warning for the name, although it was both set and read.
    EXPECT_EQ(capture.Count(engine::LogLevel::Warn, "no bool parameter 'Missing'"), 1);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warn, "no trigger 'Missing'"), 1);
}

TEST_F(UiAnimatorStates, ClonedScreenKeepsItsStates) {
    anim->SetDefaultState("Hidden");
    engine::Entity* copy = world.Clone(image->GetEntity(), glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &Root());
    UiAnimator* a = copy->Get<UiAnimator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->CurrentState(), "Hidden");  // entered at its first enable
    EXPECT_TRUE(a->HasState("Shown"));
    a->Play("Shown");
    // 0.5 s, enough for the whole 0.4 s fade.
    world.StepFrames(25, kDt);
    EXPECT_FLOAT_EQ(copy->Get<CanvasGroup>()->Alpha(), 1.0f);
    // Both animators hold the same states, but the copy drives the canvas group on its own entity.
    EXPECT_EQ(group->Alpha(), 0.0f);  // the original is untouched
}

}  // namespace
