// The walking stand-in enemy: chasing the player over the navmesh, reach, template.
#include "tests/support/game/TestWalker.h"

#include <glm/geometric.hpp>

#include <memory>

#include "engine/animation/Skeleton.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "game/content/HumanoidVisual.h"
#include "game/core/GameManager.h"
#include "game/core/PhysicsLayer.h"
#include "game/damage/Health.h"

namespace VEZID {
namespace {

// The player object, or null (no game manager, or no player yet).
engine::Entity* ThePlayer() {
    if (!Velmora::GameManager::instance()) return nullptr;
    return Velmora::GameManager::Player();
}

}  // namespace

engine::NavAgent* TestWalker::Nav() const { return Get<engine::NavAgent>(); }

void TestWalker::Initialize() {
    TestAgent::Initialize();
    if (engine::NavAgent* nav = Nav()) {
        if (nav->IsOnNavMesh()) nav->Teleport(GetTransform().Position());
        nav->SetIsStopped(false);
    }
    m_nextRepath = 0.0f;
    GoForThePlayer();
}

void TestWalker::Die() {
    if (IsDead()) return;
    TestAgent::Die();
    if (engine::NavAgent* nav = Nav()) {
        nav->ResetPath();
        nav->SetIsStopped(true);
    }
}

void TestWalker::Reset() {
    Agent::Reset();
    if (engine::NavAgent* nav = Nav())
        if (nav->IsOnNavMesh()) nav->Teleport(GetTransform().Position());
    m_nextRepath = 0.0f;
}

bool TestWalker::InReach() const {
    engine::Entity* player = ThePlayer();
    if (!player || IsDead()) return false;
    glm::vec3 d = player->GetTransform().Position() - GetTransform().Position();
    d.y = 0.0f;
    return glm::length(d) <= reach;
}

void TestWalker::GoForThePlayer() {
    engine::NavAgent* nav = Nav();
    engine::Entity* player = ThePlayer();
    // Off the mesh (no mesh baked, or not placed yet) there is nowhere to walk.
    if (!nav || !player || !nav->IsOnNavMesh()) return;
    nav->SetDestination(player->GetTransform().Position());
}

void TestWalker::OnFrame() {
    if (IsDead()) return;
    const float now = GetWorld().GetTime().TimeSinceStart();
    if (now >= m_nextRepath) {
        m_nextRepath = now + repathInterval;
        GoForThePlayer();
    }
}

void TestWalker::RegisterTemplate(engine::Templates& templates, const std::string& name) {
    // Each copy wears the next look, starting from one picked by the name.
    uint32_t first = 2166136261u;
    for (char c : name) first = (first ^ static_cast<unsigned char>(c)) * 16777619u;
    auto made = std::make_shared<int>(static_cast<int>(first % HumanoidVisual::kVariants));
    templates.Register(name, [name, made](engine::World& world) {
        engine::Entity* root = world.CreateEntity(name);
        root->SetTag("AI Entity");
        root->SetLayer(PhysicsLayer::ENEMY);
        TestWalker* walker = root->Add<TestWalker>();
        Health* health = root->Add<Health>();
        health->settings.m_HealthValue.m_Value = 100.0f;
        health->settings.m_HealthValue.m_MaxValue = 100.0f;
        engine::NavAgent* nav = root->Add<engine::NavAgent>();
        nav->settings.speed = kWalkSpeed;
        nav->settings.radius = kRadius;
        nav->settings.height = 1.8f;
        nav->settings.angularSpeed = 360.0f;
        nav->settings.acceleration = 8.0f;
        // Halt a little inside reach, so arriving means being able to bite.
        nav->settings.stoppingDistance = walker->reach * 0.8f;
        // A figure to see in a window: the humanoid's bones, dressed, arms held out in front.
        const engine::BoneEntityTable bones = engine::BuildSkeletonEntities(world, world.CreateEntity("Body", root));
        PoseArmsForward(bones);
        BuildHumanoidVisual(world, bones, (*made)++);
        return root;
    });
}

}  // namespace VEZID
