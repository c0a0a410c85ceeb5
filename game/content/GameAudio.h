// Hooks for the scene builders: the persistent audio manager, the audio data assets and the
// level music. Call LoadGameAudio once at start, AddAudioManager from the first scene's builder
// and AddMusicPlayer from a scene that has music.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClips;
class AudioMixer;
class Entity;
class World;
}  // namespace engine

namespace Morvane {
class AudioAssets;
class AudioManager;
}  // namespace Morvane

class SoundList;
class musicPlayer;

// Makes the audio manager on a root entity "AudioManager" (persistent) with `maxSounds` voices
// routed into `mixer`, unless the world has a manager already (that one is returned). The
// world's audio system gets the mixer and the clip set when it has none yet; null clips means
// the synthesised sound set. A null mixer makes a manager that plays nothing (logged).
Morvane::AudioManager* AddAudioManager(engine::World& world, engine::AudioMixer* mixer,
                                       std::shared_ptr<const engine::AudioClips> clips = nullptr, int maxSounds = 10);

// Reads content/audio/AudioCollections.json against `clips` (null: the synthesised set),
// checking groups against `mixer` when given, and registers the audio animation-state
// behaviours with the result. Problems are logged and, when asked, appended to `errors`.
std::shared_ptr<const Morvane::AudioAssets> LoadGameAudio(std::shared_ptr<const engine::AudioClips> clips,
                                                          const engine::AudioMixer* mixer,
                                                          std::vector<std::string>* errors = nullptr);

// An entity "Music" (under `parent`) with a flat audio source on the "Music" group, an
// audioFader and a musicPlayer that takes its loops from `loops`.
musicPlayer* AddMusicPlayer(engine::World& world, const SoundList& loops, engine::Entity* parent = nullptr);
