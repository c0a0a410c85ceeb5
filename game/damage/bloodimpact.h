// bloodimpact: the sound of a blood impact. At start its source plays the clip at a pitch
// drawn between minpitch and maxpitch, and the object goes after waittodestroy seconds.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

class bloodimpact : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::AudioSource> myaudio;  // the object's own source when empty
        engine::AudioClipPtr clip;
        float maxpitch = 0.8f;
        float minpitch = 0.2f;
        float waittodestroy = 4.0f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    bloodimpact() = default;
    bloodimpact(const bloodimpact& o) = default;

    void OnStart() override;
};
