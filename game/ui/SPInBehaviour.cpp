// The shop panel's "coming in" state behaviour.
#include "game/ui/SPInBehaviour.h"

#include <string_view>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UiAnimator.h"
#include "game/ui/ShopPanelMessages.h"

void SPInBehaviour::OnCreate() {
    engine::UiAnimator* animator = Get<engine::UiAnimator>();
    if (!animator) {
        engine::Log::Warn("[SPInBehaviour] {} has no UI animator to follow", GetEntity().Name());
        return;
    }
    m_entered = animator->onStateEntered.Subscribe([this](std::string_view name, float length) {
        if (name == settings.state) OnEnter(length);
    });
}

void SPInBehaviour::OnDestroying() { m_entered.Reset(); }

void SPInBehaviour::OnEnter(float length) {
    const std::string& name = GetEntity().Name();
    engine::Log::Info("SPInBehaviour name: {}, length:{}", name, length);
    // Through the tab switchers' channel, so leaving the tab before it arrives withdraws it.
    if (name == "Weapons") GetWorld().Module<ShopPanelMessages>().Send(ShopPanelMessages::kWeaponShop, true, 2.0f * length);
}
