// Shared pieces of the game's audio tests: clips of exact lengths, the game's mixer tree with a
// parameter per group, collections made in code, and a world with the audio manager on the null
// backend and an exact clock.
#pragma once

#include <glm/vec3.hpp>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/engine/TestWorld.h"
#include "game/audio/AudioCollection.h"
#include "game/audio/AudioManager.h"
#include "game/content/GameAudio.h"

namespace audio_test {

constexpr float kDt = engine::TestWorld::kDefaultDt;

// A clip of exactly `seconds` (at 1 kHz, so whole milliseconds are exact).
inline engine::AudioClipPtr MakeClip(const std::string& name, double seconds) {
    const int samples = static_cast<int>(std::lround(seconds * 1000.0));
    return engine::AudioClip::FromFloat(name, 1000, std::vector<float>(static_cast<size_t>(samples), 0.25f));
}

// The game's mixer tree, with one parameter per group named after it and the three settings
// parameters.
inline engine::AudioMixer MakeMixer() {
    engine::AudioMixer m;
    m.SetName("TestMixer");
    m.AddGroup("Master");
    m.AddGroup("Music", "Master");
    m.AddGroup("SFX", "Master");
    m.AddGroup("Zombies", "SFX");
    m.AddGroup("UI", "SFX");
    m.AddGroup("Player", "SFX");
    for (const char* g : {"Master", "Music", "SFX", "Zombies", "UI", "Player"}) m.ExposeParameter(g, g);
    m.ExposeParameter("MasterVolume", "Master");
    m.ExposeParameter("SFXVolume", "SFX");
    m.ExposeParameter("MusicVolume", "Music");
    return m;
}

inline std::shared_ptr<Morvane::AudioCollection> MakeCollection(
    const std::string& group, std::initializer_list<std::vector<engine::AudioClipPtr>> banks, float volume = 1.0f,
    float spatialBlend = 1.0f, int priority = 128) {
    auto c = std::make_shared<Morvane::AudioCollection>();
    c->_audioGroup = group;
    c->_volume = volume;
    c->_spatialBlend = spatialBlend;
    c->_priority = priority;
    for (const auto& clips : banks) c->_audioClipBanks.push_back(Morvane::ClipBank{clips});
    return c;
}

// A test world with the game's mixer and an audio manager of `voices` voices, one frame in; the
// listener (at the origin) is made before that frame, so the manager found it at start.
class AudioWorld {
public:
    explicit AudioWorld(int voices = 10, bool listener = true) : mixer(MakeMixer()) {
        clips = std::make_shared<engine::AudioClips>();
        if (listener) {
            listenerEntity = world.CreateEntity("Listener");
            listenerEntity->Add<engine::AudioListener>();
        }
        manager = AddAudioManager(world, &mixer, clips, voices);
        Audio().SetMixer(&mixer);
        world.Step(kDt);  // the manager's start finds the listener
    }

    engine::AudioSystem& Audio() { return world.Module<engine::AudioSystem>(); }
    // The engine's playback of a voice's source, or nullptr when it plays nothing.
    const engine::AudioSource* VoiceSource(int voice) const {
        return manager->Pool()[static_cast<size_t>(voice)].Source.Get();
    }
    int PlayingVoices() const {
        int n = 0;
        for (const Morvane::AudioPoolItem& v : manager->Pool()) n += v.Playing ? 1 : 0;
        return n;
    }

    // Declared before the world, which refers to them until it is gone.
    engine::AudioMixer mixer;
    std::shared_ptr<engine::AudioClips> clips;
    engine::TestWorld world;
    engine::Entity* listenerEntity = nullptr;
    Morvane::AudioManager* manager = nullptr;
};

}  // namespace audio_test
