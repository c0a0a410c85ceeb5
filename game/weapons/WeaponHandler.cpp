// The managed weapons' common base: draw and put-away, and the magazine handover with the
// player's inventory.
#include "game/weapons/WeaponHandler.h"

#include <algorithm>

#include "engine/animation/ClipPlayer.h"
#include "engine/core/World.h"
#include "engine/platform/Haptics.h"
#include "game/core/Dispatcher.h"
#include "game/core/ItemID.h"
#include "game/weapons/PlayerInventory.h"

namespace VEZID {
namespace {

// Carries a weapon through its draw and put-away and moves rounds between magazine, reserve and
// inventory. ActivateTakeOut starts Extract, which ends in TakeOut(), while Deactivate awaits
// TakeIn() and then switches the object off. ReserveClip returns the magazine to the inventory and
// remembers its size, and RestoreClip uses that number to refill through LoadMagazine.
const std::string kNoId;

}  // namespace

WeaponHandler::WeaponHandler() {
    settings.m_Ammo.m_MinValue = 0.0f;
    settings.m_Ammo.m_MaxValue = 100.0f;
    settings.m_Ammo.Bind(GetWorld().Hub());
    settings.m_CurrentAmmo.Bind(GetWorld().Hub());
}

WeaponHandler::WeaponHandler(const WeaponHandler& o)
    : engine::Component(o),
      settings(o.settings),
      _remainBullets(o._remainBullets) {
    // The copy's magazine is not marked as filled from the reserve, whatever the source's mark.
    settings.m_Ammo.Bind(GetWorld().Hub());
    settings.m_CurrentAmmo.Bind(GetWorld().Hub());
}

WeaponHandler::~WeaponHandler() = default;

void WeaponHandler::TriggerLightImpact() { GetWorld().Module<engine::Haptics>().Impact(engine::HapticImpact::Light); }
void WeaponHandler::TriggerMediumImpact() { GetWorld().Module<engine::Haptics>().Impact(engine::HapticImpact::Medium); }
void WeaponHandler::TriggerHeavyImpact() { GetWorld().Module<engine::Haptics>().Impact(engine::HapticImpact::Heavy); }

// Both ids are returned by reference, so the fallback must be an object that outlives the call.
const std::string& WeaponHandler::AmmoId() const { return settings.m_WeaponID ? settings.m_WeaponID->RefId() : kNoId; }
const std::string& WeaponHandler::WeaponId() const { return settings.m_WeaponID ? settings.m_WeaponID->Id() : kNoId; }

Dispatcher* WeaponHandler::Owner() const { return _owner.Get(); }
void WeaponHandler::SetOwner(Dispatcher* owner) { _owner = owner; }

float WeaponHandler::DefaultClipLength() const {
    engine::ClipPlayer* player = myanimation.Get();
    if (!player) return 0.0f;
    const engine::AnimationClip* clip = player->DefaultClip();
    return clip ? clip->length : 0.0f;
}

bool WeaponHandler::AnimationPlaying() const {
    engine::ClipPlayer* player = myanimation.Get();
    return player && player->IsPlaying();
}

void WeaponHandler::ActivateTakeOut() {
    // A weapon rests inactive and its component may be disabled separately, so both are switched
    // on before the routine starts.
    GetEntity().Activate(true);
    if (!Enabled()) SetEnabled(true);
    StartRoutine(Extract(), "Extract");
}

engine::Routine WeaponHandler::Extract() {
    // Waits the full length of the default clip, not the time left of the clip that is playing.
    if (AnimationPlaying()) co_await engine::Seconds(DefaultClipLength());
    TakeOut();
}

// Runs inside the caller's routine, so it must not outlive this weapon: after each wait it
// checks that the weapon is still there.
engine::Routine WeaponHandler::Deactivate() {
    // Kept in the routine's own frame, so it can be tested after a wait without touching the
    // weapon.
    engine::Ref<WeaponHandler> self = RefThis<WeaponHandler>();
    if (AnimationPlaying()) {
        co_await engine::Seconds(DefaultClipLength());
        if (!self) co_return;
    }
    co_await TakeIn();
    if (!self) co_return;
    // An Extract still waiting could otherwise call TakeOut() on a weapon already put away.
    StopRoutine("Extract");
    GetEntity().Activate(false);
}

void WeaponHandler::ReserveClip(PlayerInventory& inventory) {
    const int magazine = static_cast<int>(settings.m_CurrentAmmo.Value());
    // True adds to the inventory's count, where LoadMagazine's false replaces it. With 7 in the
    // magazine and 40 in the inventory, the count becomes 47; the next RestoreClip loads 7 and
    // leaves 40.
    inventory.SetWeaponAmmo(AmmoId(), static_cast<float>(magazine), true);
    _remainBullets = magazine;
    settings.m_CurrentAmmo.m_Value = 0.0f;
    m_magazineFromReserve = false;
}

void WeaponHandler::RestoreClip(PlayerInventory& inventory) {
    settings.m_Ammo.m_Value = static_cast<float>(inventory.GetWeaponAmmo(AmmoId()));
    // A magazine that still holds rounds is kept; only the reserve has been refreshed by then.
    if (settings.m_CurrentAmmo.Value() != 0.0f) return;
    // A remembered 0 stands for a full clip, so a weapon put away empty asks for ClipSize rounds.
    const int wanted = _remainBullets != 0 ? _remainBullets : settings.ClipSize;
    LoadMagazine(&inventory, wanted);
}

int WeaponHandler::LoadMagazine(PlayerInventory* inventory, int rounds, bool add) {
    const int reserve = static_cast<int>(settings.m_Ammo.Value());
    // 20 rounds wanted from a reserve of 12 gives 12. A reserve of -1 gives 0, and the reserve
    // then stays at -1.
    const int n = std::max(0, std::min(rounds, reserve));
    // Without add, rounds already in the magazine are overwritten and do not return to the
    // reserve.
    settings.m_CurrentAmmo.Set(add ? settings.m_CurrentAmmo.Value() + static_cast<float>(n) : static_cast<float>(n));
    // Set, not the floored subtraction: the template's limits must not bend the count.
    settings.m_Ammo.Set(static_cast<float>(n > 0 ? reserve - n : reserve));
    if (inventory) inventory->SetAmmo(AmmoId(), settings.m_Ammo.Value(), false);
    // Only raised here: a load that moves nothing leaves the earlier mark as it was.
    if (n > 0) m_magazineFromReserve = true;
    return n;
}

}  // namespace VEZID
