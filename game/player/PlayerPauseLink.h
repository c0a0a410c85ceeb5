// Interim link until the full player controller takes it over: pauses the first-person
// controller while the screen state is anything but Normal play (the pause menu, the shop, the
// end screens), so a freed mouse over a menu does not turn the view.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace VEZID {

class PlayerPauseLink : public engine::Component {
public:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    engine::EventToken m_listener;
};

}  // namespace VEZID
