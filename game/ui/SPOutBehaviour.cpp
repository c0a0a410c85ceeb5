// The shop panel's "going out" state behaviour.
#include "game/ui/SPOutBehaviour.h"

#include <string_view>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UiAnimator.h"
#include "game/ui/ShopPanelMessages.h"

// Watches the animator on its own entity for one configured state and turns entry into that state
// into a hide request for the weapon list. Without an animator it subscribes to nothing.
void SPOutBehaviour::OnCreate() {
    engine::UiAnimator* animator = Get<engine::UiAnimator>();
    if (!animator) {
        engine::Log::Warn("[SPOutBehaviour] {} has no UI animator to follow", GetEntity().Name());
        return;
    }
    m_entered = animator->onStateEntered.Subscribe([this](std::string_view name, float) {
        if (name == settings.state) OnEnter();
    });
}

void SPOutBehaviour::OnDestroying() { m_entered.Reset(); }

void SPOutBehaviour::OnEnter() {
    const std::string& name = GetEntity().Name();
    engine::Log::Info("SPOutBehaviour name: " + name);
    // With no delay given, the default of 0 applies, and a show still pending is withdrawn first.
    if (name == "Weapons" || name == "Shop") GetWorld().Module<ShopPanelMessages>().Send(ShopPanelMessages::kWeaponShop, false);
}
