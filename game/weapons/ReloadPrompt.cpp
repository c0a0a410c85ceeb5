// The reload prompt from the magazine and reserve messages.
#include "game/weapons/ReloadPrompt.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

void ReloadPrompt::OnEnabled() {
    engine::MessageHub& hub = GetWorld().Hub();
    m_listeners.push_back(hub.Subscribe("CurrentAmmo", [this](const engine::HubMessage& m) {
        m_magazine = m.payload.AsFloat(m_magazine);
        Update();
    }));
    m_listeners.push_back(hub.Subscribe("Ammo", [this](const engine::HubMessage& m) {
        m_reserve = m.payload.AsFloat(m_reserve);
        Update();
    }));
}

void ReloadPrompt::OnDisabled() { m_listeners.clear(); }

void ReloadPrompt::OnStart() {
    // Hidden until the weapon in hand says otherwise.
    if (engine::Text* t = settings.text.Get(); t && m_shown == Shown::Nothing) t->GetEntity().Activate(false);
}

void ReloadPrompt::Update() {
    Shown shown = Shown::Nothing;
    // A magazine not heard of yet (-1) or a weapon without ammunition (reserve -1) asks nothing.
    if (m_magazine >= 0.0f && m_magazine < 1.0f && m_reserve > -1.0f)
        shown = m_reserve >= 1.0f ? Shown::Reload : Shown::NoAmmo;
    if (shown == m_shown) return;
    m_shown = shown;
    engine::Text* t = settings.text.Get();
    if (!t) return;
    if (shown != Shown::Nothing) t->SetText(shown == Shown::Reload ? settings.reloadText : settings.noAmmoText);
    t->GetEntity().Activate(shown != Shown::Nothing);
}
