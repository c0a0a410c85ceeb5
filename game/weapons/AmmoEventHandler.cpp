// The second ammunition read-out.
#include "game/weapons/AmmoEventHandler.h"

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

void AmmoEventHandler::OnCreate() { _canvasGroup = Get<engine::CanvasGroup>(); }

void AmmoEventHandler::OnEnabled() {
    // Both handlers capture this, so their tokens are kept together and OnDisabled drops the pair.
    engine::MessageHub& hub = GetWorld().Hub();
    m_listeners.push_back(hub.Subscribe("Ammo", [this](const engine::HubMessage& m) { OnAmmo(m); }));
    m_listeners.push_back(hub.Subscribe("CurrentAmmo", [this](const engine::HubMessage& m) { OnCurrentAmmo(m); }));
}

void AmmoEventHandler::OnDisabled() { m_listeners.clear(); }

void AmmoEventHandler::OnAmmo(const engine::HubMessage& m) {
    // The cast cuts toward zero, so -1.5 counts as -1 too. This value zeroes both texts and
    // returns early, so "-1" itself isn't shown as the reserve.
    if (static_cast<int>(m.payload.AsFloat()) == -1) {
        if (engine::Text* t = settings.clipCount.Get()) t->SetText("0");
        if (engine::Text* t = settings.bulletCount.Get()) t->SetText("0");
        return;
    }
    if (engine::Text* t = settings.clipCount.Get()) t->SetText(m.payload.ToString());
}

// Writes the magazine text alone, as sent; -1 has no special case here.
void AmmoEventHandler::OnCurrentAmmo(const engine::HubMessage& m) {
    if (engine::Text* t = settings.bulletCount.Get()) t->SetText(m.payload.ToString());
}
