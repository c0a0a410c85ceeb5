// The game's scenes end to end: splash to menu (with the persistent managers and the input
// map), the menu's parts, the play buttons through the loading screen into the level and home
// again with the back-stack, the level select, the audio settings, and scene names that do
// not exist.
#include "FlowTestSupport.h"
#include "LevelTestSupport.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/DiagnosticLines.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "game/audio/AudioManager.h"
#include "game/content/ScreenBuilders.h"
#include "game/core/ContentDir.h"
#include "game/core/GameDataStore.h"
#include "game/core/GameUIManager.h"
#include "game/core/LoadingSceneLoader.h"
#include "game/core/MainMenuManager.h"
#include "game/damage/DebugHitRay.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerHandler.h"
#include "game/ui/ProfileViewModel.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::LogCapture;
using engine::LogLevel;
using flow_test::kFrame;
using Velmora::GameManager;
using Velmora::GamePlayMode;
using VEZID::LevelManager;

// Walks through the scenes as a player would, by pressing buttons and stepping frames. FlowWorld
// holds the world and the services, boots to the menu and finds buttons by scene and name. A press
// sets the manager's level and mode at once, but the scene changes in a later step, so the tests
// check the manager first, then step, then ask for the active scene. What has to outlast a change
// is compared by pointer, and what belongs to a scene must be gone after it. The last two tests
// stand apart: one swaps the content directory, the other runs the built program and reads its
// log.
class SceneFlowTest : public ::testing::Test {
protected:
    flow_test::FlowWorld f;
    // A shorthand that refers into f, so f has to be declared before it: members are initialised
    // in the order of their declaration.
    engine::TestWorld& world = f.world;
};

TEST_F(SceneFlowTest, SplashMakesThePersistentManagersAndGoesOnToTheMenu) {
    world.GetScenes().Load(SceneNames::Splash);
    world.Step(kFrame);
    GameManager* gm = GameManager::instance();
    ASSERT_NE(gm, nullptr);
    Morvane::AudioManager* audio = Morvane::AudioManager::instance(world);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->settings._mixer, &f.services.Mixer());
    EXPECT_NE(world.Find(SceneNames::Splash), nullptr);

    world.Step(kFrame);
    EXPECT_EQ(f.Active(), SceneNames::MainMenu);
    EXPECT_EQ(world.Find(SceneNames::Splash), nullptr) << "the splash went";
    EXPECT_EQ(GameManager::instance(), gm);
    EXPECT_EQ(Morvane::AudioManager::instance(world), audio) << "both survive the scene change";
    EXPECT_TRUE(Core::SceneLoader::LoadedLevels().empty());
}

TEST_F(SceneFlowTest, MenuHoldsTheTitleThePlayButtonsTheProfileAndTheMusic) {
    ASSERT_NE(f.Boot(), nullptr);
    engine::Entity* menu = world.Find(SceneNames::MainMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->Get<MainMenuManager>(), nullptr);
    const engine::Text* title = engine::UiTree::FindComponent<engine::Text>(*menu, MenuNames::Title);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "DEADYARD");
    for (const char* name : {MenuNames::Story, MenuNames::Survival, MenuNames::Levels, MenuNames::Audio}) {
        const engine::Button* b = f.Button(SceneNames::MainMenu, name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->IsInteractable()) << name;
    }
    EXPECT_EQ(engine::UiTree::FindComponent<engine::Text>(*menu, "Story/Label")->GetText(), "Story");
    EXPECT_EQ(engine::UiTree::FindComponent<engine::Text>(*menu, "Survival/Label")->GetText(), "Survival");

    engine::Entity* settings = engine::UiTree::Find(*menu, MenuNames::AudioSettings);
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->IsActive()) << "closed until the audio button opens it";

    engine::Entity* profile = engine::UiTree::Find(*menu, Screens::kProfile);
    ASSERT_NE(profile, nullptr);
    EXPECT_NE(profile->Get<ProfileViewModel>(), nullptr);

    const engine::AudioSource* music = engine::UiTree::FindComponent<engine::AudioSource>(*menu, "MenuMusic");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->ClipName(), "MusicMenu");
    EXPECT_EQ(music->settings.mixerGroup, "Music");
    EXPECT_TRUE(music->settings.loop);
    EXPECT_TRUE(music->IsPlaying());
}

// Story from the menu: the loading screen shows the level's load, the level comes up, home
// goes back to the menu (remembered on the back-stack), and the way back leads to the level.
TEST_F(SceneFlowTest, PlayGoesThroughTheLoadingScreenIntoTheLevelAndHomeComesBack) {
    GameManager* gm = f.Boot();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Story));
    EXPECT_EQ(gm->CurrentLevel(), 1);
    EXPECT_EQ(GameManager::PlayMode(), GamePlayMode::Story);

    world.Step(kFrame);
    ASSERT_EQ(f.Active(), SceneNames::Loading);
    EXPECT_EQ(world.Find(SceneNames::MainMenu), nullptr);
    ASSERT_NE(Velmora::LoadingSceneLoader::instance(), nullptr);
    const engine::Ref<engine::CanvasGroup> fadeIn = Velmora::LoadingSceneLoader::instance()->settings.FadeImageCanvas;
    ASSERT_NE(fadeIn.Get(), nullptr);
    EXPECT_EQ(fadeIn->Alpha(), 1.0f) << "the loading scene fades in from black";

    // What the window shows after each frame of the loading screen (it draws the interface
    // once the frame is over): the day's name, the progress, and how far the fade has cleared.
    struct Shown {
        std::string title;
        float progress;
        float fade;
    };
    std::vector<Shown> shown;
    int frames = 0;
    while (f.Active() == SceneNames::Loading && frames < 120) {
        world.Step(kFrame);
        ++frames;
        const LoadingScreen* screen = world.FindComponent<LoadingScreen>();
        if (!screen || f.Active() != SceneNames::Loading) continue;
        EXPECT_EQ(screen->TargetScene(), SceneNames::LevelAR);
        const engine::Text* percent = screen->settings.progressText.Get();
        ASSERT_NE(percent, nullptr);
        EXPECT_EQ(percent->GetText(), std::to_string(static_cast<int>(screen->DisplayedProgress() * 100.0f + 0.5f)) + "%");
        shown.push_back({screen->settings.sceneNameText->GetText(), screen->DisplayedProgress(), fadeIn->Alpha()});
    }
    ASSERT_EQ(f.Active(), SceneNames::LevelAR);
    ASSERT_GE(shown.size(), 3u);
    for (size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GE(shown[i].progress, shown[i - 1].progress) << i;
        EXPECT_LE(shown[i].fade, shown[i - 1].fade) << i;
    }
    for (const Shown& s : shown) EXPECT_EQ(s.title, "Day 1") << "the day's name, not the scene's";
    // The level's build is one long frame: the picture left on the screen meanwhile is the last
    // one drawn, and it reads clearly, bar full.
    EXPECT_FLOAT_EQ(shown.back().progress, 1.0f);
    EXPECT_EQ(shown.back().fade, 0.0f) << "the screen had faded in";
    EXPECT_LE(frames, 60) << "a second at most";
    EXPECT_EQ(world.FindComponent<LoadingScreen>(), nullptr) << "the loading scene went";
    EXPECT_TRUE(Core::SceneLoader::LoadedLevels().empty()) << "entering a level is no step back";

    world.Step(kFrame);
    const LevelManager* lm = LevelManager::instance();
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm->CurrentLevel(), 1);
    ASSERT_NE(Velmora::GameUIManager::instance(), nullptr);
    EXPECT_NE(f.Button(Screens::kGameUIManager, "PauseButton"), nullptr);

    // Home, from a frozen game: the menu again, the level remembered.
    Velmora::GameUIManager::instance()->OnPauseButton();
    EXPECT_EQ(world.GetTime().TimeScale(), 0.0f);
    Velmora::GameUIManager::instance()->OnHomeButton();
    EXPECT_EQ(world.GetTime().TimeScale(), 1.0f);
    world.Step(kFrame);
    EXPECT_EQ(f.Active(), SceneNames::MainMenu);
    EXPECT_EQ(Core::SceneLoader::LoadedLevels(), (std::vector<std::string>{SceneNames::LevelAR}));
    EXPECT_EQ(LevelManager::instance(), nullptr);
    EXPECT_EQ(Velmora::GameUIManager::instance(), nullptr);
    EXPECT_EQ(GameManager::instance(), gm);
    EXPECT_NE(f.Button(SceneNames::MainMenu, MenuNames::Story), nullptr);

    // The way back leads straight to the level, without a loading screen.
    ASSERT_TRUE(Core::SceneLoader::LoadPrevious(world));
    world.Step(kFrame);
    EXPECT_EQ(f.Active(), SceneNames::LevelAR);
    EXPECT_TRUE(Core::SceneLoader::LoadedLevels().empty());
    world.Step(kFrame);
    ASSERT_NE(LevelManager::instance(), nullptr);
    EXPECT_EQ(LevelManager::instance()->CurrentLevel(), 1) << "the same level as before";
}

// Only the level scene must have a level manager: the splash, the menu and the loading screen
// have none and say nothing of it (each run named it missing twice); a level scene without one
// is still named.
TEST_F(SceneFlowTest, TheMenusAndTheLoadingScreenLookForNoLevelManager) {
    constexpr const char* kMissing = "LevelManager not exist!!!";
    LogCapture log;
    ASSERT_NE(f.Boot(), nullptr);
    ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Story));
    ASSERT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
    world.Step(kFrame);
    ASSERT_NE(LevelManager::instance(), nullptr);
    Velmora::GameUIManager::instance()->OnHomeButton();
    ASSERT_TRUE(f.StepUntilActive(SceneNames::MainMenu));
    EXPECT_EQ(log.Count(LogLevel::Warn, kMissing), 0);
}

TEST_F(SceneFlowTest, ALevelSceneWithoutALevelManagerIsNamed) {
    LogCapture log;
    ASSERT_NE(f.Boot(), nullptr);
    world.GetScenes().Register(SceneNames::LevelAR, [](engine::World& w) { w.CreateEntity("NoLevelHere"); });
    world.GetScenes().Load(SceneNames::LevelAR);
    world.Step(kFrame);
    ASSERT_EQ(f.Active(), SceneNames::LevelAR);
    EXPECT_EQ(log.Count(LogLevel::Warn, "LevelManager not exist!!!"), 1);
}

TEST_F(SceneFlowTest, SurvivalButtonPlaysSurvivalOneLevelOn) {
    GameManager* gm = f.Boot();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Survival));
    EXPECT_EQ(GameManager::PlayMode(), GamePlayMode::Survival);
    EXPECT_EQ(gm->CurrentLevel(), 1);
    ASSERT_TRUE(f.StepUntilActive(SceneNames::Loading));
    world.Step(kFrame);
    const LoadingScreen* screen = world.FindComponent<LoadingScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->settings.sceneNameText->GetText(), "Survival");
    ASSERT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
    world.Step(kFrame);
    ASSERT_NE(LevelManager::instance(), nullptr);
    EXPECT_EQ(LevelManager::instance()->CurrentLevel(), 1);
}

// The level select's button for day `n`, its label and its state caption.
struct LevelButton {
    engine::Button* button = nullptr;
    std::string label;
    std::string state;
};

LevelButton FindLevelButton(flow_test::FlowWorld& f, int n) {
    LevelButton b;
    const std::string name = std::string(MenuNames::LevelButtonPrefix) + std::to_string(n);
    b.button = f.Button(SceneNames::SelectLevel, name.c_str());
    if (!b.button) return b;
    if (const engine::Text* t = engine::UiTree::FindComponent<engine::Text>(b.button->GetEntity(), "Label"))
        b.label = t->GetText();
    if (const engine::Text* t = engine::UiTree::FindComponent<engine::Text>(b.button->GetEntity(), MenuNames::LevelState))
        b.state = t->GetText();
    return b;
}

// Every level's button lies on the screen (its grid once put every row above it).
void ExpectLevelButtonsOnScreen(flow_test::FlowWorld& f, int count) {
    for (int n = 1; n <= count; ++n) {
        const LevelButton b = FindLevelButton(f, n);
        ASSERT_NE(b.button, nullptr) << "day " << n;
        const engine::Rect2D r = b.button->GetEntity().Get<engine::UiRect>()->Rect();
        EXPECT_GE(r.min.x, 0.0f) << "day " << n;
        EXPECT_GE(r.min.y, 0.0f) << "day " << n;
        EXPECT_LE(r.max.x, 1920.0f) << "day " << n;
        EXPECT_LE(r.max.y, 1080.0f) << "day " << n;
        EXPECT_TRUE(b.button->GetEntity().IsActiveInTree()) << "day " << n;
    }
}

// A saved record with two won days: the level select shows every day, those two won, the day
// after them playable, the rest locked; its buttons play the chosen day, a locked one nothing.
TEST_F(SceneFlowTest, LevelSelectOffersTheUnlockedLevelsAndPlaysTheChosenOne) {
    Velmora::GameDataStore record;
    record.level = 2;
    record.completedLevels = {Velmora::LevelSaveData(1, 50, 40.0f, 5), Velmora::LevelSaveData(2, 80, 60.0f, 8)};
    ASSERT_TRUE(f.services.SaveStore().SaveObject("GameData", record));
    GameManager* gm = f.Boot();
    ASSERT_NE(gm, nullptr);

    // Half a second's fade to black, then the loading screen, then the level select.
    ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Levels));
    world.StepFrames(29, kFrame);
    EXPECT_EQ(f.Active(), SceneNames::MainMenu);
    world.Step(kFrame);
    EXPECT_EQ(f.Active(), SceneNames::Loading);
    ASSERT_TRUE(f.StepUntilActive(SceneNames::SelectLevel));

    ASSERT_NE(world.Find(SceneNames::SelectLevel), nullptr);
    const int days = static_cast<int>(gm->LevelList().size());
    ASSERT_EQ(days, 30);
    ExpectLevelButtonsOnScreen(f, days);
    for (int n = 1; n <= days; ++n) {
        const LevelButton b = FindLevelButton(f, n);
        EXPECT_EQ(b.label, "Day " + std::to_string(n));
        const char* state = n <= 2 ? MenuNames::LevelWon : n == 3 ? MenuNames::LevelNew : MenuNames::LevelLocked;
        EXPECT_EQ(b.state, state) << "day " << n;
        EXPECT_EQ(b.button->IsInteractable(), n <= 3) << "day " << n;
    }
    EXPECT_FALSE(f.Button(SceneNames::SelectLevel, "Level4")->Click()) << "a locked day takes no press";
    world.Step(kFrame);
    EXPECT_EQ(f.Active(), SceneNames::SelectLevel);

    // Back to the menu and in again: the menu is remembered on the way.
    ASSERT_TRUE(f.Press(SceneNames::SelectLevel, MenuNames::Back));
    world.Step(kFrame);
    EXPECT_EQ(f.Active(), SceneNames::MainMenu);
    EXPECT_EQ(Core::SceneLoader::LoadedLevels(), (std::vector<std::string>{SceneNames::SelectLevel}));
    ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Levels));
    ASSERT_TRUE(f.StepUntilActive(SceneNames::SelectLevel));

    ASSERT_TRUE(f.Press(SceneNames::SelectLevel, "Level1"));
    EXPECT_EQ(gm->CurrentLevel(), 1);
    EXPECT_EQ(GameManager::PlayMode(), GamePlayMode::Story);
    world.Step(kFrame);
    EXPECT_EQ(f.Active(), SceneNames::Loading);
    ASSERT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
    world.Step(kFrame);
    ASSERT_NE(LevelManager::instance(), nullptr);
    EXPECT_EQ(LevelManager::instance()->CurrentLevel(), 1) << "the chosen day, not the next one";
}

// Day 1 won in play (every zombie shot as it comes), then home from the end screen: the level
// select shows day 1 won and day 2 new, the rest locked, and day 2 plays behind a loading
// screen that names it.
TEST_F(SceneFlowTest, LevelSelectAfterAWinShowsTheWonDayAndTheNext) {
    GameManager* gm = f.Boot();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Story));
    ASSERT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
    ASSERT_TRUE(world.StepUntil(
        [&] {
            for (VEZID::ZombieHandler* z : level_test::LivingZombies())
                level_test::HeadShot(world, *z, VEZID::PlayerHandler::Current());
            const LevelManager* lm = LevelManager::instance();
            return lm && lm->GetLevelState() == VEZID::LevelState::Win;
        },
        60 * 60 * 5, kFrame));
    ASSERT_TRUE(world.StepUntil(
        [&] {
            const engine::Button* b = f.Button(Screens::kGameUIManager, "ButtonHome");
            return b && b->IsInteractable();
        },
        120, kFrame));
    ASSERT_TRUE(f.Press(Screens::kGameUIManager, "ButtonHome"));
    ASSERT_TRUE(f.StepUntilActive(SceneNames::MainMenu));
    ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Levels));
    ASSERT_TRUE(f.StepUntilActive(SceneNames::SelectLevel));

    ExpectLevelButtonsOnScreen(f, static_cast<int>(gm->LevelList().size()));
    const LevelButton won = FindLevelButton(f, 1), next = FindLevelButton(f, 2), locked = FindLevelButton(f, 3);
    EXPECT_EQ(won.state, MenuNames::LevelWon);
    EXPECT_TRUE(won.button->IsInteractable());
    EXPECT_EQ(next.state, MenuNames::LevelNew);
    EXPECT_TRUE(next.button->IsInteractable());
    EXPECT_EQ(locked.state, MenuNames::LevelLocked);
    EXPECT_FALSE(locked.button->IsInteractable());

    ASSERT_TRUE(f.Press(SceneNames::SelectLevel, "Level2"));
    ASSERT_TRUE(f.StepUntilActive(SceneNames::Loading));
    world.Step(kFrame);
    ASSERT_NE(world.FindComponent<LoadingScreen>(), nullptr);
    EXPECT_EQ(world.FindComponent<LoadingScreen>()->settings.sceneNameText->GetText(), "Day 2");
    ASSERT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
    world.Step(kFrame);
    ASSERT_NE(LevelManager::instance(), nullptr);
    EXPECT_EQ(LevelManager::instance()->CurrentLevel(), 2);
}

// The main menu's figures each stand beside the caption that names them.
TEST_F(SceneFlowTest, TheMenuFiguresHaveCaptions) {
    ASSERT_NE(f.Boot(), nullptr);
    world.Step(kFrame);  // the panel fills its figures at its start
    const engine::Entity* menu = world.Find(SceneNames::MainMenu);
    ASSERT_NE(menu, nullptr);
    const engine::Entity* profile = engine::UiTree::Find(*menu, Screens::kProfile);
    ASSERT_NE(profile, nullptr);
    const struct {
        const char* figure;
        const char* caption;
    } rows[] = {{"Coins", "Coins"},       {"Score", "Score"},
                {"CampaignDay", "Story"}, {"CampaignKilled", "Story kills"},
                {"SurvivalDay", "Survival"}, {"SurvivalKilled", "Survival kills"}};
    for (const auto& row : rows) {
        const engine::Text* figure = engine::UiTree::FindComponent<engine::Text>(*profile, row.figure);
        const engine::Text* caption =
            engine::UiTree::FindComponent<engine::Text>(*profile, std::string(row.figure) + "Caption");
        ASSERT_NE(figure, nullptr) << row.figure;
        ASSERT_NE(caption, nullptr) << row.figure;
        EXPECT_EQ(caption->GetText(), row.caption);
        // On one line, the caption first.
        const engine::Rect2D c = caption->GetEntity().Get<engine::UiRect>()->Rect();
        const engine::Rect2D v = figure->GetEntity().Get<engine::UiRect>()->Rect();
        EXPECT_LE(c.max.x, v.min.x) << row.figure;
        EXPECT_FLOAT_EQ(c.Center().y, v.Center().y) << row.figure;
    }
    EXPECT_EQ(engine::UiTree::FindComponent<engine::Text>(*profile, "Coins")->GetText(), "0");
}

// The audio sliders' fills cover exactly the part of their own track their values fill: never
// beyond it, never over the row beside it.
TEST_F(SceneFlowTest, SliderFillsMatchTheirValues) {
    ASSERT_NE(f.Boot(), nullptr);
    engine::Entity* menu = world.Find(SceneNames::MainMenu);
    ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Audio));
    engine::Entity* settings = engine::UiTree::Find(*menu, MenuNames::AudioSettings);
    ASSERT_NE(settings, nullptr);
    world.Step(kFrame);  // the panel takes the stored volumes as it opens
    const struct {
        const char* name;
        float value;
    } sliders[] = {{"Master", 0.25f}, {"Effects", 0.6f}, {"Music", 0.0f}};
    std::vector<engine::Rect2D> fills;
    for (const auto& s : sliders) {
        engine::Slider* slider = engine::UiTree::FindComponent<engine::Slider>(*settings, s.name);
        ASSERT_NE(slider, nullptr) << s.name;
        ASSERT_NE(slider->FillRect(), nullptr) << s.name;
        slider->SetValue(s.value);
    }
    world.Step(kFrame);
    for (const auto& s : sliders) {
        const engine::Slider* slider = engine::UiTree::FindComponent<engine::Slider>(*settings, s.name);
        const engine::Rect2D track = slider->GetEntity().Get<engine::UiRect>()->Rect();
        const engine::Rect2D fill = slider->FillRect()->Rect();
        EXPECT_NEAR(fill.min.x, track.min.x, 0.01f) << s.name;
        EXPECT_NEAR(fill.max.x, track.min.x + track.Width() * s.value, 0.01f) << s.name;
        EXPECT_NEAR(fill.min.y, track.min.y, 0.01f) << s.name;
        EXPECT_NEAR(fill.max.y, track.max.y, 0.01f) << s.name;
        fills.push_back(track);
    }
    for (size_t a = 0; a < fills.size(); ++a)
        for (size_t b = a + 1; b < fills.size(); ++b)
            EXPECT_TRUE(fills[a].max.y <= fills[b].min.y || fills[b].max.y <= fills[a].min.y) << a << " and " << b;
    // A value moved by the pointer shows at once.
    engine::Slider* master = engine::UiTree::FindComponent<engine::Slider>(*settings, "Master");
    master->SetNormalizedValue(1.0f);
    EXPECT_NEAR(master->FillRect()->Rect().max.x, master->GetEntity().Get<engine::UiRect>()->Rect().max.x, 0.01f);
}

// The loading bar's fill follows the load's progress in the same way.
TEST_F(SceneFlowTest, TheLoadingBarFillFollowsTheProgress) {
    ASSERT_NE(f.Boot(), nullptr);
    ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Story));
    ASSERT_TRUE(f.StepUntilActive(SceneNames::Loading));
    int checked = 0;
    while (f.Active() == SceneNames::Loading && checked < 120) {
        world.Step(kFrame);
        const LoadingScreen* screen = world.FindComponent<LoadingScreen>();
        if (!screen || f.Active() != SceneNames::Loading) continue;
        const engine::Slider* bar = screen->settings.progressBar.Get();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->FillRect(), nullptr);
        const engine::Rect2D track = bar->GetEntity().Get<engine::UiRect>()->Rect();
        const engine::Rect2D fill = bar->FillRect()->Rect();
        EXPECT_NEAR(fill.Width(), track.Width() * screen->DisplayedProgress(), 0.01f);
        EXPECT_NEAR(fill.Height(), track.Height(), 0.01f);
        EXPECT_NEAR(fill.min.x, track.min.x, 0.01f);
        ++checked;
    }
    EXPECT_GT(checked, 3);
}

// The desktop's Quit ends the program (the loop sees the request); a build without it (a phone
// app) has no such button.
TEST(SceneFlowQuitTest, TheDesktopMenuQuitsAndOtherMenusHaveNoQuit) {
    for (const bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "desktop" : "phone");
        SceneOptions options;
        options.quitButton = desktop;
        flow_test::FlowWorld f(options);
        Velmora::GameUIManager::ClearQuitRequest();
        ASSERT_NE(f.Boot(), nullptr);
        engine::Button* quit = f.Button(SceneNames::MainMenu, MenuNames::Quit);
        ASSERT_EQ(quit != nullptr, desktop);
        if (!desktop) continue;
        EXPECT_FALSE(Velmora::GameUIManager::QuitRequested());
        EXPECT_TRUE(quit->Click());
        EXPECT_TRUE(Velmora::GameUIManager::QuitRequested());
        Velmora::GameUIManager::ClearQuitRequest();
    }
}

// The debug hit keys are a developer's: a level has them (and their line on the diagnostics
// overlay) only with the debug switch.
TEST(SceneFlowDebugTest, TheDebugHitKeysComeOnlyWithTheDebugSwitch) {
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "--debug" : "plain");
        SceneOptions options;
        options.debug = debug;
        flow_test::FlowWorld f(options);
        ASSERT_NE(f.Boot(), nullptr);
        ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Story));
        ASSERT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
        f.world.StepFrames(3, kFrame);
        EXPECT_EQ(f.world.FindComponent<VEZID::DebugHitRay>() != nullptr, debug);
        const engine::DiagnosticLines* lines = f.world.FindModule<engine::DiagnosticLines>();
        const bool line = lines && lines->Text().find("debug hit") != std::string::npos;
        EXPECT_EQ(line, debug);
    }
}

TEST_F(SceneFlowTest, AudioSettingsApplyWhileOpenAndAreSavedWhenTheMenuGoes) {
    ASSERT_NE(f.Boot(), nullptr);
    engine::Entity* menu = world.Find(SceneNames::MainMenu);
    engine::Entity* settings = engine::UiTree::Find(*menu, MenuNames::AudioSettings);
    ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Audio));
    EXPECT_TRUE(settings->IsActive());
    world.Step(kFrame);

    engine::Slider* master = engine::UiTree::FindComponent<engine::Slider>(*settings, "Master");
    ASSERT_NE(master, nullptr);
    EXPECT_FLOAT_EQ(master->Value(), 1.0f) << "the stored volume";
    master->SetValue(0.5f);
    float db = 0.0f;
    ASSERT_TRUE(f.services.Mixer().GetFloat("MasterVolume", db));
    EXPECT_NEAR(db, GameManager::LogarithmicDbTransform(0.5f), 1e-3f);
    EXPECT_FLOAT_EQ(f.SavedRecord()["masterVolume"].get<float>(), 1.0f) << "not saved while open";

    ASSERT_TRUE(f.Press(SceneNames::MainMenu, "AudioSettings/Close"));
    EXPECT_FALSE(settings->IsActive());
    ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Story));
    ASSERT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
    EXPECT_FLOAT_EQ(f.SavedRecord()["masterVolume"].get<float>(), 0.5f) << "saved when the menu went";
}

TEST_F(SceneFlowTest, AnUnregisteredSceneNameFromTheMenuIsLoggedAndChangesNothing) {
    ASSERT_NE(f.Boot(), nullptr);
    // A handle to this very object. A menu that was torn down and built again would be found by
    // name just the same, but the handle would then be empty.
    engine::Ref<engine::Entity> menu = world.Find(SceneNames::MainMenu)->RefThis();
    // Starts after the boot, so the count below covers the two calls that follow and nothing
    // logged on the way to the menu.
    LogCapture log;
    EXPECT_FALSE(Core::SceneLoader::Load(world, "LevelZ"));
    EXPECT_FALSE(LoadingScreen::LoadScene(world, "LevelZ"));
    // One message from each of the two ways to load a scene, hence 2; the text also names the
    // scene the game stays in.
    EXPECT_EQ(log.Count(LogLevel::Error, "scene 'LevelZ' is not registered; staying in 'MainMenu'"), 2);
    // Scene changes take effect in later steps, so a load wrongly started by either call would
    // need a few frames to show.
    world.StepFrames(10, kFrame);
    EXPECT_EQ(f.Active(), SceneNames::MainMenu);
    EXPECT_NE(menu.Get(), nullptr) << "the menu was never rebuilt";
    EXPECT_TRUE(Core::SceneLoader::LoadedLevels().empty());
    EXPECT_EQ(world.FindComponent<LoadingScreen>(), nullptr);
    // And the menu still plays.
    EXPECT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Story));
    EXPECT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
}

// The splash reads the input map; a broken one is logged, the built-in controls stand in and
// the game goes on to the menu.
TEST(SceneFlowInputMapTest, SplashLoadsTheInputMapOrKeepsTheBuiltInOne) {
    const std::string shipped = game_test::ReadFile(std::filesystem::path(ContentDir()) / "input" / "InputMap.json");
    // The text is edited by searching, not by parsing, so this pattern must be there; without it
    // the place to insert would mean nothing.
    ASSERT_NE(shipped.find("\"buttons\": ["), std::string::npos);
    // The shipped map with one more button, so the test can tell it from the built-in one.
    const std::string marker = "{\"name\": \"SplashTest\", \"keys\": [\"F\"]},";
    std::string extended = shipped;
    // Goes in right after the opening bracket. The marker ends in a comma, so the shipped buttons
    // follow it and the list stays valid JSON.
    extended.insert(extended.find("\"buttons\": [") + std::string("\"buttons\": [").size(), marker);

    struct Case {
        const char* name;
        std::string text;
        bool loaded;
    };
    for (const Case& c : {Case{"good", extended, true}, Case{"broken", "{\"axes\": [", false}}) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so the input map of the good file cannot be carried over into
        // the broken one.
        flow_test::FlowWorld f;
        game_test::TempDir content;
        std::filesystem::create_directories(content / "input");
        game_test::WriteFile(content / "input" / "InputMap.json", c.text);
        // Only the splash reads from here: the scenes were registered with the shipped content.
        SetContentDir(content.Path().string());
        // Has to be listening before the boot, since the splash reads the map and logs the warning
        // during it.
        LogCapture log;
        // EXPECT and not ASSERT: a failed boot must still reach the reset on the next line, or
        // later tests would go on reading the temporary directory.
        EXPECT_NE(f.Boot(), nullptr);
        ResetContentDir();
        const engine::InputMap& map = f.world.Module<engine::Input>().Map();
        // The extra button exists in the good file alone, so finding it proves that the file was
        // read, and its absence that the built-in map is in use. Fire1 has to be there either way.
        EXPECT_EQ(map.FindButton("SplashTest") != nullptr, c.loaded);
        EXPECT_NE(map.FindButton("Fire1"), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Warn, "the built-in controls stand in"), c.loaded ? 0 : 1);
        EXPECT_EQ(f.Active(), SceneNames::MainMenu);
    }
}

// ---------------------------------------------------------------------------------------------
// The program takes the same way: splash, menu, a press of the play button, loading screen.

TEST(SceneFlowProgramTest, HeadlessRunsGoThroughTheMenuAndTheLoadingScreen) {
    const std::string program = std::string(DEADYARD_BIN_DIR) + "/deadyard";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "the deadyard program is not built";
    struct Case {
        const char* args;
        const char* mode;
        int level;
    };
    // The last case names no level: its data directory is new and holds no progress, so the
    // program must start at day 1.
    for (const Case& c : {Case{"--mode story --level 3", "story", 3}, Case{"--mode survival --level 2", "survival", 2},
                          Case{"--mode story", "story", 1}}) {
        SCOPED_TRACE(c.args);
        // Made inside the loop, so each case has its own save and its own log; a shared log would
        // hold the scenes of the earlier runs too.
        game_test::TempDir dir;
        const std::string command =
            program + " --headless --frames 40 " + c.args + " --data-dir " + dir.Path().string() + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        const int status = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status));
        // Stops here on failure, because a run that ended badly has no JSON worth reading.
        ASSERT_EQ(WEXITSTATUS(status), 0) << out;

        const nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << out;
        EXPECT_EQ(j["mode"], c.mode);
        EXPECT_EQ(j["level"], c.level) << "exactly the level asked for";
        EXPECT_EQ(j["outcome"], "running");
        // Forty frames are enough to get through the menu and the loading screen but not to decide
        // a day, so the count must be exactly the limit.
        EXPECT_EQ(j["frames"], 40);

        // The scenes it went through, in order.
        const std::string log = game_test::ReadFile(dir / "deadyard.log");
        // Carries the place of the last match into the next search, so each scene has to be logged
        // after the one before it. A log with all four names in another order fails.
        size_t at = 0;
        for (const char* scene : {"'Splash'", "'MainMenu'", "'Loading'", "'LevelAR'"}) {
            at = log.find(std::string("Loading scene ") + scene, at);
            ASSERT_NE(at, std::string::npos) << scene << " in\n" << log;
        }
    }
}

}  // namespace
