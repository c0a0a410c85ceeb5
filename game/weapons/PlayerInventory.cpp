// The player's inventory: load and save of the entry list, purchases taken from the ledger,
// ammunition and grenade counts, coins, and the weapon order.
#include "game/weapons/PlayerInventory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/MessageHub.h"
#include "engine/core/World.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/storage/SaveStore.h"
#include "game/core/GameConfig.h"
#include "game/core/GameManager.h"
#include "game/core/GameServices.h"
#include "game/core/ItemID.h"
#include "game/weapons/WeaponHandler.h"
#include "game/weapons/WeaponManager.h"

namespace VEZID {
namespace {

// The ledger's product group that UpdateInventory searches for bought weapons.
constexpr const char* kArmoryGroup = "Armory";

// Returns the first live handler whose weapon id equals `id`. Expired references and handlers
// without an id are passed over, so null means that no weapon object stands for the item.
const WeaponHandler* FindHandler(const std::vector<engine::Ref<WeaponHandler>>& handlers, const std::string& id) {
    for (const engine::Ref<WeaponHandler>& h : handlers) {
        const WeaponHandler* w = h.Get();
        if (w && w->settings.m_WeaponID && w->settings.m_WeaponID->Id() == id) return w;
    }
    return nullptr;
}

// Stores the unreadable payload under the first free backup key; "" when it could not.
std::string BackupRecord(engine::SaveStore& store, const std::string& raw) {
    // Counts up from 1 to the first unused key, so an earlier backup is not overwritten: with .1
    // and .2 taken, the payload goes to .3.
    for (int n = 1; n < 100000; ++n) {
        std::string key = PlayerInventory::kBackupPrefix + std::to_string(n);
        if (store.Has(key)) continue;
        // A failed write ends the search at once. Load reads the empty result as "no backup" and
        // blocks saving.
        if (!store.SaveRaw(key, raw)) return {};
        return key;
    }
    return {};
}

}  // namespace

PlayerInventory::PlayerInventory() {
    settings.Funds.Bind(GetWorld().Hub());
    settings._grenade.Bind(GetWorld().Hub());
}

PlayerInventory::PlayerInventory(const PlayerInventory& o)
    : engine::Component(o),
      settings(o.settings),
      lastGrenade(o.lastGrenade) {
    // The copy's values have to be bound to its own world's hub. The lists, the selection, the
    // tokens and the save block are not copied and start at their defaults.
    settings.Funds.Bind(GetWorld().Hub());
    settings._grenade.Bind(GetWorld().Hub());
}

PlayerInventory::~PlayerInventory() = default;

const ::GameConfig& PlayerInventory::Config() const {
    // Stands in until OnCreate has set m_config, or when no tables were found, so callers can use
    // the reference without a null check and their lookups simply miss.
    static const ::GameConfig kEmpty;
    return m_config ? *m_config : kEmpty;
}

::WeaponManager* PlayerInventory::Manager() {
    if (!_weaponManager) _weaponManager = Get<::WeaponManager>();
    return _weaponManager.Get();
}

const ItemID* PlayerInventory::FindCatalogueItem(const std::string& id, ItemType type) const {
    const ItemID* item = Config().items.Find(id);
    // The type has to match too: a weapon's id looked up as ammunition gives null. This lets the
    // callers sort saved or bought ids into Weapons and Ammos by trying one type after the other.
    return item && item->Type() == type ? item : nullptr;
}

const ItemInfo* PlayerInventory::FindEntry(const std::string& id) const {
    for (const ItemInfo& e : compartments)
        if (e.Id() == id) return &e;
    return nullptr;
}

// ---- Lifecycle ----

void PlayerInventory::OnCreate() {
    // Has to be set before Load, which looks up the saved ids through Config(). The tables given
    // in the settings win over the game manager's.
    m_config = settings.config;
    if (!m_config) {
        if (Velmora::GameManager* gm = Velmora::GameManager::instance()) {
            Velmora::GameManager::GameConfig();  // makes the defaults when the manager has none
            m_config = gm->settings._gameConfig;
        }
    }
    if (!m_config) engine::Log::Warn("[PlayerInventory] no game tables: the catalogue is empty");

    _weaponManager = Get<::WeaponManager>();
    m_updateToken = GetWorld().Hub().Subscribe("OnUpdateInventory", [this](const engine::HubMessage&) {
        OnUpdateInventory();
    });
    // Only a change of the coin entry refreshes Funds; updates of other ledger ids are ignored.
    // The callback captures `this`, so OnDestroying resets the token.
    if (engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger)
        m_fundsToken = ledger->DataUpdated.Subscribe([this](const std::string& id) {
            if (id == engine::PurchaseLedger::kCoins) ShowFunds();
        });
    // The order matters. Load comes first, so that UpdateInventory finds the entries already owned
    // instead of adding them again. Save comes last, because UpdateInventory removes credited
    // consumables from the ledger and the saved record must then hold them.
    Load();
    UpdateInventory(false);
    Save();
}

void PlayerInventory::OnStart() {
    // Load and UpdateInventory(false) wrote m_Value directly, without publishing. These calls
    // announce the starting coins and grenades once.
    settings.Funds.Update();
    settings._grenade.Update();
}

// Rounds still in a magazine go back to the reserve, but only rounds that came from it: a
// weapon never drawn adds nothing, so nothing appears from nowhere between levels.
void PlayerInventory::OnDestroying() {
    if (::WeaponManager* manager = Manager()) {
        for (const engine::Ref<WeaponHandler>& h : manager->settings.Weapons) {
            WeaponHandler* w = h.Get();
            // The flag marks a magazine filled from the reserve. It is cleared below together with
            // the rounds, so a second pass over the same weapon would credit nothing.
            if (!w || !w->MagazineFromReserve()) continue;
            const int magazine = static_cast<int>(w->settings.m_CurrentAmmo.Value());
            // With 60 rounds in reserve and 12 in the magazine, the entry becomes 72. This has to
            // happen before the magazine is zeroed and before the Save below.
            if (FindEntry(w->AmmoId())) SetWeaponAmmo(w->AmmoId(), static_cast<float>(magazine), true);
            w->settings.m_CurrentAmmo.m_Value = 0.0f;
            w->SetMagazineFromReserve(false);
        }
    }
    Save();
    m_updateToken.Reset();
    m_fundsToken.Reset();
}

void PlayerInventory::OnUpdateInventory() {
    // `true` lets the weapon manager hear of the purchases. Save follows at once, since the
    // credited consumables have left the ledger, and Funds is published last because
    // UpdateInventory only stores its value.
    UpdateInventory(true);
    Save();
    settings.Funds.Update();
}

// ---- Load and save ----

// A missing record starts an empty inventory. An unreadable one (not JSON, not a list, or
// with damaged entries) is first kept under a backup key, then its readable entries are
// used; if the backup cannot be written, this run never saves over the record.
void PlayerInventory::Load() {
    compartments.clear();
    Ammos.clear();
    Weapons.clear();
    // Every load decides afresh whether this run may save; only a failed backup below sets the
    // block again.
    m_saveBlocked = false;

    std::vector<ItemInfo> entries;
    engine::SaveStore* store = GameServices::Current().saveStore;
    if (!store || !store->Available()) {
        engine::Log::Error("[PlayerInventory] no save store: the inventory starts empty and is not saved");
    } else {
        engine::SaveStore::Record loaded = store->Load(kSaveKey);
        std::string damage;
        if (loaded.status == engine::SaveStore::LoadStatus::Missing) {
            engine::Log::Info("[PlayerInventory] no saved inventory yet: starting empty");
        } else if (loaded.status == engine::SaveStore::LoadStatus::Unavailable) {
            engine::Log::Error("[PlayerInventory] the save store is unavailable: starting empty ({})", loaded.error);
        } else if (!loaded.Ok()) {
            // A non-empty `damage` is what triggers the backup below, so a failure without an
            // error text needs this fallback wording. Missing and unavailable records leave it
            // empty, as they have no payload to keep.
            damage = loaded.error.empty() ? "unreadable record" : loaded.error;
        } else {
            engine::LoadResult<std::vector<ItemInfo>> read = ReadInventoryRecord(loaded.value);
            // Taken before the result is checked, so that the entries which could be read are used
            // even when others were damaged.
            entries = std::move(read.value);
            if (!read.Ok()) damage = loaded.value.is_array() ? "damaged entries" : "the record is not a list of entries";
        }
        if (!damage.empty()) {
            const std::string backupKey = BackupRecord(*store, loaded.raw);
            if (backupKey.empty()) {
                // From here on Save returns false, which leaves the unreadable record in the store
                // as it was.
                m_saveBlocked = true;
                engine::Log::Error(
                    "[PlayerInventory] failed to load ({}); the record could not be backed up, so this run does not "
                    "save over it",
                    damage);
            } else {
                engine::Log::Error("[PlayerInventory] failed to load ({}); the record is kept under {}", damage,
                                   backupKey);
            }
        }
    }
    // Runs before the default weapon and the grenades are handled, because both steps below ask
    // what the player already has.
    ReadEntries(entries);

    const ::GameConfig& cfg = Config();
    if (settings.defaultWeapon) {
        // Compared by id, not by pointer, so a default weapon taken from another instance of the
        // catalogue still counts as owned. When it is missing it joins both the saved entries and
        // the selection list.
        const bool owned = std::any_of(Weapons.begin(), Weapons.end(),
                                       [&](const ItemID* w) { return w && w->Id() == settings.defaultWeapon->Id(); });
        if (!owned) {
            compartments.emplace_back(*settings.defaultWeapon);
            Weapons.push_back(settings.defaultWeapon);
        }
    }
    // No grenade entry means the starting grenades were not given yet. Level 1 grants
    // grenadeAmmoUsage, any other level creates the entry with 0. Once the entry is saved, later
    // loads find it and grant nothing.
    if (!FindEntry(cfg.grenadeAmmoId)) {
        const bool firstLevel = Velmora::GameManager::instance() && Velmora::GameManager::instance()->CurrentLevel() == 1;
        SetAmmo(cfg.grenadeAmmoId, firstLevel ? static_cast<float>(cfg.grenadeAmmoUsage) : 0.0f, true);
    }
    // Looked up again because SetAmmo creates nothing when the configured id is not ammunition.
    // The counter is written without publishing; OnStart does that.
    if (const ItemInfo* g = FindEntry(cfg.grenadeAmmoId))
        settings._grenade.m_Value = static_cast<float>(g->Usage());
    else
        engine::Log::Error("[PlayerInventory] grenadeAmmoId '{}' is not an ammunition item", cfg.grenadeAmmoId);
}

// Entries naming no catalogue weapon or ammunition stay in the list (so they survive a
// catalogue that drops them for a while) but give the player nothing.
void PlayerInventory::ReadEntries(const std::vector<ItemInfo>& entries) {
    const ::GameConfig& cfg = Config();
    for (const ItemInfo& entry : entries) {
        compartments.push_back(entry);
        if (const ItemID* weapon = FindCatalogueItem(entry.Id(), ItemType::Weapon)) {
            // A weapon saved twice keeps both entries but appears once in Weapons, so switching
            // weapons does not stop on it twice.
            if (std::find(Weapons.begin(), Weapons.end(), weapon) == Weapons.end()) Weapons.push_back(weapon);
        } else if (const ItemID* ammo = FindCatalogueItem(entry.Id(), ItemType::Ammo)) {
            Ammos.push_back(ammo);
            if (entry.Id() == cfg.grenadeAmmoId) settings._grenade.m_Value = static_cast<float>(entry.Usage());
        } else {
            engine::Log::Warn("[PlayerInventory] saved item '{}' is not in the catalogue: skipped", entry.Id());
        }
    }
}

bool PlayerInventory::Save() {
    // Tested before the store is touched, since writing now would destroy the only copy of the
    // unreadable record.
    if (m_saveBlocked) {
        engine::Log::Info("[PlayerInventory] not saved: this run does not save over the unreadable record");
        return false;
    }
    engine::SaveStore* store = GameServices::Current().saveStore;
    if (!store || !store->Available()) return false;
    return store->SaveObject(kSaveKey, compartments);
}

// ---- Purchases ----

void PlayerInventory::UpdateInventory(bool onUpdate) {
    engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger;
    if (!ledger) {
        engine::Log::Warn("[PlayerInventory] no purchase ledger: purchases and coins are not read");
        return;
    }
    const ::GameConfig& cfg = Config();

    bool weaponAdded = false;
    for (const engine::Product* product : ledger->GetPurchasedProducts(kArmoryGroup)) {
        const ItemID* weapon = FindCatalogueItem(product->id, ItemType::Weapon);
        // Purchased products are read again on every call, so a weapon that already has an entry
        // is skipped; otherwise each visit to the shop would add it once more.
        if (!weapon || FindEntry(product->id)) continue;
        compartments.emplace_back(*weapon);
        Weapons.push_back(weapon);
        weaponAdded = true;
    }
    // Called once, after all new weapons are in the list. At creation `onUpdate` is false and the
    // manager is left alone.
    if (onUpdate && weaponAdded)
        if (::WeaponManager* manager = Manager()) manager->UpdateWeapons();

    for (const auto& [key, amount] : ledger->GetPlayerData()) {
        const ItemID* ammo = FindCatalogueItem(key, ItemType::Ammo);
        if (!ammo) continue;  // not ours: stays pending
        // Pending amounts add to what is held: an entry of 30 with 60 bought becomes 90, while
        // without an entry one is created with 60.
        ItemInfo* entry = nullptr;
        for (ItemInfo& e : compartments)
            if (e.Id() == key) entry = &e;
        if (entry) {
            entry->SetUsage(entry->Usage() + amount);
        } else {
            ItemInfo created(*ammo);
            created.SetUsage(amount);
            compartments.push_back(created);
            Ammos.push_back(ammo);
            // Taken after push_back, because growing the vector can move its elements and leave
            // older pointers dangling.
            entry = &compartments.back();
        }
        // A copy, so the manager gets a value that does not depend on where the entry sits in the
        // vector.
        const ItemInfo changed = *entry;
        if (key == cfg.grenadeAmmoId) settings._grenade.m_Value = static_cast<float>(changed.Usage());
        if (onUpdate) {
            settings._grenade.Update();
            if (::WeaponManager* manager = Manager()) manager->UpdateWeaponAmmon(changed);
        }
        // Removed only after the amount has been credited. Left in the ledger, it would be added
        // again by the next call.
        ledger->RemovePlayerData(key);
    }

    // Stored without publishing: the callers announce it through Funds.Update(), from OnStart or
    // OnUpdateInventory.
    settings.Funds.m_Value = static_cast<float>(ledger->GetFunds(engine::PurchaseLedger::kCoins));
}


// ---- Queries and selection ----

const ItemID* PlayerInventory::GetActiveWeapon() const {
    // The index is -1 until the first selection, so the lower bound is a normal case and not just
    // a guard.
    if (selWeaponIndex < 0 || selWeaponIndex >= static_cast<int>(Weapons.size())) return nullptr;
    return Weapons[static_cast<size_t>(selWeaponIndex)];
}

int PlayerInventory::GetNextWeaponIndex() const {
    const int next = selWeaponIndex + 1;
    // With three weapons, index 2 leads to 3 and wraps to 0; before any selection, -1 leads to 0.
    // An empty list also gives 0, which SelectWeapon answers with null.
    return next >= static_cast<int>(Weapons.size()) ? 0 : next;
}

int PlayerInventory::GetWeaponAmmo(const std::string& weaponRefId) const {
    const ItemInfo* e = FindEntry(weaponRefId);
    return e ? e->Usage() : 0;
}

const ItemID* PlayerInventory::SelectWeapon(int index) {
    if (index < 0 || index >= static_cast<int>(Weapons.size())) return nullptr;
    selWeaponIndex = index;
    return Weapons[static_cast<size_t>(index)];
}

// Works on Weapons in place and leaves selWeaponIndex alone. That index is a position, so after a
// sort it can stand for another weapon until SelectWeapon is called again.
void PlayerInventory::SortWeapons(const std::vector<engine::Ref<WeaponHandler>>& handlers) {
    auto damageOf = [&](const ItemID* item, float& out) {
        const WeaponHandler* h = item ? FindHandler(handlers, item->Id()) : nullptr;
        if (h) out = h->settings.damage;
        return h != nullptr;
    };
    // Insertion sort: an item moves left only past items whose damage is strictly greater.
    for (size_t i = 1; i < Weapons.size(); ++i) {
        const ItemID* item = Weapons[i];
        float d = 0.0f;
        // An item without a handler has no damage to compare and stays where it is.
        if (!damageOf(item, d)) continue;
        size_t j = i;
        while (j > 0) {
            float left = 0.0f;
            // Stops at equal damage, which keeps the sort stable, and at an item without a
            // handler, which is not passed. Damages 30, 10, 20 become 10, 30, 20 and then 10, 20,
            // 30.
            if (!damageOf(Weapons[j - 1], left) || left <= d) break;
            Weapons[j] = Weapons[j - 1];
            --j;
        }
        Weapons[j] = item;
    }
}

int PlayerInventory::GetAvailableWeaponIndex(const std::vector<engine::Ref<WeaponHandler>>& handlers) {
    std::string primaryId;
    if (Velmora::GameManager::instance()) primaryId = Velmora::GameManager::PlayerData().primaryWeapon;
    int available = -1;
    int primary = -1;
    // The largest reserve seen over the owned weapons; 0 after the loop means that none of them
    // has spare rounds, whatever their magazines hold.
    int largest = 0;
    for (size_t i = 0; i < Weapons.size(); ++i) {
        const ItemID* item = Weapons[i];
        if (!item) continue;
        const int r = GetWeaponAmmo(item->RefId());
        const WeaponHandler* h = FindHandler(handlers, item->Id());
        // Reserve or loaded rounds both count. Later matches overwrite earlier ones, so after
        // SortWeapons this tends towards the stronger weapons.
        if (r > 0 || (h && h->settings.m_CurrentAmmo.Value() > 0.0f)) available = static_cast<int>(i);
        if (!primaryId.empty() && item->Id() == primaryId) primary = static_cast<int>(i);
        largest = std::max(largest, r);
    }
    if (largest <= 0) {
        const ::GameConfig& cfg = Config();
        SetAmmo(cfg.defaultAmmoId, static_cast<float>(cfg.defaultAmmoUsage), true);
    }
    // The primary weapon is returned even when it has no rounds; availability only decides when it
    // is not owned or not set.
    if (primary != -1) return primary;
    return available;
}

// ---- Ammunition ----

ItemInfo* PlayerInventory::SetAmmo(const std::string& productId, float value, bool add) {
    for (ItemInfo& e : compartments)
        if (e.Id() == productId) {
            // The cast drops the fraction: adding 15.9 to 30 gives 45. No upper limit is applied
            // here; ModifyGrenade caps its count before it calls.
            e.SetUsage(add ? e.Usage() + static_cast<int>(value) : static_cast<int>(value));
            return &e;
        }
    // An unknown id, an empty one or one of another type creates nothing, so a wrong id cannot put
    // a stray entry into the save record.
    const ItemID* ammo = productId.empty() ? nullptr : FindCatalogueItem(productId, ItemType::Ammo);
    if (!ammo) return nullptr;
    ItemInfo created(*ammo);
    created.SetUsage(static_cast<int>(value));
    compartments.push_back(created);
    Ammos.push_back(ammo);
    return &compartments.back();
}

void PlayerInventory::SetWeaponAmmo(const std::string& id, float value, bool add) {
    for (ItemInfo& e : compartments)
        if (e.Id() == id) {
            e.SetUsage(add ? e.Usage() + static_cast<int>(value) : static_cast<int>(value));
            return;
        }
}

void PlayerInventory::UpdateAmmo(const std::string& productId, float value) {
    ItemInfo* entry = SetAmmo(productId, value, true);
    if (!entry) return;
    // Copied before publishing and calling the manager, so neither step relies on the pointer into
    // the entry list staying valid.
    const ItemInfo changed = *entry;
    if (changed.Id() == Config().grenadeAmmoId) settings._grenade.Set(static_cast<float>(changed.Usage()));
    if (::WeaponManager* manager = Manager()) manager->UpdateWeaponAmmon(changed);
}

void PlayerInventory::UpdateCurrentWeaponAmmo(float value, bool add) {
    const ItemID* weapon = GetActiveWeapon();
    if (!weapon) return;
    // RefId names the weapon's ammunition item, not the weapon itself, so weapons with the same
    // RefId draw on one reserve.
    SetAmmo(weapon->RefId(), value, add);
}

void PlayerInventory::ModifyGrenade(int count) {
    // The counter changes first because it applies the limits; the entry is then set to the
    // result, not raised by `count`. With a maximum of 1000, 999 plus 5 leaves both at 1000.
    settings._grenade += static_cast<float>(count);
    SetAmmo(Config().grenadeAmmoId, static_cast<float>(grenade()), false);
}

// ---- Coins ----
// The ledger holds the one balance: every change goes to it and Funds only shows what it
// holds, so a continue or a win paid by the ledger can never be undone by a later pick-up.

int PlayerInventory::Coins() const {
    if (const engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger)
        return ledger->GetFunds(engine::PurchaseLedger::kCoins);
    return static_cast<int>(settings.Funds.Value());
}

void PlayerInventory::ChangeFunds(float delta) {
    // The sum is worked out in 64 bits from the ledger's integer. Funds is a float, which cannot
    // hold every whole number above 16,777,216, so calculating from it could lose coins.
    const int64_t now = Coins();
    const int64_t cap = static_cast<int64_t>(settings.Funds.MaxValue());
    const int64_t floor = static_cast<int64_t>(settings.Funds.MinValue());
    // The limits are widened to include the current balance, so one already outside them is not
    // pulled back. With limits 0 and 1000, a balance of 980 plus 50 stops at 1000; a balance of
    // 1500 plus 50 stays 1500, and minus 100 gives 1400.
    const int64_t target = std::clamp<int64_t>(now + std::llround(delta), std::min(floor, now), std::max(cap, now));
    if (engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger) {
        if (!ledger->SetFunds(engine::PurchaseLedger::kCoins, static_cast<int>(target)))
            engine::Log::Warn("[PlayerInventory] the coin balance could not be changed by {}; it stays {}", delta, now);
        ShowFunds();  // the ledger's update shows it too; a refused change shows the kept balance
        return;
    }
    // Reached only without a ledger, when Funds itself holds the balance that Coins() reads.
    settings.Funds.Set(static_cast<float>(target));
}

void PlayerInventory::AddFunds(float value) { ChangeFunds(value); }

void PlayerInventory::SubFunds(float value) { ChangeFunds(-value); }

// Reads the balance back instead of taking the requested amount, so what is shown is what the
// ledger accepted.
void PlayerInventory::ShowFunds() { settings.Funds.Set(static_cast<float>(Coins())); }

}  // namespace VEZID
