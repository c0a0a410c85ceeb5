// The audio manager: voice hand-out with takeover, voice ends, track fades, layered sources.
#include "game/audio/AudioManager.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/audio/LayeredAudioSource.h"

namespace Morvane {

// Plays one-shot sounds on a pool of voices made at creation, fades mixer volumes by track and
// updates the layered sources. OnCreate fills the tracks and voices that the rest relies on.
// PlayOneShotSound claims a voice and lists it in _activePool under a new ID; OnFrame frees it
// when its end is reached. Each track holds at most one fade, which SetTrackVolume replaces. The
// instance lookup remembers the last manager found, but uses it only for the world it belongs to
// and otherwise searches again.
AudioManager* AudioManager::instance(const engine::World& world) {
    AudioManager* known = _instance.Get();
    if (known && &known->GetWorld() == &world) return known;
    AudioManager* found = world.FindComponent<AudioManager>();
    if (found) _instance = engine::Ref<AudioManager>(found);
    return found;
}

void AudioManager::OnCreate() {
    // Done before the mixer check, so a manager without a mixer is kept too.
    GetWorld().KeepAcrossScenes(GetEntity().Root());
    if (!settings._mixer) {
        engine::Log::Warn("[AudioManager] no mixer is set: no tracks and no voices, nothing will play");
        return;
    }
    for (const engine::AudioMixer::Group& g : settings._mixer->Groups()) {
        TrackInfo& t = _tracks[g.name];  // a later group of the same name replaces an earlier one
        t.Name = g.name;
        t.Group = settings._mixer->FindGroup(g.name);
        float unused = 0.0f;
        // A track's volume is a mixer parameter named like its group. Only the success of the read
        // matters here.
        if (!settings._mixer->GetFloat(g.name, unused))
            engine::Log::Warn("[AudioManager] mixer \"{}\" exposes no parameter \"{}\": that track's volume cannot be "
                              "read or faded",
                              settings._mixer->Name(), g.name);
    }
    // A negative setting would become a huge size_t in reserve. Raised to 0 it gives an empty
    // pool, and PlayOneShotSound then returns 0.
    const int voices = std::max(settings._maxSounds, 0);
    _pool.reserve(static_cast<size_t>(voices));
    _activePool.reserve(static_cast<size_t>(voices));
    for (int i = 0; i < voices; ++i) {
        engine::Entity* e = GetWorld().CreateEntity("Pool Item", &GetEntity());
        // Asleep before the source is added, so the source wakes only with its first sound.
        e->Activate(false);
        AudioPoolItem item;
        item.entity = e;
        item.Source = e->Add<engine::AudioSource>();
        _pool.push_back(item);
    }
}

void AudioManager::OnEnabled() {
    // The manager outlives scenes, so the listener it knew may be gone after a load and is looked
    // up again.
    m_sceneLoaded = GetWorld().GetScenes().Loaded.Subscribe([this](const std::string&) { FindListener(); });
}

void AudioManager::OnDisabled() { m_sceneLoaded.Reset(); }

// Also at start, for worlds whose listener was made without a scene load (tests, tools).
void AudioManager::OnStart() { FindListener(); }

// The audio system's active listener comes first; the world is searched only when there is none.
// If both fail, the old listener is cleared.
void AudioManager::FindListener() {
    engine::AudioListener* listener = nullptr;
    if (engine::AudioSystem* audio = GetWorld().FindModule<engine::AudioSystem>()) listener = audio->ActiveListener();
    if (!listener) listener = GetWorld().FindComponent<engine::AudioListener>();
    _listenerPos = listener ? &listener->GetEntity() : nullptr;
}

TrackInfo* AudioManager::FindTrack(std::string_view track) {
    auto it = _tracks.find(track);
    return it == _tracks.end() ? nullptr : &it->second;
}

const TrackInfo* AudioManager::FindTrack(std::string_view track) const {
    auto it = _tracks.find(track);
    return it == _tracks.end() ? nullptr : &it->second;
}

// Each unknown name is logged once, so a caller that repeats it every frame does not flood the
// log.
void AudioManager::WarnUnknownTrack(std::string_view track) const {
    for (const std::string& t : m_warnedTracks)
        if (t == track) return;
    m_warnedTracks.emplace_back(track);
    engine::Log::Warn("[AudioManager] unknown track \"{}\": nothing plays on it and its volume is not set", track);
}

// Null once the sound has ended or lost its voice. The pointer leads into _pool, where the same
// entry may later carry another sound, so compare its ID before relying on a kept pointer.
const AudioPoolItem* AudioManager::FindPlaying(uint64_t id) const {
    for (const auto& [soundId, voice] : _activePool)
        if (soundId == id) return &_pool[static_cast<size_t>(voice)];
    return nullptr;
}

// An ID that is not listed changes nothing, so removing one twice does no harm.
void AudioManager::RemoveActive(uint64_t id) {
    for (size_t i = 0; i < _activePool.size(); ++i)
        if (_activePool[i].first == id) {
            _activePool.erase(_activePool.begin() + static_cast<long>(i));
            return;
        }
}

// Returns the sound's ID, or 0 when nothing was played. A free voice is taken first; with none
// free, the playing voice with the highest Unimportance may be taken over.
uint64_t AudioManager::PlayOneShotSound(std::string_view track, const engine::AudioClipPtr& clip,
                                        const glm::vec3& position, float volume, float spatialBlend, int priority) {
    const TrackInfo* info = FindTrack(track);
    if (!info) {
        // Without a mixer there are no tracks at all, and OnCreate has already said so.
        if (settings._mixer) WarnUnknownTrack(track);
        return 0;
    }
    if (!clip || volume == 0.0f) return 0;

    // Nearer and higher-priority sounds are more important. With no listener in the scene the
    // sound counts as at the listener, which is what the audio system does with it too.
    float distanceSq = 0.0f;
    if (const engine::Entity* listener = _listenerPos.Get()) {
        const glm::vec3 d = position - listener->GetTransform().Position();
        distanceSq = glm::dot(d, d);
    }
    // Lower matters more: 10 units away, priority 128 gives 100 / 128 = 0.78 and priority 256
    // gives 0.39. The max prevents a division by zero and a negative score.
    const float unimportance = distanceSq / static_cast<float>(std::max(1, priority));

    // A voice someone destroyed is never handed out again (voices are not remade mid-play).
    int chosen = -1;
    for (size_t i = 0; i < _pool.size(); ++i)
        if (!_pool[i].Playing && _pool[i].Source) {
            chosen = static_cast<int>(i);
            break;
        }
    if (chosen < 0) {
        // All busy: the least important voice gives way if the new sound matters more.
        int candidate = -1;
        for (size_t i = 0; i < _pool.size(); ++i) {
            const AudioPoolItem& v = _pool[i];
            if (!v.Playing) continue;
            if (candidate < 0 || v.Unimportance > _pool[static_cast<size_t>(candidate)].Unimportance)
                candidate = static_cast<int>(i);
        }
        // A tie keeps the old sound. The voice's score dates from when its sound started and does
        // not follow later movement of the listener.
        if (candidate < 0 || !(_pool[static_cast<size_t>(candidate)].Unimportance > unimportance)) return 0;
        chosen = candidate;
        AudioPoolItem& taken = _pool[static_cast<size_t>(chosen)];
        // The old sound's end time and ID must go, or the ID would still lead FindPlaying to this
        // voice while it plays the new sound.
        taken.StopAt = -1.0;
        RemoveActive(taken.ID);
    }

    AudioPoolItem& voice = _pool[static_cast<size_t>(chosen)];
    engine::Entity* object = voice.entity.Get();
    engine::AudioSource* source = voice.Source.Get();
    if (!object || !source) {
        // A taken-over voice may have lost its object or source while still marked as playing.
        // StopVoice clears that mark, so the voice is not picked for takeover again.
        StopVoice(chosen);
        return 0;
    }
    source->SetClip(clip);
    source->settings.volume = volume;
    source->settings.spatialBlend = spatialBlend;
    ++_idGiver;
    source->settings.mixerGroup = info->Name;
    object->GetTransform().SetPosition(position);
    voice.Unimportance = unimportance;
    voice.Playing = true;
    voice.ID = _idGiver;
    // Pool objects sleep between sounds, so the object is woken before Play, with clip, settings
    // and position already in place.
    object->Activate(true);
    source->Play();

    // The sound's end, in game time: paused games keep their voices until play resumes.
    const engine::Time& time = GetWorld().GetTime();
    // A 1.5 second clip started at game time 12.0 is due at 13.5.
    voice.StopAt = time.GameTimeExact() + clip->Length();
    // OnFrame waits for a later frame than this, so even a very short clip is not stopped in the
    // frame it began.
    voice.StartFrame = time.Frame();
    _activePool.emplace_back(voice.ID, chosen);
    return voice.ID;
}

namespace {

// The caller's routine may outlive the manager, so it holds a handle and looks after the wait.
engine::Routine PlayDelayed(engine::Ref<AudioManager> manager, std::string track, engine::AudioClipPtr clip,
                            glm::vec3 position, float volume, float spatialBlend, float duration, int priority) {
    co_await engine::Seconds(duration);
    // The manager is looked up only after the wait; if it is gone by then, the sound is dropped.
    if (AudioManager* m = manager.Get()) m->PlayOneShotSound(track, clip, position, volume, spatialBlend, priority);
}

}  // namespace

// The ID of the later sound does not reach the caller.
engine::Routine AudioManager::PlayOneShotSoundDelayed(std::string track, engine::AudioClipPtr clip, glm::vec3 position,
                                                      float volume, float spatialBlend, float duration, int priority) {
    return PlayDelayed(RefThis<AudioManager>(), std::move(track), std::move(clip), position, volume, spatialBlend,
                       duration, priority);
}

// Gives a voice back to the pool. Source and object are checked separately because either may be
// gone; the bookkeeping is cleared in any case.
void AudioManager::StopVoice(int index) {
    AudioPoolItem& v = _pool[static_cast<size_t>(index)];
    if (engine::AudioSource* source = v.Source.Get()) {
        source->Stop();
        source->SetClip(nullptr);
    }
    if (engine::Entity* object = v.entity.Get()) object->Activate(false);
    RemoveActive(v.ID);
    v.Playing = false;
    v.StopAt = -1.0;
}

void AudioManager::OnFrame() {
    const engine::Time& time = GetWorld().GetTime();
    const double now = time.GameTimeExact();
    for (size_t i = 0; i < _pool.size(); ++i) {
        const AudioPoolItem& v = _pool[i];
        if (!v.Playing || v.StopAt < 0.0 || time.Frame() <= v.StartFrame) continue;
        // The epsilon lets a sound end in the frame that falls short of StopAt only by rounding.
        if (now >= v.StopAt - engine::Time::kTimeEpsilon) StopVoice(static_cast<int>(i));
    }

    // Layered sources whose audio source is gone (their character was destroyed without
    // unregistering) are dropped here.
    for (size_t i = 0; i < _layeredAudio.size();) {
        LayeredAudioSource* layered = _layeredAudio[i].Get();
        if (layered && layered->audioSource()) {
            layered->Update();
            ++i;
            continue;
        }
        // Only the component is destroyed: it sits on the manager's own entity, which has to stay.
        if (layered) GetWorld().Destroy(layered);
        // The erase moves the next entry to index i, so i is not advanced here.
        _layeredAudio.erase(_layeredAudio.begin() + static_cast<long>(i));
    }
}

void AudioManager::SetTrackVolume(std::string_view track, float volume, float fadeTime) {
    if (!settings._mixer) return;
    TrackInfo* info = FindTrack(track);
    if (!info) {
        WarnUnknownTrack(track);
        return;
    }
    if (info->TrackFader) {
        // Stopped even when the new volume is set at once, since a running fade would overwrite it
        // on its next step.
        StopRoutine(info->TrackFader);
        info->TrackFader = {};
    }
    // Only exactly 0 sets the volume at once. A negative time goes through the routine, which sets
    // the target after its first wait.
    if (fadeTime == 0.0f) {
        settings._mixer->SetFloat(track, volume);
        return;
    }
    info->TrackFader = StartRoutine(FadeTrack(info->Name, volume, fadeTime), "TrackFade");
}

// Real time, so a fade started on the pause screen still finishes.
engine::Routine AudioManager::FadeTrack(std::string track, float volume, float fadeTime) {
    // Starting from the mixer's present value lets a fade that replaces another go on from the
    // volume reached so far.
    float start = 0.0f;
    settings._mixer->GetFloat(track, start);
    double timer = 0.0;
    while (true) {
        co_await engine::NextFrame();
        timer += GetWorld().GetTime().RealDeltaTime();
        if (timer >= static_cast<double>(fadeTime) - engine::Time::kTimeEpsilon) break;
        const float t = std::clamp(static_cast<float>(timer / fadeTime), 0.0f, 1.0f);
        // Linear in time: from -20 to 0 over 2 seconds, 0.5 seconds in gives t = 0.25 and -15.
        settings._mixer->SetFloat(track, start + (volume - start) * t);
    }
    // Written outside the loop so the fade ends exactly on the target, whatever the last frame's
    // length.
    settings._mixer->SetFloat(track, volume);
    if (TrackInfo* info = FindTrack(track)) info->TrackFader = {};
}

bool AudioManager::IsFading(std::string_view track) const {
    const TrackInfo* info = FindTrack(track);
    return info && info->TrackFader && IsRoutineRunning(info->TrackFader);
}

// During a fade this is the value of the moment, not the target. kUnknownTrackVolume is returned
// without a mixer, for an unknown track and for a parameter the mixer does not expose.
float AudioManager::GetTrackVolume(std::string_view track) const {
    if (!settings._mixer) return kUnknownTrackVolume;
    if (!FindTrack(track)) {
        WarnUnknownTrack(track);
        return kUnknownTrackVolume;
    }
    float value = 0.0f;
    if (!settings._mixer->GetFloat(track, value)) return kUnknownTrackVolume;
    return value;
}

// The index was stored at creation, so it is checked against the mixer's present group count
// before use.
const engine::AudioMixer::Group* AudioManager::GetAudioGroupFromTrackName(std::string_view track) const {
    const TrackInfo* info = FindTrack(track);
    if (!settings._mixer || !info || info->Group < 0 || info->Group >= settings._mixer->GroupCount()) return nullptr;
    return &settings._mixer->GetGroup(info->Group);
}

// There is one layered source per audio source: registering again returns the existing one and
// ignores the new layer count. A new one is added to the manager's entity and updated from
// OnFrame.
ILayeredAudioSource* AudioManager::RegisterLayeredAudioSource(engine::AudioSource* source, int layers) {
    if (!source || layers <= 0) return nullptr;
    for (const engine::Ref<LayeredAudioSource>& ref : _layeredAudio)
        if (LayeredAudioSource* existing = ref.Get(); existing && existing->audioSource() == source) return existing;
    LayeredAudioSource* layered =
        GetEntity().Add<LayeredAudioSource>(engine::Ref<engine::AudioSource>(source), layers, RefThis<AudioManager>());
    _layeredAudio.emplace_back(layered);
    return layered;
}

// Takes the interface pointer that registration returned. One that is not in the list is left
// alone and not destroyed.
void AudioManager::UnregisterLayeredAudioSource(ILayeredAudioSource* source) {
    if (!source) return;
    for (size_t i = 0; i < _layeredAudio.size(); ++i) {
        LayeredAudioSource* layered = _layeredAudio[i].Get();
        if (!layered || static_cast<ILayeredAudioSource*>(layered) != source) continue;
        _layeredAudio.erase(_layeredAudio.begin() + static_cast<long>(i));
        GetWorld().Destroy(layered);
        return;
    }
}

// The first match is enough, because registration allows only one layered source per audio source.
void AudioManager::UnregisterLayeredAudioSource(engine::AudioSource* source) {
    if (!source) return;
    for (size_t i = 0; i < _layeredAudio.size(); ++i) {
        LayeredAudioSource* layered = _layeredAudio[i].Get();
        if (!layered || layered->audioSource() != source) continue;
        _layeredAudio.erase(_layeredAudio.begin() + static_cast<long>(i));
        GetWorld().Destroy(layered);
        return;
    }
}

}  // namespace Morvane
