// The game's sound set, synthesised in code at start so the game ships no recorded media:
// gunshots, reloads and handling, footsteps, zombie voices, hits, the player's voice,
// explosions, pickups, interface blips and two seamless music loops. Each sound is seeded
// from the set's seed and its own name, so it comes out the same every run and does not depend
// on which other sounds were made before it. Mono float, peaks below full scale; effects at
// 44.1 kHz, voices and music at 22.05 kHz.
//
// Names (what game data refers to):
//   weapons   PistolShot RifleShot ShotgunShot MinigunShot MinigunSpin(loop) MagOut MagIn
//             ShellInsert ShotgunPump SlideRack DryFire WeaponDraw WeaponHolster MeleeSwing
//             GrenadeThrow GrenadeExplosion
//   steps     FootstepPlayer1..4 FootstepZombie1..3
//   zombies   ZombieGroan1..4 ZombieScream1..3 ZombieAttack1..3 ZombieDeath1..2
//   hits      HitFlesh1..3 HitHead HitWall1..2 BodyFall
//   player    PlayerPain1..3 PlayerDeath
//   items, ui Pickup UIClick UIHover UINotify
//   music     MusicMenu(loop) MusicLevel(loop)
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
class AudioClips;
}

namespace Morvane {

class GameSounds {
public:
    static constexpr int kSampleRate = 44100;       // effects
    static constexpr int kVoiceSampleRate = 22050;  // voices and music
    static constexpr uint64_t kDefaultSeed = 0x5eed'dead'7a2dULL;

    // Every name in the set, in the order AddAll makes them.
    static const std::vector<std::string_view>& Names();
    // Whether the sound is meant to loop (its end joins its start).
    static bool IsLoop(std::string_view name);
    // One sound; nullptr (with a log line) for a name not in the set.
    static engine::AudioClipPtr Make(std::string_view name, uint64_t seed = kDefaultSeed);
    // Makes the whole set into `clips`; returns how many were added.
    static int AddAll(engine::AudioClips& clips, uint64_t seed = kDefaultSeed);
    // The whole set with the default seed, made once per program on first use.
    static std::shared_ptr<const engine::AudioClips> Shared();
};

}  // namespace Morvane
