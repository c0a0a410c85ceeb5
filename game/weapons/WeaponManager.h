// WeaponManager: owns the player's weapon objects and switches between them, one in hand at a
// time. A switch is one routine: the weapon in hand is put away, its magazine goes back into
// the inventory, the new weapon's magazine is refilled from it, the new weapon is drawn and
// the "Weapon" message goes out on the hub (payload: a WeaponMessage).
//
// A request for another weapon while a switch is still putting a weapon away replaces that
// switch: the latest request decides the weapon in hand, and exactly one weapon object is
// ever active.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class Dispatcher;

namespace VEZID {
class ItemID;
class ItemInfo;
class PlayerInventory;
class WeaponHandler;
}  // namespace VEZID

// The "Weapon" message's payload (engine::Value::Ptr, valid during delivery): the owned list
// when it changed (null otherwise) and the selected index into it.
struct WeaponMessage {
    const std::vector<const VEZID::ItemID*>* weapons = nullptr;
    int index = -1;
};

class WeaponManager : public engine::Component {
public:
    static constexpr const char* kMessage = "Weapon";
    static constexpr const char* kSwitchRoutine = "ChangeWeapon";

    struct Settings {
        // Every weapon object the player can hold (children of the camera rig).
        std::vector<engine::Ref<VEZID::WeaponHandler>> Weapons;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    WeaponManager() = default;
    // The settings and the inventory and owner set on it; no weapon in hand.
    WeaponManager(const WeaponManager& o);

    // Level start: sort the owned weapons and draw the one to begin with.
    void SelectAvailableWeapon();
    // Switches to owned weapon `index`; nothing when it is already the selected index.
    void SelectWeapon(int index, bool refreshWeapons);
    // The next owned weapon, 0 after the last.
    void SelectNextWeapon();
    // Player died: the weapon in hand is put away. Restarted: it is drawn again.
    void TakeInWeapon();
    void TakeOutWeapon();
    // The owned list changed (a weapon was bought): re-sort and republish.
    void UpdateWeapons();
    // `item` is an ammunition entry: when it is the weapon in hand's ammunition, that
    // weapon's reserve becomes its count.
    void UpdateWeaponAmmon(const VEZID::ItemInfo& item);

    // Editor-set references; found on the same object at creation when left empty.
    void SetInventory(VEZID::PlayerInventory* inventory);
    // The weapons' owner, whom a drawn weapon reports to by name: the player controller (it
    // sets itself at its creation), else the Dispatcher on the same object.
    void SetOwner(Dispatcher* owner);
    // The inventory (on the same object unless set; looked up again while missing).
    VEZID::PlayerInventory* Inventory();
    // The owner (looked up again while missing).
    Dispatcher* Owner();
    // The weapon in hand, or null before the first selection.
    VEZID::WeaponHandler* CurrentWeapon() const;
    // The weapon object whose item id is `id`, or null.
    VEZID::WeaponHandler* FindHandler(const std::string& id) const;
    // A switch is running (putting away or drawing is still to come).
    bool IsSwitching() const;

    void OnCreate() override;

private:
    engine::Routine ChangeWeapon(int index, bool refreshWeapons);
    engine::Routine PutAway(engine::Ref<VEZID::WeaponHandler> weapon);
    void SendWeapon(bool withList, int index);

    engine::Ref<VEZID::PlayerInventory> m_Inventory;
    engine::Ref<Dispatcher> m_Owner;
    engine::Ref<VEZID::WeaponHandler> m_WeaponHandler;
    bool m_puttingAway = false;  // the weapon in hand is being put away by a switch
};
