// Behaviour of the shop panel's "coming in" animation state: when the UI animator on its entity
// enters `state`, it logs the panel and, for the weapon panel ("Weapons"), asks the weapon list
// to show once twice the state's length has passed (real time: the shop runs while the game is
// frozen). The request goes through ShopPanelMessages, so a later hide withdraws it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class SPInBehaviour : public engine::Component {
public:
    struct Settings {
        std::string state = "Panel In";  // the animator state it belongs to
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    SPInBehaviour() = default;
    // The settings; the copy listens to its animator from its own creation.
    SPInBehaviour(const SPInBehaviour& o) : engine::Component(o), settings(o.settings) {}

    void OnCreate() override;
    void OnDestroying() override;

    // The animator entered its state (`length` seconds long).
    void OnEnter(float length);

private:
    engine::EventToken m_entered;
};
