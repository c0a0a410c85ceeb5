// PlayerInventory: what the player owns, on the player object. The owned weapons in selection
// order, the ammunition counts per ammunition item, the grenade count and the coin balance.
// The entry list is saved under "PlayerInventory"; bought weapons and consumables are taken
// from the purchase ledger when the level starts and on "OnUpdateInventory" (back from the
// shop). Coins live in the ledger's "coins" alone: the inventory changes them there and its
// "PlayerFunds" value only shows the ledger's balance.
//
// Catalogue items are read from `config` (the game manager's tables when it is left empty);
// the lists hold pointers into that catalogue, which the inventory keeps alive.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/EventValue.h"
#include "game/core/ItemType.h"
#include "game/weapons/ItemInfo.h"

class GameConfig;
class WeaponManager;

namespace VEZID {

class ItemID;
class WeaponHandler;

class PlayerInventory : public engine::Component {
public:
    static constexpr const char* kSaveKey = "PlayerInventory";
    // An unreadable record is kept under "PlayerInventory.backup.<n>" before it is replaced.
    static constexpr const char* kBackupPrefix = "PlayerInventory.backup.";

    struct Settings {
        int space = 0;                              // capacity; no rule reads it
        const ItemID* defaultWeapon = nullptr;      // the weapon every player owns
        std::shared_ptr<const ::GameConfig> config;  // empty: the game manager's tables
        Tarnik::Core::EventValue Funds{"PlayerFunds", 0.0f};  // the coin balance
        Tarnik::Core::EventValue _grenade{"Grenade", 0.0f};   // grenades carried
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // Run-time state: what the inventory holds, filled from the save record and the ledger.
    std::vector<const ItemID*> Ammos;    // catalogue items of the ammunition entries
    std::vector<const ItemID*> Weapons;  // owned weapons, in selection order
    float lastGrenade = 0.0f;            // level time of the last grenade throw

    PlayerInventory();
    // The settings (the counts publish on the copy's own hub) and the time of the last grenade; the
    // entries are loaded again.
    PlayerInventory(const PlayerInventory& o);
    ~PlayerInventory() override;

    // ---- Queries ----
    const std::vector<ItemInfo>& Compartments() const { return compartments; }
    // The selected weapon, or null before the first selection.
    const ItemID* GetActiveWeapon() const;
    int GetActiveIndex() const { return selWeaponIndex; }
    // The index after the selected one, 0 after the last.
    int GetNextWeaponIndex() const;
    // Rounds held for the ammunition item `weaponRefId`; 0 without an entry.
    int GetWeaponAmmo(const std::string& weaponRefId) const;
    int grenade() const { return static_cast<int>(settings._grenade.Value()); }
    // The entry with that id, or null (valid until the list grows).
    const ItemInfo* FindEntry(const std::string& id) const;

    // ---- Selection ----
    // Selects owned weapon `index` and returns it; out of range (also below 0) returns null
    // and changes nothing.
    const ItemID* SelectWeapon(int index);
    // Stable sort of Weapons by the damage of their handlers (ascending; equal damage and
    // weapons without a handler keep their order among themselves).
    void SortWeapons(const std::vector<engine::Ref<WeaponHandler>>& handlers);
    // The primary weapon's index if owned, else the last owned weapon with rounds, else -1.
    // Grants the default ammunition first when no owned weapon has any reserve.
    int GetAvailableWeaponIndex(const std::vector<engine::Ref<WeaponHandler>>& handlers);

    // ---- Ammunition ----
    // Sets (or with `add`, raises) the entry's count; creates the entry (with exactly `value`)
    // for an ammunition item that has none. Returns the entry, or null for an id that is not
    // ammunition (valid until the list grows).
    ItemInfo* SetAmmo(const std::string& productId, float value, bool add);
    // Like SetAmmo, but only for an entry that exists.
    void SetWeaponAmmo(const std::string& id, float value, bool add);
    // A pick-up of rounds: SetAmmo with add, then the weapon in hand's reserve follows.
    void UpdateAmmo(const std::string& productId, float value);
    // SetAmmo on the selected weapon's ammunition; nothing before the first selection.
    void UpdateCurrentWeaponAmmo(float value, bool add);
    // Grenades + count (capped, publishes "Grenade"); the grenade entry follows.
    void ModifyGrenade(int count);

    // ---- Coins ----
    // The balance: the ledger's "coins" (Funds' own value only without a ledger).
    int Coins() const;
    // Changes the ledger's balance by value (rounded; capped at Funds' limits) and publishes it.
    void AddFunds(float value);
    void SubFunds(float value);

    // Takes bought weapons and pending consumables from the ledger and reads its coin balance.
    // With `onUpdate` the weapon manager and the HUD hear of the changes.
    void UpdateInventory(bool onUpdate);
    // Writes the entry list under "PlayerInventory". False when nothing was written (no store,
    // or this run must not save over a record it could not back up).
    bool Save();

    // The catalogue in use (never null after creation).
    const ::GameConfig& Config() const;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroying() override;

private:
    void Load();
    void ReadEntries(const std::vector<ItemInfo>& entries);
    void OnUpdateInventory();
    void ChangeFunds(float delta);
    void ShowFunds();
    // The weapon manager on the same object (looked up again while it is missing, so the order
    // the two are added in does not matter).
    ::WeaponManager* Manager();
    const ItemID* FindCatalogueItem(const std::string& id, ItemType type) const;

    std::vector<ItemInfo> compartments;
    int selWeaponIndex = -1;
    engine::Ref<::WeaponManager> _weaponManager;
    engine::EventToken m_updateToken;
    engine::EventToken m_fundsToken;  // the ledger's updates of "coins"
    std::shared_ptr<const ::GameConfig> m_config;
    bool m_saveBlocked = false;  // an unreadable record could not be backed up
};

}  // namespace VEZID
