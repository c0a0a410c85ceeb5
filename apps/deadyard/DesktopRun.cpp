// The desktop run. The loop owns the window, the renderer and the UI drawer; this file decides
// what the program does around it: where the mouse belongs, when the run ends, and which play
// button an unattended run presses.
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

}  // namespace

int RunDesktop(const RunOptions& options) {
    RunOptions run = options;
    const bool unattended = !run.screenshot.empty();
    if (unattended) run.playAtOnce = true;

    // A person (or the bot) plays.
    SceneOptions scenes;
    scenes.arSim = run.arSim;
    scenes.arPoseTrack = run.arTrack;
    scenes.touchControls = run.touch;
    scenes.debug = run.debug;
    scenes.quitButton = true;
    GameSetup setup(run, scenes);
    engine::World& world = setup.World();
    if (run.bot) VEZID::Bot::Create(world);
    // Touch play: presses and drags of the left button are one finger for the controls.
    world.Module<engine::Cursor>().SetSimulatesTouches(run.touch);
    world.Module<engine::AudioSystem>().SetBackend(engine::AudioBackendKind::OpenAL);
    Velmora::GameUIManager::ClearQuitRequest();

    engine::DesktopSettings ds;
    ds.window.title = run.arSim ? "Deadyard (simulated AR)" : "Deadyard";
    if (unattended) {
        ds.screenshotPath = run.screenshot;
        ds.screenshotAfterFrames = static_cast<int>(run.frames > 0 ? run.frames : RunOptions::kScreenshotFrames);
        // A build machine has no display: SDL's offscreen driver draws the same picture.
        ds.window.offscreen = !engine::Window::HasDisplay();
        ds.window.vsync = false;
        ds.window.msaaSamples = 0;
    }
    ds.maxFrames = run.frames;
    ds.showFrameTimes = run.frameTimes;
    // The left edge's middle: under the HUD's day, health and counts, beside the end screen's
    // figures and the pause menu's buttons, so it covers nothing a player reads. The on-screen
    // controls' run button is there in touch play, so it goes up under the compass then.
    ds.ui.frameTimesAnchor = run.touch ? glm::vec2(0.5f, 0.17f) : glm::vec2(0.0f, 0.5f);

    // Made after the world, so it closes (freeing the GL objects) before the world goes.
    engine::DesktopLoop loop(world);
    if (!loop.Open(ds)) {
        std::cerr << "deadyard: " << loop.Error() << "\n";
        return 1;
    }
    loop.SetSpriteResolver(MakeSpriteResolver());

    DesktopPlay play(loop, run);
    const int system = world.AddSystem(engine::SystemPhase::Animation, [&play](engine::World& w) { play.Update(w); });
    int status = 0;
    if (unattended) {
        while (loop.Frame(RunOptions::kFrameSeconds)) {
        }
        status = loop.LastScreenshotOk() ? 0 : 1;
        if (status != 0) std::cerr << "deadyard: the screenshot could not be written to " << run.screenshot << "\n";
    } else {
        status = loop.Run();
    }
    world.RemoveSystem(system);
    loop.Close();
    return status;
}
