// The HUD's wave counter: "{current}/{total}" and a bar of the current wave's progress, read
// from the level's wave spawner every frame. It also listens for the spawner's wave changes
// on the hub (type eventName, filter "OnWaveChanged") and writes the log line "WaveChanged".
// Without a wave spawner at its creation the text and the bar are hidden.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ScrollBar;
class Text;
}  // namespace engine

namespace VEZID {

class WaveSpawner;

class WaveUI : public engine::Component {
public:
    struct Settings {
        std::string eventName = "WaveSpawner";
        engine::Ref<engine::Text> waveCount;
        engine::Ref<engine::ScrollBar> waveSlider;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    WaveUI() = default;
    // The settings; the copy finds its wave spawner and listens from its own enabling.
    WaveUI(const WaveUI& o) : engine::Component(o), settings(o.settings) {}

    int TotalWaves() const { return m_TotalWaves; }

    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    int m_TotalWaves = 0;
    engine::Ref<WaveSpawner> waveSpawner;
    engine::EventToken m_listener;
    int m_shownWave = -1;
    int m_shownTotal = -1;
};

}  // namespace VEZID
