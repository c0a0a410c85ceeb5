// Shows the item list while the shop's item tab is current ("ItemShop" / "OnShow" messages
// of the tab switchers), hidden at start.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MessageHub.h"
#include "engine/core/Ref.h"

namespace engine {
class Entity;
}

class ItemShopManager : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Entity> listView;
        bool operator==(const Settings&) const = default;
    };
    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    ItemShopManager() = default;
    // A copy has the settings and listens on its own.
    ItemShopManager(const ItemShopManager& o) : engine::Component(o), settings(o.settings) {}

    void OnStart() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    engine::EventToken m_listener;
};
