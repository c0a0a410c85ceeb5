// One remembered stimulus of an AI character: what it is, the collider that produced it, where
// it was, how far away and when. A state machine's current target may be the very record of
// one of its threat slots, so clearing a slot can empty the target.
#pragma once

#include <glm/vec3.hpp>

#include <limits>

#include "engine/core/Ref.h"
#include "game/ai/AITypes.h"

namespace engine {
class Collider;
class World;
}  // namespace engine

namespace Morvane {

class AITarget {
public:
    // A navigation-mesh point must lie this close to a target for it to be accepted.
    static constexpr float kNavMeshAcceptDistance = 5.0f;

    AITarget() = default;

    AITargetType type() const { return _type; }
    engine::Collider* collider() const { return _collider.Get(); }
    const engine::Ref<engine::Collider>& colliderRef() const { return _collider; }
    const glm::vec3& position() const { return _position; }
    float distance() const { return _distance; }
    void setDistance(float d) { _distance = d; }
    float time() const { return _time; }
    bool IsEmpty() const { return _type == AITargetType::None; }

    // Stores the stimulus when the world's navigation mesh has a point within 5 units of p
    // (any area); otherwise clears the record. The stored position is p itself.
    void Set(engine::World& world, AITargetType t, engine::Collider* c, const glm::vec3& p, float d);
    // Type None, no collider, position zero, distance +infinity, time 0.
    void Clear();

private:
    AITargetType _type = AITargetType::None;
    engine::Ref<engine::Collider> _collider;
    glm::vec3 _position{0.0f};
    float _distance = std::numeric_limits<float>::infinity();
    float _time = 0.0f;
};

}  // namespace Morvane
