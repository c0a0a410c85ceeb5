// A sound emitter on an entity: it plays its clip (once or looping) and any number of
// one-shots on top, placed at the entity's position. The world's AudioSystem does the work
// each frame: gain = volume x the mixer group's gain x the distance attenuation blended by
// spatialBlend, pan from the listener, play time advanced by real time x pitch (audio does not
// slow down with the game's time scale), held while the listener is paused unless
// ignoreListenerPause is set.
//
// Settings are public fields read every audio frame, so changes are heard in the next frame.
// The clip stays outside them, behind SetClip (a new clip stops the one that plays).
// Disabling the source (or its entity) stops it, as does destroying it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;
class AudioMixer;

class AudioSource : public Component {
public:
    struct Settings {
        float volume = 1.0f;         // 0..1
        float pitch = 1.0f;          // playback rate, clamped to [kMinPitch, kMaxPitch]
        bool loop = false;           // the clip (not one-shots) starts over at its end
        float spatialBlend = 0.0f;   // 0: flat (no distance, no pan), 1: fully positional
        float minDistance = 1.0f;    // full volume up to here
        float maxDistance = 500.0f;  // attenuation stops falling here
        int priority = 128;          // 0 most important .. 256 least, for the hardware voices
        std::string mixerGroup;      // mixer group by name; empty plays through the master
        bool mute = false;           // plays on in silence
        bool playOnEnable = false;   // Play() each time the source is enabled, when it has a clip
        bool ignoreListenerPause = false;  // menus' sounds go on while the game's audio is paused
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 4.0f;
    static constexpr int kLowestPriority = 256;

    AudioSource() = default;
    // A copy (World::Clone) takes the settings and the clip, not the playback.
    AudioSource(const AudioSource& o) : Component(o), settings(o.settings), m_clip(o.m_clip) {}

    // Assigning a different clip stops the clip that plays (one-shots go on).
    void SetClip(AudioClipPtr clip);
    const AudioClipPtr& Clip() const { return m_clip; }
    // The clip's name, empty without a clip.
    std::string_view ClipName() const;

    // Starts the clip from the start (or from where SetTime put it before). Refused with a log
    // line on a disabled source or without a clip. Restarts a clip that is already playing.
    void Play();
    // Plays `clip` once on top of whatever plays, with this source's settings and volume x
    // volumeScale. False (log line) for a null clip or a disabled source.
    bool PlayOnce(const AudioClipPtr& clip, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void Resume();

    // The clip or a one-shot is playing (a paused source is not playing; one held by the
    // listener pause still is).
    bool IsPlaying() const;
    bool IsPaused() const { return m_paused; }
    int OneShotCount() const { return m_oneShots; }

    // Seconds into the clip. While stopped, where the next Play() starts.
    float Time() const;
    void SetTime(float seconds);

    // What the last audio frame worked out for the clip (0 / false while it does not play).
    float EffectiveGain() const;
    float Pan() const;
    float Distance() const;
    // Holds one of the hardware voices.
    bool IsAudible() const;

    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class AudioSystem;

    AudioSystem* m_system = nullptr;
    AudioClipPtr m_clip;
    int m_mainSlot = -1;         // the system's playback of the clip
    int m_oneShots = 0;          // playbacks of one-shots
    bool m_paused = false;
    double m_pendingSeek = 0.0;  // start of the next Play()

    // Mixer group lookup, cached until the name or the mixer changes.
    std::string m_groupResolvedName;
    const AudioMixer* m_groupMixer = nullptr;
    int m_groupMixerCount = -1;
    int m_groupIndex = -1;
};

}  // namespace engine
