// Logs the end of a panel's animation: its UI animator's states finishing stand for the
// animation event the panel clips end with.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class PanelAnimationHandler : public engine::Component {
public:
    PanelAnimationHandler() = default;
    // Nothing to set; the copy listens to its animator from its own creation.
    PanelAnimationHandler(const PanelAnimationHandler& o) : engine::Component(o) {}

    void OnCreate() override;
    void OnDestroying() override;

    void OnAnimationEnd();

private:
    engine::EventToken m_finished;
};
