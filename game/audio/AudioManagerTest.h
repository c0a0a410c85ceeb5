// A diagnostic component for the audio manager: at start it fades the "Zombies" track to
// +10 dB over five seconds, and from one second after start it plays its clip on the "Player"
// track every second, flat, at its own position.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class AudioManagerTest : public engine::Component {
public:
    struct Settings {
        engine::AudioClipPtr clip;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    void OnStart() override;

private:
    engine::Routine PlayEverySecond();
};
