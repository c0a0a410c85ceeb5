// A trigger volume that marks the AI characters inside it as being in melee range (read by
// the pursuit and attack states).
#pragma once

#include "engine/core/Component.h"

namespace Morvane {

class MeleeZoneTrigger : public engine::Component {
public:
    void OnTriggerBegin(engine::Collider& other) override;
    void OnTriggerEnd(engine::Collider& other) override;
};

}  // namespace Morvane
