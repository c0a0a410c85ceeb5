// The volume sliders of the settings screen: at start they show the stored master, effects and
// music volumes; every move applies the three volumes to the mixer through the game manager,
// and closing the screen (its destruction, at every scene change) saves them. A slider that is
// missing (never set, or already destroyed) passes the last volume known for its channel, which
// starts as the stored one, so it never overwrites the saved value with a made-up one.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"

namespace Velmora {
class GameManager;
}

class SettingAudioManager : public engine::Component {
public:
    struct Settings {
        // Each may be missing.
        engine::Ref<engine::Slider> masterSlider;
        engine::Ref<engine::Slider> sfxSlider;
        engine::Ref<engine::Slider> musicSlider;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // Passes the three volumes (and `save`) to the game manager's SetVolumes.
    void UpdateVolumes(bool save);

    Velmora::GameManager* gameManager() const { return _gameManager.Get(); }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroying() override;

private:
    void ReadStoredVolumes();
    void Bind(const engine::Ref<engine::Slider>& slider, engine::EventToken& token);

    engine::Ref<Velmora::GameManager> _gameManager;
    // The last volume of each channel, for a slider that is missing.
    float m_master = 1.0f;
    float m_sfx = 1.0f;
    float m_music = 1.0f;
    engine::EventToken m_masterChanged;
    engine::EventToken m_sfxChanged;
    engine::EventToken m_musicChanged;
    bool m_warned = false;
};
