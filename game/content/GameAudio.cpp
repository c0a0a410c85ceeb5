// Making the game's audio objects.
#include "game/content/GameAudio.h"

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "game/ai/AILayeredAudioSourcePlayer.h"
#include "game/ai/AudioCollectionPlayer.h"
#include "game/audio/AudioAssets.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioOnEnter.h"
#include "game/audio/GameSounds.h"
#include "game/audio/SoundList.h"
#include "game/audio/audioFader.h"
#include "game/audio/musicPlayer.h"

// Connects a world to its sound in three independent steps: the manager, the data assets and the
// music. AddAudioManager completes the audio system before it looks for a manager, so a missing
// mixer or an empty clip set is filled in even when the manager already exists. In that case the
// existing manager is returned with its own settings, and the mixer and voice count passed in do
// not reach it. LoadGameAudio shares one set of assets among three behaviour classes, and
// AddMusicPlayer builds its entity from scratch on each call.
Morvane::AudioManager* AddAudioManager(engine::World& world, engine::AudioMixer* mixer,
                                       std::shared_ptr<const engine::AudioClips> clips, int maxSounds) {
    engine::AudioSystem& audio = world.Module<engine::AudioSystem>();
    if (!audio.Mixer()) audio.SetMixer(mixer);
    if (audio.Clips().Count() == 0) audio.SetClips(clips ? std::move(clips) : Morvane::GameSounds::Shared());
    if (Morvane::AudioManager* existing = Morvane::AudioManager::instance(world)) return existing;

    // The manager builds its tracks and voices at creation, so its settings go in first.
    engine::World::BuildScope build(world);
    Morvane::AudioManager* manager = world.CreateEntity("AudioManager")->Add<Morvane::AudioManager>();
    manager->settings._mixer = mixer;
    manager->settings._maxSounds = maxSounds;
    return manager;
}

// The result is never null: whatever could be loaded is registered even when there were errors, so
// callers who care must look at `errors`. New messages are added behind those already in the list.
std::shared_ptr<const Morvane::AudioAssets> LoadGameAudio(std::shared_ptr<const engine::AudioClips> clips,
                                                          const engine::AudioMixer* mixer,
                                                          std::vector<std::string>* errors) {
    if (!clips) clips = Morvane::GameSounds::Shared();
    engine::LoadResult<Morvane::AudioAssets> result = Morvane::AudioAssets::Load(Morvane::AudioAssets::DefaultPath(), *clips, mixer);
    if (errors) errors->insert(errors->end(), result.errors.begin(), result.errors.end());
    auto assets = std::make_shared<const Morvane::AudioAssets>(std::move(result.value));
    Morvane::AudioOnEnter::Register(assets);
    Morvane::AILayeredAudioSourcePlayer::Register(assets);
    Morvane::AudioCollectionPlayer::Register(assets);
    return assets;
}

musicPlayer* AddMusicPlayer(engine::World& world, const SoundList& loops, engine::Entity* parent) {
    // As with the manager, the scope is opened before the components are added, so that their
    // settings are in place when building ends.
    engine::World::BuildScope build(world);
    engine::Entity* e = world.CreateEntity("Music", parent);
    engine::AudioSource* source = e->Add<engine::AudioSource>();
    source->settings.spatialBlend = 0.0f;
    source->settings.mixerGroup = "Music";
    source->settings.priority = 0;  // never loses its hardware voice to effects
    e->Add<audioFader>();
    musicPlayer* player = e->Add<musicPlayer>();
    // Copies the entries, so the caller's list need not outlive this call.
    player->settings.tensionLoops.assign(loops.begin(), loops.end());
    return player;
}
