// The item list follows the item tab.
#include "game/ui/ItemShopManager.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ui/ShopPanelMessages.h"

// Switches the list entity on and off from messages on the world's hub. OnStart turns it off, and
// each message's boolean payload then sets it, for as long as the subscription made in OnEnabled
// is held.
void ItemShopManager::OnStart() {
    if (engine::Entity* l = settings.listView.Get()) l->Activate(false);
}

void ItemShopManager::OnEnabled() {
    m_listener = GetWorld().Hub().Subscribe(
        ShopPanelMessages::kItemShop,
        [this](const engine::HubMessage& m) {
            const bool show = m.payload.AsBool();
            engine::Log::Info("[ItemShopManager] [OnShow] {}", show ? "True" : "False");
            if (engine::Entity* l = settings.listView.Get()) l->Activate(show);
        },
        ShopPanelMessages::kFilter);
}

void ItemShopManager::OnDisabled() { m_listener.Reset(); }
