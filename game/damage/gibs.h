// gibs: pieces of a body bursting apart. At start one dismember sound plays (never the one
// heard last: slot 0 holds the last played, and the pick comes from the others, then swaps
// into slot 0; with a single clip that clip plays, with none nothing), and the routine
// "addforces" blasts every body within radius away from the gibs' position (power, with an
// upward lift of 3), then waits waittime seconds.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
}

class gibs : public engine::Component {
public:
    static constexpr const char* kForceRoutine = "addforces";
    static constexpr float kUpwardsModifier = 3.0f;

    struct Settings {
        engine::Ref<engine::AudioSource> myaudio;  // the object's own source when empty
        std::vector<engine::AudioClipPtr> dismemberSounds;
        float radius = 3.0f;
        float power = 100.0f;
        float waittime = 6.0f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    gibs() = default;
    gibs(const gibs& o) : engine::Component(o), settings(o.settings) {}

    // Plays a dismember sound as the start does; the clip played, or null.
    engine::AudioClipPtr PlayDismemberSound();

    void OnStart() override;

private:
    engine::Routine addforces();
};
