// The player controller, interim version: the calls other parts make on the player by name
// (damage, kill credits), the player's Health, the death sequence that ends the level, and an
// auto-player for headless runs. The full controller (weapons, hit feedback, noise radius,
// death view, HUD) replaces this in a later issue; its operations keep these names.
#pragma once

#include "engine/core/Entity.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/Dispatcher.h"
#include "game/core/ItemType.h"

#include <string>

namespace VEZID {

class Health;
class LevelManager;

class PlayerHandler : public Dispatcher {
public:
    // Interim auto-player (headless runs): every killInterval seconds of game time it kills the
    // oldest living test agent; a test agent that reaches from anywhere bites for its damage
    // every attackInterval seconds once it has been alive for attackDelay seconds, a walking
    // one once it has stood within reach for reachDelay seconds. The defaults win a Story
    // day 1 (kills keep up with one spawn every 5 s) and lose a Survival run (spawns outpace
    // kills there).
    bool autoPlay = false;
    float killInterval = 6.0f;
    float attackDelay = 8.0f;
    float reachDelay = 1.0f;
    float attackInterval = 4.0f;

    PlayerHandler() = default;
    PlayerHandler(const PlayerHandler& o);

    void DeclareDispatch(DispatchTable& table) override;

    // A hit: `damage` is a rate per second over the frame of the call (attack triggers call it
    // on every step of contact). Ignored while dead.
    void TakeDamage(engine::Ref<engine::Entity> trigger, float damage, bool damageSound, bool painSound);
    // A kill credited to the player: its score goes to the level manager.
    void OnEnemyKilled(int type, int score);
    // A pick-up handed over by a shot (loot): Hp heals by `value`, Gold adds `value` coins to
    // the inventory, RandomBullets adds `value` rounds of `productId`; other kinds nothing.
    void OnPickUp(ItemType itemType, float value, std::string productId);
    // A shot was fired: the player's sound emitter (if any) grows to `soundRadius`.
    void OnFire(int soundRadius);
    // The ammunition id of a uniformly drawn owned weapon that uses ammunition; empty when
    // there is none (or no inventory).
    std::string GetRandomBulletId() const;
    // Back to life with full health (restart and continue).
    void Restart();
    bool IsAlive() const;
    bool IsDead() const { return isDead; }
    Health* GetHealth() const;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void HandleDead();
    engine::Routine WaitForDeath();
    void AutoPlay();

    engine::Ref<Health> m_Health;
    engine::Ref<LevelManager> _levelManager;
    bool isDead = false;
    float m_nextKillTime = -1.0f;
};

}  // namespace VEZID
