// The first-person controller: looking and walking from scripted input on an exact clock,
// the pitch limit, pause, the accelerometer look, walls met through real physics, and the
// follow camera.
#include "GameTestSupport.h"
#include "PlayerTestSupport.h"

#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Cursor.h"
#include "engine/render/Camera.h"
#include "game/content/ArenaBuilder.h"
#include "game/content/PlayerBuilder.h"
#include "game/content/SceneBuilders.h"
#include "game/core/GameManager.h"
#include "game/core/PhysicsLayer.h"
#include "game/player/FollowCamera.h"
#include "game/player/VEZIDController.h"

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using player_test::PlayerWorld;
using VEZID::VEZIDController;

constexpr float kEps = 1e-4f;

// Yaw of a forward vector in degrees (0 along +Z, positive towards +X).
float YawOf(const glm::vec3& f) { return glm::degrees(std::atan2(f.x, f.z)); }
// Pitch of a forward vector in degrees (positive looking up).
float PitchOf(const glm::vec3& f) { return glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f))); }

class FirstPersonTest : public ::testing::Test {
protected:
    FirstPersonTest() {
        player = w.world.CreateEntity("Player");
        player->SetTag("Player");
        player->SetLayer(PhysicsLayer::PLAYER);
        engine::RigidBody* body = player->Add<engine::RigidBody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        player->Add<engine::CapsuleShape>(0.35f, 1.8f, engine::CapsuleShape::Y, glm::vec3(0.0f, 0.9f, 0.0f));
        engine::Entity* eye = w.world.CreateEntity("Eye", player);
        eye->SetTag("MainCamera");
        eye->GetTransform().SetLocalPosition(glm::vec3(0.0f, 1.6f, 0.0f));
        camera = eye->Add<engine::Camera>();
        controller = player->Add<VEZIDController>();
        controller->settings.m_MouseLook.useAccelerator = false;
    }

    // A static wall whose near face (towards -Z) is at z = face, spanning x -5..5.
    void AddWallAt(float face) {
        engine::Entity* wall = w.world.CreateEntity("Wall");
        wall->SetLayer(PhysicsLayer::WALL);
        wall->GetTransform().SetPosition(glm::vec3(0.0f, 1.25f, face + 0.25f));
        wall->Add<engine::BoxShape>(glm::vec3(10.0f, 2.5f, 0.5f));
    }

    glm::vec3 Position() const { return player->GetTransform().Position(); }
    glm::vec3 ViewForward() const { return camera->GetTransform().Forward(); }
    // The camera's local pitch in degrees, positive looking up (a turn about -X).
    float CameraPitch() const {
        const glm::quat q = camera->GetTransform().LocalRotation();
        return -2.0f * glm::degrees(std::atan(q.x / q.w));
    }

    PlayerWorld w;
    engine::Entity* player = nullptr;
    engine::Camera* camera = nullptr;
    VEZIDController* controller = nullptr;
};

TEST_F(FirstPersonTest, StartTakesTheMainCameraAndItsPlace) {
    w.Step();
    EXPECT_EQ(controller->GetCamera(), camera);
    EXPECT_EQ(controller->OriginalCameraPosition(), glm::vec3(0.0f, 1.6f, 0.0f));
    EXPECT_FALSE(controller->isAR);
    EXPECT_TRUE(controller->DrivesPlayer());
}

TEST_F(FirstPersonTest, WalksFiveMetresASecondInItsOwnAxes) {
    w.script.SetAxis("Vertical", 1.0f);
    w.Step(50);  // one fixed step of 0.02 s per frame: one second
    EXPECT_NEAR(Position().z, 5.0f, kEps);
    EXPECT_NEAR(Position().x, 0.0f, kEps);
    EXPECT_NEAR(Position().y, 0.0f, kEps);

    // Strafing right after a quarter turn right runs along -Z.
    player->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    controller->settings.m_MouseLook.Init(player->GetTransform(), camera->GetTransform());
    w.script.SetAxis("Vertical", 0.0f);  // cleared, the keys axis would ease back to 0
    w.script.SetAxis("Horizontal", 1.0f);
    w.Step(25);
    EXPECT_NEAR(Position().z, 2.5f, kEps);
    EXPECT_NEAR(Position().x, 0.0f, kEps);
}

TEST_F(FirstPersonTest, MouseTurnsTheBodyAndPitchesTheCamera) {
    w.Step();
    // 10 pixels a frame x map sensitivity 0.1 x XSensitivity 2 = 2 degrees a frame.
    for (int i = 0; i < 10; ++i) {
        w.script.MoveMouse(10.0f, 0.0f);
        w.Step();
    }
    EXPECT_NEAR(YawOf(player->GetTransform().Forward()), 20.0f, 1e-3f);
    EXPECT_NEAR(PitchOf(ViewForward()), 0.0f, 1e-3f);
    // The camera only pitches locally: its yaw is the body's.
    EXPECT_NEAR(YawOf(ViewForward()), 20.0f, 1e-3f);

    for (int i = 0; i < 5; ++i) {
        w.script.MoveMouse(0.0f, 15.0f);  // up: 3 degrees a frame
        w.Step();
    }
    EXPECT_NEAR(PitchOf(ViewForward()), 15.0f, 1e-3f);
    EXPECT_NEAR(YawOf(player->GetTransform().Forward()), 20.0f, 1e-3f);
    // The body stays upright.
    EXPECT_NEAR(player->GetTransform().Up().y, 1.0f, 1e-5f);
}

TEST_F(FirstPersonTest, PitchBeyondTheLimitIsClampedToNinetyDegrees) {
    w.Step();
    for (int i = 0; i < 20; ++i) {  // 10 degrees up a frame: 200 asked for
        w.script.MoveMouse(0.0f, 50.0f);
        w.Step();
    }
    EXPECT_NEAR(CameraPitch(), 90.0f, 1e-3f);
    EXPECT_NEAR(ViewForward().y, 1.0f, 1e-4f);
    for (int i = 0; i < 40; ++i) {
        w.script.MoveMouse(0.0f, -50.0f);
        w.Step();
    }
    EXPECT_NEAR(CameraPitch(), -90.0f, 1e-3f);
    // A narrower limit holds too.
    controller->settings.m_MouseLook.MaximumX = 30.0f;
    controller->settings.m_MouseLook.MinimumX = -30.0f;
    w.script.MoveMouse(0.0f, 50.0f);
    w.Step();
    EXPECT_NEAR(CameraPitch(), -30.0f, 1e-3f);
    for (int i = 0; i < 10; ++i) {
        w.script.MoveMouse(0.0f, 50.0f);
        w.Step();
    }
    EXPECT_NEAR(CameraPitch(), 30.0f, 1e-3f);
}

TEST_F(FirstPersonTest, PausedItStopsTurningButKeepsWalkingOnThePhysicsSteps) {
    w.Step();
    controller->SetPause(true);
    EXPECT_TRUE(controller->IsPaused());
    w.script.SetAxis("Vertical", 1.0f);
    for (int i = 0; i < 10; ++i) {
        w.script.MoveMouse(10.0f, 0.0f);
        w.Step();
    }
    EXPECT_NEAR(YawOf(player->GetTransform().Forward()), 0.0f, 1e-4f);
    EXPECT_NEAR(Position().z, 1.0f, kEps);

    controller->SetPause(false);
    w.script.MoveMouse(10.0f, 0.0f);
    w.Step();
    EXPECT_NEAR(YawOf(player->GetTransform().Forward()), 2.0f, 1e-3f);
}

// Left Shift doubles the forward walk only (the on-screen RUN adds a full stick forward, which
// comes to the same); a crouch halves the walk and leaves no run. A second of steps each.
TEST_F(FirstPersonTest, RunDoublesTheForwardWalkAndACrouchHalvesIt) {
    struct Case {
        const char* what;
        float horizontal, vertical;
        bool run, crouch;
        glm::vec3 perSecond;
    };
    const Case cases[] = {
        {"walking forward", 0.0f, 1.0f, false, false, {0.0f, 0.0f, 5.0f}},
        {"running forward", 0.0f, 1.0f, true, false, {0.0f, 0.0f, 10.0f}},
        {"half a stick forward, running", 0.0f, 0.5f, true, false, {0.0f, 0.0f, 5.0f}},
        {"backwards is no faster", 0.0f, -1.0f, true, false, {0.0f, 0.0f, -5.0f}},
        {"nor sideways", 1.0f, 0.0f, true, false, {5.0f, 0.0f, 0.0f}},
        {"crouched", 0.0f, 1.0f, false, true, {0.0f, 0.0f, 2.5f}},
        {"crouched, no run", 0.0f, 1.0f, true, true, {0.0f, 0.0f, 2.5f}},
        {"crouched sideways", -1.0f, 0.0f, false, true, {-2.5f, 0.0f, 0.0f}},
    };
    w.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (controller->IsCrouching() != c.crouch) {
            w.script.PressKey(engine::Key::C);
            w.Step();
            w.script.ReleaseKey(engine::Key::C);
            w.Step();
        }
        ASSERT_EQ(controller->IsCrouching(), c.crouch);
        if (c.run) w.script.PressKey(engine::Key::LeftShift);
        w.script.SetAxis("Horizontal", c.horizontal);
        w.script.SetAxis("Vertical", c.vertical);
        const glm::vec3 from = Position();
        w.Step(50);
        const glm::vec3 moved = Position() - from;
        EXPECT_NEAR(moved.x, c.perSecond.x, 1e-3f);
        EXPECT_NEAR(moved.z, c.perSecond.z, 1e-3f);
        EXPECT_EQ(controller->IsRunning(), c.run && !c.crouch && c.vertical > 0.0f);
        w.script.ReleaseKey(engine::Key::LeftShift);
        w.script.ClearAxis("Horizontal");
        w.script.ClearAxis("Vertical");
        w.Step(30);  // the keys axes ease back to rest
    }
}

// C toggles: each press flips it. The view eases down 0.6 m and back up; the body's capsule
// keeps its height, so zombies still reach a crouched player.
TEST_F(FirstPersonTest, CTogglesACrouchThatLowersTheViewAndNotTheBody) {
    w.Step();
    const float standing = camera->GetTransform().LocalPosition().y;
    const float capsule = player->Get<engine::CapsuleShape>()->Height();
    w.script.PressKey(engine::Key::C);
    w.Step();
    EXPECT_TRUE(controller->IsCrouching());
    w.Step(5);  // held: still one press
    w.script.ReleaseKey(engine::Key::C);
    w.Step(10);  // 0.6 m at 3 m/s: 0.2 s, and more
    EXPECT_TRUE(controller->IsCrouching());
    EXPECT_NEAR(camera->GetTransform().LocalPosition().y, standing - 0.6f, kEps);
    EXPECT_NEAR(controller->ViewDrop(), 0.6f, kEps);
    EXPECT_FLOAT_EQ(player->Get<engine::CapsuleShape>()->Height(), capsule);

    w.script.PressKey(engine::Key::C);
    w.Step();
    w.script.ReleaseKey(engine::Key::C);
    EXPECT_FALSE(controller->IsCrouching());
    w.Step(4);  // on the way up
    EXPECT_GT(camera->GetTransform().LocalPosition().y, standing - 0.6f + kEps);
    EXPECT_LT(camera->GetTransform().LocalPosition().y, standing - kEps);
    w.Step(10);
    EXPECT_NEAR(camera->GetTransform().LocalPosition().y, standing, kEps);

    // Paused, the key is not taken.
    controller->SetPause(true);
    w.script.PressKey(engine::Key::C);
    w.Step();
    w.script.ReleaseKey(engine::Key::C);
    w.Step();
    EXPECT_FALSE(controller->IsCrouching());
}

// The player's look settings scale both turns and can turn the pitch upside down; the tilt
// look (AR) is not touched by them.
TEST_F(FirstPersonTest, ThePlayersLookSpeedAndInvertedPitchApplyToTheLookAxes) {
    w.Step();
    controller->settings.m_MouseLook.SetPlayerLook(2.5f, true);
    w.script.MoveMouse(10.0f, 10.0f);  // 2 degrees each way at the editor's speed
    w.Step();
    EXPECT_NEAR(YawOf(player->GetTransform().Forward()), 5.0f, 1e-3f);
    EXPECT_NEAR(CameraPitch(), -5.0f, 1e-3f) << "the mouse went up, the view down";
    controller->settings.m_MouseLook.SetPlayerLook(1.0f, false);
    w.script.MoveMouse(0.0f, 10.0f);
    w.Step();
    EXPECT_NEAR(CameraPitch(), -3.0f, 1e-3f);
}

TEST_F(FirstPersonTest, WithTheAccelerometerTheLookAxesDoNotTurnTheView) {
    controller->settings.m_MouseLook.useAccelerator = true;
    w.Step();
    w.script.MoveMouse(50.0f, 50.0f);
    w.script.SetAxis("Horizontal", 0.0f);
    w.Step();
    EXPECT_NEAR(YawOf(player->GetTransform().Forward()), 0.0f, 1e-4f);
    EXPECT_NEAR(PitchOf(ViewForward()), 0.0f, 1e-4f);

    // Tilt: x yaws by XSensitivity a frame, z pitches down by YSensitivity.
    w.script.SetAcceleration(glm::vec3(1.0f, 0.0f, 0.5f));
    w.Step(3);
    EXPECT_NEAR(YawOf(player->GetTransform().Forward()), 6.0f, 1e-3f);
    EXPECT_NEAR(PitchOf(ViewForward()), -3.0f, 1e-3f);
}

TEST_F(FirstPersonTest, SmoothLookEasesTowardsItsTarget) {
    controller->settings.m_MouseLook.smooth = true;
    controller->settings.m_MouseLook.smoothTime = 5.0f;  // a tenth of the way per 0.02 s frame
    w.Step();
    w.script.MoveMouse(100.0f, 0.0f);  // 20 degrees
    w.Step();
    EXPECT_NEAR(YawOf(player->GetTransform().Forward()), 2.0f, 1e-2f);
    w.Step(200);
    EXPECT_NEAR(YawOf(player->GetTransform().Forward()), 20.0f, 1e-2f);
}

TEST_F(FirstPersonTest, AWallStopsTheWalkAndItSlidesAlongIt) {
    AddWallAt(3.0f);
    w.script.SetAxis("Vertical", 1.0f);
    w.Step(100);  // ten metres asked for
    const float stop = 3.0f - 0.35f - controller->settings.skinWidth;
    EXPECT_NEAR(Position().z, stop, 0.02f);
    EXPECT_LE(Position().z + 0.35f, 3.0f);

    // Pushing diagonally into it moves along it only.
    w.script.SetAxis("Horizontal", 1.0f);
    w.Step(50);
    EXPECT_NEAR(Position().x, 5.0f, 0.05f);
    EXPECT_NEAR(Position().z, stop, 0.02f);

    // Backing off is free.
    w.script.SetAxis("Vertical", -1.0f);
    w.script.ClearAxis("Horizontal");
    w.Step(50);
    EXPECT_NEAR(Position().z, stop - 5.0f, 0.02f);
}

TEST_F(FirstPersonTest, LayersOutsideTheMaskAndTriggersDoNotStopIt) {
    AddWallAt(2.0f);
    engine::Entity* trigger = w.world.CreateEntity("Trigger");
    trigger->GetTransform().SetPosition(glm::vec3(0.0f, 1.0f, 1.0f));
    trigger->Add<engine::BoxShape>(glm::vec3(4.0f, 2.0f, 0.5f))->SetIsTrigger(true);
    controller->settings.collisionMask = ~engine::LayerBit(PhysicsLayer::WALL);
    w.script.SetAxis("Vertical", 1.0f);
    w.Step(50);
    EXPECT_NEAR(Position().z, 5.0f, kEps);
}

TEST_F(FirstPersonTest, CursorLockFollowsEscapeAndTheLeftButtonAndIsOtherwiseLeftAlone) {
    engine::Cursor& cursor = w.world.Module<engine::Cursor>();
    controller->useMouseInput = true;
    w.Step();  // start: mouse play asks for the lock
    EXPECT_TRUE(controller->settings.m_MouseLook.lockCursor);
    // Someone else (the desktop's play loop) frees and takes it between the edges.
    cursor.SetLocked(true);
    w.Step(3);
    EXPECT_TRUE(cursor.IsLocked());
    cursor.SetLocked(false);
    w.Step(3);
    EXPECT_FALSE(cursor.IsLocked());

    w.script.PressMouseButton(0);
    w.Step();
    w.script.ReleaseMouseButton(0);
    w.Step();
    EXPECT_TRUE(cursor.IsLocked());
    EXPECT_TRUE(controller->settings.m_MouseLook.CursorIsLocked());
    w.script.PressKey(engine::Key::Escape);
    w.Step();
    w.script.ReleaseKey(engine::Key::Escape);
    w.Step();
    EXPECT_FALSE(cursor.IsLocked());

    // Pausing frees it at once; paused, a click does not take it.
    cursor.SetLocked(true);
    controller->SetPause(true);
    EXPECT_FALSE(cursor.IsLocked());
    EXPECT_FALSE(controller->settings.m_MouseLook.lockCursor);
    w.script.PressMouseButton(0);
    w.Step();
    w.script.ReleaseMouseButton(0);
    w.Step();
    EXPECT_FALSE(cursor.IsLocked());
    controller->SetPause(false);
    EXPECT_TRUE(controller->settings.m_MouseLook.lockCursor);

    // Touch play never asks for it.
    controller->useMouseInput = false;
    controller->SetPause(false);
    EXPECT_FALSE(controller->settings.m_MouseLook.lockCursor);
    w.script.PressMouseButton(0);
    w.Step();
    w.script.ReleaseMouseButton(0);
    w.Step();
    EXPECT_FALSE(cursor.IsLocked());
}

TEST_F(FirstPersonTest, InARTheDevicePoseMovesTheViewAndTheControllerStaysIdle) {
    controller->isAR = true;
    controller->useMouseInput = false;
    w.script.SetAxis("Vertical", 1.0f);
    for (int i = 0; i < 10; ++i) {
        w.script.MoveMouse(10.0f, 10.0f);
        w.Step();
    }
    EXPECT_EQ(Position(), glm::vec3(0.0f));
    EXPECT_NEAR(YawOf(player->GetTransform().Forward()), 0.0f, 1e-5f);
    // With mouse input too: the simulated room's pose already follows mouse and keys.
    controller->useMouseInput = true;
    w.Step(10);
    EXPECT_EQ(Position(), glm::vec3(0.0f));
    // Back in plain 3D it walks.
    controller->isAR = false;
    w.Step(10);
    EXPECT_NEAR(Position().z, 1.0f, kEps);
}

// The level as the game builds it: the player's rig, played with mouse and keys, walks the
// yard up to its north wall.
TEST(FirstPersonLevelTest, TheBuiltPlayerWalksTheYardToItsWall) {
    game_test::ServicesFixture services;
    PlayerWorld w;
    RegisterScenes(w.world);
    w.world.GetScenes().Load(SceneNames::Splash);
    w.Step(2);
    w.world.GetScenes().Load(SceneNames::LevelAR);
    w.Step(2);

    engine::Entity* player = w.world.FindTagged("Player");
    ASSERT_NE(player, nullptr);
    VEZIDController* controller = player->Get<VEZIDController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(Velmora::GameManager::UseMouseInput());
    EXPECT_TRUE(controller->useMouseInput);
    EXPECT_FALSE(VEZID::MobileInput::InputImpl.UseMobileInput);
    ASSERT_NE(controller->GetCamera(), nullptr);
    EXPECT_EQ(&controller->GetCamera()->GetEntity(), player->FindChild(PlayerNames::Camera));
    EXPECT_EQ(engine::Camera::Main(w.world), controller->GetCamera());
    EXPECT_NE(player->Get<engine::CapsuleShape>(), nullptr);
    ASSERT_NE(player->Get<engine::RigidBody>(), nullptr);
    EXPECT_TRUE(player->Get<engine::RigidBody>()->IsKinematic());
    // Mouse play: the on-screen controls stay hidden.
    engine::Entity* canvas = w.world.Find(PlayerNames::Canvas);
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(canvas->FindChild(PlayerNames::Controls)->IsActive());
    EXPECT_FALSE(canvas->FindChild(PlayerNames::Controls)->FindChild(PlayerNames::LookPad)->IsActive());
    EXPECT_TRUE(canvas->FindChild(PlayerNames::Crosshair)->IsActiveInTree());

    const glm::vec3 start = player->GetTransform().Position();
    EXPECT_EQ(start, ArenaBuilder::PlayerStart());
    w.script.PressKey(engine::Key::W);
    w.Step(50 * 5);  // five seconds: far enough to reach the wall 16 m away
    EXPECT_GT(player->GetTransform().Position().z, 10.0f);
    w.Step(50 * 3);
    const float wallFace = ArenaBuilder::kHalfSize;
    const float stop = wallFace - PlayerBody::kRadius - controller->settings.skinWidth;
    EXPECT_NEAR(player->GetTransform().Position().z, stop, 0.03f);
    EXPECT_NEAR(player->GetTransform().Position().x, start.x, 1e-4f);
}

// The same level played with the on-screen controls: they show, the mouse plays a finger, and
// the stick walks the player.
TEST(FirstPersonLevelTest, WithTouchControlsTheStickWalksThePlayer) {
    game_test::ServicesFixture services;
    PlayerWorld w;
    SceneOptions options;
    options.touchControls = true;
    RegisterScenes(w.world, options);
    w.world.GetScenes().Load(SceneNames::Splash);
    w.Step(2);
    w.world.GetScenes().Load(SceneNames::LevelAR);
    w.Step(2);

    EXPECT_FALSE(Velmora::GameManager::UseMouseInput());
    EXPECT_TRUE(VEZID::MobileInput::InputImpl.UseMobileInput);
    EXPECT_TRUE(w.world.Module<engine::Cursor>().SimulatesTouches());
    engine::Entity* canvas = w.world.Find(PlayerNames::Canvas);
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->FindChild(PlayerNames::Controls)->IsActiveInTree());
    engine::Entity* player = w.world.FindTagged("Player");
    ASSERT_NE(player, nullptr);
    VEZIDController* controller = player->Get<VEZIDController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->useMouseInput);
    EXPECT_TRUE(controller->DrivesPlayer());

    // Keys are not heard in touch play; the stick (bottom left) is.
    const glm::vec3 start = player->GetTransform().Position();
    w.script.PressKey(engine::Key::W);
    w.Step(25);
    EXPECT_NEAR(player->GetTransform().Position().z, start.z, 1e-4f);
    w.script.ReleaseKey(engine::Key::W);
    w.Ui().PointerDown(glm::vec2(260.0f, 260.0f), 0);
    w.Ui().PointerMove(glm::vec2(260.0f, 380.0f), 0);
    w.Step(50);
    EXPECT_NEAR(player->GetTransform().Position().z, start.z + 5.0f, 1e-3f);
}

TEST(FollowCameraTest, KeepsItsStartingOffsetFromThePlayer) {
    PlayerWorld w;
    engine::Entity* player = w.world.CreateEntity("Player");
    player->GetTransform().SetPosition(glm::vec3(1.0f, 0.0f, 1.0f));
    engine::Entity* follower = w.world.CreateEntity("Follower");
    follower->GetTransform().SetPosition(glm::vec3(1.0f, 5.0f, -3.0f));
    FollowCamera* follow = follower->Add<FollowCamera>();
    follow->settings.player = player;
    w.Step();
    EXPECT_EQ(follow->settings.offset, glm::vec3(0.0f, 5.0f, -4.0f));
    player->GetTransform().SetPosition(glm::vec3(-2.0f, 1.0f, 7.0f));
    w.Step();
    EXPECT_EQ(follower->GetTransform().Position(), glm::vec3(-2.0f, 6.0f, 3.0f));
}

}  // namespace
