// Weapon switching: one weapon in hand, the magazine handover with the inventory, and the
// "Weapon" message after each switch.
#include "game/weapons/WeaponManager.h"

#include "engine/core/Log.h"
#include "engine/core/MessageHub.h"
#include "engine/core/World.h"
#include "game/core/Dispatcher.h"
#include "game/core/ItemID.h"
#include "game/weapons/ItemInfo.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponHandler.h"

namespace {

// Keeps the inventory's selected index, the weapon object in hand and the published message in
// step. Requests are checked first and then run as ChangeWeapon, a named routine that can wait for
// the old weapon to be put away before the new one is drawn. Death and restart use a second
// routine name, so putting the weapon away can be stopped apart from a switch. The inventory and
// the owner are looked up again for as long as they are missing.
constexpr const char* kTakeInRoutine = "TakeInWeapon";

}  // namespace

// m_puttingAway falls back to false along with the empty hand: a copy has no switch under way, so
// a flag copied as true would have no routine to clear it.
WeaponManager::WeaponManager(const WeaponManager& o)
    : engine::Component(o), settings(o.settings), m_Inventory(o.m_Inventory), m_Owner(o.m_Owner) {}

// The weapon objects start inactive, so nothing is in view until a selection draws one. References
// that were set before creation are kept; only empty ones are filled from this object.
void WeaponManager::OnCreate() {
    for (const engine::Ref<VEZID::WeaponHandler>& w : settings.Weapons)
        if (VEZID::WeaponHandler* handler = w.Get()) handler->GetEntity().Activate(false);
    if (!m_Owner) m_Owner = Get<Dispatcher>();
    if (!m_Inventory) m_Inventory = Get<VEZID::PlayerInventory>();
}

void WeaponManager::SetInventory(VEZID::PlayerInventory* inventory) { m_Inventory = inventory; }
void WeaponManager::SetOwner(Dispatcher* owner) { m_Owner = owner; }
VEZID::PlayerInventory* WeaponManager::Inventory() {
    if (!m_Inventory) m_Inventory = Get<VEZID::PlayerInventory>();
    return m_Inventory.Get();
}
Dispatcher* WeaponManager::Owner() {
    if (!m_Owner) m_Owner = Get<Dispatcher>();
    return m_Owner.Get();
}
VEZID::WeaponHandler* WeaponManager::CurrentWeapon() const { return m_WeaponHandler.Get(); }
bool WeaponManager::IsSwitching() const { return IsRoutineRunning(kSwitchRoutine); }

// Matches by item id and not by position, because settings.Weapons and the inventory's list are
// separate and may be ordered differently. Entries with an empty reference or without an item are
// skipped.
VEZID::WeaponHandler* WeaponManager::FindHandler(const std::string& id) const {
    for (const engine::Ref<VEZID::WeaponHandler>& w : settings.Weapons) {
        VEZID::WeaponHandler* handler = w.Get();
        if (handler && handler->settings.m_WeaponID && handler->settings.m_WeaponID->Id() == id) return handler;
    }
    return nullptr;
}

void WeaponManager::SelectAvailableWeapon() {
    VEZID::PlayerInventory* inventory = Inventory();
    if (!inventory) {
        engine::Log::Warn("[WeaponManager] {} has no PlayerInventory: no weapon can be drawn", GetEntity().Name());
        return;
    }
    // The sort has to come before the index is asked for, since the index refers to the sorted
    // list.
    inventory->SortWeapons(settings.Weapons);
    const int i = inventory->GetAvailableWeaponIndex(settings.Weapons);
    if (inventory->Weapons.empty()) {
        // Nothing owned: there is no weapon to draw, only the (empty) list to publish.
        engine::Log::Warn("[WeaponManager] the player owns no weapon");
        SendWeapon(true, inventory->GetActiveIndex());
        return;
    }
    // An index of -1 falls back to the first owned weapon; the list is known to be non-empty here,
    // so index 0 exists.
    SelectWeapon(i == -1 ? 0 : i, true);
}

// Checks the request before it replaces a running switch, so a bad index never disturbs the
// weapon in hand.
void WeaponManager::SelectWeapon(int index, bool refreshWeapons) {
    VEZID::PlayerInventory* inventory = Inventory();
    if (!inventory || index == inventory->GetActiveIndex()) return;
    if (index < 0 || index >= static_cast<int>(inventory->Weapons.size())) {
        engine::Log::Debug("[WeaponManager] no owned weapon at index {}", index);
        return;
    }
    const VEZID::ItemID* item = inventory->Weapons[static_cast<size_t>(index)];
    if (!item || !FindHandler(item->Id())) {
        engine::Log::Warn("[WeaponManager] no weapon object for '{}'", item ? item->Id() : std::string("?"));
        return;
    }
    if (!IsEnabledInTree()) return;
    // The latest request decides: a switch still putting a weapon away gives way to this one.
    StopRoutine(kSwitchRoutine);
    StartRoutine(ChangeWeapon(index, refreshWeapons), kSwitchRoutine);
}

void WeaponManager::SelectNextWeapon() {
    VEZID::PlayerInventory* inventory = Inventory();
    if (!inventory || inventory->Weapons.empty()) return;
    // The owned list has not changed, so the message carries a null list and only the new index.
    SelectWeapon(inventory->GetNextWeaponIndex(), false);
}

// The inventory's selection moves before the wait, while m_WeaponHandler changes only after it.
// With weapon 0 in hand and a switch to 2 still waiting, a request for 0 therefore passes
// SelectWeapon's check and ends in the branch that draws the old weapon again.
engine::Routine WeaponManager::ChangeWeapon(int index, bool refreshWeapons) {
    VEZID::PlayerInventory* inventory = Inventory();
    if (!inventory) co_return;
    const VEZID::ItemID* item = inventory->SelectWeapon(index);
    engine::Ref<VEZID::WeaponHandler> next = item ? FindHandler(item->Id()) : nullptr;
    if (!item || !next) co_return;

    if (next == m_WeaponHandler) {
        // Back to the weapon in hand. If an earlier switch had begun putting it away, it is
        // drawn again so it is ready to fire.
        if (m_puttingAway) {
            // The flag can still be true here only because the earlier routine was stopped inside
            // its wait; the line after the wait would have cleared it.
            m_puttingAway = false;
            next->ActivateTakeOut();
        }
    } else {
        if (VEZID::WeaponHandler* current = m_WeaponHandler.Get()) {
            m_puttingAway = true;
            co_await current->Deactivate();
            m_puttingAway = false;
            // Objects may have gone during the wait, so the inventory, the new weapon and the old
            // one are resolved again instead of reusing pointers taken before it.
            inventory = Inventory();
            if (!inventory || !next) co_return;
            // The old magazine goes back before the new one is filled, so two weapons that share
            // ammunition draw on a reserve that already includes the returned rounds. The first
            // draw of all has no old weapon and skips both steps.
            if (VEZID::WeaponHandler* old = m_WeaponHandler.Get()) old->ReserveClip(*inventory);
            next->RestoreClip(*inventory);
        }
        // Exactly one weapon object stays active.
        for (const engine::Ref<VEZID::WeaponHandler>& w : settings.Weapons) {
            VEZID::WeaponHandler* other = w.Get();
            if (other && other != next.Get() && other->GetEntity().IsActive()) {
                engine::Log::Warn("[WeaponManager] {} was still out; put away", other->GetEntity().Name());
                other->GetEntity().Activate(false);
            }
        }
        // Set before the message goes out, so a receiver that calls CurrentWeapon gets the new
        // weapon.
        m_WeaponHandler = next;
        next->ActivateTakeOut();
        next->SetOwner(Owner());
    }
    // Also reached when the weapon in hand stays the same, for example when a sort has only moved
    // its index.
    SendWeapon(refreshWeapons, index);
}

// m_WeaponHandler is kept, which is what lets TakeOutWeapon draw the same weapon again.
void WeaponManager::TakeInWeapon() {
    VEZID::WeaponHandler* current = CurrentWeapon();
    if (!current || !IsEnabledInTree()) return;
    if (IsSwitching()) {
        // A switch cut short leaves the weapon in hand; the selection goes back to it.
        StopRoutine(kSwitchRoutine);
        m_puttingAway = false;
        if (VEZID::PlayerInventory* inventory = Inventory())
            for (size_t i = 0; i < inventory->Weapons.size(); ++i)
                if (inventory->Weapons[i] && inventory->Weapons[i]->Id() == current->WeaponId()) {
                    // The interrupted switch had already moved the inventory's selection to a
                    // weapon that was not drawn, so the index of the one in hand is searched for
                    // by id.
                    inventory->SelectWeapon(static_cast<int>(i));
                    break;
                }
    }
    StopRoutine(kTakeInRoutine);
    StartRoutine(PutAway(current), kTakeInRoutine);
}

// The Ref is taken by value, so the routine keeps its own copy in its frame and does not depend on
// the caller's local pointer.
engine::Routine WeaponManager::PutAway(engine::Ref<VEZID::WeaponHandler> weapon) {
    if (VEZID::WeaponHandler* w = weapon.Get()) co_await w->Deactivate();
}

void WeaponManager::TakeOutWeapon() {
    // Stopped first, so that a putting-away still under way cannot finish after the weapon has
    // been drawn again.
    StopRoutine(kTakeInRoutine);
    if (VEZID::WeaponHandler* current = CurrentWeapon()) current->ActivateTakeOut();
}

void WeaponManager::UpdateWeapons() {
    VEZID::PlayerInventory* inventory = Inventory();
    if (!inventory) return;
    inventory->SortWeapons(settings.Weapons);
    VEZID::WeaponHandler* current = CurrentWeapon();
    if (!current) {
        // Nothing in hand yet: the sorted list is published as it is.
        SendWeapon(true, inventory->GetActiveIndex());
        return;
    }
    int index = -1;
    for (size_t i = 0; i < inventory->Weapons.size(); ++i)
        if (inventory->Weapons[i] && inventory->Weapons[i]->Id() == current->WeaponId()) {
            index = static_cast<int>(i);
            break;
        }
    // If the sort moved the weapon in hand from 0 to 1 while the active index still reads 0,
    // SelectWeapon(1, true) leads ChangeWeapon to the same handler, which then only publishes.
    // When the index is already active SelectWeapon would return without a message, so the list is
    // sent directly.
    if (index >= 0 && index != inventory->GetActiveIndex())
        SelectWeapon(index, true);  // with the list: the HUD must see the new order
    else
        SendWeapon(true, index >= 0 ? index : inventory->GetActiveIndex());
}

void WeaponManager::UpdateWeaponAmmon(const VEZID::ItemInfo& item) {
    VEZID::WeaponHandler* current = CurrentWeapon();
    if (current && current->settings.m_WeaponID && item.Id() == current->AmmoId())
        current->settings.m_Ammo.Set(static_cast<float>(item.Usage()));
}

void WeaponManager::SendWeapon(bool withList, int index) {
    VEZID::PlayerInventory* inventory = Inventory();
    WeaponMessage message;
    // Points at the inventory's own vector, not at a snapshot: a receiver that needs the present
    // order later has to copy it.
    message.weapons = withList && inventory ? &inventory->Weapons : nullptr;
    message.index = index;
    GetWorld().Hub().Send(kMessage, {}, engine::Value::Ptr(&message), RefThis());
}
