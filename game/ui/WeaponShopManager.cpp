// The weapon detail panel follows the weapon tab.
#include "game/ui/WeaponShopManager.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "game/ui/ShopPanelMessages.h"

// Hides the panel until the first message; an unset panel is skipped.
void WeaponShopManager::OnStart() {
    if (engine::Entity* p = settings.detailPanel.Get()) p->Activate(false);
}

// The handler captures this, so OnDisabled has to drop the token. The panel is looked up anew on
// each message.
void WeaponShopManager::OnEnabled() {
    m_listener = GetWorld().Hub().Subscribe(
        ShopPanelMessages::kWeaponShop,
        [this](const engine::HubMessage& m) {
            if (engine::Entity* p = settings.detailPanel.Get()) p->Activate(m.payload.AsBool());
        },
        ShopPanelMessages::kFilter);
}

void WeaponShopManager::OnDisabled() { m_listener.Reset(); }
