// The zombie eating at its food: while the eating animation plays on the "Cinematic" layer
// its satisfaction grows by replenishRate / 100 a second; it settles its head onto the food
// and leaves, alerted, once satisfied (above 0.9) or when it sees anything but food or hears
// a sound.
#pragma once

#include "engine/core/Ref.h"
#include "game/ai/AIZombieState.h"

namespace engine {
class Entity;
}

class AIZombieState_Feeding1 : public Morvane::AIZombieState {
public:
    static constexpr float kSatisfied = 0.9f;

    struct Settings {
        float _slerpSpeed = 5.0f;
        // Carried by the template; the state does not use them.
        engine::Ref<engine::Entity> _bloodParticlesMount;
        float _bloodParticlesBurstTime = 0.1f;
        int _bloodParticlesBurstAmount = 10;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    AIZombieState_Feeding1();
    AIZombieState_Feeding1(const AIZombieState_Feeding1& o);

    Morvane::AIStateType GetStateType() const override { return Morvane::AIStateType::Feeding; }
    void OnEnterState() override;
    Morvane::AIStateType OnUpdate() override;
    void OnExitState() override;

    float timer() const { return _timer; }

private:
    int _eatingStateHash = 0;
    int _crawlEatingStateHash = 0;
    int _eatingLayerIndex = -1;
    float _timer = 0.0f;
};
