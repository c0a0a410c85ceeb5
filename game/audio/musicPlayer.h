// Background tension music: whenever its fader falls silent, fades in one of the loops other
// than the one that just played, so the same loop never comes twice in a row.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/audio/audioFader.h"

class musicPlayer : public engine::Component {
public:
    struct Settings {
        // At least two loops; slot 0 holds the loop that played last.
        std::vector<engine::AudioClipPtr> tensionLoops;
        float musicvolume = 0.5f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    audioFader* fader() const { return _fader.Get(); }

    void OnCreate() override;
    void OnFrame() override;

private:
    engine::Ref<audioFader> _fader;
    bool m_warned = false;
};
