// A zombie's melee blow: a trigger volume on a hand (or the mouth) that hurts the player while
// the attack animation holds an animator float above 0.9 (the blow is live). By default it
// calls "TakeDamage" by name in every physics step of contact, _damageAmount being a rate per
// second of contact, and only the first step of a blow asks for the damage sound. With
// _oncePerBlow it calls "TakeHit" once per blow instead, at its first step of contact, with
// _damageAmount dealt whole: a swipe hurts once however long the hand stays on the player, and
// the next swipe (the float back at 0.9 or below, then above again) can hurt again.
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
        float _damageAmount = 0.1f;  // per second of contact; with _oncePerBlow, per blow
        bool _doDamageSound = true;
        bool _doPainSound = true;
        bool _oncePerBlow = false;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    void OnStart() override;
    void OnFixedStep() override;
    void OnTriggerBegin(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    // With _oncePerBlow: the live blow has hurt already.
    bool blowLanded() const { return m_blowLanded; }

private:
    bool ParameterLive() const;
    bool BlowIsLive(engine::Collider& other) const;
    void Land(engine::Collider& other);

    engine::Ref<AIStateMachine> _stateMachine;
    engine::Ref<engine::Animator> _animator;
    int _parameterHash = -1;
    bool _firstContact = false;
    bool m_blowLanded = false;
};

}  // namespace Morvane
