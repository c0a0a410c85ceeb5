// The look settings of the settings screen: a slider for the mouse look's speed and a toggle
// that inverts looking up and down. At start they show the stored values; every change goes to
// the game manager at once (a level's first-person controller reads it every frame), and the
// values are saved with the volumes when the panel closes or goes with its scene. A missing
// slider or toggle leaves its value as stored.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
class Text;
class Toggle;
}  // namespace engine

namespace Velmora {
class GameManager;
}

class SettingLookManager : public engine::Component {
public:
    struct Settings {
        // Each may be missing. The slider's range is set to the game manager's at start.
        engine::Ref<engine::Slider> sensitivitySlider;
        engine::Ref<engine::Toggle> invertToggle;
        // Shows the speed as a factor ("1.0x").
        engine::Ref<engine::Text> sensitivityLabel;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // Passes the shown values to the game manager; `save` writes the record too.
    void UpdateLook(bool save);

    void OnStart() override;
    void OnDisabled() override;
    void OnDestroying() override;

private:
    void ShowLabel();
    Velmora::GameManager* Manager();

    engine::Ref<Velmora::GameManager> m_gameManager;
    float m_sensitivity = 1.0f;
    bool m_invert = false;
    bool m_changed = false;
    bool m_warned = false;
    engine::EventToken m_sliderChanged;
    engine::EventToken m_toggleChanged;
};
