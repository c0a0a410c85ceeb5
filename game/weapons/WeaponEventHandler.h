// WeaponEventHandler: the HUD's weapon read-out. It follows the hub messages of the weapons
// and the inventory ("Weapon", "Ammo", "CurrentAmmo", "Grenade") while enabled, shows the
// weapon in hand's picture and the magazine, reserve and grenade counts, and answers a swipe
// of the weapon strip with "Player"/"WeaponSelect" carrying the page (the owned weapon index).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MessageHub.h"
#include "engine/core/Ref.h"

namespace engine {
class Entity;
class Image;
class PageScroller;
class Text;
}  // namespace engine

namespace VEZID {
class ItemID;
}

class WeaponEventHandler : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Text> weaponName;                   // no behaviour
        std::string weaponImage;                                // sprite; no behaviour
        engine::Ref<engine::Image> _weaponUIImage;              // picture of the weapon in hand
        engine::Ref<engine::PageScroller> weaponScrollSnap;     // the weapon strip
        std::vector<engine::Ref<engine::Entity>> weaponScrollItems;  // no behaviour
        engine::Ref<engine::Entity> UIItem;                     // no behaviour
        engine::Ref<engine::Text> bulletCount;                  // magazine
        engine::Ref<engine::Text> ammoCount;                    // reserve
        engine::Ref<engine::Text> grenadeCount;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // What was shown last.
    int lastHealth = 0;  // no behaviour
    int lastWeapon = 0;  // the page last sent

    WeaponEventHandler() = default;
    // The settings and the last health and page shown; the listeners are made again.
    WeaponEventHandler(const WeaponEventHandler& o);

    // The owned weapons and the index as last published.
    const std::vector<const VEZID::ItemID*>& Weapons() const { return _weapons; }
    int WeaponIndex() const { return _weaponIndex; }

    void OnEnabled() override;
    void OnDisabled() override;
    void OnStart() override;
    void OnDestroying() override;

private:
    void OnWeapon(const engine::HubMessage& m);
    void OnAmmo(const engine::HubMessage& m);
    void OnCurrentAmmo(const engine::HubMessage& m);
    void OnGrenade(const engine::HubMessage& m);
    void OnWeaponPageChanged();

    std::vector<const VEZID::ItemID*> _weapons;
    bool m_haveList = false;
    int _weaponIndex = -1;
    std::vector<engine::EventToken> m_listeners;
    engine::EventToken m_pageChanged;
};
