// The loading scene's component: fades the scene in from its fade image, hides the parts of
// the loading display that only show at the end of a load, and offers the two loads the
// level-select path uses (a level by its scene, and the level-select scene itself). The
// settings of the animated loading display (bar, circle, tips, backgrounds, finish sound,
// audio fades) are kept for the authors; the load the game runs is driven by the loading
// screen (LoadingScreen), which shows the progress, so none of them has behaviour here.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
class CanvasGroup;
class Entity;
class Image;
class Slider;
class Text;
class UiRect;
}  // namespace engine

namespace Velmora {

class LoadingSceneLoader : public engine::Component {
public:
    struct Settings {
        float SceneSmoothLoad = 3.0f;
        float FadeInSpeed = 2.0f;
        float FadeOutSpeed = 2.0f;
        bool useTimeScale = false;  // fades on scaled frame time instead of real time
        bool useBackgrounds = true;
        bool ShowDescription = true;
        float TimePerBackground = 5.0f;
        float FadeBackgroundSpeed = 2.0f;
        float TimeBetweenBackground = 0.5f;
        bool RandomTips = false;
        float TimePerTip = 5.0f;
        float FadeTipsSpeed = 2.0f;
        bool FadeLoadingBarOnFinish = false;
        float LoadingCircleSpeed = 300.0f;
        std::string LoadingTextFormat = "{0}";
        float AudioVolume = 1.0f;
        float FadeAudioSpeed = 0.5f;
        float FinishSoundVolume = 0.5f;
        // Each may be empty.
        engine::AudioClipPtr FinishSound;
        engine::AudioClipPtr BackgroundAudio;
        engine::Ref<engine::Text> SceneNameText;
        engine::Ref<engine::Text> DescriptionText;
        engine::Ref<engine::Text> ProgressText;
        engine::Ref<engine::Text> TipText;
        engine::Ref<engine::Image> BackgroundImage;
        engine::Ref<engine::Image> FilledImage;
        engine::Ref<engine::Slider> LoadBarSlider;
        engine::Ref<engine::Entity> ContinueUI;
        engine::Ref<engine::Entity> RootUI;
        engine::Ref<engine::Entity> FlashImage;
        engine::Ref<engine::Entity> SkipKeyText;
        engine::Ref<engine::UiRect> LoadingCircle;
        engine::Ref<engine::CanvasGroup> LoadingCircleCanvas;
        engine::Ref<engine::CanvasGroup> FadeImageCanvas;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }


    LoadingSceneLoader() = default;
    // A copy takes the settings and references, not the run-time state.
    LoadingSceneLoader(const LoadingSceneLoader& o);

    // The live loading scene's loader, or null.
    static LoadingSceneLoader* instance() { return s_instance.Get(); }

    // Logs "LoadLevel:" + sceneName + ", name: " + name, then the scene loader's single load
    // of sceneName.
    void LoadLevel(const std::string& sceneName, const std::string& name, const std::string& description);
    // Logs "LoadSelectLevelScene", then the scene loader's single load of "SelectLevel".
    void LoadSelectLevelScene();
    // Waits `delay` game seconds, then lowers the group's alpha by frame time x FadeOutSpeed
    // each frame until it is 0.
    engine::Routine FadeOutCanvas(engine::Ref<engine::CanvasGroup> group, float delay);

    // Run-time state taken at creation.
    engine::CanvasGroup* RootAlpha() const { return m_RootAlpha.Get(); }
    engine::CanvasGroup* BackgroundAlpha() const { return m_BackgroundAlpha.Get(); }
    engine::CanvasGroup* LoadingBarAlpha() const { return m_LoadingBarAlpha.Get(); }
    engine::AudioSource* Source() const { return m_Source.Get(); }

    void OnCreate() override;
    void OnDestroying() override;

private:
    engine::Ref<engine::CanvasGroup> m_RootAlpha;
    engine::Ref<engine::CanvasGroup> m_BackgroundAlpha;
    engine::Ref<engine::CanvasGroup> m_LoadingBarAlpha;
    engine::Ref<engine::AudioSource> m_Source;

    static inline engine::Ref<LoadingSceneLoader> s_instance;
};

}  // namespace Velmora
