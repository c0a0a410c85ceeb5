// The desktop run. The loop owns the window, the renderer and the UI drawer; this file decides
// what the program does around it: where the mouse belongs, when the run ends, and which play
// button an unattended run presses. The window tests open the same DesktopGame.
//
// The mouse: while a level is played the player's controller locks it (hidden, held, aiming)
// or leaves it free for the on-screen controls; everywhere else it is free. Escape frees it
// (the loop does that) and the level's pause key (Escape, a controller's Start) pauses a level
// in play, so the pointer is there for the pause menu.
//
// A run with --screenshot is unattended: it presses the play button itself and steps the
// clock by exactly 1/60 s per frame, so the picture shows the same moment on any machine,
// however slowly it draws.
#include "apps/deadyard/DesktopRun.h"

#include "apps/deadyard/GameSetup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Cursor.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/platform/Window.h"
#include "game/bot/Bot.h"
#include "game/core/Config.h"
#include "game/core/GameState.h"
#include "game/core/GameUIManager.h"

#include <iostream>
#include <string>
#include <unordered_map>

namespace {

// The UI configuration's sprites as the drawer wants them: a tint and a plain shape (the
// game ships no atlas picture, so the colour is the look). The crosshair gets its mark, the
// coins are round.
engine::UiSpriteResolver MakeSpriteResolver() {
    auto looks = std::make_shared<std::unordered_map<std::string, engine::UiSpriteLook>>();
    for (const auto& [name, item] : Config::UIConfig().items) {
        engine::UiSpriteLook look;
        look.color = item.sprite.color;
        look.shape = engine::UiSpriteShape::RoundedRect;
        look.thickness = 8.0f;
        const std::string& sprite = item.sprite.name.empty() ? name : item.sprite.name;
        if (sprite == "coin" || sprite == "coins" || sprite == "icon_gold") look.shape = engine::UiSpriteShape::Circle;
        (*looks)[sprite] = look;
    }
    return [looks](std::string_view name, engine::UiSpriteLook& out) {
        if (name == "crosshair" || name == "Crosshair") {
            out = engine::UiSpriteLook{};
            out.shape = engine::UiSpriteShape::Crosshair;
            out.thickness = 3.0f;
            return true;
        }
        const auto it = looks->find(std::string(name));
        if (it == looks->end()) return false;
        out = it->second;
        return true;
    };
}

}  // namespace

// Frame by frame, after the game's own updates: a free mouse outside play, the
// quit button, and an unattended run's press of the play button.
class DesktopPlay {
public:
    DesktopPlay(engine::DesktopLoop& loop, const RunOptions& options) : m_loop(loop), m_options(options) {}

    void Update(engine::World& world) {
        if (Velmora::GameUIManager::QuitRequested()) m_loop.Quit();
        if (m_options.playAtOnce && !m_pressed && MainMenuShowing(world)) {
            m_pressed = true;
            std::string error;
            if (!PressPlay(world, m_options, error)) engine::Log::Error("[Desktop] {}", error);
        }

        // Escape has freed the mouse already (the loop does that); the level's pause key
        // pauses it. While playing, the player's controller holds the mouse (or leaves it to the on-screen
        // controls); menus, the pause screen and the end screens always get the pointer.
        const Velmora::GameUIManager* ui = Velmora::GameUIManager::instance();
        const bool playing = ui && ui->stateMain() == Core::GameState::State::Normal;
        if (!playing) world.Module<engine::Cursor>().SetLocked(false);
    }

private:
    engine::DesktopLoop& m_loop;
    const RunOptions& m_options;
    bool m_pressed = false;
};

namespace {

RunOptions Prepared(const RunOptions& options) {
    RunOptions run = options;
    if (!run.screenshot.empty()) run.playAtOnce = true;
    return run;
}

SceneOptions ScenesFor(const RunOptions& run) {
    SceneOptions scenes;
    scenes.arSim = run.arSim;
    scenes.arPoseTrack = run.arTrack;
    scenes.touchControls = run.touch;
    scenes.startAtMorning = run.morning;
    scenes.debug = run.debug;
    scenes.quitButton = true;
    return scenes;
}

}  // namespace

DesktopGame::DesktopGame(const RunOptions& options)
    : m_options(Prepared(options)), m_setup(m_options, ScenesFor(m_options)) {
    engine::World& world = m_setup.World();
    // A person (or the bot) plays.
    if (m_options.bot) VEZID::Bot::Create(world);
    // Touch play: presses and drags of the left button are one finger for the controls.
    world.Module<engine::Cursor>().SetSimulatesTouches(m_options.touch);
    world.Module<engine::AudioSystem>().SetBackend(engine::AudioBackendKind::OpenAL);
    Velmora::GameUIManager::ClearQuitRequest();

    const bool unattended = !m_options.screenshot.empty();
    m_settings.window.title = m_options.arSim ? "Deadyard (simulated AR)" : "Deadyard";
    if (unattended) {
        m_settings.screenshotPath = m_options.screenshot;
        m_settings.screenshotAfterFrames =
            static_cast<int>(m_options.frames > 0 ? m_options.frames : RunOptions::kScreenshotFrames);
        // A build machine has no display: SDL's offscreen driver draws the same picture.
        m_settings.window.offscreen = !engine::Window::HasDisplay();
        m_settings.window.vsync = false;
        m_settings.window.msaaSamples = 0;
    }
    m_settings.maxFrames = m_options.frames;
    m_settings.showFrameTimes = m_options.frameTimes;
    // The left edge's middle: under the HUD's day, health and counts, beside the end screen's
    // figures and the pause menu's buttons, so it covers nothing a player reads. The on-screen
    // controls' run button is there in touch play, so it goes up under the compass then.
    m_settings.ui.frameTimesAnchor = m_options.touch ? glm::vec2(0.5f, 0.17f) : glm::vec2(0.0f, 0.5f);
    // Made after the world, so it closes (freeing the GL objects) before the world goes.
    m_loop = std::make_unique<engine::DesktopLoop>(world);
}

DesktopGame::~DesktopGame() {
    if (m_system >= 0) World().RemoveSystem(m_system);
    m_loop->Close();
}

bool DesktopGame::Open() {
    if (!m_loop->Open(m_settings)) return false;
    m_loop->SetSpriteResolver(MakeSpriteResolver());
    if (m_system < 0) {
        m_play = std::make_unique<DesktopPlay>(*m_loop, m_options);
        m_system = World().AddSystem(engine::SystemPhase::Animation, [this](engine::World& w) { m_play->Update(w); });
    }
    return true;
}

int RunDesktop(const RunOptions& options) {
    DesktopGame game(options);
    if (!game.Open()) {
        std::cerr << "deadyard: " << game.Error() << "\n";
        return 1;
    }
    if (game.Options().screenshot.empty()) return game.Loop().Run();
    // Unattended: exactly 1/60 s a frame, however slowly it draws.
    while (game.Frame(RunOptions::kFrameSeconds)) {
    }
    if (game.Loop().LastScreenshotOk()) return 0;
    std::cerr << "deadyard: the screenshot could not be written to " << game.Options().screenshot << "\n";
    return 1;
}
