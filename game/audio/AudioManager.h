// The pooled audio manager: plays short positional sounds on a fixed pool of voices routed into
// the tracks (groups) of the game's mixer, lets a nearer or more important sound take over the
// least important voice when all are busy, fades track volumes in real time (fades go on while
// the game is paused), and drives the characters' layered audio sources once a frame.
//
// One manager exists; it lives in the first scene and survives scene loads. instance(world)
// finds it lazily. Voices, tracks and layers are made once; playing allocates nothing.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/audio/AudioPoolItem.h"
#include "game/audio/TrackInfo.h"

namespace engine {
class AudioSource;
class Entity;
class World;
}  // namespace engine

namespace Morvane {

class ILayeredAudioSource;
class LayeredAudioSource;

class AudioManager : public engine::Component {
public:
    // What GetTrackVolume answers for a track it does not know.
    static constexpr float kUnknownTrackVolume = std::numeric_limits<float>::lowest();

    struct Settings {
        engine::AudioMixer* _mixer = nullptr;  // non-owning; its groups are the tracks
        int _maxSounds = 10;                   // voices in the pool
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // The shared manager of `world`: the one found before if it still lives there, else the
    // first active one in the world (none: nullptr).
    static AudioManager* instance(const engine::World& world);

    // Plays `clip` once at `position` on `track`. Returns the sound's id (the first is 1), or 0
    // when nothing plays: an unknown track, no clip, a volume of exactly 0, or every voice busy
    // with something more important. Without an audio listener the distance counts as 0.
    uint64_t PlayOneShotSound(std::string_view track, const engine::AudioClipPtr& clip, const glm::vec3& position,
                              float volume, float spatialBlend, int priority = 128);
    // A routine for the caller to start (StartRoutine): waits `duration` game seconds, then
    // plays as above if the manager is still there.
    engine::Routine PlayOneShotSoundDelayed(std::string track, engine::AudioClipPtr clip, glm::vec3 position,
                                            float volume, float spatialBlend, float duration, int priority = 128);

    // Sets the mixer parameter named after the track: at once for a fade time of exactly 0,
    // else by a linear fade over fadeTime real seconds. A new request stops a running fade.
    void SetTrackVolume(std::string_view track, float volume, float fadeTime);
    // The track's mixer parameter, or kUnknownTrackVolume for a track that is not known.
    float GetTrackVolume(std::string_view track) const;
    // The mixer group of a track, or nullptr.
    const engine::AudioMixer::Group* GetAudioGroupFromTrackName(std::string_view track) const;

    // The layered source that drives `source` with `layers` layers (the one already made for
    // that source if there is one); nullptr for no source or no layers. Keep the result as an
    // engine::Ref<ILayeredAudioSource>.
    ILayeredAudioSource* RegisterLayeredAudioSource(engine::AudioSource* source, int layers);
    void UnregisterLayeredAudioSource(ILayeredAudioSource* source);
    void UnregisterLayeredAudioSource(engine::AudioSource* source);

    // Read access for tests, the settings screen and diagnostics.
    const std::vector<AudioPoolItem>& Pool() const { return _pool; }
    int PlayingCount() const { return static_cast<int>(_activePool.size()); }
    // The voice playing sound `id`, or nullptr.
    const AudioPoolItem* FindPlaying(uint64_t id) const;
    bool HasTrack(std::string_view track) const { return FindTrack(track) != nullptr; }
    int TrackCount() const { return static_cast<int>(_tracks.size()); }
    bool IsFading(std::string_view track) const;
    int LayeredSourceCount() const { return static_cast<int>(_layeredAudio.size()); }
    uint64_t LastId() const { return _idGiver; }
    engine::Entity* Listener() const { return _listenerPos.Get(); }

    AudioManager() = default;
    // The manager owns its voices and the layered sources; a copy would share neither.
    AudioManager(const AudioManager&) = delete;

    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnStart() override;
    void OnFrame() override;

private:
    TrackInfo* FindTrack(std::string_view track);
    const TrackInfo* FindTrack(std::string_view track) const;
    void WarnUnknownTrack(std::string_view track) const;
    void FindListener();
    // Puts voice `index` back to sleep and forgets its sound.
    void StopVoice(int index);
    void RemoveActive(uint64_t id);
    engine::Routine FadeTrack(std::string track, float volume, float fadeTime);

    static inline engine::Ref<AudioManager> _instance;

    std::map<std::string, TrackInfo, std::less<>> _tracks;
    std::vector<AudioPoolItem> _pool;
    // Voices by the id of the sound they play: a flat table (at most one entry per voice), so
    // starting and ending sounds never allocates.
    std::vector<std::pair<uint64_t, int>> _activePool;
    std::vector<engine::Ref<LayeredAudioSource>> _layeredAudio;
    uint64_t _idGiver = 0;
    engine::Ref<engine::Entity> _listenerPos;
    engine::EventToken m_sceneLoaded;
    mutable std::vector<std::string> m_warnedTracks;  // each unknown track is told once
};

}  // namespace Morvane
