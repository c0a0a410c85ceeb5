// The game state the window tests read.
#include "tests/apps/GameReads.h"

#include <cmath>

#include "engine/animation/ClipPlayer.h"
#include "engine/core/Entity.h"
#include "game/damage/Health.h"
#include "game/level/Agent.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerHandler.h"
#include "game/weapons/WeaponHandler.h"
#include "game/weapons/WeaponManager.h"

namespace window_test {
namespace {

// Follows player, weapon manager and current weapon, and gives null as soon as one is absent.
// Magazine, Reserve and MagazineSize turn that null into -1, so callers can tell "no weapon" from
// an empty magazine's 0.
VEZID::WeaponHandler* InHand() {
    VEZID::PlayerHandler* p = VEZID::PlayerHandler::Current();
    WeaponManager* m = p ? p->GetWeaponManager() : nullptr;
    return m ? m->CurrentWeapon() : nullptr;
}

}  // namespace

VEZID::LevelState LevelStateNow() {
    const VEZID::LevelManager* lm = VEZID::LevelManager::instance();
    return lm ? lm->GetLevelState() : VEZID::LevelState::None;
}

bool LevelPlaying() {
    const VEZID::LevelState s = LevelStateNow();
    return s == VEZID::LevelState::SpawningEnemies || s == VEZID::LevelState::AllEnemiesSpawned;
}

// Not the opposite of LevelPlaying: with no level manager the state is None and both return false.
bool LevelOver() {
    const VEZID::LevelState s = LevelStateNow();
    return s == VEZID::LevelState::Win || s == VEZID::LevelState::Lose;
}

int ZombiesAlive() {
    const VEZID::LevelManager* lm = VEZID::LevelManager::instance();
    if (!lm) return 0;
    int n = 0;
    for (const engine::Ref<VEZID::Agent>& ref : lm->Agents()) {
        const VEZID::Agent* a = ref.Get();
        // The reference may no longer resolve to an agent, so it is tested before its entity is
        // asked whether it is active.
        if (!a || !a->GetEntity().IsActiveInTree()) continue;
        const VEZID::Health* h = a->Get<VEZID::Health>();
        // An agent without a Health component counts as alive.
        if (!h || h->IsAlive()) ++n;
    }
    return n;
}

int PlayerHealth() {
    const VEZID::PlayerHandler* p = VEZID::PlayerHandler::Current();
    const VEZID::Health* h = p ? p->GetHealth() : nullptr;
    return h ? h->Value() : -1;
}

bool PlayerAlive() {
    const VEZID::PlayerHandler* p = VEZID::PlayerHandler::Current();
    return p && p->IsAlive();
}

int Magazine() {
    const VEZID::WeaponHandler* w = InHand();
    // Rounds to the nearest whole round instead of cutting off the fraction: 11.9996 reads as 12,
    // where a bare cast would give 11.
    return w ? static_cast<int>(std::lround(w->settings.m_CurrentAmmo.Value())) : -1;
}

int Reserve() {
    const VEZID::WeaponHandler* w = InHand();
    return w ? static_cast<int>(std::lround(w->settings.m_Ammo.Value())) : -1;
}

int MagazineSize() {
    const VEZID::WeaponHandler* w = InHand();
    return w ? w->settings.ClipSize : -1;
}

bool WeaponBusy() {
    VEZID::PlayerHandler* p = VEZID::PlayerHandler::Current();
    WeaponManager* m = p ? p->GetWeaponManager() : nullptr;
    const VEZID::WeaponHandler* w = m ? m->CurrentWeapon() : nullptr;
    // A missing manager or weapon counts as busy, so a test polling WeaponReady keeps waiting
    // instead of clicking with nothing in hand.
    return !m || !w || m->IsSwitching() || !w->IsInHand();
}

bool WeaponReady() {
    if (WeaponBusy()) return false;
    // InHand() can be dereferenced here only because WeaponBusy() has just returned false, which
    // requires a current weapon; keep that check first.
    engine::ClipPlayer* clips = InHand()->GetEntity().Get<engine::ClipPlayer>();
    return !clips || !clips->IsPlaying();
}

int LevelKills() {
    const VEZID::LevelManager* lm = VEZID::LevelManager::instance();
    return lm ? lm->LevelKilled() : 0;
}

}  // namespace window_test
