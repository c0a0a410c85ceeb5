// weaponselector: the stand-alone weapon scheme's selector, a ten-column weapon bar opened
// with "Inventory" and driven by the digit keys (1..9, 0) and the scroll wheel. It switches
// between the stand-alone weapon objects by activating them and broadcasting "doRetract" and
// "doNormal" to them, and shows the magazine / reserve and grenade counts. The game's own
// player uses WeaponManager instead.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class WeaponSelectionBarUI;
class playercontroller;

namespace engine {
class AudioSource;
class Entity;
class Image;
class Text;
}  // namespace engine

class weaponselector : public engine::Component {
public:
    static constexpr int kColumns = 10;

    struct Settings {
        std::vector<engine::Ref<engine::Entity>> Weapons;  // by weapon index
        std::vector<int> WeaponsAmmo;                      // reserve per weapon index
        engine::AudioClipPtr switchsound;
        engine::Ref<engine::AudioSource> myaudioSource;
        engine::Ref<engine::Text> ammotext;
        engine::Ref<engine::Text> grenadetext;
        engine::Ref<engine::Entity> weaponIcon;
        engine::Ref<engine::Entity> dynamiteIcon;
        engine::Ref<engine::Entity> AIM;
        engine::Ref<WeaponSelectionBarUI> weaponSelectionBar;
        std::vector<std::string> weaponsprites;  // icon per weapon index
        std::vector<int> weaponIndexColumn1, weaponIndexColumn2, weaponIndexColumn3, weaponIndexColumn4,
            weaponIndexColumn5, weaponIndexColumn6, weaponIndexColumn7, weaponIndexColumn8, weaponIndexColumn9,
            weaponIndexColumn0;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // Run-time state the weapons and the throws write.
    int grenade = 0;
    float lastGrenade = 0.0f;  // level time of the last grenade throw
    bool canswitch = true;     // weapons clear it while reloading
    bool hideweapons = false;  // a change puts the weapon in hand away or brings it back
    int currentammo = 10;  // magazine of the weapon in hand, written by that weapon

    weaponselector() = default;
    // The settings and the state the weapons write (grenades, the switch and hide flags, the
    // magazine); the cursor starts afresh.
    weaponselector(const weaponselector& o);

    // The weapon index under the cursor; an invalid cursor logs why and gives 0.
    int WeaponIndex() const { return CursorWeapon(true); }
    int CurrentColumn() const { return currentColumn; }
    int CurrentRow() const { return currentrow; }
    bool InventoryOn() const { return inventoryOn; }

    void showAIM(bool show);
    // Adds to / sets the reserve of the current weapon index.
    void InitCurrentWeaponAmmo(int amount);
    void UpdateCurrentWeaponAmmo(int amount);
    void playSwithSound();
    // Hides the grenade and ammo labels, the bar, the aiming cross and both icons.
    void disable();

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void OpenBar();
    void CloseBar();
    void BarInput();
    void ClosedBarInput();
    // Forwards (+1) or backwards (-1) through the non-empty columns; stays put when every
    // column is empty.
    void StepCursor(int direction);
    int ColumnSize(int column) const;
    void SelectCursorIcon();
    void SetBarVisible(bool visible);
    // Digit key 1..9 then 0 pressed this frame whose column holds weapons: its column, or -1.
    int PressedColumn() const;
    int Reserve(int weaponIndex) const;
    engine::Entity* WeaponObject(int index) const;
    // The weapon index under the cursor, 0 when the cursor is off the map (with the reasons
    // logged when `log` is set; the per-frame label refresh stays quiet).
    int CursorWeapon(bool log) const;

    engine::Routine selectWeapon(int index);
    engine::Routine hidecurrentWeapon(int index);
    engine::Routine unhidecurrentWeapon(int index);

    float nextselect = 2.0f;
    bool oldhideweapons = false;
    int oldAmmo = -1;
    int oldTotalAmmo = -1;
    bool inventoryOn = false;
    int currentColumn = 0;
    int currentrow = 0;
    std::vector<std::vector<int>> weaponIndexMap;
    engine::Ref<playercontroller> playercontrol;
    engine::Ref<engine::Image> m_weaponIconImage;
};
