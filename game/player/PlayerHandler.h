// The player character's controller on the object tagged "Player": the calls other parts make
// on the player by name (zombie bites, pick-ups, kill credits, weapon noise), its Health, the
// hit feedback (screen blood amounts, blood particles, damage and pain sounds), the noise
// radius zombies hear growing as the player is hurt, weapon changes by the "Change" button and
// the weapon bar's "Player"/"WeaponSelect" message, the first-person controller's pause by the
// screen state, and the death sequence that ends the level.
//
// PlayerWithBodyHandler is the variant for a player with a visible body: it keeps its own
// audio source and the "PainFade" object, and leaves the per-frame work to others.
#pragma once

#include <glm/vec3.hpp>

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/core/MessageHub.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/Dispatcher.h"
#include "game/core/ItemType.h"

class CameraBloodEffect;
class WeaponManager;

namespace engine {
class AudioSource;
class Collider;
class ParticleEmitter;
}  // namespace engine

class AISoundEmitter;

namespace Morvane {
class AudioCollection;
}  // namespace Morvane

namespace VEZID {

class Health;
class ILevelManager;
class KillCam;
class PlayerInventory;
class VEZIDController;

// The screen blood of a hit at a given health: the overlay's floor and the amount it flares to.
struct ScreenBloodAmounts {
    float minBloodAmount = 0.0f;
    float bloodAmount = 0.0f;
};

class PlayerHandler : public Dispatcher {
public:
    static constexpr const char* kDeathRoutine = "WaitForDeath";
    static constexpr float kDeathDelay = 3.0f;
    // Seconds of game time between two weapon changes by the held "Change" button.
    static constexpr float kChangeInterval = 0.5f;
    // The noise radius is left alone over the first frames of the program (the emitter is
    // still settling its own radius then).
    static constexpr int kNoiseStartFrames = 50;
    static constexpr const char* kPlayerMessage = "Player";
    static constexpr const char* kWeaponSelectFilter = "WeaponSelect";

    struct Settings {
        engine::AudioClipPtr m_DeadSound;
        std::shared_ptr<const Morvane::AudioCollection> _damageSounds;
        std::shared_ptr<const Morvane::AudioCollection> _painSounds;
        float _painSoundOffset = 0.35f;
        float _tauntRadius = 10.0f;  // no behaviour here
        engine::Ref<engine::Entity> _meleeZoneTrigger;
        engine::Ref<AISoundEmitter> _soundEmitter;
        float _walkRadius = 0.0f;
        float _bloodRadiusScale = 6.0f;
        // Name of the template copied for the blood particles at the first hit (empty: none).
        std::string _bloodEffect;
        int _bloodParticlesBurstAmount = 10;  // no behaviour here
        engine::Ref<CameraBloodEffect> _cameraBloodEffect;  // the overlay on the player's camera
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    PlayerHandler() = default;
    // The settings; the parts are taken again at creation.
    PlayerHandler(const PlayerHandler& o);

    // The last player controller created (registry key "PlayerHandler"); null before the
    // first one, and once it is destroyed.
    static PlayerHandler* Current();

    void DeclareDispatch(DispatchTable& table) override;

    // A hit: `damage` is a rate per second over the frame of the call (attack triggers call it
    // on every step of contact). Ignored while dead. Besides the screen blood and the sounds,
    // every hit sends the hub messages "PainFader" (the red flash) and, with a trigger,
    // "PlayerHit" with the position of the trigger's root, the attacker (the marks that show
    // where an unseen hit came from).
    void TakeDamage(engine::Ref<engine::Entity> trigger, float damage, bool damageSound, bool painSound);
    // One blow dealt whole (a zombie's swipe): `damage` hit points at once, with the same blood,
    // sounds and messages as TakeDamage. Ignored while dead.
    void TakeHit(engine::Ref<engine::Entity> trigger, float damage, bool damageSound, bool painSound);
    // A kill credited to the player: its score goes to the level manager.
    void OnEnemyKilled(int type, int score);
    // A pick-up handed over by a shot (loot): Hp heals by `value`, Gold adds `value` coins to
    // the inventory, RandomBullets adds `value` rounds of `productId`; other kinds nothing.
    void OnPickUp(ItemType itemType, float value, std::string productId);
    // A shot was fired: the player's sound emitter grows to `soundRadius`.
    void OnFire(int soundRadius);
    // The ammunition id of a uniformly drawn owned weapon that uses ammunition; empty when
    // there is none (or no inventory).
    std::string GetRandomBulletId() const;
    // Back to life with full health (restart and continue); a death report still pending from
    // the life that ended is dropped.
    void Restart();
    bool IsAlive() const;
    bool IsDead() const { return isDead; }
    Health* GetHealth() const;
    PlayerInventory* Inventory() const;
    WeaponManager* GetWeaponManager() const;
    // Inventory UpdateCurrentWeaponAmmo(100, true).
    void IncreaseCurrentAmmo();
    // The next weapon.
    void Test();

    // The screen blood of a hit that leaves `health`.
    static ScreenBloodAmounts BloodAmountsFor(float health);
    // The last hit's screen blood (what the camera's blood overlay is given).
    const ScreenBloodAmounts& LastBlood() const { return m_lastBlood; }
    // The noise radius for `health`: max(_walkRadius, (100 - health) / _bloodRadiusScale).
    float NoiseRadiusFor(float health) const;
    // The blood particles made at the first hit (null before it).
    engine::ParticleEmitter* BloodParticles() const;
    float NextPainSoundTime() const { return _nextPainSoundTime; }

    void OnCreate() override;
    void OnStart() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;
    void OnDestroying() override;

protected:
    engine::Ref<VEZIDController> m_FpsController;
    engine::Ref<PlayerInventory> m_Inventory;
    engine::Ref<WeaponManager> m_WeaponManager;
    engine::Ref<engine::AudioSource> m_AudioSource;
    engine::Ref<Health> m_Health;
    engine::Ref<engine::Collider> _collider;
    engine::Ref<KillCam> m_KillCam;
    engine::Ref<ILevelManager> _levelManager;
    bool isDead = false;
    float _changeWeaponTime = -1.0e9f;

    // The components of the player object (creation).
    void TakeComponents();

private:
    void HandleDead();
    engine::Routine WaitForDeath();
    void OnKillCamComplete();
    // What every hit shows and sounds once the health has taken it.
    void Hurt(engine::Entity* trigger, bool damageSound, bool painSound);
    void PlayBlood(engine::Entity* trigger);
    void PlayHitSounds(bool damageSound, bool painSound);
    void SetAliveParts(bool alive);
    void OnGameState(const engine::HubMessage& message);
    void OnWeaponSelect(const engine::HubMessage& message);

    engine::Ref<engine::ParticleEmitter> _bloodParticles;
    float _nextPainSoundTime = 0.0f;
    ScreenBloodAmounts m_lastBlood;
    engine::EventToken m_levelMessages;
    engine::EventToken m_gameStateListener;
    engine::EventToken m_weaponSelectListener;
    engine::EventToken m_arStateListener;
};

// A player with a body of its own: its own audio source and the "PainFade" object taken at
// start (no level manager looked up), and no per-frame step (no death check, no weapon button,
// no noise radius).
class PlayerWithBodyHandler : public PlayerHandler {
public:
    PlayerWithBodyHandler() = default;
    PlayerWithBodyHandler(const PlayerWithBodyHandler& o) : PlayerHandler(o) {}

    engine::AudioSource* OwnAudioSource() const;
    engine::Entity* PainFade() const;

    void OnStart() override;
    void OnFrame() override {}

private:
    engine::Ref<engine::Entity> m_PainFade;
};

}  // namespace VEZID
