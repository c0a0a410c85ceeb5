// The zombie's tuning as content authors it (config/Zombie.json): its hit points, what one
// swipe of a hand takes from the player, and the sounds its template wires, by the names of
// the audio collections (audio/AudioCollections.json). The defaults are the shipped values, so
// a missing or bad file still makes a zombie that plays as intended.
#pragma once

#include <string>

class ZombieConfig {
public:
    float health = 100.0f;
    // Hit points one swipe takes from the player (the player has 100): the strike lands once
    // per swipe, however long the hand stays on the player.
    float strikeDamage = 10.0f;
    // Audio collections by name; an empty name leaves that sound out.
    std::string idleSounds = "ZombieGroans";     // its handler's idle clips (bank 0)
    std::string attackSounds = "ZombieAttacks";  // its handler's attack clips (bank 0)
    std::string hitSounds = "ZombieGroans";      // its handler's hit clips (bank 0)
    std::string deathSounds = "ZombieDeaths";    // played when it is killed
    std::string ragdollSounds = "Ragdoll";       // bank 0 falling, bank 1 a ragdoll being hit
    std::string headShotSound = "HeadShot";      // its first clip, at a head shot
    // How far the noise of its scream carries (metres): zombies within it are alerted.
    float screamRadius = 20.0f;
};
