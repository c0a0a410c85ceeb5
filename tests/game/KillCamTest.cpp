// The kill camera on its own: first person and the death view, where the body goes back to,
// the camera's motion (off obstacles, towards the look-at point) and the three-second
// sequence with its completion call.
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/damage/KillCam.h"
#include "tests/support/engine/TestWorld.h"

namespace {

constexpr float kDt = engine::TestWorld::kDefaultDt;

// A player with its first-person camera, a weapon camera, the kill camera behind it, the body
// and the point the kill camera looks at.
struct KillCamRig {
    engine::TestWorld world;
    engine::Entity* player = world.CreateEntity("Player");
    engine::Entity* eye = world.CreateEntity("Eye", player);
    engine::Camera* fps = eye->Add<engine::Camera>();
    engine::Camera* weapon = world.CreateEntity("WeaponCamera", eye)->Add<engine::Camera>();
    engine::Entity* killCamera = world.CreateEntity("KillCamera", player);
    engine::Entity* body = world.CreateEntity("Body");
    engine::Entity* arms = world.CreateEntity("Arms", eye);
    engine::Entity* lookAt = world.CreateEntity("LookAt");
    VEZID::KillCam* kill = player->Add<VEZID::KillCam>();

    KillCamRig() {
        killCamera->Add<engine::Camera>();
        killCamera->GetTransform().SetLocalPosition(glm::vec3(0.0f, 2.0f, -3.0f));
        body->Add<engine::Animator>();
        body->GetTransform().SetPosition(glm::vec3(3.0f, 0.0f, 4.0f));
        lookAt->GetTransform().SetPosition(glm::vec3(10.0f, 2.0f, -3.0f));
        kill->settings.fpsCamera = fps->RefThis<engine::Camera>();
        kill->settings.weaponCamera = weapon->RefThis<engine::Camera>();
        kill->SetCamera(killCamera);
        kill->SetBodyModel(body);
        kill->settings.fpsModel = arms->RefThis();
        kill->settings.lookAt = lookAt->RefThis();
        kill->SetRadius(0.5f);
        kill->settings.minDistance = 0.2f;
        killCamera->Activate(false);
        body->Activate(false);
        world.Step(kDt);
    }

    bool FirstPerson() const {
        return fps->Enabled() && weapon->Enabled() && !killCamera->IsActive() && !body->IsActive();
    }
};

TEST(KillCamTest, TheDeathViewAndBackToFirstPerson) {
    KillCamRig r;
    EXPECT_TRUE(r.FirstPerson());
    r.kill->StartDeadBody();
    EXPECT_TRUE(r.kill->InDeathView());
    EXPECT_FALSE(r.fps->Enabled());
    EXPECT_FALSE(r.weapon->Enabled());
    EXPECT_TRUE(r.killCamera->IsActive());
    EXPECT_TRUE(r.body->IsActive());
    EXPECT_EQ(r.kill->Origin(), glm::vec3(3.0f, 0.0f, 4.0f));

    // Pushed about while it lies there, it is put back where it stood.
    r.body->GetTransform().SetPosition(glm::vec3(-2.0f, 1.0f, 0.5f));
    r.world.StepSeconds(1.0f);
    r.kill->ResetDeadBody();
    EXPECT_TRUE(r.FirstPerson());
    EXPECT_FALSE(r.kill->InDeathView());
    EXPECT_EQ(r.body->GetTransform().Position(), glm::vec3(3.0f, 0.0f, 4.0f));
    EXPECT_EQ(r.killCamera->GetTransform().LocalPosition(), glm::vec3(0.0f, 2.0f, -3.0f))
        << "the next death view starts from the same spot";
}

// Only a death view knows where the body belongs: a restart while alive leaves it alone.
TEST(KillCamTest, ARestartWhileAliveLeavesTheBodyWhereItIs) {
    KillCamRig r;
    r.kill->ResetDeadBody();
    EXPECT_EQ(r.body->GetTransform().Position(), glm::vec3(3.0f, 0.0f, 4.0f));
    EXPECT_TRUE(r.FirstPerson());

    // After a death and its restart, a second restart keeps the body where the first put it.
    r.kill->StartDeadBody();
    r.kill->ResetDeadBody();
    r.body->GetTransform().SetPosition(glm::vec3(5.0f, 0.0f, 5.0f));
    r.kill->ResetDeadBody();
    EXPECT_EQ(r.body->GetTransform().Position(), glm::vec3(5.0f, 0.0f, 5.0f));
}

TEST(KillCamTest, WithNothingAroundTheCameraOnlyTurnsTowardsTheLookAtPoint) {
    KillCamRig r;
    r.kill->StartDeadBody();
    const glm::vec3 at = r.killCamera->GetTransform().Position();
    for (int i = 0; i < 200; ++i) r.world.Step(kDt);
    EXPECT_EQ(r.killCamera->GetTransform().Position(), at);
    const glm::vec3 toTarget = glm::normalize(r.lookAt->GetTransform().Position() - at);
    EXPECT_GT(glm::dot(r.killCamera->GetTransform().Forward(), toTarget), 0.999f);
}

TEST(KillCamTest, ObstaclesPushTheCameraAwayButNotItsOwnRoot) {
    KillCamRig r;
    // The player's own capsule around the camera never pushes it.
    r.player->Add<engine::CapsuleShape>(0.5f, 6.0f, engine::CapsuleShape::Y);
    r.kill->StartDeadBody();
    r.world.Step(kDt);
    const glm::vec3 at = r.killCamera->GetTransform().Position();
    r.world.StepFrames(5);
    EXPECT_EQ(r.killCamera->GetTransform().Position(), at);

    // Something else under the same root does: a crate just to the camera's right.
    engine::Entity* crate = r.world.CreateEntity("Crate", r.player);
    crate->GetTransform().SetPosition(at + glm::vec3(0.6f, 0.0f, 0.0f));
    crate->Add<engine::BoxShape>(glm::vec3(0.5f));
    r.world.StepFrames(5);
    EXPECT_LT(r.killCamera->GetTransform().Position().x, at.x - 0.05f) << "backed off to the left";
}

// The sequence moves the camera every frame until three seconds have gone by, then calls its
// completion once; a reset of the death view does not cancel it.
TEST(KillCamTest, TheSequenceRunsThreeSecondsThenCompletesOnce) {
    KillCamRig r;
    int completed = 0;
    r.kill->OnComplete = [&] { ++completed; };
    engine::LogCapture log;
    r.kill->StartKillCam();
    EXPECT_EQ(log.Count("KillCam/StartKillCam"), 1);
    EXPECT_TRUE(r.killCamera->IsActive());
    EXPECT_TRUE(r.body->IsActive());
    EXPECT_TRUE(r.body->Get<engine::Animator>()->Enabled());
    EXPECT_FALSE(r.arms->IsActive());

    const glm::vec3 toTarget = glm::normalize(r.lookAt->GetTransform().Position() - r.killCamera->GetTransform().Position());
    float before = glm::dot(r.killCamera->GetTransform().Forward(), toTarget);
    r.kill->ResetDeadBody();
    r.killCamera->Activate(true);
    for (int i = 0; i < 140; ++i) {
        r.world.Step(kDt);
        const float now = glm::dot(r.killCamera->GetTransform().Forward(), toTarget);
        EXPECT_GT(now, before - 1e-6f) << "frame " << i;
        before = now;
    }
    EXPECT_EQ(completed, 0) << "2.8 s in";
    r.world.StepFrames(20);
    EXPECT_EQ(completed, 1);
    r.world.StepSeconds(2.0f);
    EXPECT_EQ(completed, 1);

    r.kill->Reset();
    EXPECT_EQ(log.Count("KillCam/Reset"), 1);
    EXPECT_FALSE(r.killCamera->IsActive());
    EXPECT_FALSE(r.body->IsActive());
    EXPECT_TRUE(r.arms->IsActive());
}

}  // namespace
