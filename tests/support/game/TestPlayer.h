// A stand-in player for tests and benchmarks of the zombies: what they need to find, chase and
// hurt a player, and a scripted gun, without the player character's controls and weapons. The
// player object is tagged "Player" on the player layer with a kinematic capsule (so sensors and
// hand triggers touch it), a Health, the player handler (which takes "TakeDamage" by name and
// ends the level when the player dies), a noise emitter ("AI Sound Emitter") that a gunshot
// swells and that then fades back to the walking noise, and a melee zone that tells zombies
// they are in reach.
//
// The script stands still. Fire() is one gunshot; FireAt() is a gunshot that hits a zombie
// through the hit call "OnHit", aimed at its head; with fireAtZombiesInSight set it shoots the
// nearest living zombie it can see every fireInterval seconds.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class AISoundEmitter;

namespace engine {
class Entity;
class Templates;
class World;
}  // namespace engine

namespace VEZID {

class PlayerHandler;

class TestPlayer : public engine::Component {
public:
    static constexpr const char* kTemplateName = "TestPlayer";
    static constexpr const char* kEmitterName = "Sound Emitter";
    static constexpr const char* kMeleeZoneName = "Melee Zone";
    static constexpr float kCapsuleRadius = 0.3f;
    static constexpr float kCapsuleHeight = 1.8f;
    static constexpr float kEyeHeight = 1.6f;
    static constexpr float kMeleeZoneRadius = 1.0f;

    // Editor-set.
    float walkRadius = 0.0f;       // noise of the player going about (0: silent)
    float gunshotRadius = 15.0f;   // noise of one shot
    float noiseDecay = 1.0f;       // seconds the shot's noise takes to fade
    bool fireAtZombiesInSight = false;
    float fireInterval = 0.5f;     // game seconds between scripted shots
    float sightRange = 30.0f;      // zombies farther away are not shot at
    float shotDamage = 50.0f;      // per hit, through the hit call
    float shotForce = 2.0f;        // push of a hit along the shot

    TestPlayer() = default;
    TestPlayer(const TestPlayer& o);

    // One gunshot: the noise jumps to gunshotRadius, then fades back to walkRadius.
    void Fire();
    // A gunshot at `zombie` (its head, else its chest): a ray from the eyes that must reach the
    // zombie's own body first (nothing in between); the hit goes out as "OnHit" with the player
    // handler as the shooter. Returns whether it hit. A blocked or missing target still makes
    // the noise of the shot.
    bool FireAt(engine::Entity& zombie);
    // The nearest living zombie (tagged "AI Entity", with hit points left) within sightRange
    // that a ray from the eyes reaches unblocked; null when none.
    engine::Entity* NearestZombieInSight();

    int ShotsFired() const { return m_shots; }
    int HitsLanded() const { return m_hits; }
    AISoundEmitter* Emitter() const;
    PlayerHandler* Handler() const;
    // Where the shots start: the object's position raised to eye height.
    glm::vec3 EyePosition() const;

    void OnStart() override;
    void OnFrame() override;

    // Gives `player` what the stand-in needs and it lacks: tag and layer, kinematic capsule,
    // Health (100, "PlayerHealth"), player handler, a noise emitter child and a melee zone
    // child (a player with its own keeps them) and this script. Returns the script.
    static TestPlayer* Outfit(engine::Entity& player);
    // A new "Player" object, outfitted.
    static engine::Entity* Build(engine::World& world);
    // Registers Build under kTemplateName.
    static void RegisterTemplate(engine::Templates& templates);

private:
    engine::Ref<AISoundEmitter> m_emitter;
    engine::Ref<PlayerHandler> m_handler;
    uint64_t m_shotFrame = 0;
    bool m_noisy = false;  // the last shot's noise has not been let go yet
    float m_nextShot = 0.0f;
    int m_shots = 0;
    int m_hits = 0;
};

}  // namespace VEZID
