// A menu button's scene change: fades the view to a colour, then enters the target scene
// behind the loading screen; without a fade it goes at once.
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

class LoadSceneButton : public engine::Component {
public:
    struct Settings {
        std::string targetSceneName = "TestScene_0";
        float fadeDuration = 1.0f;  // real seconds
        glm::vec4 fadeColor{0.0f, 0.0f, 0.0f, 1.0f};
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // With fadeDuration > 0: adds a camera fade to this object, fades to fadeColor over
    // fadeDuration and then loads; otherwise loads at once. Loading is the loading screen's
    // load of targetSceneName. An unregistered target logs an error and nothing fades; a press
    // while an earlier one is still on its way is ignored.
    void LoadScene();
    void LoadSceneByName(const std::string& name);
    // Names the loading scene to show from now on, then LoadScene().
    void SetLoadingScene(const std::string& sceneName);

    // A press is on its way (fading, or loading after its fade).
    bool IsLoading() const { return m_loading; }

private:
    void LoadTarget();

    bool m_loading = false;
};
