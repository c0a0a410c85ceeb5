// The zombie, built in code as one pooled template: the standard humanoid skeleton with a
// kinematic rigid body and collider on the ragdoll bones (layer "Enemy", tagged "Head", "Body"
// or "Leg"), ragdoll joints between them, the main capsule, a sensor sphere, a target trigger,
// two hand damage triggers, a navigation agent, an animator on the "Zombie" controller, an
// audio source for the layered sounds, Health, the zombie state machine and handler, blood
// decals, and one of a few visual variants.
//
// The root and its main capsule sit on the "AI Entity" layer and the triggers on "AI Trigger";
// neither collides with the zombies' bones ("Enemy"), and triggers do not meet each other, so
// a crowd of zombies does not pay for sensors overlapping sensors. Weapon rays cast against
// "Enemy" (ignoring triggers) reach the bones and so the body part that was hit.
#pragma once

#include <memory>
#include <string>

#include "engine/animation/Skeleton.h"
#include "game/core/PhysicsLayer.h"

namespace engine {
class AnimatorController;
class Entity;
class Templates;
class World;
}  // namespace engine

namespace VEZID {

class ZombieTemplate {
public:
    static constexpr int kEntityLayer = PhysicsLayer::AI_ENTITY;  // the zombie's root and capsule
    static constexpr const char* kEntityLayerName = "AI Entity";
    static constexpr int kTriggerLayer = PhysicsLayer::AI_TRIGGER;  // sensor, target and hand triggers
    static constexpr const char* kTriggerLayerName = "AI Trigger";
    // "AI Sensor": the sensor sphere alone. It perceives the player, noises, food and lights,
    // never other zombies or the yard, so in a crowd it makes no pairs with their bodies.
    static constexpr int kSensorLayer = PhysicsLayer::AI_SENSOR;
    static constexpr const char* kSensorLayerName = "AI Sensor";
    static constexpr const char* kControllerName = "Zombie";
    static constexpr int kVariantCount = 3;

    // Tuning the template sets (editor-set values of the original asset).
    static constexpr float kHealth = 100.0f;
    static constexpr float kSensorRadius = 10.0f;
    static constexpr float kWalkSpeed = 1.2f;
    static constexpr float kAgentRadius = 0.35f;
    // Damage per second of a hand's contact while its strike curve is above 0.9 (the player
    // scales it by the step): a swipe lands for about 0.2 s, so about 10 of 100 hit points.
    static constexpr float kHandDamage = 50.0f;

    // Names the layers the zombie uses ("Enemy", "Player", "AI Entity", "AI Trigger"), keeps
    // capsules and triggers from colliding with bones and triggers from meeting triggers.
    // Safe to call more than once.
    static void ConfigureLayers(engine::World& world);

    // The "Zombie" animator controller (loaded once from the content folder with its clips);
    // null with an error line when it cannot be read.
    static std::shared_ptr<const engine::AnimatorController> Controller();

    // Builds one zombie named `name` of `variant` (size and pace; wrapped into range), dressed
    // in the humanoid look `look` (any int; negative: the variant's own).
    static engine::Entity* Build(engine::World& world, const std::string& name, int variant, int look = -1);
    // Registers `name` as a zombie template of `variant`; each copy the pool makes wears the
    // next of the variant's looks.
    static void Register(engine::Templates& templates, const std::string& name, int variant);

    // The bone entities of a built zombie (by the rig's bone names), empty entries when absent.
    static engine::BoneEntityTable Bones(engine::Entity& zombie);
};

}  // namespace VEZID
