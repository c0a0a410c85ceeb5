// The zombie walking between waypoints at its patrol pace. A corner more than 80 degrees off
// hands over to Alerted to turn on the spot; seeing the player, or food when hungry enough,
// starts a pursuit; seeing a light or hearing a sound alerts it.
#pragma once

#include <glm/vec3.hpp>

#include <array>

#include "engine/core/Ref.h"
#include "game/ai/AIZombieState.h"

namespace engine {
class Entity;
}

namespace Morvane {

class AIZombieState_Patrol : public AIZombieState {
public:
    static constexpr int kMaxCorners = 1000;
    // Seconds between random glances of the head look.
    static constexpr float kGlanceInterval = 3.0f;

    struct Settings {
        float _turnOnSpotThreshold = 80.0f;  // degrees; a bigger turn hands over to Alerted
        float _slerpSpeed = 5.0f;
        float _speed = 1.0f;
        float _randomHeadLookChance = 0.0f;
        engine::Ref<engine::Entity> _randomLookTargeter;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    AIZombieState_Patrol();
    // The settings; the warm-up and the head look start afresh.
    AIZombieState_Patrol(const AIZombieState_Patrol& o);

    AIStateType GetStateType() const override { return AIStateType::Patrol; }
    void OnEnterState() override;
    AIStateType OnUpdate() override;
    void OnDestinationReached(bool isReached) override;
    // The base head look, with a random glance now and then.
    void OnAnimatorIKUpdated() override;

private:
    // Corners read every frame into this buffer instead of a new list.
    std::array<glm::vec3, kMaxCorners> _cornersPreAlloc{};
    float _warmupTimer = 0.0f;
    float _nextHeadLookTimer = 0.0f;
    glm::vec3 _randomLookAtPosition{0.0f};
};

}  // namespace Morvane
