// The loading scene's component.
#include "game/core/LoadingSceneLoader.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/core/SceneLoader.h"

namespace Velmora {

// Prepares the loading scene's display and starts uncovering it, and passes level loads on to
// Core::SceneLoader. OnCreate collects the canvas groups and the audio source as Refs, hides the
// parts that are not wanted yet and starts the FadeOutCanvas routine on the fade image. It also
// publishes the component through s_instance, which OnDestroying withdraws. A copied loader starts
// with empty run-time Refs and fills them in its own OnCreate.
LoadingSceneLoader::LoadingSceneLoader(const LoadingSceneLoader& o)
    : engine::Component(o), settings(o.settings) {}

void LoadingSceneLoader::OnCreate() {
    // Audio is optional: without a source on this object m_Source stays empty, and without a clip
    // nothing is played.
    if (engine::AudioSource* source = Get<engine::AudioSource>()) {
        m_Source = source->RefThis<engine::AudioSource>();
        source->settings.volume = 0.0f;
        source->settings.loop = true;
        if (settings.BackgroundAudio) {
            source->SetClip(settings.BackgroundAudio);
            source->Play();
        }
    }
    // The root's group is taken while it is active; the root shows only at the end of a load.
    if (engine::Entity* root = settings.RootUI.Get()) {
        root->Activate(true);
        if (engine::CanvasGroup* group = root->Get<engine::CanvasGroup>())
            m_RootAlpha = group->RefThis<engine::CanvasGroup>();
    }
    for (const engine::Ref<engine::Entity>& hidden : {settings.ContinueUI, settings.FlashImage, settings.SkipKeyText})
        if (engine::Entity* e = hidden.Get()) e->Activate(false);
    if (engine::CanvasGroup* fade = settings.FadeImageCanvas.Get()) {
        // Opaque first, so the scene starts covered; the routine then lowers the alpha from 1.
        fade->SetAlpha(1.0f);
        StartRoutine(FadeOutCanvas(settings.FadeImageCanvas, 0.0f), "FadeOutCanvas");
    }
    if (engine::Slider* bar = settings.LoadBarSlider.Get())
        if (engine::CanvasGroup* group = bar->Get<engine::CanvasGroup>())
            m_LoadingBarAlpha = group->RefThis<engine::CanvasGroup>();
    if (engine::Image* background = settings.BackgroundImage.Get())
        if (engine::CanvasGroup* group = background->Get<engine::CanvasGroup>())
            m_BackgroundAlpha = group->RefThis<engine::CanvasGroup>();
    if (engine::Image* filled = settings.FilledImage.Get()) {
        filled->settings.type = engine::Image::Type::Filled;
        filled->SetFillAmount(0.0f);
    }
    // Last among its siblings, so it draws over them. A transform moves to the end of its
    // parent's children when it is attached again.
    engine::Transform& t = GetTransform();
    // A loader without a parent is left where it is.
    if (engine::Transform* parent = t.Parent()) {
        t.SetParent(nullptr, false);
        t.SetParent(parent, false);
    }
    // Comes after the root's group has been taken above, because that step switches the root on.
    if (engine::Entity* root = settings.RootUI.Get()) root->Activate(false);
    s_instance = RefThis<LoadingSceneLoader>();
}

void LoadingSceneLoader::OnDestroying() {
    // Compares ids so that a loader destroyed after another has taken over s_instance does not
    // clear the newer one's entry.
    if (s_instance.Id() == Id()) s_instance.Reset();
}

void LoadingSceneLoader::LoadLevel(const std::string& sceneName, const std::string& name, const std::string&) {
    engine::Log::Info("LoadLevel:" + sceneName + ", name: " + name);
    Core::SceneLoader::Load(GetWorld(), sceneName, engine::LoadMode::Single);
}

void LoadingSceneLoader::LoadSelectLevelScene() {
    engine::Log::Info("LoadSelectLevelScene");
    Core::SceneLoader::Load(GetWorld(), "SelectLevel", engine::LoadMode::Single);
}

engine::Routine LoadingSceneLoader::FadeOutCanvas(engine::Ref<engine::CanvasGroup> group, float delay) {
    co_await engine::Seconds(delay);
    // The group is looked up again on each pass, so the routine ends quietly if the group is
    // destroyed during the fade.
    while (engine::CanvasGroup* g = group.Get()) {
        const engine::Time& time = GetWorld().GetTime();
        // useTimeScale affects only the size of the fade step, not the delay above. With real time
        // the fade goes on even while game time is scaled to 0.
        const float dt = settings.useTimeScale ? time.DeltaTime() : time.RealDeltaTime();
        // With FadeOutSpeed 2 and a frame of 0.02 s the alpha drops by 0.04, so a fade from 1
        // takes about 25 frames, or half a second.
        g->SetAlpha(g->Alpha() - dt * settings.FadeOutSpeed);
        if (g->Alpha() <= 0.0f) break;
        co_await engine::NextFrame();
    }
}

}  // namespace Velmora
