// A zombie's melee blow: a trigger volume on a hand (or the mouth) that hurts the player
// through the call by name "TakeDamage" in every physics step of contact while the attack
// animation holds an animator float above 0.9. Only the first step of a blow asks for the
// damage sound.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace Morvane {

class AIStateMachine;

class AIDamageTrigger : public engine::Component {
public:
    static constexpr float kLiveThreshold = 0.9f;

    struct Settings {
        std::string _parameter;  // animator float that is above 0.9 while the blow is live
        int _bloodParticlesBurstAmount = 10;
        float _damageAmount = 0.1f;  // per physics step of contact
        bool _doDamageSound = true;
        bool _doPainSound = true;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    void OnStart() override;
    void OnTriggerBegin(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    bool BlowIsLive(engine::Collider& other);

    engine::Ref<AIStateMachine> _stateMachine;
    engine::Ref<engine::Animator> _animator;
    int _parameterHash = -1;
    bool _firstContact = false;
};

}  // namespace Morvane
