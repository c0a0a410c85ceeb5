// The first-person look over a long run: thousands of small turns, as a player's or the
// bot's aim makes every frame, leave the body's and the view's rotations unit quaternions,
// so the body is not scaled and the view's forward stays of length 1.
#include "GameTestSupport.h"
#include "PlayerTestSupport.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/render/Camera.h"
#include "game/player/VEZIDController.h"

namespace {

TEST(MouseLookDriftTest, ManySmallTurnsKeepTheRotationsUnit) {
    player_test::PlayerWorld w;
    engine::Entity* player = w.world.CreateEntity("Player");
    engine::Entity* eye = w.world.CreateEntity("Eye", player);
    eye->SetTag("MainCamera");
    eye->GetTransform().SetLocalPosition(glm::vec3(0.0f, 1.6f, 0.0f));
    eye->Add<engine::Camera>();
    VEZID::VEZIDController* controller = player->Add<VEZID::VEZIDController>();
    controller->settings.m_MouseLook.useAccelerator = false;
    w.Step();

    // Small uneven turns both ways, a little over a minute of frames at 60 a second.
    for (int i = 0; i < 5000; ++i) {
        const float k = static_cast<float>(i % 7) - 2.9f;
        w.script.SetAxis("Mouse X", 0.0371f * k);
        w.script.SetAxis("Mouse Y", 0.0113f * static_cast<float>((i % 5) - 2));
        w.Step();
    }
    const glm::quat body = player->GetTransform().LocalRotation();
    const glm::quat view = eye->GetTransform().LocalRotation();
    EXPECT_NEAR(glm::length(body), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(view), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(eye->GetTransform().Forward()), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(controller->settings.m_MouseLook.CharacterTargetRot()), 1.0f, 1e-5f);
}

}  // namespace
