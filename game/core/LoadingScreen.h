// The loading-screen facility: enters a scene behind a loading scene. LoadScene remembers the
// target (and the title to show for it) and loads the loading scene (named by the static
// setting loadingSceneName); the LoadingScreen component of that scene starts the target's
// background load at its start, shows the title and the load's progress each frame, and lets
// the target take over once the load is ready, the screen has faded in and a whole frame has
// shown the bar full: the target's build is one long frame, and the picture left on the screen
// meanwhile is the last one drawn, so that one reads the target's name and 100%. Without a
// registered loading scene the target is loaded in the background directly (with a warning),
// so a world that has none still works.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scenes.h"

namespace engine {
class CanvasGroup;
class Image;
class Slider;
class Text;
class World;
}  // namespace engine

class LoadingScreen : public engine::Component {
public:
    // The scene shown while another loads.
    static inline std::string loadingSceneName = "Loading";

    // Loads `targetScene` (single) behind the loading scene, showing `title` (empty: the
    // scene's title, see SetSceneTitle). An unregistered target logs an error and changes
    // nothing; returns whether the load was asked for.
    static bool LoadScene(engine::World& world, std::string_view targetScene, std::string_view title = {});
    // The title a load of `scene` shows when its caller names none (without one: the scene's
    // own name).
    static void SetSceneTitle(engine::World& world, std::string_view scene, std::string title);
    // The target the next loading scene will load ("" when none waits), and its title.
    static std::string PendingScene(engine::World& world);
    static std::string PendingTitle(engine::World& world);

    struct Settings {
        // Each may be empty.
        engine::Ref<engine::Slider> progressBar;  // 0..1
        engine::Ref<engine::Image> progressFill;  // a filled image, fill 0..1
        engine::Ref<engine::Text> progressText;   // "45%"
        engine::Ref<engine::Text> sceneNameText;  // the target's title
        // The screen's fade-in: the target does not take over before it is clear (alpha 0),
        // so the screen has been readable.
        engine::Ref<engine::CanvasGroup> fadeIn;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    const std::string& TargetScene() const { return m_target; }
    const std::string& Title() const { return m_title; }
    const std::shared_ptr<engine::SceneLoad>& Operation() const { return m_load; }
    // The progress as shown, 0..1: the background load's progress over its ready mark.
    float DisplayedProgress() const { return m_shown; }

    void OnStart() override;
    void OnFrame() override;

private:
    void Show(float progress);

    bool FadedIn() const;

    std::string m_target;
    std::string m_title;
    std::shared_ptr<engine::SceneLoad> m_load;
    float m_shown = 0.0f;
    int m_shownPercent = -1;
    int m_fullFrames = 0;  // frames that have shown the bar full
};
