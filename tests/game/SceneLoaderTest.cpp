// Scene loading pieces on plain stand-in scenes: the scene loader's back-stack, the loading
// screen and its progress, the camera fade and the fading scene button, the loading scene's
// component, the splash, the main menu's play call without a manager, and clearing a stray
// "SceneIDMap". Every wait is stepped on the exact clock.
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "game/core/CameraFade.h"
#include "game/core/LoadSceneButton.h"
#include "game/core/LoadingSceneLoader.h"
#include "game/core/LoadingScreen.h"
#include "game/core/MainMenuManager.h"
#include "game/core/RemoveSceneIDMap.h"
#include "game/core/SceneLoader.h"
#include "game/core/SplashManager.h"
#include "game/core/Store.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Core::SceneLoader;
using engine::LoadMode;
using engine::LogCapture;
using engine::LogLevel;

// Fixed step for every wait here. The fade tests put 49 steps at 0.98 s, so one step is 0.02 s and
// fifty make a second; frame counts such as 25 or 24 below are chosen from that.
constexpr float kDt = engine::TestWorld::kDefaultDt;

class SceneLoaderTest : public ::testing::Test {
protected:
    // The back-stack, the loading scene's name and the store are static and outlive a world, so
    // they are reset before each test as well as after it. Without that, a test would start with
    // the history of the one before.
    SceneLoaderTest() {
        SceneLoader::ClearLoadedLevels();
        LoadingScreen::loadingSceneName = "Loading";
        Store::Clear();
        // Each plain scene counts its builds in `loads` and leaves one root entity named after it,
        // such as "LevelARRoot". Tests use the count to catch double or missing loads and the root
        // to see whether a scene is still in the world.
        for (const char* name : {"Splash", "MainMenu", "LevelAR", "SelectLevel", "Target"})
            world.GetScenes().Register(name, [this, scene = std::string(name)](engine::World& w) {
                ++loads[scene];
                w.CreateEntity(scene + "Root");
            });
        // The builder runs at each load, not here, so it reads the value `fadeAlpha` has at that
        // moment.
        world.GetScenes().Register("Loading", [this](engine::World& w) { BuildLoadingScene(w); });
    }
    // This body runs while `world` is still alive; the members are destroyed after it.
    ~SceneLoaderTest() override {
        SceneLoader::ClearLoadedLevels();
        LoadingScreen::loadingSceneName = "Loading";
        Store::Clear();
    }

    // A loading scene with a bar, a fill ring and a percentage label (and, with `fadeAlpha` at
    // or above 0, a fade-in group starting at that alpha and cleared by the test).
    void BuildLoadingScene(engine::World& w) {
        ++loads["Loading"];
        engine::Canvas* canvas = engine::UiTree::CreateCanvas(w, "LoadingRoot");
        LoadingScreen* screen = canvas->GetEntity().Add<LoadingScreen>();
        LoadingScreen::Settings& s = screen->settings;
        engine::Entity* c = &canvas->GetEntity();
        s.progressBar = engine::UiTree::Create<engine::Slider>(w, "Bar", c)->RefThis<engine::Slider>();
        s.progressFill = engine::UiTree::Create<engine::Image>(w, "Ring", c)->RefThis<engine::Image>();
        s.progressText = engine::UiTree::Create<engine::Text>(w, "Percent", c)->RefThis<engine::Text>();
        s.sceneNameText = engine::UiTree::Create<engine::Text>(w, "Name", c)->RefThis<engine::Text>();
        // The default of -1 leaves `fadeIn` unset, so in most tests nothing delays the switch to
        // the target. An alpha of 0 would still create the group, already clear.
        if (fadeAlpha >= 0.0f) {
            engine::CanvasGroup* fade = engine::UiTree::Create<engine::CanvasGroup>(w, "Fade", c);
            fade->SetAlpha(fadeAlpha);
            s.fadeIn = fade->RefThis<engine::CanvasGroup>();
        }
    }

    // Loads `scene` directly and steps the frame that builds it.
    void Enter(const char* scene) {
        // Goes to the scene registry directly, past SceneLoader, so entering a starting scene
        // leaves the back-stack empty.
        world.GetScenes().Load(scene);
        world.Step(kDt);
        // A failed ASSERT returns from this helper only; the calling test carries on and fails
        // again at its own checks.
        ASSERT_EQ(world.GetScenes().ActiveScene(), scene);
    }
    const std::string& Active() { return world.GetScenes().ActiveScene(); }
    // Null whenever no loading screen is in the world, which is the case once the target has taken
    // over, so callers check it.
    LoadingScreen* Screen() const { return world.FindComponent<LoadingScreen>(); }

    // An entity in the active scene carrying a LoadSceneButton for `target`.
    LoadSceneButton* MakeButton(const char* target, float fade) {
        // The button has no clickable parts; tests call its methods directly, as a press would.
        LoadSceneButton* b = world.CreateEntity("Button")->Add<LoadSceneButton>();
        b->settings.targetSceneName = target;
        b->settings.fadeDuration = fade;
        return b;
    }

    // Builds per scene name. Reading a missing name with [] inserts a zero, so a scene that was
    // never built compares equal to 0.
    std::map<std::string, int> loads;
    // Set it before the load that should use it; a loading scene already built does not change.
    float fadeAlpha = -1.0f;
    // Declared last so that it is destroyed first: the scene builders registered in it hold `this`
    // and write to `loads`.
    engine::TestWorld world;
};

// ---- The back-stack ----

TEST_F(SceneLoaderTest, LoadingTheMenuFromTheLevelThenLoadPreviousReturnsToTheLevel) {
    Enter("LevelAR");
    ASSERT_TRUE(SceneLoader::Load(world, "MainMenu", LoadMode::Single));
    // Checked before the step: the scene being left is pushed by the call itself, while the switch
    // happens in the next frame.
    EXPECT_EQ(SceneLoader::LoadedLevels(), (std::vector<std::string>{"LevelAR"}));
    world.Step(kDt);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(world.Find("LevelARRoot"), nullptr);

    EXPECT_TRUE(SceneLoader::LoadPrevious(world));
    EXPECT_TRUE(SceneLoader::LoadedLevels().empty()) << "the way back is not itself remembered";
    world.Step(kDt);
    EXPECT_EQ(Active(), "LevelAR");
    // One build from Enter and one from the way back: the level is built anew, not kept and shown
    // again.
    EXPECT_EQ(loads["LevelAR"], 2);
    EXPECT_NE(world.Find("LevelARRoot"), nullptr);
    EXPECT_EQ(world.Find("MainMenuRoot"), nullptr);
}

// Mixes single and additive loads. The pushes are MainMenu, SelectLevel and LevelAR, one for each
// load, and each names the scene that was active when the load was asked for.
TEST_F(SceneLoaderTest, TheStackGrowsByOnePerLoadAndUnwindsInOrder) {
    Enter("MainMenu");
    SceneLoader::Load(world, "SelectLevel");
    world.Step(kDt);
    SceneLoader::Load(world, "LevelAR");
    world.Step(kDt);
    // An additive load remembers the active scene too, and leaves it active.
    SceneLoader::Load(world, "Target", LoadMode::Additive);
    world.Step(kDt);
    EXPECT_EQ(Active(), "LevelAR");
    EXPECT_NE(world.Find("TargetRoot"), nullptr);
    EXPECT_NE(world.Find("LevelARRoot"), nullptr);
    EXPECT_EQ(SceneLoader::LoadedLevels(), (std::vector<std::string>{"MainMenu", "SelectLevel", "LevelAR"}));

    // The first entry taken off is LevelAR, pushed by the additive load while LevelAR was active,
    // so that step reloads LevelAR over itself. Then come SelectLevel and MainMenu.
    for (const char* expected : {"LevelAR", "SelectLevel", "MainMenu"}) {
        ASSERT_TRUE(SceneLoader::LoadPrevious(world)) << expected;
        world.Step(kDt);
        EXPECT_EQ(Active(), expected);
    }
    // Empty: nothing happens.
    const std::map<std::string, int> before = loads;
    EXPECT_FALSE(SceneLoader::LoadPrevious(world));
    world.Step(kDt);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(loads, before);
}

// Tries the same unknown name through three entry points. Each has to refuse before it changes
// anything: no push, no loading scene, no fade.
TEST_F(SceneLoaderTest, AnUnregisteredSceneIsLoggedAndChangesNothing) {
    Enter("MainMenu");
    LogCapture log;
    EXPECT_FALSE(SceneLoader::Load(world, "Nowhere", LoadMode::Single));
    EXPECT_EQ(log.Count(LogLevel::Error, "scene 'Nowhere' is not registered; staying in 'MainMenu'"), 1);
    EXPECT_TRUE(SceneLoader::LoadedLevels().empty());

    EXPECT_FALSE(LoadingScreen::LoadScene(world, "Nowhere"));
    // The prefix in brackets keeps the line SceneLoader logged above out of this count.
    EXPECT_EQ(log.Count(LogLevel::Error, "[LoadingScreen] scene 'Nowhere' is not registered"), 1);

    // A fade of one second is asked for on purpose: if the name were checked only after the fade,
    // a CameraFade would already be on the entity.
    LoadSceneButton* button = MakeButton("Nowhere", 1.0f);
    button->LoadScene();
    EXPECT_EQ(log.Count(LogLevel::Error, "[LoadSceneButton] scene 'Nowhere' is not registered"), 1);
    EXPECT_EQ(button->Get<CameraFade>(), nullptr) << "nothing fades";
    EXPECT_FALSE(button->IsLoading());

    // Ten frames are enough for a whole load through the loading screen in the tests below, so a
    // load started by mistake would show up here.
    world.StepFrames(10);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_NE(world.Find("MainMenuRoot"), nullptr);
    EXPECT_EQ(loads["MainMenu"], 1);
    EXPECT_EQ(loads["Loading"], 0);
}

TEST_F(SceneLoaderTest, RestartReloadsTheActiveSceneAndAsyncLoadsReportProgress) {
    Enter("LevelAR");
    SceneLoader* loader = world.CreateEntity("SceneLoader")->Add<SceneLoader>();
    EXPECT_EQ(loader->settings.sceneToLoadName, "LevelSelect");
    // Reloads whatever scene is active, not the one named in its settings, and pushes nothing.
    loader->RestartCurrentScene();
    world.Step(kDt);
    EXPECT_EQ(loads["LevelAR"], 2);
    EXPECT_TRUE(SceneLoader::LoadedLevels().empty()) << "a restart is not a step back";

    const auto pending = SceneLoader::LoadSceneAsync(world, "Target");
    ASSERT_NE(pending, nullptr);
    float last = pending->Progress();
    // Stops one frame short of the full count, so each of these steps has to raise the progress
    // without finishing; the step after the loop completes the load and switches scenes.
    for (int i = 0; i < engine::Scenes::kAsyncLoadFrames - 1; ++i) {
        world.Step(kDt);
        EXPECT_GT(pending->Progress(), last);
        EXPECT_FALSE(pending->IsDone());
        last = pending->Progress();
    }
    world.Step(kDt);
    // The operation can still be read after the scene it was started from has gone, because the
    // test holds on to it.
    EXPECT_TRUE(pending->IsDone());
    EXPECT_FLOAT_EQ(pending->Progress(), 1.0f);
    EXPECT_EQ(Active(), "Target");

    LogCapture log;
    // An unknown name still gives back an operation, one that is done and failed at once. A caller
    // that waits only for IsDone has to ask Failed too.
    const auto failed = SceneLoader::LoadSceneAsync(world, "Nowhere");
    EXPECT_TRUE(failed->IsDone());
    EXPECT_TRUE(failed->Failed());
    EXPECT_EQ(log.Count(LogLevel::Error, "'Nowhere' is not registered"), 1);
}

// ---- The loading screen ----

TEST_F(SceneLoaderTest, LoadingScreenShowsTheBackgroundLoadUntilTheTargetTakesOver) {
    Enter("MainMenu");
    ASSERT_TRUE(LoadingScreen::LoadScene(world, "Target"));
    EXPECT_EQ(LoadingScreen::PendingScene(world), "Target");
    EXPECT_TRUE(SceneLoader::LoadedLevels().empty()) << "the loading screen is no step of the back-stack";
    // This step only swaps the loading scene in; the background load starts with the screen's own
    // first frame, in the loop below.
    world.Step(kDt);
    ASSERT_EQ(Active(), "Loading");
    EXPECT_EQ(world.Find("MainMenuRoot"), nullptr);

    // Its first frame starts the load; from then on every frame draws more, the last one full.
    std::vector<float> drawn;
    std::vector<std::string> labels;
    // Samples are taken in the render phase because that is what a frame draws. A reading after
    // Step would miss the last frame, at whose end the screen is already gone.
    const int recorder = world.AddSystem(engine::SystemPhase::Render, [&](engine::World& w) {
        if (const LoadingScreen* s = w.FindComponent<LoadingScreen>()) {
            drawn.push_back(s->DisplayedProgress());
            labels.push_back(s->settings.progressText->GetText());
        }
    });
    int frames = 0;
    // The limit of 20 frames ends the loop if the target never takes over; the frame count checked
    // below then fails instead of the test hanging.
    while (Active() == "Loading" && frames < 20) {
        world.Step(kDt);
        ++frames;
        // Null after the last step, when the target has replaced the screen, so the bar, ring and
        // labels are compared on the earlier frames only.
        if (LoadingScreen* s = Screen()) {
            EXPECT_FLOAT_EQ(s->settings.progressBar->Value(), s->DisplayedProgress());
            EXPECT_FLOAT_EQ(s->settings.progressFill->FillAmount(), s->DisplayedProgress());
            EXPECT_EQ(s->TargetScene(), "Target");
            EXPECT_EQ(s->settings.sceneNameText->GetText(), "Target");
            EXPECT_EQ(s->Operation()->SceneName(), "Target");
        }
    }
    // The recorder holds references to this test's local vectors and must not run once they are
    // gone.
    world.RemoveSystem(recorder);
    EXPECT_EQ(Active(), "Target");
    // The background load's frames, one that shows it complete, and one more at whose end the
    // target takes over: the window draws the interface after a frame, so the full bar is on
    // the screen while the target builds.
    EXPECT_EQ(frames, engine::Scenes::kAsyncLoadFrames + 2);
    EXPECT_EQ(LoadingScreen::PendingScene(world), "");
    EXPECT_EQ(world.Find("LoadingRoot"), nullptr);
    EXPECT_EQ(loads["Target"], 1);
    // One sample for each step, the last included: the screen is still there when that frame
    // renders.
    ASSERT_EQ(drawn.size(), static_cast<size_t>(frames));
    EXPECT_EQ(drawn.front(), 0.0f);
    // The last pair is left out because both of its values are 1, so a strict rise would fail
    // there.
    for (size_t i = 1; i + 1 < drawn.size(); ++i) EXPECT_GT(drawn[i], drawn[i - 1]) << i;
    EXPECT_FLOAT_EQ(drawn[drawn.size() - 2], 1.0f) << "a whole frame shows the bar full";
    EXPECT_FLOAT_EQ(drawn.back(), 1.0f);
    EXPECT_EQ(labels.front(), "0%");
    EXPECT_EQ(labels.back(), "100%");
}

// The title a load names is what the screen shows, else the scene's registered title, else the
// scene's own name; and a screen that is still fading in holds the target back until it is
// clear, however long the load has been ready.
TEST_F(SceneLoaderTest, LoadingScreenShowsTheTitleAndHoldsUntilItHasFadedIn) {
    Enter("MainMenu");
    LoadingScreen::SetSceneTitle(world, "SelectLevel", "Select Level");
    struct Case {
        const char* target;
        const char* title;
        const char* shown;
    };
    // The three cases cover the order of choice: a given title, a registered one, then the plain
    // name. The last case loads Target again without a title and must show "Target", not the "Day
    // 3" of the first.
    for (const Case& c : {Case{"Target", "Day 3", "Day 3"}, Case{"SelectLevel", "", "Select Level"},
                          Case{"Target", "", "Target"}}) {
        SCOPED_TRACE(c.shown);
        ASSERT_TRUE(LoadingScreen::LoadScene(world, c.target, c.title));
        EXPECT_EQ(LoadingScreen::PendingTitle(world), c.shown);
        world.Step(kDt);
        // The first step brings in the loading scene, the second runs the screen's first frame,
        // which fills in the title and the label.
        world.Step(kDt);
        ASSERT_NE(Screen(), nullptr);
        EXPECT_EQ(Screen()->Title(), c.shown);
        EXPECT_EQ(Screen()->settings.sceneNameText->GetText(), c.shown);
        ASSERT_TRUE(world.StepUntil([&] { return Active() == c.target; }, 20));
    }

    // Set only now, so the screens in the loop above had no fade to wait for.
    fadeAlpha = 1.0f;
    ASSERT_TRUE(LoadingScreen::LoadScene(world, "Target"));
    // Long enough for the load to be ready, as the full progress below confirms; the alpha of 1 is
    // then all that holds the target back.
    world.StepFrames(2 * engine::Scenes::kAsyncLoadFrames);
    ASSERT_EQ(Active(), "Loading") << "still fading in";
    LoadingScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->DisplayedProgress(), 1.0f);
    // Nearly clear is not enough: at 0.01 the screen still holds for three more frames, and it
    // lets go in the first step at exactly 0.
    screen->settings.fadeIn->SetAlpha(0.01f);
    world.StepFrames(3);
    EXPECT_EQ(Active(), "Loading");
    screen->settings.fadeIn->SetAlpha(0.0f);
    world.Step(kDt);
    EXPECT_EQ(Active(), "Target");
}

// A missing loading scene is not a failure. The call warns, still returns true, and loads the
// target from the current scene.
TEST_F(SceneLoaderTest, WithoutALoadingSceneTheTargetLoadsInTheBackgroundDirectly) {
    Enter("MainMenu");
    LoadingScreen::loadingSceneName = "NoSuchLoadingScene";
    LogCapture log;
    ASSERT_TRUE(LoadingScreen::LoadScene(world, "Target"));
    EXPECT_EQ(log.Count(LogLevel::Warn, "loading scene 'NoSuchLoadingScene' is not registered"), 1);
    // Exactly the background load's own frames: the step into the loading scene and the screen's
    // two extra frames do not occur on this path.
    world.StepFrames(engine::Scenes::kAsyncLoadFrames);
    EXPECT_EQ(Active(), "Target");
    EXPECT_EQ(loads["Loading"], 0);
}

// Entered directly, so no pending scene was stored. The warning must come once over ten frames,
// not once per frame.
TEST_F(SceneLoaderTest, LoadingSceneEnteredWithNothingToLoadSaysSoAndStays) {
    LogCapture log;
    Enter("Loading");
    world.StepFrames(10);
    EXPECT_EQ(log.Count(LogLevel::Warn, "entered with no scene to load"), 1);
    EXPECT_EQ(Active(), "Loading");
}

// ---- Fades and the fading button ----

TEST_F(SceneLoaderTest, LoadSceneButtonWithoutAFadeLoadsAtOnce) {
    Enter("MainMenu");
    // With a duration of 0 the button skips the fade entirely and adds no CameraFade, rather than
    // running one of zero length.
    LoadSceneButton* button = MakeButton("Target", 0.0f);
    button->LoadScene();
    EXPECT_EQ(button->Get<CameraFade>(), nullptr);
    world.Step(kDt);
    EXPECT_EQ(Active(), "Loading");
    world.StepFrames(10);
    EXPECT_EQ(Active(), "Target");
}

TEST_F(SceneLoaderTest, LoadSceneButtonWithAOneSecondFadeLoadsWhenTheViewIsBlack) {
    Enter("MainMenu");
    LoadSceneButton* button = MakeButton("Target", 1.0f);
    EXPECT_EQ(button->settings.fadeColor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // Real time: a frozen game still fades.
    world.GetTime().SetTimeScale(0.0f);
    button->LoadScene();
    CameraFade* fade = button->Get<CameraFade>();
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(fade->Overlay(), nullptr);
    // The overlay hangs under a canvas of its own whose sort order is the fade's constant, so its
    // place in the drawing order does not depend on the scene's other canvases.
    EXPECT_EQ(fade->Overlay()->GetEntity().Root()->Get<engine::Canvas>()->SortOrder(), CameraFade::kSortOrder);
    EXPECT_TRUE(button->IsLoading());
    // Pressed again while it fades: ignored.
    button->LoadScene();
    std::vector<CameraFade*> fades;
    button->GetEntity().GetAll<CameraFade>(fades);
    EXPECT_EQ(fades.size(), 1u);

    // 25 steps of 0.02 s make half of the one-second fade. The tolerance of 0.03 allows for being
    // one step (0.02) off.
    world.StepFrames(25);
    EXPECT_NEAR(fade->Amount(), 0.5f, 0.03f);
    EXPECT_NEAR(fade->Overlay()->Graphic::settings.color.a, 0.5f, 0.03f);
    EXPECT_EQ(glm::vec3(fade->Overlay()->Graphic::settings.color), glm::vec3(0.0f));
    world.StepFrames(24);
    EXPECT_EQ(Active(), "MainMenu") << "0.98 s: still fading";
    EXPECT_TRUE(fade->IsFading());
    // The 50th step reaches 1 s, and the loading scene is active by the end of that same step.
    world.Step(kDt);
    EXPECT_EQ(Active(), "Loading") << "1 s: black, and the loading screen is up";
    world.GetTime().SetTimeScale(1.0f);
    world.StepFrames(10);
    EXPECT_EQ(Active(), "Target");
    // Also shows that the second press did not queue another load behind the first.
    EXPECT_EQ(loads["Target"], 1);
}

TEST_F(SceneLoaderTest, LoadByNameAndChoosingTheLoadingScene) {
    Enter("MainMenu");
    world.GetScenes().Register("OtherLoading", [this](engine::World& w) {
        ++loads["OtherLoading"];
        // This screen has no bar, ring or labels set, so it also checks that LoadingScreen runs
        // with all of its settings empty.
        w.CreateEntity("OtherLoadingRoot")->Add<LoadingScreen>();
    });
    LoadSceneButton* button = MakeButton("Target", 0.0f);
    // Replaces the stored target and starts the load in one call; the "Target" given to MakeButton
    // is never loaded.
    button->LoadSceneByName("SelectLevel");
    EXPECT_EQ(button->settings.targetSceneName, "SelectLevel");
    world.StepFrames(10);
    EXPECT_EQ(Active(), "SelectLevel");
    EXPECT_EQ(loads["Loading"], 1);

    // A new button is needed because the first belonged to the menu scene, which the load
    // replaced.
    button = MakeButton("Target", 0.0f);
    // Does two things: it changes the static loading scene name for all later loads, and it starts
    // loading this button's target at once.
    button->SetLoadingScene("OtherLoading");
    EXPECT_EQ(LoadingScreen::loadingSceneName, "OtherLoading");
    world.Step(kDt);
    EXPECT_EQ(Active(), "OtherLoading");
    world.StepFrames(10);
    EXPECT_EQ(Active(), "Target");
    EXPECT_EQ(loads["Loading"], 1);
}

// Steps through a replaced fade, a finished one and an instant one on the same component, then
// checks that the overlay does not outlive it.
TEST_F(SceneLoaderTest, CameraFadeCallsBackOnceAndGoesWithItsComponent) {
    Enter("MainMenu");
    CameraFade* fade = world.CreateEntity("Fader")->Add<CameraFade>();
    int first = 0;
    int second = 0;
    fade->FadeTo(glm::vec4(1.0f, 0.0f, 0.0f, 0.8f), 0.5f, [&] { ++first; });
    world.StepFrames(10);
    // A new fade replaces the one under way; the first callback never comes.
    fade->FadeTo(glm::vec4(1.0f, 0.0f, 0.0f, 0.8f), 0.5f, [&] { ++second; });
    // The second fade starts from zero: 24 steps are 0.48 s and the next one reaches 0.5 s. The
    // first would have ended 15 steps into this run, so a stray callback from it would already be
    // counted.
    world.StepFrames(24);
    EXPECT_EQ(second, 0);
    world.Step(kDt);
    EXPECT_EQ(second, 1);
    world.StepFrames(30);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(fade->IsFading());
    // Amount is the share of the fade that is done, not the alpha. The overlay's alpha is that
    // share of the color's own: 1 of 0.8 gives 0.8.
    EXPECT_FLOAT_EQ(fade->Amount(), 1.0f);
    EXPECT_FLOAT_EQ(fade->Overlay()->Graphic::settings.color.a, 0.8f);
    EXPECT_EQ(fade->Overlay()->Graphic::settings.color.r, 1.0f);

    // No duration: covered and called back at once.
    int now = 0;
    fade->FadeTo(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f, [&] { ++now; });
    EXPECT_EQ(now, 1);
    EXPECT_FLOAT_EQ(fade->Overlay()->Graphic::settings.color.a, 1.0f);

    engine::Entity* overlay = &fade->Overlay()->GetEntity();
    // A Ref reads as null once its entity is destroyed, which the raw `overlay` pointer could not
    // show.
    engine::Ref<engine::Entity> overlayRoot = overlay->Root()->RefThis();
    // Destroys only the component and leaves its entity, so the overlay has to be removed by the
    // fade itself.
    world.Destroy(fade);
    world.Step(kDt);
    EXPECT_EQ(overlayRoot.Get(), nullptr);
}

// ---- The loading scene's component ----

class LoadingSceneLoaderTest : public SceneLoaderTest {
protected:
    // The loading scene's parts, built as the game builds them, with the loader on an entity
    // that is not last among its siblings.
    Velmora::LoadingSceneLoader* BuildLoader() {
        // The scope spans all of the wiring. Settings are assigned after the loader is added, yet
        // tests expect it to be set up from them as soon as this returns, without a step.
        engine::World::BuildScope build(world);
        engine::Canvas* canvas = engine::UiTree::CreateCanvas(world, "LoadingCanvas");
        engine::Entity* c = &canvas->GetEntity();
        engine::Entity* loaderEntity = &engine::UiTree::CreateRect(world, "Loader", c)->GetEntity();
        engine::Image* fadeImage = engine::UiTree::Create<engine::Image>(world, "FadeImage", loaderEntity);
        fadeGroup = fadeImage->GetEntity().Add<engine::CanvasGroup>();
        engine::Image* background = engine::UiTree::Create<engine::Image>(world, "Background", c);
        backgroundGroup = background->GetEntity().Add<engine::CanvasGroup>();
        engine::Slider* bar = engine::UiTree::Create<engine::Slider>(world, "Bar", c);
        barGroup = bar->GetEntity().Add<engine::CanvasGroup>();
        ring = engine::UiTree::Create<engine::Image>(world, "Ring", c);
        root = &engine::UiTree::CreateRect(world, "RootUI", c)->GetEntity();
        rootGroup = root->Add<engine::CanvasGroup>();
        continueUi = &engine::UiTree::CreateRect(world, "ContinueUI", root)->GetEntity();
        flash = &engine::UiTree::CreateRect(world, "FlashImage", c)->GetEntity();
        skip = &engine::UiTree::CreateRect(world, "SkipKeyText", c)->GetEntity();

        // Sits on the loader's own entity, where the loader picks it up as its Source; no setting
        // points to it.
        source = loaderEntity->Add<engine::AudioSource>();
        Velmora::LoadingSceneLoader* loader = loaderEntity->Add<Velmora::LoadingSceneLoader>();
        loader->settings.BackgroundAudio = engine::AudioClip::FromFloat("Hum", 8000, std::vector<float>(8000, 0.1f));
        loader->settings.FadeImageCanvas = fadeGroup->RefThis<engine::CanvasGroup>();
        loader->settings.BackgroundImage = background->RefThis<engine::Image>();
        loader->settings.LoadBarSlider = bar->RefThis<engine::Slider>();
        loader->settings.FilledImage = ring->RefThis<engine::Image>();
        loader->settings.RootUI = root->RefThis();
        loader->settings.ContinueUI = continueUi->RefThis();
        loader->settings.FlashImage = flash->RefThis();
        loader->settings.SkipKeyText = skip->RefThis();
        return loader;
    }

    // Borrowed pointers into the world, good only while the scene they were built in lives. A
    // second BuildLoader call overwrites them all.
    engine::CanvasGroup* fadeGroup = nullptr;
    engine::CanvasGroup* backgroundGroup = nullptr;
    engine::CanvasGroup* barGroup = nullptr;
    engine::CanvasGroup* rootGroup = nullptr;
    engine::Image* ring = nullptr;
    engine::Entity* root = nullptr;
    engine::Entity* continueUi = nullptr;
    engine::Entity* flash = nullptr;
    engine::Entity* skip = nullptr;
    engine::AudioSource* source = nullptr;
};

TEST_F(LoadingSceneLoaderTest, CreationPreparesTheDisplayAndFadesTheSceneIn) {
    Enter("MainMenu");
    Velmora::LoadingSceneLoader* loader = BuildLoader();
    EXPECT_EQ(Velmora::LoadingSceneLoader::instance(), loader);

    // The settings name only entities and graphics; the loader finds the CanvasGroup on each by
    // itself, which is why BuildLoader adds one to the root, the background and the bar.
    EXPECT_EQ(loader->RootAlpha(), rootGroup);
    EXPECT_FALSE(root->IsActive()) << "the root shows only at the end of a load";
    EXPECT_FALSE(continueUi->IsActive());
    EXPECT_FALSE(flash->IsActive());
    EXPECT_FALSE(skip->IsActive());
    EXPECT_EQ(loader->BackgroundAlpha(), backgroundGroup);
    EXPECT_EQ(loader->LoadingBarAlpha(), barGroup);
    EXPECT_EQ(ring->settings.type, engine::Image::Type::Filled);
    EXPECT_EQ(ring->FillAmount(), 0.0f);
    // Last among its siblings, so its fade image covers them.
    const engine::Transform& canvas = loader->GetEntity().ParentEntity()->GetTransform();
    EXPECT_EQ(&canvas.Child(canvas.ChildCount() - 1)->GetEntity(), &loader->GetEntity());
    EXPECT_EQ(loader->GetEntity().ParentEntity()->Name(), "LoadingCanvas");

    ASSERT_EQ(loader->Source(), source);
    EXPECT_EQ(source->settings.volume, 0.0f);
    EXPECT_TRUE(source->settings.loop);
    EXPECT_EQ(source->ClipName(), "Hum");
    EXPECT_TRUE(source->IsPlaying());

    // Full black at first, then down by FadeOutSpeed (2) per real second, paused or not.
    EXPECT_EQ(fadeGroup->Alpha(), 1.0f);
    world.GetTime().SetTimeScale(0.0f);
    // 13 steps of 0.02 s at 2 per second take off 0.52, leaving 0.48.
    world.StepFrames(13);
    EXPECT_NEAR(fadeGroup->Alpha(), 1.0f - 13 * kDt * 2.0f, 1e-4f);
    // 26 steps would take off 1.04, so the exact 0 below also shows that the alpha stops at zero
    // and does not go under.
    world.StepFrames(13);
    EXPECT_EQ(fadeGroup->Alpha(), 0.0f);
    EXPECT_FALSE(loader->IsRoutineRunning("FadeOutCanvas"));

    // The static instance has to be cleared with its entity, or later callers would reach a
    // destroyed loader.
    world.Destroy(&loader->GetEntity());
    world.Step(kDt);
    EXPECT_EQ(Velmora::LoadingSceneLoader::instance(), nullptr);
}

TEST_F(LoadingSceneLoaderTest, FadeOutCanvasWaitsGameTimeAndCanFollowTheTimeScale) {
    Enter("MainMenu");
    Velmora::LoadingSceneLoader* loader = BuildLoader();
    world.Step(kDt);
    engine::CanvasGroup* group = backgroundGroup;
    group->SetAlpha(1.0f);
    loader->settings.useTimeScale = true;
    // Runs the routine a second time under its own name, on the background's group and with a
    // delay of one second, apart from the "FadeOutCanvas" started at creation.
    loader->StartRoutine(loader->FadeOutCanvas(group->RefThis<engine::CanvasGroup>(), 1.0f), "Background");
    // The delay is game time: a frozen second does not count.
    world.GetTime().SetTimeScale(0.0f);
    world.StepSeconds(2.0f);
    EXPECT_EQ(group->Alpha(), 1.0f);
    world.GetTime().SetTimeScale(1.0f);
    world.StepSeconds(0.9f);
    EXPECT_EQ(group->Alpha(), 1.0f) << "still within the second of delay";
    // About 0.1 s of the delay is left, or 5 steps; the limit of 10 leaves room for rounding.
    ASSERT_TRUE(world.StepUntil([&] { return group->Alpha() < 1.0f; }, 10));
    // On scaled time the fade itself stands still while the game is frozen.
    const float frozenAt = group->Alpha();
    world.GetTime().SetTimeScale(0.0f);
    world.StepFrames(20);
    EXPECT_EQ(group->Alpha(), frozenAt);
    world.GetTime().SetTimeScale(1.0f);
    // Half a second at 2 per second takes off a full 1, enough from whatever alpha the fade was
    // frozen at.
    world.StepSeconds(0.5f);
    EXPECT_EQ(group->Alpha(), 0.0f) << "down by 2 per second";
}

TEST_F(LoadingSceneLoaderTest, LevelAndLevelSelectLoadsGoThroughTheSceneLoader) {
    Enter("MainMenu");
    Velmora::LoadingSceneLoader* loader = BuildLoader();
    world.Step(kDt);
    LogCapture log;
    loader->LoadLevel("LevelAR", "Day 1", "The first night.");
    EXPECT_EQ(log.Count(LogLevel::Info, "LoadLevel:LevelAR, name: Day 1"), 1);
    // Unlike LoadingScreen, this path pushes the scene it leaves, so the player can step back to
    // the menu.
    EXPECT_EQ(SceneLoader::LoadedLevels(), (std::vector<std::string>{"MainMenu"}));
    world.Step(kDt);
    EXPECT_EQ(Active(), "LevelAR");
    EXPECT_EQ(Velmora::LoadingSceneLoader::instance(), nullptr) << "it went with the menu";

    // The first loader was destroyed with the menu, so the level needs one of its own. The push
    // below is therefore LevelAR, on top of MainMenu.
    Velmora::LoadingSceneLoader* again = BuildLoader();
    world.Step(kDt);
    again->LoadSelectLevelScene();
    EXPECT_EQ(log.Count(LogLevel::Info, "LoadSelectLevelScene"), 1);
    world.Step(kDt);
    EXPECT_EQ(Active(), "SelectLevel");
    EXPECT_EQ(SceneLoader::LoadedLevels(), (std::vector<std::string>{"MainMenu", "LevelAR"}));
}

// ---- Splash, menu, scene map ----

TEST_F(SceneLoaderTest, SplashGoesOnToTheMenuAtItsStart) {
    // Registers the name again, so this builder takes the place of the fixture's plain one and the
    // scene gets a SplashManager.
    world.GetScenes().Register("Splash", [this](engine::World& w) {
        ++loads["Splash"];
        w.CreateEntity("SplashRoot")->Add<SplashManager>();
    });
    world.GetScenes().Load("Splash");
    world.Step(kDt);
    EXPECT_EQ(Active(), "Splash");
    // The first step built the splash; in this one the manager starts, asks for the menu and the
    // switch completes, all in a single frame.
    world.Step(kDt);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_TRUE(SceneLoader::LoadedLevels().empty()) << "nothing to go back to";
}

TEST_F(SceneLoaderTest, PlayWithoutAGameManagerOrWithABadModeLoadsNothing) {
    Enter("MainMenu");
    MainMenuManager* menu = world.CreateEntity("Menu")->Add<MainMenuManager>();
    LogCapture log;
    // Mode 0 is valid, so this call gets as far as looking for the manager.
    menu->OnPlayGameClicked(0);
    EXPECT_EQ(log.Count(LogLevel::Error, "[MainMenuManager] no game manager"), 1);
    // 2 and -1 lie just outside either end of the valid range of 0 to 1; each has to log its own
    // error.
    menu->OnPlayGameClicked(2);
    menu->OnPlayGameClicked(-1);
    EXPECT_EQ(log.Count(LogLevel::Error, "is neither Story (0) nor Survival (1)"), 2);
    world.StepFrames(10);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(loads["Loading"], 0);
}

TEST_F(SceneLoaderTest, KillSceneIdMapClearsTheMapOrDoesNothingSilently) {
    Enter("MainMenu");
    {
        // A capture of its own, closed before the second one opens, so the silent case is judged
        // on an empty log.
        LogCapture log;
        EXPECT_FALSE(RemoveSceneIDMap::KillSceneIdMap(world));
        EXPECT_TRUE(log.Lines().empty()) << "nothing written";
    }
    engine::Ref<engine::Entity> map = world.CreateEntity("SceneIDMap")->RefThis();
    LogCapture log;
    EXPECT_TRUE(RemoveSceneIDMap::KillSceneIdMap(world));
    // No step has run since the call, so the entity must already be gone.
    EXPECT_EQ(map.Get(), nullptr) << "destroyed at once, not at the frame's end";
    EXPECT_EQ(log.Count(LogLevel::Info, "Cleared a SceneIDMap instance"), 1);
    // With the map gone a second call finds nothing, returns false and logs nothing more.
    EXPECT_FALSE(RemoveSceneIDMap::KillSceneIdMap(world));
    EXPECT_EQ(log.Count("Cleared a SceneIDMap instance"), 1);
}

}  // namespace
