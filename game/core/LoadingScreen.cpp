// The loading screen: the pending target per world, the background load and its progress.
#include "game/core/LoadingScreen.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {

// A background load holds at this progress until it may activate.
constexpr float kReadyProgress = 0.9f;

// The scene a world's next loading scene is to load, its title, and the titles of scenes.
struct PendingLoad : engine::WorldModule {
    explicit PendingLoad(engine::World&) {}
    std::string target;
    std::string title;
    // The transparent comparator std::less<> lets find() take a string_view without building a
    // std::string.
    std::map<std::string, std::string, std::less<>> titles;
};

}  // namespace

bool LoadingScreen::LoadScene(engine::World& world, std::string_view targetScene, std::string_view title) {
    engine::Scenes& scenes = world.GetScenes();
    // Checked before anything is stored, so a refused call leaves an earlier pending target
    // intact.
    if (!scenes.Has(targetScene)) {
        engine::Log::Error("[LoadingScreen] scene '{}' is not registered; staying in '{}'", targetScene,
                           scenes.ActiveScene());
        return false;
    }
    // Two cases skip the loading scene: the target is the loading scene itself, or none is
    // registered. Only the second one warns.
    if (targetScene == loadingSceneName || !scenes.Has(loadingSceneName)) {
        if (targetScene != loadingSceneName)
            engine::Log::Warn("[LoadingScreen] loading scene '{}' is not registered; loading '{}' without it",
                              loadingSceneName, targetScene);
        scenes.LoadAsync(targetScene, engine::LoadMode::Single);
        return true;
    }
    PendingLoad& pending = world.Module<PendingLoad>();
    // Target and title must be stored before the loading scene is loaded, since that scene's
    // LoadingScreen picks them up in OnStart.
    pending.target = std::string(targetScene);
    if (title.empty()) {
        const auto it = pending.titles.find(targetScene);
        // The view points at the map's string or the caller's name; it is copied into
        // pending.title just below.
        title = it != pending.titles.end() ? std::string_view(it->second) : targetScene;
    }
    pending.title = std::string(title);
    scenes.Load(loadingSceneName, engine::LoadMode::Single);
    return true;
}

void LoadingScreen::SetSceneTitle(engine::World& world, std::string_view scene, std::string title) {
    world.Module<PendingLoad>().titles[std::string(scene)] = std::move(title);
}

std::string LoadingScreen::PendingScene(engine::World& world) {
    // A world that has no PendingLoad module yet gives an empty string.
    const PendingLoad* pending = world.FindModule<PendingLoad>();
    return pending ? pending->target : std::string();
}

std::string LoadingScreen::PendingTitle(engine::World& world) {
    const PendingLoad* pending = world.FindModule<PendingLoad>();
    return pending ? pending->title : std::string();
}

void LoadingScreen::OnStart() {
    PendingLoad& pending = GetWorld().Module<PendingLoad>();
    m_target = std::move(pending.target);
    m_title = std::move(pending.title);
    // A moved-from string has no guaranteed content, so both are cleared explicitly. The target is
    // thereby used once: entering the loading scene again without LoadScene takes the warning
    // below.
    pending.target.clear();
    pending.title.clear();
    if (m_target.empty()) {
        engine::Log::Warn("[LoadingScreen] the loading scene was entered with no scene to load");
        return;
    }
    // Still empty if SetSceneTitle registered an empty title for the scene.
    if (m_title.empty()) m_title = m_target;
    if (engine::Text* name = settings.sceneNameText.Get()) name->SetText(m_title);
    m_load = GetWorld().GetScenes().LoadAsync(m_target, engine::LoadMode::Single);
    // Held until the bar has shown the load complete.
    m_load->SetAllowActivation(false);
    Show(0.0f);
}

void LoadingScreen::OnFrame() {
    // m_load is null when the scene was entered without a target.
    if (!m_load || m_load->IsDone()) return;
    const float progress = m_load->Progress();
    // The load stops at 0.9 while activation is held, so progress is scaled to that mark: 0.45
    // shows as 0.5, or 50%.
    Show(progress / kReadyProgress);
    // Past this point m_fullFrames is counted up on each frame, even while the fade is still
    // running. The first full frame sees 0 and waits; from the second on, activation depends on
    // FadedIn() alone.
    if (progress < kReadyProgress) return;
    // The frame that first shows the bar full is drawn before the target may take over.
    if (m_fullFrames++ > 0 && FadedIn()) m_load->SetAllowActivation(true);
}

bool LoadingScreen::FadedIn() const {
    const engine::CanvasGroup* fade = settings.fadeIn.Get();
    // A missing fade group counts as faded in, otherwise the target would be held back forever.
    return !fade || fade->Alpha() <= 0.0f;
}

void LoadingScreen::Show(float progress) {
    // Progress beyond the ready mark would exceed 1 (1.0 / 0.9 is about 1.11), so it is clamped.
    m_shown = std::clamp(progress, 0.0f, 1.0f);
    if (engine::Slider* bar = settings.progressBar.Get()) bar->SetValue(m_shown);
    if (engine::Image* fill = settings.progressFill.Get()) fill->SetFillAmount(m_shown);
    const int percent = static_cast<int>(std::lround(m_shown * 100.0f));
    // The text is formatted and set only when the whole percent changes. m_shownPercent starts at
    // -1, so the first call with 0 still writes "0%".
    if (percent == m_shownPercent) return;
    m_shownPercent = percent;
    if (engine::Text* text = settings.progressText.Get()) text->SetText(fmt::format("{}%", percent));
}
