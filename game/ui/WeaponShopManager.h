// Shows the weapon detail panel while the shop's weapon tab is current ("WeaponShop" /
// "OnShow" messages of the tab switchers), hidden at start.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MessageHub.h"
#include "engine/core/Ref.h"

namespace engine {
class Entity;
}

class WeaponShopManager : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Entity> detailPanel;
        bool operator==(const Settings&) const = default;
    };
    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    WeaponShopManager() = default;
    // A copy has the settings and listens on its own.
    WeaponShopManager(const WeaponShopManager& o) : engine::Component(o), settings(o.settings) {}

    void OnStart() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    engine::EventToken m_listener;
};
