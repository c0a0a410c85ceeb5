// The loading screen: the pending target per world, the background load and its progress.
#include "game/core/LoadingScreen.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {

// A background load holds at this progress until it may activate.
constexpr float kReadyProgress = 0.9f;

// The scene a world's next loading scene is to load.
struct PendingLoad : engine::WorldModule {
    explicit PendingLoad(engine::World&) {}
    std::string target;
};

}  // namespace

bool LoadingScreen::LoadScene(engine::World& world, std::string_view targetScene) {
    engine::Scenes& scenes = world.GetScenes();
    if (!scenes.Has(targetScene)) {
        engine::Log::Error("[LoadingScreen] scene '{}' is not registered; staying in '{}'", targetScene,
                           scenes.ActiveScene());
        return false;
    }
    if (targetScene == loadingSceneName || !scenes.Has(loadingSceneName)) {
        if (targetScene != loadingSceneName)
            engine::Log::Warn("[LoadingScreen] loading scene '{}' is not registered; loading '{}' without it",
                              loadingSceneName, targetScene);
        scenes.LoadAsync(targetScene, engine::LoadMode::Single);
        return true;
    }
    world.Module<PendingLoad>().target = std::string(targetScene);
    scenes.Load(loadingSceneName, engine::LoadMode::Single);
    return true;
}

std::string LoadingScreen::PendingScene(engine::World& world) {
    const PendingLoad* pending = world.FindModule<PendingLoad>();
    return pending ? pending->target : std::string();
}

void LoadingScreen::OnStart() {
    PendingLoad& pending = GetWorld().Module<PendingLoad>();
    m_target = std::move(pending.target);
    pending.target.clear();
    if (m_target.empty()) {
        engine::Log::Warn("[LoadingScreen] the loading scene was entered with no scene to load");
        return;
    }
    if (engine::Text* name = settings.sceneNameText.Get()) name->SetText(m_target);
    m_load = GetWorld().GetScenes().LoadAsync(m_target, engine::LoadMode::Single);
    // Held until the bar has shown the load complete.
    m_load->SetAllowActivation(false);
    Show(0.0f);
}

void LoadingScreen::OnFrame() {
    if (!m_load || m_load->IsDone()) return;
    const float progress = m_load->Progress();
    Show(progress / kReadyProgress);
    if (progress >= kReadyProgress) m_load->SetAllowActivation(true);
}

void LoadingScreen::Show(float progress) {
    m_shown = std::clamp(progress, 0.0f, 1.0f);
    if (engine::Slider* bar = settings.progressBar.Get()) bar->SetValue(m_shown);
    if (engine::Image* fill = settings.progressFill.Get()) fill->SetFillAmount(m_shown);
    const int percent = static_cast<int>(std::lround(m_shown * 100.0f));
    if (percent == m_shownPercent) return;
    m_shownPercent = percent;
    if (engine::Text* text = settings.progressText.Get()) text->SetText(fmt::format("{}%", percent));
}
