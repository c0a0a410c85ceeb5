// Behaviour of the shop panel's "going out" animation state: when the UI animator on its entity
// enters `state`, it logs the panel and, for the weapon panel or the whole shop ("Weapons",
// "Shop"), tells the weapon list to hide at once.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class SPOutBehaviour : public engine::Component {
public:
    struct Settings {
        std::string state = "Panel Out";  // the animator state it belongs to
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    SPOutBehaviour() = default;
    // The settings; the copy listens to its animator from its own creation.
    SPOutBehaviour(const SPOutBehaviour& o) : engine::Component(o), settings(o.settings) {}

    void OnCreate() override;
    void OnDestroying() override;

    void OnEnter();

private:
    engine::EventToken m_entered;
};
