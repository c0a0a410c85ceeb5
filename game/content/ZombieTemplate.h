// The zombie, built in code as one pooled template: the standard humanoid skeleton with a
// kinematic rigid body and collider on the ragdoll bones (layer "Enemy", tagged "Head", "Body"
// or "Leg"), ragdoll joints between them, the main capsule, a sensor sphere, a target trigger,
// two hand damage triggers, a navigation agent, an animator on the "Zombie" controller, an
// audio source for the layered sounds, Health, the zombie state machine and handler, blood
// decals, and one of a few visual variants. From the content it takes its tuning (hit points,
// the damage of a swipe) and its sounds: the handler's clips and death sound, the head-shot
// clip, the ragdoll's falls and hits and the scream's noise; the animator controller's audio
// links play the voice and the footsteps.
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
#include "game/core/ZombieConfig.h"

namespace engine {
class AnimatorController;
class Entity;
class Templates;
class World;
}  // namespace engine

namespace Morvane {
class AudioAssets;
}

namespace VEZID {

// What the zombie template takes from the content. Without audio assets it is silent.
struct ZombieContent {
    ZombieConfig tuning;
    std::shared_ptr<const Morvane::AudioAssets> audio;
};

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
    static constexpr float kSensorRadius = 10.0f;
    static constexpr float kWalkSpeed = 1.2f;
    static constexpr float kAgentRadius = 0.35f;
    // The noise a scream leaves: a sound emitter the zombies hear, gone after kScreamSeconds.
    static constexpr const char* kScreamTemplate = "Zombie Scream";
    static constexpr float kScreamSeconds = 2.0f;


    // Names the layers the zombie uses ("Enemy", "Player", "AI Entity", "AI Trigger"), keeps
    // capsules and triggers from colliding with bones and triggers from meeting triggers.
    // Safe to call more than once.
    static void ConfigureLayers(engine::World& world);

    // The "Zombie" animator controller (loaded once from the content folder with its clips);
    // null with an error line when it cannot be read.
    static std::shared_ptr<const engine::AnimatorController> Controller();

    // Builds one zombie named `name` of `variant` (size and pace; wrapped into range), dressed
    // in the humanoid look `look` (any int; negative: the variant's own), tuned and voiced from
    // `content` (null: the default tuning, no sounds).
    static engine::Entity* Build(engine::World& world, const std::string& name, int variant, int look = -1,
                                 const ZombieContent* content = nullptr);
    // Registers `name` as a zombie template of `variant`; each copy the pool makes wears the
    // next of the variant's looks. With content, the scream's noise template is registered too.
    static void Register(engine::Templates& templates, const std::string& name, int variant,
                         std::shared_ptr<const ZombieContent> content = nullptr);
    // The scream's noise: an "AI Sound Emitter" trigger sphere that starts silent (the scream
    // sets its radius) and is destroyed kScreamSeconds after it is made.
    static void RegisterScream(engine::Templates& templates);

    // The bone entities of a built zombie (by the rig's bone names), empty entries when absent.
    static engine::BoneEntityTable Bones(engine::Entity& zombie);
};

}  // namespace VEZID
