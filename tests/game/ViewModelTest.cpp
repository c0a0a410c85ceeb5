// The screen base: what it finds at creation, the "GameState" listener from creation to
// destruction (also while disabled), the instant fades without an animation and the clip fades
// with one, which run on real time while the game is frozen.
#include "game/core/ViewModel.h"

#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiAnimator.h"
#include "engine/ui/UiRect.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Core::GameState;
using State = GameState::State;

// Records what it hears; fades are the base's.
class RecordingViewModel : public Core::ViewModel {
public:
    // Keeps the state value and not a reference to the message, because the GameState that Send
    // passes is a local that is gone once Send returns.
    void OnGameStateChanged(const GameState& m) override { heard.push_back(m.Current()); }
    std::vector<State> heard;
};

// Both states are filled from one struct, so the second keeps the 0.5 s duration and linear ease
// of the first and only the name and the end values change. Linear ease makes the alpha partway
// through a clip easy to predict.
void AddClips(engine::UiAnimator& a, const char* in, const char* out) {
    engine::UiAnimatorState s;
    s.name = in;
    s.duration = 0.5f;
    s.ease = engine::UiEase::Linear;
    s.alpha = 1.0f;
    s.interactable = true;
    s.blocksInput = true;
    a.AddState(s);
    s.name = out;
    s.alpha = 0.0f;
    s.interactable = false;
    s.blocksInput = false;
    a.AddState(s);
}

class ViewModelTest : public ::testing::Test {
protected:
    // Plain pointers to things that live in the fixture's world; they dangle once the root is
    // destroyed. The animator stays null for Clips::None.
    struct Screen {
        engine::Entity* root = nullptr;
        engine::Entity* view = nullptr;
        engine::CanvasGroup* group = nullptr;
        engine::UiAnimator* animator = nullptr;
        RecordingViewModel* vm = nullptr;
    };

    // A canvas with a hidden group and a "View" child; clips: none, the canvas-group fade
    // clips, or other states only.
    enum class Clips { None, CanvasGroup, Other };
    // The view model is added last, when the group, the animator and both "View" entities already
    // exist, so its lookups at creation can find them.
    Screen Make(Clips clips) {
        Screen s;
        engine::World::BuildScope build(world);
        s.root = world.CreateEntity("Screen");
        s.root->Add<engine::Canvas>();
        s.group = s.root->Add<engine::CanvasGroup>();
        s.group->SetVisible(false);
        if (clips != Clips::None) {
            s.animator = s.root->Add<engine::UiAnimator>();
            // Both branches add states with the same values. Only the names differ, so the names
            // alone decide whether the view model takes the animator.
            if (clips == Clips::CanvasGroup)
                AddClips(*s.animator, Core::ViewModel::kFadeInClip, Core::ViewModel::kFadeOutClip);
            else
                AddClips(*s.animator, "CanvasFadeIn", "CanvasFadeOut");
        }
        // A grandchild "View" must not be taken for the screen's own.
        engine::Entity* holder = world.CreateEntity("Holder", s.root);
        // The holder is made before the real view, so a search by name that went down into
        // children would meet the wrong "View" first.
        holder->Add<engine::UiRect>();
        world.CreateEntity("View", holder)->Add<engine::UiRect>();
        s.view = world.CreateEntity("View", s.root);
        s.view->Add<engine::UiRect>();
        s.view->Activate(false);
        s.vm = s.root->Add<RecordingViewModel>();
        return s;
    }

    // The message carries a pointer to a local, so it is valid only during the call and a listener
    // must copy what it wants to keep.
    void Send(State old, State current) {
        const GameState m(old, current);
        world.Hub().Send(Core::ViewModel::kGameStateMessage, {}, engine::Value::Ptr(&m));
    }

    engine::TestWorld world;
};

TEST_F(ViewModelTest, FindsItsGroupItsOwnViewAndOnlyTheCanvasGroupClipAnimator) {
    Screen plain = Make(Clips::None);
    EXPECT_EQ(plain.vm->canvasGroup.Get(), plain.group);
    EXPECT_EQ(plain.vm->view.Get(), plain.view);
    EXPECT_FALSE(plain.vm->anim);

    Screen clips = Make(Clips::CanvasGroup);
    EXPECT_EQ(clips.vm->anim.Get(), clips.animator);

    Screen other = Make(Clips::Other);
    EXPECT_FALSE(other.vm->anim) << "an animator without the canvas-group clips is a screen's own";
}

TEST_F(ViewModelTest, HearsGameStateFromCreationToDestructionEvenWhileDisabled) {
    Screen s = Make(Clips::None);
    EXPECT_TRUE(s.vm->Listening());
    Send(State::Intro, State::Normal);
    s.vm->SetEnabled(false);
    Send(State::Normal, State::Paused);
    EXPECT_EQ(s.vm->heard, (std::vector<State>{State::Normal, State::Paused}));

    engine::LogCapture log;
    // The payload is a plain number instead of a GameState pointer. The view model is still
    // disabled here, so the warning also shows that it goes on listening.
    world.Hub().Send(Core::ViewModel::kGameStateMessage, {}, 3);
    EXPECT_EQ(s.vm->heard.size(), 2u) << "a message without a game state is ignored";
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "without a game state"), 1);

    EXPECT_EQ(world.Hub().SubscriberCount(Core::ViewModel::kGameStateMessage), 1);
    world.DestroyNow(s.root);
    EXPECT_EQ(world.Hub().SubscriberCount(Core::ViewModel::kGameStateMessage), 0);
    Send(State::Paused, State::Normal);  // reaches nobody, and nothing breaks
}

TEST_F(ViewModelTest, WithoutAnAnimationTheFadesSwitchEverythingAtOnce) {
    Screen s = Make(Clips::None);
    s.vm->FadeIn();
    EXPECT_EQ(s.group->Alpha(), 1.0f);
    EXPECT_TRUE(s.group->Interactable());
    EXPECT_TRUE(s.group->BlocksInput());
    EXPECT_TRUE(s.view->IsActive());

    s.vm->FadeOut();
    EXPECT_EQ(s.group->Alpha(), 0.0f);
    EXPECT_FALSE(s.group->Interactable());
    EXPECT_FALSE(s.group->BlocksInput());
    EXPECT_FALSE(s.view->IsActive());
}

TEST_F(ViewModelTest, FadeInOnlyFromFullyHiddenAndFadeOutOnlyFromVisible) {
    Screen s = Make(Clips::None);
    s.vm->FadeOut();  // already hidden: nothing to do
    EXPECT_FALSE(s.view->IsActive());
    // Half alpha separates the two conditions: FadeIn needs a fully hidden group and refuses,
    // while FadeOut accepts anything still visible and takes it to 0.
    s.group->SetAlpha(0.5f);
    s.vm->FadeIn();
    EXPECT_EQ(s.group->Alpha(), 0.5f) << "half-faded is not hidden";
    EXPECT_FALSE(s.view->IsActive());
    s.vm->FadeOut();
    EXPECT_EQ(s.group->Alpha(), 0.0f);
}

TEST_F(ViewModelTest, WithTheClipsTheFadesRunOnRealTimeWhileTheGameIsFrozen) {
    Screen s = Make(Clips::CanvasGroup);
    // Switched off first, so that the Enabled check after FadeIn proves the fade turned it on.
    s.animator->SetEnabled(false);
    world.GetTime().SetTimeScale(0.0f);
    s.vm->FadeIn();
    EXPECT_TRUE(s.animator->Enabled()) << "the fade enables its animation";
    EXPECT_TRUE(s.animator->IsInState(Core::ViewModel::kFadeInClip));
    EXPECT_FALSE(s.view->IsActive()) << "the clip moves the group; the view is left alone";
    // With a linear 0.5 s clip, 0.2 s gives an alpha of about 0.4, strictly between the two ends.
    world.StepFrames(10);  // 0.2 s of real time
    EXPECT_GT(s.group->Alpha(), 0.0f);
    EXPECT_LT(s.group->Alpha(), 1.0f);
    // 0.2 s + 0.4 s = 0.6 s, which is past the end of the 0.5 s clip.
    world.StepSeconds(0.4f);
    EXPECT_EQ(s.group->Alpha(), 1.0f);
    EXPECT_TRUE(s.group->Interactable());

    s.vm->FadeOut();
    EXPECT_TRUE(s.animator->IsInState(Core::ViewModel::kFadeOutClip));
    EXPECT_FALSE(s.group->Interactable()) << "the on/off values switch when the clip starts";
    world.StepSeconds(0.6f);
    EXPECT_EQ(s.group->Alpha(), 0.0f);
    EXPECT_EQ(world.GetTime().TimeSinceStart(), 0.0f) << "no game time passed";
}

TEST_F(ViewModelTest, WithoutACanvasGroupTheFadesDoNothing) {
    engine::Entity* e = nullptr;
    RecordingViewModel* vm = nullptr;
    {
        // The scope closes before the checks below, just as Make's scope ends when it returns.
        engine::World::BuildScope build(world);
        e = world.CreateEntity("Bare");
        engine::Entity* view = world.CreateEntity("View", e);
        view->Activate(false);
        vm = e->Add<RecordingViewModel>();
    }
    EXPECT_FALSE(vm->canvasGroup);
    // -1 lies outside the 0 to 1 range, so a missing group cannot be mistaken for a hidden one at
    // 0.
    EXPECT_EQ(vm->Alpha(), -1.0f);
    vm->FadeIn();
    // The view was found and could have been switched on, so it is the missing group that stops
    // the fade.
    EXPECT_FALSE(vm->view->IsActive());
}

}  // namespace
