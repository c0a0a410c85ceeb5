// Fade, then the loading screen.
#include "game/core/LoadSceneButton.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/CameraFade.h"
#include "game/core/LoadingScreen.h"

void LoadSceneButton::LoadScene() {
    if (m_loading) {
        engine::Log::Info("[LoadSceneButton] '{}' is already on its way", targetSceneName);
        return;
    }
    if (!GetWorld().GetScenes().Has(targetSceneName)) {
        engine::Log::Error("[LoadSceneButton] scene '{}' is not registered; nothing loaded", targetSceneName);
        return;
    }
    if (fadeDuration <= 0.0f) {
        LoadTarget();
        return;
    }
    m_loading = true;
    CameraFade* fade = GetEntity().Add<CameraFade>();
    engine::Ref<LoadSceneButton> self = RefThis<LoadSceneButton>();
    fade->FadeTo(fadeColor, fadeDuration, [self] {
        if (LoadSceneButton* button = self.Get()) button->LoadTarget();
    });
}

void LoadSceneButton::LoadSceneByName(const std::string& name) {
    targetSceneName = name;
    LoadScene();
}

void LoadSceneButton::SetLoadingScene(const std::string& sceneName) {
    LoadingScreen::loadingSceneName = sceneName;
    LoadScene();
}

void LoadSceneButton::LoadTarget() {
    m_loading = LoadingScreen::LoadScene(GetWorld(), targetSceneName);
}
