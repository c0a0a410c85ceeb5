// The zombie template: skeleton, ragdoll bodies and joints, triggers, agent, animator, sound,
// health, brain and handler.
#include "game/content/ZombieTemplate.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/AIDamageTrigger.h"
#include "game/ai/AISoundEmitter.h"
#include "game/ai/AISensor.h"
#include "game/ai/AIStateMachine.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/ai/AIZombieState_Alerted.h"
#include "game/ai/AIZombieState_Attack.h"
#include "game/ai/AIZombieState_Feeding1.h"
#include "game/ai/AIZombieState_Idle.h"
#include "game/ai/AIZombieState_Patrol.h"
#include "game/ai/AIZombieState_Pursuit.h"
#include "game/ai/AIZombieState_Rise.h"
#include "game/ai/LayerEnabler.h"
#include "game/audio/AudioAssets.h"
#include "game/audio/AudioCollection.h"
#include "game/content/DamageFeedbackBuilder.h"
#include "game/content/HumanoidVisual.h"
#include "game/core/ContentDir.h"
#include "game/core/PhysicsLayer.h"
#include "game/damage/Health.h"
#include "game/damage/SkinnedDecalSystem.h"
#include "game/enemies/EnemySFX.h"
#include "game/enemies/ZombieHandler.h"
#include "game/level/LootTables.h"
#include "game/weapons/FirearmFactories.h"

namespace VEZID {
namespace {

using engine::HumanBone;

enum class Shape { Box, Sphere, CapsuleX, CapsuleY };
enum class JointKind { None, Cone, Hinge };

// One bone's piece of the body. Bones with a mass carry a rigid body of their own; the others
// (neck, hands) add their collider to the nearest body above them.
struct BonePiece {
    HumanBone bone;
    const char* tag;
    float mass;  // 0: no body of its own
    Shape shape;
    glm::vec3 size;  // box: edges; sphere: x = radius; capsule: x = radius, y = height
    glm::vec3 center;
    JointKind joint;
    glm::vec3 axis;      // twist (cone) or hinge axis, local to the bone
    float limitA;        // cone: swing; hinge: low
    float limitB;        // cone: twist; hinge: high
};

// Sizes follow the standard humanoid's bind pose (arms out along X, legs down along -Y).
// A body's mass sits at its bone's origin, the joint it hangs from, so a limb feels its own
// weight only through the bodies below it: the feet carry light bodies of their own so that
// the shins swing down and lie flat instead of staying where the fall left them. (The hands
// stay part of the forearms' bodies, which carry the hands' damage triggers.) Hinge angles are the limb's turn about its axis (positive by glm's rule): about +X
// a shin swings back, so a knee bends from straight to 80 degrees and never forwards (short of
// a right angle, so on its front a shin cannot tip over towards the hips and stay up); about +Y
// the left forearm swings forward for positive angles, the right one for negative.
constexpr BonePiece kPieces[] = {
    {HumanBone::Hips, "Body", 12.0f, Shape::Box, {0.32f, 0.20f, 0.22f}, {0.0f, 0.02f, 0.0f}, JointKind::None, {}, 0, 0},
    {HumanBone::Spine, "Body", 8.0f, Shape::Box, {0.30f, 0.20f, 0.20f}, {0.0f, 0.10f, 0.0f}, JointKind::Cone, {0, 1, 0}, 0.35f, 0.25f},
    {HumanBone::Chest, "Body", 10.0f, Shape::Box, {0.36f, 0.24f, 0.22f}, {0.0f, 0.11f, 0.0f}, JointKind::Cone, {0, 1, 0}, 0.35f, 0.25f},
    {HumanBone::Neck, "Body", 0.0f, Shape::CapsuleY, {0.05f, 0.12f, 0}, {0.0f, 0.05f, 0.0f}, JointKind::None, {}, 0, 0},
    {HumanBone::Head, "Head", 4.5f, Shape::Sphere, {0.11f, 0, 0}, {0.0f, 0.09f, 0.02f}, JointKind::Cone, {0, 1, 0}, 0.6f, 0.5f},
    {HumanBone::LeftUpperArm, "Body", 2.0f, Shape::CapsuleX, {0.05f, 0.30f, 0}, {-0.14f, 0.0f, 0.0f}, JointKind::Cone, {-1, 0, 0}, 1.2f, 0.5f},
    {HumanBone::LeftLowerArm, "Body", 1.2f, Shape::CapsuleX, {0.045f, 0.26f, 0}, {-0.125f, 0.0f, 0.0f}, JointKind::Hinge, {0, 1, 0}, -0.1f, 2.4f},
    {HumanBone::LeftHand, "Body", 0.0f, Shape::Box, {0.10f, 0.04f, 0.08f}, {-0.05f, 0.0f, 0.0f}, JointKind::None, {}, 0, 0},
    {HumanBone::RightUpperArm, "Body", 2.0f, Shape::CapsuleX, {0.05f, 0.30f, 0}, {0.14f, 0.0f, 0.0f}, JointKind::Cone, {1, 0, 0}, 1.2f, 0.5f},
    {HumanBone::RightLowerArm, "Body", 1.2f, Shape::CapsuleX, {0.045f, 0.26f, 0}, {0.125f, 0.0f, 0.0f}, JointKind::Hinge, {0, 1, 0}, -2.4f, 0.1f},
    {HumanBone::RightHand, "Body", 0.0f, Shape::Box, {0.10f, 0.04f, 0.08f}, {0.05f, 0.0f, 0.0f}, JointKind::None, {}, 0, 0},
    {HumanBone::LeftUpperLeg, "Leg", 7.0f, Shape::CapsuleY, {0.075f, 0.44f, 0}, {0.0f, -0.21f, 0.0f}, JointKind::Cone, {0, -1, 0}, 0.8f, 0.3f},
    {HumanBone::LeftLowerLeg, "Leg", 3.5f, Shape::CapsuleY, {0.055f, 0.40f, 0}, {0.0f, -0.20f, 0.0f}, JointKind::Hinge, {1, 0, 0}, -0.05f, 1.4f},
    {HumanBone::LeftFoot, "Leg", 1.0f, Shape::Box, {0.10f, 0.06f, 0.22f}, {0.0f, -0.04f, 0.06f}, JointKind::Hinge, {1, 0, 0}, -0.7f, 0.4f},
    {HumanBone::RightUpperLeg, "Leg", 7.0f, Shape::CapsuleY, {0.075f, 0.44f, 0}, {0.0f, -0.21f, 0.0f}, JointKind::Cone, {0, -1, 0}, 0.8f, 0.3f},
    {HumanBone::RightLowerLeg, "Leg", 3.5f, Shape::CapsuleY, {0.055f, 0.40f, 0}, {0.0f, -0.20f, 0.0f}, JointKind::Hinge, {1, 0, 0}, -0.05f, 1.4f},
    {HumanBone::RightFoot, "Leg", 1.0f, Shape::Box, {0.10f, 0.06f, 0.22f}, {0.0f, -0.04f, 0.06f}, JointKind::Hinge, {1, 0, 0}, -0.7f, 0.4f},
};

// Takes its entity out of its parent at start, keeping its place in the world.
class LeaveParentAtStart : public engine::Component {
public:
    LeaveParentAtStart() = default;
    LeaveParentAtStart(const LeaveParentAtStart&) = default;
    void OnStart() override { GetTransform().SetParent(nullptr, true); }
};

// Per variant: overall size and walking pace.
struct Variant {
    float scale;
    float speed;
};
constexpr Variant kVariants[ZombieTemplate::kVariantCount] = {{1.0f, 1.0f}, {0.94f, 1.1f}, {1.06f, 0.9f}};

void AddPiece(engine::Entity& bone, const BonePiece& p) {
    bone.SetLayer(PhysicsLayer::ENEMY);
    bone.SetTag(p.tag);
    switch (p.shape) {
        case Shape::Box: bone.Add<engine::BoxShape>(p.size, p.center); break;
        case Shape::Sphere: bone.Add<engine::SphereShape>(p.size.x, p.center); break;
        case Shape::CapsuleX:
            bone.Add<engine::CapsuleShape>(p.size.x, p.size.y, engine::CapsuleShape::X, p.center);
            break;
        case Shape::CapsuleY:
            bone.Add<engine::CapsuleShape>(p.size.x, p.size.y, engine::CapsuleShape::Y, p.center);
            break;
    }
    if (p.mass <= 0.0f) return;
    engine::RigidBody* body = bone.Add<engine::RigidBody>();
    body->SetMass(p.mass);
    body->SetIsKinematic(true);  // animated until a ragdoll lets it go
    body->SetAngularDrag(0.6f);
    body->SetDrag(0.05f);
    switch (p.joint) {
        case JointKind::None: break;
        case JointKind::Cone: {
            engine::ConeTwistJoint* j = bone.Add<engine::ConeTwistJoint>();
            j->Joint::settings.axis = p.axis;
            j->settings.swingAxis = glm::vec3(0.0f, 0.0f, 1.0f);
            if (p.axis.z != 0.0f) j->settings.swingAxis = glm::vec3(0.0f, 1.0f, 0.0f);
            j->settings.swingLimit1 = p.limitA;
            j->settings.swingLimit2 = p.limitA;
            j->settings.twistLimit = p.limitB;
            break;
        }
        case JointKind::Hinge: {
            engine::HingeJoint* j = bone.Add<engine::HingeJoint>();
            j->Joint::settings.axis = p.axis;
            j->settings.lowLimit = p.limitA;
            j->settings.highLimit = p.limitB;
            break;
        }
    }
}

// A trigger sphere on its own child entity of `parent`, on the zombie's trigger layer.
engine::SphereShape* AddTriggerSphere(engine::World& world, engine::Entity& parent, const char* name, float radius,
                                         const glm::vec3& localPosition) {
    engine::Entity* e = world.CreateEntity(name, &parent);
    e->SetLayer(ZombieTemplate::kTriggerLayer);
    e->GetTransform().SetLocalPosition(localPosition);
    engine::SphereShape* sphere = e->Add<engine::SphereShape>(radius);
    sphere->SetIsTrigger(true);
    return sphere;
}

void AddKinematicBody(engine::Entity& e) {
    engine::RigidBody* body = e.Add<engine::RigidBody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
}

void AddHandTrigger(engine::World& world, engine::Entity* hand, const char* name, const char* parameter,
                    float strikeDamage) {
    if (!hand) return;
    const float side = hand->Name() == "LeftHand" ? -1.0f : 1.0f;
    engine::SphereShape* s = AddTriggerSphere(world, *hand, name, 0.15f, glm::vec3(side * 0.06f, 0.0f, 0.0f));
    Morvane::AIDamageTrigger* t = s->GetEntity().Add<Morvane::AIDamageTrigger>();
    t->settings._parameter = parameter;
    // A swipe hurts once, whole: the player sees each one and lives through several.
    t->settings._oncePerBlow = true;
    t->settings._damageAmount = strikeDamage;
}

// The named collection of the content's audio, or none (named once in the log when the content
// names one that does not exist).
Morvane::AudioCollectionPtr Collection(const ZombieContent* content, const std::string& name) {
    if (!content || !content->audio || name.empty()) return nullptr;
    Morvane::AudioCollectionPtr c = content->audio->FindCollection(name);
    if (!c) {
        static std::mutex lock;
        static std::vector<std::string> named;
        std::lock_guard<std::mutex> guard(lock);
        if (std::find(named.begin(), named.end(), name) == named.end()) {
            named.push_back(name);
            engine::Log::Error("[ZombieTemplate] no audio collection \"{}\": the zombie goes without that sound", name);
        }
    }
    return c;
}

// Every clip of a collection's first bank.
std::vector<engine::AudioClipPtr> FirstBank(const Morvane::AudioCollectionPtr& c) {
    if (!c || c->_audioClipBanks.empty()) return {};
    return c->_audioClipBanks[0].Clips;
}

// The handler's clips and death sound, the head-shot clip, the ragdoll's sounds and the scream.
void WireSounds(ZombieHandler& handler, Morvane::AIZombieStateMachine& brain, const ZombieContent* content) {
    if (!content || !content->audio) return;
    const ZombieConfig& z = content->tuning;
    auto sfx = std::make_shared<EnemySFX>();
    sfx->idle = FirstBank(Collection(content, z.idleSounds));
    sfx->attack = FirstBank(Collection(content, z.attackSounds));
    sfx->hit = FirstBank(Collection(content, z.hitSounds));
    sfx->dead = Collection(content, z.deathSounds);
    handler.EnemyHandler::settings.sfx = sfx;
    const std::vector<engine::AudioClipPtr> headShot = FirstBank(Collection(content, z.headShotSound));
    if (!headShot.empty()) handler.settings.headshotClip = headShot.front();
    brain.settings._ragdollCollection = Collection(content, z.ragdollSounds);
    brain.settings._screamPrefab = ZombieTemplate::kScreamTemplate;
    brain.settings._screamRadius = z.screamRadius;
}

std::shared_ptr<const engine::AnimatorController> LoadController() {
    // The controller's state links are made by name when an animator binds it.
    Morvane::RegisterAIStateMachineLinks();
    auto library = std::make_shared<engine::AnimationLibrary>();
    const std::string folder = ContentDir() + "/animation";
    library->LoadFolder(folder);
    std::shared_ptr<const engine::AnimatorController> c = library->FindController(ZombieTemplate::kControllerName);
    if (!c) engine::Log::Error("[ZombieTemplate] no \"{}\" controller under {}", ZombieTemplate::kControllerName, folder);
    return c;
}

}  // namespace

void ZombieTemplate::ConfigureLayers(engine::World& world) {
    engine::PhysicsWorld& physics = engine::Physics::Of(world);
    physics.SetLayerName(PhysicsLayer::ENEMY, "Enemy");
    physics.SetLayerName(PhysicsLayer::PLAYER, "Player");
    physics.SetLayerName(kEntityLayer, kEntityLayerName);
    physics.SetLayerName(kTriggerLayer, kTriggerLayerName);
    physics.SetLayerCollision(kEntityLayer, PhysicsLayer::ENEMY, false);
    physics.SetLayerCollision(kTriggerLayer, PhysicsLayer::ENEMY, false);
    physics.SetLayerCollision(kTriggerLayer, kTriggerLayer, false);
    physics.SetLayerName(kSensorLayer, kSensorLayerName);
    for (int layer : {static_cast<int>(PhysicsLayer::ENEMY), kEntityLayer, kTriggerLayer, kSensorLayer,
                      static_cast<int>(PhysicsLayer::WALL), static_cast<int>(PhysicsLayer::FLOOR),
                      static_cast<int>(PhysicsLayer::SCENE_OBJECT), static_cast<int>(PhysicsLayer::WOODBOX)})
        physics.SetLayerCollision(kSensorLayer, layer, false);
}

std::shared_ptr<const engine::AnimatorController> ZombieTemplate::Controller() {
    static std::mutex lock;
    static std::shared_ptr<const engine::AnimatorController> controller;
    static bool tried = false;
    std::lock_guard<std::mutex> guard(lock);
    if (!tried) {
        tried = true;
        controller = LoadController();
    }
    return controller;
}

engine::BoneEntityTable ZombieTemplate::Bones(engine::Entity& zombie) {
    engine::BoneEntityTable table{};
    for (int i = 0; i < engine::kHumanBoneCount; ++i) {
        const std::string_view name = engine::HumanoidSkeleton::BoneName(static_cast<HumanBone>(i));
        if (engine::Entity* e = zombie.FindChild(name)) table[static_cast<size_t>(i)] = e->RefThis();
    }
    return table;
}

engine::Entity* ZombieTemplate::Build(engine::World& world, const std::string& name, int variant, int look,
                                      const ZombieContent* content) {
    const int v = ((variant % kVariantCount) + kVariantCount) % kVariantCount;
    const ZombieConfig tuning = content ? content->tuning : ZombieConfig{};
    ConfigureLayers(world);

    engine::Entity* root = world.CreateEntity(name);
    root->SetTag("AI Entity");
    root->SetLayer(kEntityLayer);
    root->GetTransform().SetLocalScale(glm::vec3(kVariants[v].scale));

    // Skeleton, looks and ragdoll.
    const engine::BoneEntityTable bones = engine::BuildSkeletonEntities(world, root);
    BuildHumanoidVisual(world, bones, look < 0 ? v : look);
    for (const BonePiece& p : kPieces)
        if (engine::Entity* bone = bones[static_cast<size_t>(p.bone)].Get()) AddPiece(*bone, p);
    // The bones without a piece of their own still belong to the body for casts and layers.
    for (const engine::Ref<engine::Entity>& b : bones)
        if (engine::Entity* bone = b.Get(); bone && bone->Layer() != PhysicsLayer::ENEMY) {
            bone->SetLayer(PhysicsLayer::ENEMY);
            bone->SetTag("Body");
        }

    // The main body: a kinematic capsule the agent carries, and the triggers on it.
    engine::RigidBody* rootBody = root->Add<engine::RigidBody>();
    rootBody->SetIsKinematic(true);
    rootBody->SetUseGravity(false);
    root->Add<engine::CapsuleShape>(0.3f, 1.8f, engine::CapsuleShape::Y, glm::vec3(0.0f, 0.9f, 0.0f));
    // The sensor has a body of its own so its contacts reach only the sensor.
    engine::SphereShape* sensor = AddTriggerSphere(world, *root, "Sensor", kSensorRadius, glm::vec3(0.0f, 1.5f, 0.0f));
    sensor->GetEntity().SetLayer(kSensorLayer);
    AddKinematicBody(sensor->GetEntity());
    sensor->GetEntity().Add<Morvane::AISensor>();
    // The target trigger is built in the tree (so the pool makes it with the zombie) and
    // leaves it at start: it must stay on its target while the zombie walks up to it.
    engine::SphereShape* target = AddTriggerSphere(world, *root, "Target Trigger", 1.0f, glm::vec3(0.0f));
    AddKinematicBody(target->GetEntity());
    target->GetEntity().Add<LeaveParentAtStart>();
    target->SetEnabled(false);
    AddHandTrigger(world, bones[static_cast<size_t>(HumanBone::LeftHand)].Get(), "Left Hand Trigger", "LeftHand",
                   tuning.strikeDamage);
    AddHandTrigger(world, bones[static_cast<size_t>(HumanBone::RightHand)].Get(), "Right Hand Trigger",
                   "RightHand", tuning.strikeDamage);

    engine::NavAgent* nav = root->Add<engine::NavAgent>();
    nav->settings.speed = kWalkSpeed * kVariants[v].speed;
    nav->settings.radius = kAgentRadius;
    nav->settings.height = 1.8f;
    nav->settings.angularSpeed = 120.0f;
    nav->settings.acceleration = 8.0f;
    nav->settings.stoppingDistance = 0.5f;

    engine::Animator* animator = root->Add<engine::Animator>();
    animator->settings.controller = Controller();
    animator->settings.speed = kVariants[v].speed;

    engine::AudioSource* audio = root->Add<engine::AudioSource>();
    audio->settings.spatialBlend = 1.0f;
    audio->settings.mixerGroup = "Zombies";
    audio->settings.minDistance = 1.0f;
    audio->settings.maxDistance = 20.0f;

    Health* health = root->Add<Health>();
    health->settings.m_HealthValue.m_Value = tuning.health;
    health->settings.m_HealthValue.m_MaxValue = tuning.health;
    health->settings.m_HealthValue.m_MinValue = 0.0f;

    // The brain, then its controller (each takes the other from the object at creation).
    Morvane::AIZombieStateMachine* brain = root->Add<Morvane::AIZombieStateMachine>();
    brain->AIStateMachine::settings._rootBone = bones[static_cast<size_t>(HumanBone::Hips)];
    brain->AIStateMachine::settings._rootBoneAlignment = Morvane::AIBoneAlignmentType::ZAxis;  // the hips face +Z
    brain->AIStateMachine::settings._sensorTrigger = sensor;
    brain->AIStateMachine::settings._targetTrigger = target;
    brain->AIStateMachine::settings._stoppingDistance = 1.0f;
    brain->settings._geometryLayers = engine::LayerBit(PhysicsLayer::FLOOR) | engine::LayerBit(PhysicsLayer::Default);
    root->Add<Morvane::AIZombieState_Idle>();
    root->Add<Morvane::AIZombieState_Alerted>();
    root->Add<Morvane::AIZombieState_Patrol>();
    root->Add<Morvane::AIZombieState_Pursuit>();
    root->Add<Morvane::AIZombieState_Attack>();
    root->Add<AIZombieState_Feeding1>();
    root->Add<Morvane::AIZombieState_Rise>();

    root->Add<SkinnedDecalSystem>();
    AddLootManager(*root, "Zombie");
    ZombieHandler* handler = root->Add<ZombieHandler>();
    DecalKind splat;
    DecalKind smear;
    smear.randomSizeRange = glm::vec2(0.12f, 0.3f);
    smear.color = glm::vec4(0.30f, 0.01f, 0.01f, 0.85f);
    handler->settings.skinnedDecal = {splat, smear};
    // Blood where a shot lands (arm, other parts, body), and gibs when a head shot kills.
    handler->EnemyHandler::settings.hitEffect = {ImpactNames::Blood, ImpactNames::Blood, ImpactNames::Blood};
    handler->settings.headshotEffect = ImpactNames::Blood;
    handler->settings.headshotKillEffect = DamageNames::Gibs;
    WireSounds(*handler, *brain, content);
    return root;
}

void ZombieTemplate::Register(engine::Templates& templates, const std::string& name, int variant,
                              std::shared_ptr<const ZombieContent> content) {
    auto nextLook = std::make_shared<int>(variant);
    templates.Register(name, [name, variant, nextLook, content](engine::World& world) {
        const int look = *nextLook;
        *nextLook += kVariantCount;
        return Build(world, name, variant, look, content.get());
    });
    if (content && content->audio && !templates.Has(kScreamTemplate)) RegisterScream(templates);
}

void ZombieTemplate::RegisterScream(engine::Templates& templates) {
    templates.Register(kScreamTemplate, [](engine::World& world) {
        engine::Entity* e = world.CreateEntity(kScreamTemplate);
        e->SetTag("AI Sound Emitter");
        AddKinematicBody(*e);
        e->Add<engine::SphereShape>(0.0f)->SetIsTrigger(true);
        e->Add<AISoundEmitter>();
        world.Destroy(e, kScreamSeconds);
        return e;
    });
}

}  // namespace VEZID
