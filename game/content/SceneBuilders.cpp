// Builders of the game's scenes and the enemy templates. The menus are canvases of engine UI
// whose buttons are bound to the menu components; the level is the yard with its spawn fields
// and spawners, the player character and the screens, against the pooled zombie template.
#include "game/content/SceneBuilders.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTree.h"
#include "game/audio/AudioAssets.h"
#include "game/audio/SettingAudioManager.h"
#include "game/content/ARBuilder.h"
#include "game/content/ArenaBuilder.h"
#include "game/content/DamageFeedbackBuilder.h"
#include "game/content/GameAudio.h"
#include "game/content/GameContent.h"
#include "game/content/LevelVisuals.h"
#include "game/content/PlayerBuilder.h"
#include "game/content/SceneData.h"
#include "game/content/ScreenBuilders.h"
#include "game/content/ZombieTemplate.h"
#include "game/core/ContentDir.h"
#include "game/core/GameManager.h"
#include "game/core/GameServices.h"
#include "game/core/GameUIManager.h"
#include "game/core/LevelList.h"
#include "game/core/LoadSceneButton.h"
#include "game/core/LoadingSceneLoader.h"
#include "game/core/LoadingScreen.h"
#include "game/core/MainMenuManager.h"
#include "game/core/PhysicsLayer.h"
#include "game/core/SceneLoader.h"
#include "game/core/SplashManager.h"
#include "game/damage/DebugHitRay.h"
#include "game/environment/DayAndNightControl.h"
#include "game/level/LevelManager.h"
#include "game/level/LootTemplates.h"
#include "game/level/SpawnManager.h"
#include "game/player/SettingLookManager.h"
#include "game/level/LootTemplates.h"
#include "game/weapons/FirearmFactories.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

// The mixer's exposed volume parameters.
constexpr const char* kMasterVolumeParameter = "MasterVolume";
constexpr const char* kSfxVolumeParameter = "SFXVolume";
constexpr const char* kMusicVolumeParameter = "MusicVolume";

// Sound lists of the audio assets.
constexpr const char* kMenuMusic = "MenuMusic";
// Looked up when the level is built; if the audio assets have no list of this name, the level logs
// a warning and plays without music.
constexpr const char* kLevelMusic = "TensionLoops";

// Sort orders of the menu canvases: the loading screen covers whatever is still drawn.
constexpr int kMenuOrder = 0;
constexpr int kLoadingOrder = 1000;

constexpr glm::vec4 kPanelColor{0.08f, 0.09f, 0.08f, 0.92f};
constexpr glm::vec4 kOpaquePanelColor{0.08f, 0.09f, 0.08f, 1.0f};
// Slider and progress fills: brighter than the buttons, so the part filled reads at a glance.
constexpr glm::vec4 kFillColor{0.70f, 0.16f, 0.10f, 1.0f};
constexpr glm::vec4 kButtonColor{0.30f, 0.07f, 0.05f, 1.0f};
constexpr glm::vec4 kTextColor{0.92f, 0.90f, 0.84f, 1.0f};
constexpr glm::vec2 kButtonSize{420.0f, 110.0f};
// The level select's marks: a locked day is greyed out, a won one says so in gold.
constexpr glm::vec4 kLockedColor{0.14f, 0.14f, 0.14f, 1.0f};
constexpr glm::vec4 kLockedTextColor{0.50f, 0.50f, 0.48f, 1.0f};
constexpr glm::vec4 kWonColor{1.0f, 0.80f, 0.30f, 1.0f};

// ---- Small UI pieces ----

engine::Entity* MakeCanvas(engine::World& world, const char* name, int sortOrder) {
    // Sizes and positions in this file are laid out for a 1920 by 1080 canvas. The entity is
    // returned rather than the canvas component, because callers use it as a parent and add their
    // own components to it.
    return &engine::UiTree::CreateCanvas(world, name, glm::vec2(1920.0f, 1080.0f), sortOrder)->GetEntity();
}

engine::Image* MakeImage(engine::World& world, engine::Entity* parent, const char* name, const glm::vec4& color) {
    engine::Image* image = engine::UiTree::Create<engine::Image>(world, name, parent);
    image->Graphic::settings.color = color;
    return image;
}

engine::Text* MakeText(engine::World& world, engine::Entity* parent, const char* name, const std::string& text,
                       int fontSize, glm::vec2 anchor, glm::vec2 size) {
    engine::Text* label = engine::UiTree::Create<engine::Text>(world, name, parent);
    label->GetEntity().Get<engine::UiRect>()->Pin(anchor, size);
    label->SetText(text);
    label->settings.fontSize = fontSize;
    label->settings.alignment = engine::Text::Alignment::MiddleCenter;
    label->Graphic::settings.color = kTextColor;
    label->Graphic::settings.pointerTarget = false;
    return label;
}

// A button with a background and a centred label "Label"; `onClick` runs on every press.
engine::Button* MakeButton(engine::World& world, engine::Entity* parent, const char* name, const std::string& label,
                           glm::vec2 anchor, glm::vec2 position, std::function<void()> onClick) {
    engine::Image* background = MakeImage(world, parent, name, kButtonColor);
    engine::Entity& e = background->GetEntity();
    e.Get<engine::UiRect>()->Pin(anchor, kButtonSize, position);
    engine::Button* button = e.Add<engine::Button>();
    MakeText(world, &e, "Label", label, 40, glm::vec2(0.5f), kButtonSize)
        ->GetEntity()
        .Get<engine::UiRect>()
        ->Stretch();
    // The button owns its event, so the binding lives exactly as long as the button.
    if (onClick) button->onClick.Subscribe(std::move(onClick)).Release();
    return button;
}

engine::Slider* MakeSlider(engine::World& world, engine::Entity* parent, const char* name, const char* label,
                           glm::vec2 position) {
    engine::Image* track = MakeImage(world, parent, name, glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
    engine::Entity& e = track->GetEntity();
    e.Get<engine::UiRect>()->Pin(glm::vec2(0.5f), glm::vec2(600.0f, 40.0f), position);
    engine::Slider* slider = e.Add<engine::Slider>();
    engine::Image* fill = MakeImage(world, &e, "Fill", kFillColor);
    fill->Graphic::settings.pointerTarget = false;
    slider->SetFillRect(fill->GetEntity().Get<engine::UiRect>());
    MakeText(world, &e, "Label", label, 32, glm::vec2(0.0f, 0.5f), glm::vec2(260.0f, 40.0f))
        ->GetEntity()
        .Get<engine::UiRect>()
        ->SetAnchoredPosition(glm::vec2(-160.0f, 0.0f));
    return slider;
}

// ---- Splash ----

void BuildSplash(engine::World& world, const SceneData& data) {
    // The controls' names; a bad map is logged by the loader and the built-in one stands in.
    const std::string inputMap = ContentDir() + "/input/InputMap.json";
    if (!world.Module<engine::Input>().LoadMap(inputMap).Ok())
        engine::Log::Warn("[Splash] the input map {} could not be used; the built-in controls stand in", inputMap);

    engine::Entity* e = world.CreateEntity("GameManager");
    Velmora::GameManager* gm = e->Add<Velmora::GameManager>();
    gm->settings.m_IsAR = data.options.arSim;  // plain 3D unless the run asked for the simulated AR room
    gm->settings.gameMixer = GameServices::Current().audioMixer;
    if (!gm->settings.gameMixer) engine::Log::Info("[Splash] no audio mixer: volumes are not applied");
    gm->settings.masterVolumeParameter = kMasterVolumeParameter;
    gm->settings.sfxVolumeParameter = kSfxVolumeParameter;
    gm->settings.musicVolumeParameter = kMusicVolumeParameter;
    gm->settings._gameConfig = data.content->config;
    gm->settings._levelList = data.content->levels;

    // Persistent like the game manager: every later scene plays through it.
    AddAudioManager(world, GameServices::Current().audioMixer);

    engine::Entity* canvas = MakeCanvas(world, SceneNames::Splash, kMenuOrder);
    MakeImage(world, canvas, "Background", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f))
        ->GetEntity()
        .Get<engine::UiRect>()
        ->Stretch();
    MakeText(world, canvas, MenuNames::Title, "DEADYARD", 120, glm::vec2(0.5f), glm::vec2(1200.0f, 200.0f));
    canvas->Add<SplashManager>();
}

// ---- Main menu ----

// The look speed slider (with its factor beside it) and the inverted-look toggle under the
// volumes, on the same panel.
void BuildLookSettings(engine::World& world, engine::Entity* panel) {
    SettingLookManager* look = panel->Add<SettingLookManager>();
    engine::Slider* speed = MakeSlider(world, panel, MenuNames::LookSpeed, "Look speed", glm::vec2(100.0f, -70.0f));
    look->settings.sensitivitySlider = speed->RefThis<engine::Slider>();
    look->settings.sensitivityLabel =
        MakeText(world, &speed->GetEntity(), "Value", "", 32, glm::vec2(1.0f, 0.5f), glm::vec2(120.0f, 40.0f))
            ->RefThis<engine::Text>();
    look->settings.sensitivityLabel->GetEntity().Get<engine::UiRect>()->SetAnchoredPosition(glm::vec2(75.0f, 0.0f));

    engine::Image* box = MakeImage(world, panel, MenuNames::InvertLook, glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
    box->GetEntity().Get<engine::UiRect>()->Pin(glm::vec2(0.5f), glm::vec2(48.0f), glm::vec2(-176.0f, -160.0f));
    engine::Toggle* invert = box->GetEntity().Add<engine::Toggle>();
    // The sliders' fill colour, so "on" reads as clearly as a full slider.
    engine::Image* mark = MakeImage(world, &box->GetEntity(), "Checkmark", kFillColor);
    mark->GetEntity().Get<engine::UiRect>()->Pin(glm::vec2(0.5f), glm::vec2(32.0f));
    mark->Graphic::settings.pointerTarget = false;
    invert->settings.graphic = mark->RefThis<engine::Graphic>();
    MakeText(world, &box->GetEntity(), "Label", "Invert look", 32, glm::vec2(0.0f, 0.5f), glm::vec2(260.0f, 40.0f))
        ->GetEntity()
        .Get<engine::UiRect>()
        ->SetAnchoredPosition(glm::vec2(-160.0f, 0.0f));
    look->settings.invertToggle = invert->RefThis<engine::Toggle>();
}

// The volume sliders and the look settings on a panel that the menu's settings button opens;
// the settings are saved when the panel closes or goes with the menu. Returns the panel (closed).
engine::Entity* BuildAudioSettings(engine::World& world, engine::Entity* canvas) {
    // Opaque: the menu's buttons behind it must not show through.
    engine::Image* panel = MakeImage(world, canvas, MenuNames::AudioSettings, kOpaquePanelColor);
    engine::Entity* e = &panel->GetEntity();
    e->Get<engine::UiRect>()->Pin(glm::vec2(0.5f), glm::vec2(1100.0f, 800.0f));
    MakeText(world, e, MenuNames::Title, "Settings", 56, glm::vec2(0.5f, 1.0f), glm::vec2(600.0f, 100.0f))
        ->GetEntity()
        .Get<engine::UiRect>()
        ->SetAnchoredPosition(glm::vec2(0.0f, -70.0f));
    SettingAudioManager* settings = e->Add<SettingAudioManager>();
    SettingAudioManager::Settings& sliders = settings->settings;
    sliders.masterSlider =
        MakeSlider(world, e, "Master", "Master", glm::vec2(100.0f, 200.0f))->RefThis<engine::Slider>();
    sliders.sfxSlider = MakeSlider(world, e, "Effects", "Effects", glm::vec2(100.0f, 110.0f))->RefThis<engine::Slider>();
    sliders.musicSlider = MakeSlider(world, e, "Music", "Music", glm::vec2(100.0f, 20.0f))->RefThis<engine::Slider>();
    BuildLookSettings(world, e);
    engine::Ref<engine::Entity> panelRef = e->RefThis();
    MakeButton(world, e, MenuNames::Close, "Close", glm::vec2(0.5f, 0.0f), glm::vec2(0.0f, 90.0f), [panelRef] {
        if (engine::Entity* p = panelRef.Get()) p->Activate(false);
    });
    e->Activate(false);
    return e;
}

void AddMenuMusic(engine::World& world, const SceneData& data, engine::Entity* parent) {
    const Morvane::AudioAssets::SoundListPtr list = data.audio ? data.audio->FindSoundList(kMenuMusic) : nullptr;
    if (!list || list->Count() == 0) {
        engine::Log::Warn("[MainMenu] no \"{}\" sound list: the menu plays without music", kMenuMusic);
        return;
    }
    engine::AudioSource* music = world.CreateEntity("MenuMusic", parent)->Add<engine::AudioSource>();
    music->settings.mixerGroup = "Music";
    music->settings.spatialBlend = 0.0f;
    music->settings.loop = true;
    music->settings.priority = 0;  // never loses its voice to effects
    music->settings.playOnEnable = true;
    music->SetClip((*list)[0]);
}

void BuildMainMenu(engine::World& world, const SceneData& data) {
    engine::Entity* canvas = MakeCanvas(world, SceneNames::MainMenu, kMenuOrder);
    MakeImage(world, canvas, "Background", glm::vec4(0.04f, 0.05f, 0.04f, 1.0f))
        ->GetEntity()
        .Get<engine::UiRect>()
        ->Stretch();
    MakeText(world, canvas, MenuNames::Title, "DEADYARD", 120, glm::vec2(0.5f, 1.0f), glm::vec2(1200.0f, 200.0f))
        ->GetEntity()
        .Get<engine::UiRect>()
        ->SetAnchoredPosition(glm::vec2(0.0f, -160.0f));

    MainMenuManager* menu = canvas->Add<MainMenuManager>();
    engine::Ref<MainMenuManager> menuRef = menu->RefThis<MainMenuManager>();
    auto play = [menuRef](int mode) {
        return [menuRef, mode] {
            if (MainMenuManager* m = menuRef.Get()) m->OnPlayGameClicked(mode);
        };
    };
    const glm::vec2 centre(0.5f);
    MakeButton(world, canvas, MenuNames::Story, "Story", centre, glm::vec2(0.0f, 120.0f),
               play(static_cast<int>(Velmora::GamePlayMode::Story)));
    MakeButton(world, canvas, MenuNames::Survival, "Survival", centre, glm::vec2(0.0f, -10.0f),
               play(static_cast<int>(Velmora::GamePlayMode::Survival)));

    engine::Button* levels = MakeButton(world, canvas, MenuNames::Levels, "Select Level", centre,
                                        glm::vec2(0.0f, -140.0f), nullptr);
    LoadSceneButton* toLevels = levels->GetEntity().Add<LoadSceneButton>();
    toLevels->settings.targetSceneName = SceneNames::SelectLevel;
    toLevels->settings.fadeDuration = 0.5f;
    engine::Ref<LoadSceneButton> toLevelsRef = toLevels->RefThis<LoadSceneButton>();
    levels->onClick
        .Subscribe([toLevelsRef] {
            if (LoadSceneButton* b = toLevelsRef.Get()) b->LoadScene();
        })
        .Release();

    engine::Button* audio =
        MakeButton(world, canvas, MenuNames::Audio, "Settings", centre, glm::vec2(0.0f, -270.0f), nullptr);
    if (data.options.quitButton)
        MakeButton(world, canvas, MenuNames::Quit, "Quit", centre, glm::vec2(0.0f, -400.0f),
                   [] { Velmora::GameUIManager::ExitGame(); });
    engine::Button* shopButton =
        MakeButton(world, canvas, MenuNames::Shop, "Shop", centre, glm::vec2(470.0f, -140.0f), nullptr);
    Screens::BuildProfilePanel(world, canvas);
    // Built after the buttons, so they draw over them while they are open.
    const engine::Ref<engine::Entity> shopRef = Screens::BuildMenuShop(world, canvas)->RefThis();
    shopButton->onClick
        .Subscribe([shopRef] {
            if (engine::Entity* s = shopRef.Get()) Screens::OpenMenuShop(*s);
        })
        .Release();
    engine::Ref<engine::Entity> settingsRef = BuildAudioSettings(world, canvas)->RefThis();
    audio->onClick
        .Subscribe([settingsRef] {
            if (engine::Entity* s = settingsRef.Get()) s->Activate(true);
        })
        .Release();

    AddMenuMusic(world, data, canvas);
}

// ---- Level select ----

// Every level of the list in a grid, in order: the ones a player may play (unlocked in the
// list, already won, or the day after the last one won) play that Story level behind the
// loading screen; the others are marked locked and take no press.
void BuildSelectLevel(engine::World& world, const SceneData& data) {
    engine::Entity* canvas = MakeCanvas(world, SceneNames::SelectLevel, kMenuOrder);
    MakeImage(world, canvas, "Background", glm::vec4(0.04f, 0.05f, 0.04f, 1.0f))
        ->GetEntity()
        .Get<engine::UiRect>()
        ->Stretch();
    MakeText(world, canvas, MenuNames::Title, "Select Level", 90, glm::vec2(0.5f, 1.0f), glm::vec2(1200.0f, 160.0f))
        ->GetEntity()
        .Get<engine::UiRect>()
        ->SetAnchoredPosition(glm::vec2(0.0f, -110.0f));
    // Between the title and the back button.
    const glm::vec2 insetMin(100.0f, 200.0f), insetMax(100.0f, 200.0f);
    const glm::vec2 gridSize = glm::vec2(1920.0f, 1080.0f) - insetMin - insetMax;
    engine::Entity* grid = &engine::UiTree::CreateRect(world, "Grid", canvas)->GetEntity();
    grid->Get<engine::UiRect>()->Stretch(insetMin, insetMax);

    const Velmora::GameManager* gm = Velmora::GameManager::instance();
    if (!gm) engine::Log::Warn("[SelectLevel] no game manager: no level can be chosen");
    const int count = data.levels->Count();
    constexpr int kColumns = 6;
    const int rows = std::max(1, (count + kColumns - 1) / kColumns);
    const glm::vec2 cell(gridSize.x / kColumns, gridSize.y / static_cast<float>(rows));
    const glm::vec2 buttonSize(std::min(cell.x - 30.0f, 260.0f), std::min(cell.y - 24.0f, 100.0f));
    for (int i = 0; i < count; ++i) {
        const int number = i + 1;
        const bool listed = gm && static_cast<size_t>(i) < gm->LevelList().size() &&
                            gm->LevelList()[static_cast<size_t>(i)].UnLocked == 1;
        const bool won = gm && number <= gm->CompletedLevel();
        const bool playable = gm && (listed || number <= gm->CompletedLevel() + 1);
        const Velmora::LevelItem* item = (*data.levels)[i];
        const int column = i % kColumns, row = i / kColumns;
        const glm::vec2 anchor((static_cast<float>(column) + 0.5f) / kColumns,
                               1.0f - (static_cast<float>(row) + 0.5f) / static_cast<float>(rows));
        const std::string name = std::string(MenuNames::LevelButtonPrefix) + std::to_string(number);
        engine::Button* button = MakeButton(world, grid, name.c_str(), item->name, anchor, glm::vec2(0.0f), [number] {
            if (Velmora::GameManager* g = Velmora::GameManager::instance())
                g->PlayGame(Velmora::GamePlayMode::Story, number);
        });
        engine::Entity& e = button->GetEntity();
        e.Get<engine::UiRect>()->SetSizeDelta(buttonSize);
        // The day's name in the upper part, what it is to the player below it.
        engine::Text* label = engine::UiTree::FindComponent<engine::Text>(e, "Label");
        label->settings.fontSize = 36;
        label->GetEntity().Get<engine::UiRect>()->Stretch(glm::vec2(0.0f, buttonSize.y * 0.35f), glm::vec2(0.0f));
        const char* state = won ? MenuNames::LevelWon : playable ? MenuNames::LevelNew : MenuNames::LevelLocked;
        engine::Text* caption =
            MakeText(world, &e, MenuNames::LevelState, state, 24, glm::vec2(0.5f, 0.0f), glm::vec2(buttonSize.x, 36.0f));
        caption->GetEntity().Get<engine::UiRect>()->SetAnchoredPosition(glm::vec2(0.0f, 24.0f));
        if (!playable) {
            button->SetInteractable(false);
            e.Get<engine::Image>()->Graphic::settings.color = kLockedColor;
            label->Graphic::settings.color = kLockedTextColor;
            caption->Graphic::settings.color = kLockedTextColor;
        } else if (won) {
            caption->Graphic::settings.color = kWonColor;
        }
    }

    engine::World* w = &world;
    MakeButton(world, canvas, MenuNames::Back, "Back", glm::vec2(0.5f, 0.0f), glm::vec2(0.0f, 110.0f),
               [w] { Core::SceneLoader::Load(*w, SceneNames::MainMenu); });
}

// ---- Loading screen ----

// The loading screen's canvas: background, the target's name, the progress bar, a filled
// progress ring and its percentage, the end-of-load parts the loading display keeps hidden, and
// the fade image the scene fades in from.
void BuildLoading(engine::World& world) {
    engine::Entity* canvas = MakeCanvas(world, SceneNames::Loading, kLoadingOrder);
    engine::Image* background = MakeImage(world, canvas, "Background", glm::vec4(0.02f, 0.02f, 0.02f, 1.0f));
    background->GetEntity().Get<engine::UiRect>()->Stretch();
    background->GetEntity().Add<engine::CanvasGroup>();

    engine::Text* sceneName =
        MakeText(world, canvas, "SceneName", "", 72, glm::vec2(0.5f, 0.6f), glm::vec2(1200.0f, 140.0f));

    engine::Image* track = MakeImage(world, canvas, "LoadBar", glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
    track->GetEntity().Get<engine::UiRect>()->Pin(glm::vec2(0.5f, 0.3f), glm::vec2(1200.0f, 36.0f));
    track->GetEntity().Add<engine::CanvasGroup>();
    engine::Slider* bar = track->GetEntity().Add<engine::Slider>();
    bar->SetInteractable(false);
    engine::Image* fill = MakeImage(world, &track->GetEntity(), "Fill", kFillColor);
    bar->SetFillRect(fill->GetEntity().Get<engine::UiRect>());

    // A small pie beside the percentage.
    engine::Image* ring = MakeImage(world, canvas, "FilledImage", kFillColor);
    ring->GetEntity().Get<engine::UiRect>()->Pin(glm::vec2(0.5f, 0.22f), glm::vec2(44.0f, 44.0f), glm::vec2(-110.0f, 0.0f));
    ring->settings.fillMethod = engine::Image::FillMethod::Radial360;
    engine::Text* progress =
        MakeText(world, canvas, "Progress", "0%", 40, glm::vec2(0.5f, 0.22f), glm::vec2(400.0f, 80.0f));

    // The loader sits before the parts drawn after it; it moves itself last, so the fade image
    // it carries covers everything while the scene fades in.
    engine::Entity* loaderEntity = &engine::UiTree::CreateRect(world, "LoadingSceneLoader", canvas)->GetEntity();
    loaderEntity->Get<engine::UiRect>()->Stretch();
    engine::Image* fadeImage = MakeImage(world, loaderEntity, "FadeImage", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    fadeImage->GetEntity().Get<engine::UiRect>()->Stretch();
    fadeImage->Graphic::settings.pointerTarget = false;
    engine::CanvasGroup* fadeGroup = fadeImage->GetEntity().Add<engine::CanvasGroup>();
    fadeGroup->SetBlocksInput(false);

    engine::Entity* root = &engine::UiTree::CreateRect(world, "RootUI", canvas)->GetEntity();
    root->Get<engine::UiRect>()->Stretch();
    root->Add<engine::CanvasGroup>();
    engine::Entity* continueUi =
        &MakeText(world, root, "ContinueUI", "Tap to continue", 40, glm::vec2(0.5f, 0.12f), glm::vec2(800.0f, 80.0f))
             ->GetEntity();
    engine::Entity* flash = &MakeImage(world, root, "FlashImage", glm::vec4(1.0f))->GetEntity();
    flash->Get<engine::UiRect>()->Stretch();
    engine::Entity* skip =
        &MakeText(world, root, "SkipKeyText", "Press any key", 32, glm::vec2(0.5f, 0.06f), glm::vec2(800.0f, 60.0f))
             ->GetEntity();

    LoadingScreen* screen = canvas->Add<LoadingScreen>();
    screen->settings.progressBar = bar->RefThis<engine::Slider>();
    screen->settings.progressFill = ring->RefThis<engine::Image>();
    screen->settings.progressText = progress->RefThis<engine::Text>();
    screen->settings.sceneNameText = sceneName->RefThis<engine::Text>();
    // The level takes over once the fade-in is done, so the title and the bar were readable.
    screen->settings.fadeIn = fadeGroup->RefThis<engine::CanvasGroup>();

    loaderEntity->Add<engine::AudioSource>()->settings.mixerGroup = "Music";
    Velmora::LoadingSceneLoader* loader = loaderEntity->Add<Velmora::LoadingSceneLoader>();
    loader->settings.SceneNameText = sceneName->RefThis<engine::Text>();
    loader->settings.ProgressText = progress->RefThis<engine::Text>();
    loader->settings.BackgroundImage = background->RefThis<engine::Image>();
    loader->settings.FilledImage = ring->RefThis<engine::Image>();
    loader->settings.LoadBarSlider = bar->RefThis<engine::Slider>();
    loader->settings.RootUI = root->RefThis();
    loader->settings.ContinueUI = continueUi->RefThis();
    loader->settings.FlashImage = flash->RefThis();
    loader->settings.SkipKeyText = skip->RefThis();
    loader->settings.FadeImageCanvas = fadeGroup->RefThis<engine::CanvasGroup>();
    // A quarter of a second from black: every entry into a level waits for it.
    loader->settings.FadeOutSpeed = 4.0f;
}

// ---- Level ----

// The first key bound to "Reload", or "R" (the on-screen button's letter) without one.
std::string ReloadKeyName(const engine::World& world) {
    const engine::Input* input = world.FindModule<engine::Input>();
    const engine::InputButton* reload = input ? input->Map().FindButton("Reload") : nullptr;
    if (!reload || reload->keys.empty()) return "R";
    return std::string(engine::KeyName(reload->keys.front()));
}

void BuildLevel(engine::World& world, const SceneData& data) {
    const Arena arena = ArenaBuilder::Build(world);

    engine::Entity* level = world.CreateEntity("LevelManager");
    VEZID::LevelManager* lm = level->Add<VEZID::LevelManager>();
    DayAndNightControl* clock = level->Add<DayAndNightControl>();
    // With the developer's switch, H deals a hit along the crosshair ray (Shift+H a hard one)
    // and F3 shows what it hit.
    if (data.options.debug) level->Add<VEZID::DebugHitRay>();
    VEZID::SpawnManager* spawner = level->Add<VEZID::SpawnManager>();
    lm->settings.LevelName = "LevelAR";
    lm->settings.spawnerName = "Spawner";
    lm->settings.spawnManager = spawner;
    clock->settings.levelManager = lm;
    clock->settings._startDay = data.options.startAtMorning;
    spawner->settings.spawnFields = arena.spawnFields;
    spawner->settings.spawnerContainer = world.CreateEntity("Spawners", level);

    BuildLevelVisuals(world, arena, clock);
    Screens::LevelScreensOptions screens;
    // The prompt names the key the input map reloads with (the on-screen button says "R" too).
    screens.reloadKey = ReloadKeyName(world);
    Screens::BuildLevelScreens(world, screens);
    Screens::BuildCompassDirections(world);

    BuildPlayer(world, arena, data);
    BuildARSession(world, arena, data);

    const Morvane::AudioAssets::SoundListPtr loops = data.audio ? data.audio->FindSoundList(kLevelMusic) : nullptr;
    if (loops)
        AddMusicPlayer(world, *loops, level);
    else
        engine::Log::Warn("[LevelAR] no \"{}\" sound list: the level plays without music", kLevelMusic);
}

}  // namespace

void RegisterTemplates(engine::World& world, const GameConfig& config,
                       std::shared_ptr<const VEZID::ZombieContent> zombie) {
    engine::Templates& templates = world.GetTemplates();
    Screens::RegisterScreenTemplates(world);
    RegisterLootTemplates(world, config);
    RegisterImpactTemplates(world);
    RegisterDamageTemplates(world);

    // The spawners draw the zombie collection's names: each name without a template of its own
    // is a zombie, its variant by its place in the collection.
    int variant = 0;
    for (const std::string& name : config.ZombieCollection.Collection()) {
        const int v = variant++;
        if (name.empty() || templates.Has(name)) continue;
        VEZID::ZombieTemplate::Register(templates, name, v, zombie);
    }
}

void RegisterScenes(engine::World& world, const SceneOptions& options) {
    // Read once here: the loaders log every problem and fall back to defaults, so play goes on.
    auto data = std::make_shared<SceneData>();
    data->content = std::make_shared<const GameContent>(LoadGameContent());
    data->levels = std::make_shared<const Velmora::LevelList>(Velmora::LevelList::FromLevels(data->content->levels));
    data->audio = LoadGameAudio(nullptr, GameServices::Current().audioMixer);
    data->options = options;
    if (engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger)
        DefineProducts(*data->content->config, *ledger);

    LoadingScreen::loadingSceneName = SceneNames::Loading;
    LoadingScreen::SetSceneTitle(world, SceneNames::SelectLevel, "Select Level");
    LoadingScreen::SetSceneTitle(world, SceneNames::MainMenu, "Main Menu");
    engine::Scenes& scenes = world.GetScenes();
    std::shared_ptr<const SceneData> shared = data;
    scenes.Register(SceneNames::Splash, [shared](engine::World& w) { BuildSplash(w, *shared); });
    scenes.Register(SceneNames::MainMenu, [shared](engine::World& w) { BuildMainMenu(w, *shared); });
    scenes.Register(SceneNames::SelectLevel, [shared](engine::World& w) { BuildSelectLevel(w, *shared); });
    scenes.Register(SceneNames::Loading, BuildLoading);
    scenes.Register(SceneNames::LevelAR, [shared](engine::World& w) { BuildLevel(w, *shared); });
    auto zombie = std::make_shared<VEZID::ZombieContent>();
    zombie->tuning = *data->content->zombie;
    zombie->audio = data->audio;
    RegisterTemplates(world, *data->content->config, zombie);
}

// Searches the canvases that stand at the top of the world and have the given name, then follows
// the path below each. Returns null when no live canvas has a button there, so callers must check.
engine::Button* FindButton(const engine::World& world, std::string_view canvas, std::string_view path) {
    std::vector<engine::Entity*> all;
    world.GetAllEntities(all);
    for (engine::Entity* e : all) {
        // Dying entities are skipped because a canvas being removed can still be listed beside its
        // replacement of the same name, and its button must not be returned.
        if (e->IsDying() || e->ParentEntity() || e->Name() != canvas) continue;
        // A canvas without the button does not end the search; another one of the same name may
        // still have it.
        if (engine::Button* b = engine::UiTree::FindComponent<engine::Button>(*e, path)) return b;
    }
    return nullptr;
}
