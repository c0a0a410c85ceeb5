// Plays one clip at start with a slightly random pitch, so repeated props do not sound alike.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class randompitch : public engine::Component {
public:
    static constexpr float kMinPitch = 0.9f;
    static constexpr float kMaxPitch = 1.1f;

    struct Settings {
        engine::Ref<engine::AudioSource> myaudio;
        engine::AudioClipPtr clip;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    void OnStart() override;
};
