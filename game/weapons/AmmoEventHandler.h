// AmmoEventHandler: a second ammunition read-out (magazine and reserve) that follows "Ammo"
// and "CurrentAmmo" on the hub while enabled.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MessageHub.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

class AmmoEventHandler : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Text> bulletCount;  // magazine
        engine::Ref<engine::Text> clipCount;    // reserve
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    AmmoEventHandler() = default;
    // The settings; the listeners are made again.
    AmmoEventHandler(const AmmoEventHandler& o) : engine::Component(o), settings(o.settings) {}

    engine::CanvasGroup* Group() const { return _canvasGroup.Get(); }

    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void OnAmmo(const engine::HubMessage& m);
    void OnCurrentAmmo(const engine::HubMessage& m);

    engine::Ref<engine::CanvasGroup> _canvasGroup;
    std::vector<engine::EventToken> m_listeners;
};
