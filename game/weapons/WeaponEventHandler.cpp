// The HUD's weapon read-out and the weapon strip's selection message.
#include "game/weapons/WeaponEventHandler.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/PageScroller.h"
#include "engine/ui/Text.h"
#include "game/core/ItemID.h"
#include "game/weapons/WeaponManager.h"

// Keeps the HUD's weapon picture and counts in step with hub messages, and turns page changes of
// the weapon strip into weapon selections. Hub subscriptions last from enabling to disabling,
// while the strip's subscription is made once at start and held until destruction. Weapon messages
// feed a local copy of the owned list and an index, from which the picture is chosen. A copied
// component takes over the settings and the last values, but starts without a list or
// subscriptions.
WeaponEventHandler::WeaponEventHandler(const WeaponEventHandler& o)
    : engine::Component(o),
      settings(o.settings),
      lastHealth(o.lastHealth),
      lastWeapon(o.lastWeapon) {}

void WeaponEventHandler::OnEnabled() {
    engine::MessageHub& hub = GetWorld().Hub();
    // The callbacks capture this, so their tokens must not outlive the component.
    m_listeners.push_back(hub.Subscribe(WeaponManager::kMessage, [this](const engine::HubMessage& m) { OnWeapon(m); }));
    m_listeners.push_back(hub.Subscribe("Ammo", [this](const engine::HubMessage& m) { OnAmmo(m); }));
    m_listeners.push_back(hub.Subscribe("CurrentAmmo", [this](const engine::HubMessage& m) { OnCurrentAmmo(m); }));
    m_listeners.push_back(hub.Subscribe("Grenade", [this](const engine::HubMessage& m) { OnGrenade(m); }));
}

void WeaponEventHandler::OnDisabled() { m_listeners.clear(); }

void WeaponEventHandler::OnStart() {
    // The strip is read once here, so it has to be set before the component starts.
    if (engine::PageScroller* scroller = settings.weaponScrollSnap.Get())
        m_pageChanged = scroller->onPageChanged.Subscribe([this](int) { OnWeaponPageChanged(); });
}

void WeaponEventHandler::OnDestroying() { m_pageChanged.Reset(); }

void WeaponEventHandler::OnAmmo(const engine::HubMessage& m) {
    // The cast below drops the fraction: -1.0 is caught as no ammunition, while -0.5 becomes 0 and
    // is shown as it came.
    const float value = m.payload.AsFloat();
    // A weapon without ammunition (reserve -1) shows nothing to count.
    if (static_cast<int>(value) == -1) {
        if (engine::Text* t = settings.ammoCount.Get()) t->SetText("0");
        if (engine::Text* t = settings.bulletCount.Get()) t->SetText("0");
        return;
    }
    if (engine::Text* t = settings.ammoCount.Get()) t->SetText(m.payload.ToString());
}

void WeaponEventHandler::OnCurrentAmmo(const engine::HubMessage& m) {
    if (engine::Text* t = settings.bulletCount.Get()) t->SetText(m.payload.ToString());
}

void WeaponEventHandler::OnGrenade(const engine::HubMessage& m) {
    if (engine::Text* t = settings.grenadeCount.Get()) t->SetText(m.payload.ToString());
}

// A message without a list keeps the list already known.
void WeaponEventHandler::OnWeapon(const engine::HubMessage& m) {
    const WeaponMessage* message = m.payload.AsPtr<WeaponMessage>();
    if (!message) return;
    if (message->weapons) {
        // Copied, so the read-out does not depend on the sender's list after the message.
        _weapons = *message->weapons;
        m_haveList = true;
    }
    _weaponIndex = message->index;
    // The index is stored before this check, so WeaponIndex() gives the published value even when
    // it fits no entry. With three weapons, index 3 leaves the old picture in place.
    if (!m_haveList || _weaponIndex < 0 || _weaponIndex >= static_cast<int>(_weapons.size())) return;
    const VEZID::ItemID* item = _weapons[static_cast<size_t>(_weaponIndex)];
    if (engine::Image* image = settings._weaponUIImage.Get(); image && item) image->settings.sprite = item->Image();
}

void WeaponEventHandler::OnWeaponPageChanged() {
    engine::PageScroller* scroller = settings.weaponScrollSnap.Get();
    if (!scroller) return;
    const int page = scroller->CurrentPage();
    engine::Log::Info("[snap] [OnWeaponPageChanged] page: {}", page);
    // lastWeapon starts at 0, so a first report of page 0 sends nothing. Moving to page 2 sends 2,
    // and a repeat of page 2 is dropped.
    if (page == lastWeapon) return;
    engine::Log::Info("SendMessages: {}", page);
    GetWorld().Hub().Send("Player", "WeaponSelect", engine::Value(page), RefThis());
    lastWeapon = page;
}
