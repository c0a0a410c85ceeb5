// Cross-fading music on one audio source: Fade(clip, volume, loop) lowers the volume of what
// plays to a whisper, then swaps in the new clip and raises the volume to the new target. The
// volume moves by FadeSpeed per second of game time.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class audioFader : public engine::Component {
public:
    enum class FadeState { None = 0, FadingOut = 1, FadingIn = 2 };

    struct Settings {
        float FadeOutThreshold = 0.05f;  // the new clip starts once the volume is this low
        float FadeSpeed = 0.05f;         // volume units per second
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // The source's clip, playing state, loop flag and volume.
    const engine::AudioClipPtr& Clip() const;
    bool IsPlaying() const;
    bool Loop() const;
    float Volume() const;
    FadeState GetFadeState() const { return fadeState; }
    float NextClipVolume() const { return nextClipVolume; }

    // Ignored for no clip or the clip already on the source (the target volume stays too).
    void Fade(const engine::AudioClipPtr& clip, float volume, bool loop);
    // Fades in whatever is on the source from where its volume is.
    void Play();
    void Stop();

    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    void SwitchToNextClip();

    engine::Ref<engine::AudioSource> audioSource;
    FadeState fadeState = FadeState::None;
    engine::AudioClipPtr nextClip;
    bool nextClipLoop = false;
    float nextClipVolume = 0.0f;
};
