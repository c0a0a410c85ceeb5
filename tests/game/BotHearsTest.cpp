// The bot and a zombie it cannot see: one that comes up behind or beside the player, within
// arm's length and out of view, is turned to (a person hears it) before it is fired at, and it
// ends up in front of the view.
#include "LevelTestSupport.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

#include "engine/render/Camera.h"

namespace {

using level_test::GameRun;
using Velmora::GamePlayMode;

constexpr float kFrame = GameRun::kFrame;

// Degrees between the view's heading and the way to `point`, on the ground plane.
float OffView(const engine::Camera& eye, const glm::vec3& point) {
    glm::vec3 forward = eye.GetEntity().GetTransform().Forward();
    glm::vec3 to = point - eye.GetEntity().GetTransform().Position();
    forward.y = to.y = 0.0f;
    if (glm::length(forward) < 1e-4f || glm::length(to) < 1e-4f) return 0.0f;
    const float c = glm::dot(glm::normalize(forward), glm::normalize(to));
    return glm::degrees(std::acos(glm::clamp(c, -1.0f, 1.0f)));
}

float Reach(const VEZID::ZombieHandler& z) {
    glm::vec3 d = z.GetTransform().Position() - GameRun::Player()->GetTransform().Position();
    d.y = 0.0f;
    return glm::length(d);
}

TEST(BotHears, AZombieAtArmsLengthOutOfViewIsTurnedToBeforeItIsShot) {
    GameRun run(1);
    VEZID::Bot* bot = run.AddBot();
    ASSERT_TRUE(run.Play(GamePlayMode::Story, 1));
    const engine::Camera* eye = GameRun::Player()->GetEntity().FindInChildren<engine::Camera>();
    ASSERT_NE(eye, nullptr);
    VEZID::Health* health = GameRun::Player()->GetHealth();
    health->settings.m_HealthValue.m_MaxValue = 100000.0f;
    health->SetValue(100000);

    // Nobody at the controls until a zombie is close and well out of view.
    bot->SetEnabled(false);
    VEZID::ZombieHandler* behind = nullptr;
    ASSERT_TRUE(run.world.StepUntil(
        [&] {
            for (VEZID::ZombieHandler* z : level_test::LivingZombies())
                if (Reach(*z) < 2.5f && OffView(*eye, z->GetTransform().Position()) > 100.0f) behind = z;
            return behind != nullptr;
        },
        60 * 90, kFrame))
        << "no zombie came up behind the standing player";
    const engine::Ref<engine::Entity> zombie = behind->GetEntity().RefThis();

    bot->SetEnabled(true);
    bool firedOutOfView = false;
    bool turnedTo = false;
    for (int i = 0; i < 90 && !turnedTo && zombie.Get(); ++i) {
        run.world.Step(kFrame);
        const float off = OffView(*eye, zombie->GetTransform().Position());
        if (bot->LastSight().firing && off > 60.0f) firedOutOfView = true;
        turnedTo = off < 30.0f;
    }
    EXPECT_TRUE(turnedTo) << "the zombie is still " << OffView(*eye, zombie->GetTransform().Position())
                          << " degrees off the view after 1.5 s";
    EXPECT_FALSE(firedOutOfView) << "fired before the turn brought it into view";
}

}  // namespace
