// The ray firer against the real zombie template: the player's shot mask passes the zombie's
// main capsule and stops on its tagged bones, a head shot costs twice a body shot, and
// enough shots kill it with the kill reported to the shooter.
#include "game/weapons/raycastfire.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/ObjectPool.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/RigidBody.h"
#include "game/content/ZombieTemplate.h"
#include "game/core/Dispatcher.h"
#include "game/core/PhysicsLayer.h"
#include "game/damage/Health.h"
#include "game/enemies/ZombieHandler.h"
#include "game/weapons/FirearmFactories.h"

namespace {

using engine::Entity;
using VEZID::raycastfire;
using VEZID::ZombieHandler;

constexpr const char* kZombie = "Zombie_A";

class Shooter : public Dispatcher {
public:
    std::vector<int> scores;
    void DeclareDispatch(DispatchTable& t) override {
        Dispatcher::DeclareDispatch(t);
        t.Add("OnEnemyKilled", &Shooter::OnEnemyKilled);
    }
    void OnEnemyKilled(int, int score) { scores.push_back(score); }
};

class ZombieRange {
public:
    ZombieRange() {
        Entity* floor = world.CreateEntity("Floor");
        floor->SetLayer(PhysicsLayer::FLOOR);
        floor->GetTransform().SetPosition({0, -0.1f, 0});
        floor->Add<engine::BoxShape>(glm::vec3(40, 0.2f, 40))->SetNavigationStatic(true);
        EXPECT_TRUE(world.Module<engine::NavMesh>().Bake(engine::NavBakeSettings{}));
        VEZID::ZombieTemplate::Register(world.GetTemplates(), kZombie, 0);
        Entity* player = world.CreateEntity("Player");
        player->SetTag("Player");
        shooter = player->Add<Shooter>();
        Entity* eye = world.CreateEntity("Eye", player);
        firer = eye->Add<raycastfire>();
        firer->settings.damage = 20.0f;
        firer->settings.range = 50.0f;
        firer->settings._damageAttenuation.keys = {{0.0f, 1.0f}};
        firer->settings._forceAttenuation.keys = {{0.0f, 1.0f}};
        firer->settings.force = 0.0f;  // a push would send the kinematic bones nowhere anyway
        firer->settings.mask = PlayerShotMask();
        world.Step(0.02f);
    }

    ZombieHandler* Spawn() {
        Entity* e = world.GetPool().Spawn(kZombie, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        ZombieHandler* h = e ? e->Get<ZombieHandler>() : nullptr;
        if (h) {
            h->score = 10;
            h->Initialize();
        }
        world.StepFrames(2);
        return h;
    }

    // The eye 6 m in front of the zombie at `height`, looking at it.
    void AimAt(float height) {
        engine::Transform& t = firer->GetTransform();
        t.SetPosition(glm::vec3(0.0f, height, 6.0f));
        t.SetRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
    }

    engine::TestWorld world;
    Shooter* shooter = nullptr;
    raycastfire* firer = nullptr;
};

// Shots of 20 at `height` until the kill is credited; 0 when 20 shots do not kill.
int ShotsToKill(float height) {
    ZombieRange range;
    ZombieHandler* z = range.Spawn();
    if (!z) return -1;
    range.AimAt(height);
    for (int i = 1; i <= 20; ++i) {
        range.firer->fire(range.shooter);
        range.world.Step(0.02f);
        if (!range.shooter->scores.empty()) return i;
    }
    return 0;
}

// 100 hit points: head shots (doubled to 40) kill in three; body shots take longer.
TEST(RayFireZombie, HeadShotsKillSoonerThanBodyShots) {
    const int head = ShotsToKill(1.66f);
    const int body = ShotsToKill(1.2f);
    EXPECT_EQ(head, 3);
    EXPECT_GT(body, head);
}

TEST(RayFireZombie, EnoughShotsKillAndTheKillIsCredited) {
    ZombieRange range;
    ZombieHandler* z = range.Spawn();
    ASSERT_NE(z, nullptr);
    range.AimAt(1.66f);
    range.firer->settings.projectilecount = 8;
    for (int i = 0; i < 20 && range.shooter->scores.empty(); ++i) {
        range.firer->fire(range.shooter);
        range.world.Step(0.02f);
    }
    ASSERT_FALSE(range.shooter->scores.empty());
    EXPECT_FALSE(z->GetEntity().Get<VEZID::Health>()->IsAlive());
    EXPECT_EQ(range.shooter->scores.size(), 1u);
}

}  // namespace
