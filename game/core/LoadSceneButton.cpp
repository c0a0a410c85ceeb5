// Fade, then the loading screen.
#include "game/core/LoadSceneButton.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/CameraFade.h"
#include "game/core/LoadingScreen.h"

// Runs a press through checks, an optional fade and then LoadingScreen::LoadScene. All the public
// entry points end in this method, so they share the m_loading guard and the registration check.
void LoadSceneButton::LoadScene() {
    if (m_loading) {
        engine::Log::Info("[LoadSceneButton] '{}' is already on its way", settings.targetSceneName);
        return;
    }
    if (!GetWorld().GetScenes().Has(settings.targetSceneName)) {
        engine::Log::Error("[LoadSceneButton] scene '{}' is not registered; nothing loaded", settings.targetSceneName);
        return;
    }
    if (settings.fadeDuration <= 0.0f) {
        LoadTarget();
        return;
    }
    m_loading = true;
    CameraFade* fade = GetEntity().Add<CameraFade>();
    // The callback runs when the fade ends, and the button may be gone by then, so it holds a Ref
    // and looks the button up again.
    engine::Ref<LoadSceneButton> self = RefThis<LoadSceneButton>();
    fade->FadeTo(settings.fadeColor, settings.fadeDuration, [self] {
        if (LoadSceneButton* button = self.Get()) button->LoadTarget();
    });
}

void LoadSceneButton::LoadSceneByName(const std::string& name) {
    settings.targetSceneName = name;
    LoadScene();
}

void LoadSceneButton::SetLoadingScene(const std::string& sceneName) {
    LoadingScreen::loadingSceneName = sceneName;
    LoadScene();
}

void LoadSceneButton::LoadTarget() {
    // A refused load returns false, which clears the flag and lets the button be pressed again.
    m_loading = LoadingScreen::LoadScene(GetWorld(), settings.targetSceneName);
}
