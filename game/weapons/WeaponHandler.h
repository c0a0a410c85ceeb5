// WeaponHandler: the common base of the player's managed weapons (the firearms, the bat).
// A weapon is a child object of the player's camera rig, inactive unless it is in hand. The
// weapon manager draws it (ActivateTakeOut: activate, wait for the draw clip, TakeOut) and
// puts it away (Deactivate: wait, TakeIn, deactivate). Rounds travel between the magazine and
// the player's inventory: ReserveClip on put-away, RestoreClip on draw.
//
// A concrete weapon derives from this, sets `myanimation` at creation, implements TakeOut()
// (make ready after the draw) and TakeIn() (a routine: the put-away clip), and fills its
// magazine from the reserve only through LoadMagazine, which keeps the inventory in step and
// remembers that the magazine's rounds came from the reserve (only such rounds go back to the
// reserve when the level ends).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/EventValue.h"

class Dispatcher;

namespace engine {
class ClipPlayer;
}

namespace VEZID {

class ItemID;
class PlayerInventory;

class WeaponHandler : public engine::Component {
public:
    struct Settings {
        // `m_WeaponID` is the weapon's catalogue item (its Id names the weapon, its
        // RefId the ammunition it uses); the catalogue outlives every weapon.
        const ItemID* m_WeaponID = nullptr;
        float force = 500.0f;   // push handed to the ray firer
        float damage = 50.0f;   // base damage handed to the ray firer; also the sort key
        float range = 100.0f;   // ray length in metres
        int soundRadius = 1;    // sent with "OnFire": how far zombies hear the shot
        Tarnik::Core::EventValue m_Ammo{"Ammo", 200.0f};                // reserve rounds
        Tarnik::Core::EventValue m_CurrentAmmo{"CurrentAmmo", 20.0f};  // rounds in the magazine
        int ClipSize = 20;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    WeaponHandler();
    // The settings (the counts publish on the copy's own hub) and the remembered magazine; not the
    // owner.
    WeaponHandler(const WeaponHandler& o);
    ~WeaponHandler() override;

    // Make the weapon ready after it was drawn.
    virtual void TakeOut() = 0;
    // The put-away clip; Deactivate waits for it to end.
    virtual engine::Routine TakeIn() = 0;
    // Haptic feedback, no options.
    virtual void TriggerLightImpact();
    virtual void TriggerMediumImpact();
    virtual void TriggerHeavyImpact();

    // Activates the weapon object and starts the routine "Extract" on it (waits for a clip
    // still playing, then TakeOut()).
    void ActivateTakeOut();
    // Puts the weapon away: waits for a clip still playing, runs TakeIn() to its end and
    // deactivates the weapon object. The caller runs it (as a routine of its own or awaited
    // inside one).
    engine::Routine Deactivate();

    // Put-away: the magazine goes back into the inventory's count of this weapon's ammunition,
    // its count is remembered in Bullets() and the magazine becomes 0 (not published).
    void ReserveClip(PlayerInventory& inventory);
    // Draw: the reserve becomes the inventory's count (not published); an empty magazine is
    // then filled with the remembered count (a full clip when none) from the reserve.
    void RestoreClip(PlayerInventory& inventory);

    // Fills the magazine from the reserve: n = min(rounds, reserve) rounds move (none when the
    // reserve is empty); the magazine becomes n (or magazine + n when `add`), the reserve
    // loses n, both publish, and the inventory's count of this weapon's own ammunition is set
    // to the new reserve. Marks the magazine as filled from the reserve. Returns n. A null
    // inventory still moves the rounds (nothing is written back).
    int LoadMagazine(PlayerInventory* inventory, int rounds, bool add = false);
    // Whether the rounds in the magazine came from the reserve (LoadMagazine / RestoreClip
    // since the last put-away). A template's own magazine value does not count.
    bool MagazineFromReserve() const { return m_magazineFromReserve; }
    void SetMagazineFromReserve(bool v) { m_magazineFromReserve = v; }

    // This weapon's ammunition id (the catalogue item's RefId; empty without an item).
    const std::string& AmmoId() const;
    // This weapon's catalogue id (empty without an item).
    const std::string& WeaponId() const;

    int Bullets() const { return _remainBullets; }
    void SetBullets(int v) { _remainBullets = v; }
    Dispatcher* Owner() const;
    void SetOwner(Dispatcher* owner);

    // Whether the weapon object is active and its component enabled (in hand).
    bool IsInHand() const { return IsEnabledInTree(); }

protected:
    engine::Ref<engine::ClipPlayer> myanimation;  // the weapon's clips; set by the subclass at creation

    // Length of the animation player's default clip, 0 without one.
    float DefaultClipLength() const;
    bool AnimationPlaying() const;

private:
    engine::Routine Extract();

    engine::Ref<Dispatcher> _owner;
    int _remainBullets = 0;
    bool m_magazineFromReserve = false;
};

}  // namespace VEZID
