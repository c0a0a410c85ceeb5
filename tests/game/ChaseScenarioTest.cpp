// Zombies chasing a player who moves, in the whole game as the program plays it: Story day 1
// against the real zombies, with a scripted player at the controls who steps aside with the
// move keys' input names every four seconds (strafing, now and then a step forward or back)
// and never shoots. Once the first zombie has come up, it stays close to the player for the
// next 20 s: it follows the player instead of standing where the player was when its chase
// began.
#include "LevelTestSupport.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cstdint>
#include <string>

namespace {

using level_test::GameRun;
using Velmora::GamePlayMode;

constexpr float kFrame = GameRun::kFrame;

// One step of the walk: the move axes held for `seconds`, then a rest.
struct Step {
    float horizontal;  // strafe: +1 right
    float vertical;    // +1 forward
    float seconds;
    float rest;
};

// A step of about two metres every four seconds (the move key held 0.4 s at the walking speed of
// 5 m/s), mostly to the right, now and then forward or back: some 8 m off in 20 s, at half the
// pace a zombie walks, and each step long enough to take the player out of a zombie's reach.
constexpr Step kWalk[] = {{1, 0, 0.5f, 3.5f}, {0, 1, 0.5f, 3.5f}, {1, 0, 0.5f, 3.5f}, {0, -1, 0.5f, 3.5f},
                          {1, 0, 0.5f, 3.5f}};

float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

VEZID::ZombieHandler* NearestZombie(const glm::vec3& at) {
    VEZID::ZombieHandler* best = nullptr;
    for (VEZID::ZombieHandler* z : level_test::LivingZombies())
        if (!best || Flat(z->GetTransform().Position(), at) < Flat(best->GetTransform().Position(), at)) best = z;
    return best;
}

class ChaseScenarioTest : public ::testing::TestWithParam<uint64_t>, public GameRun {
protected:
    ChaseScenarioTest() : GameRun(GetParam()) {}
};

}  // namespace

TEST_P(ChaseScenarioTest, ZombiesFollowAPlayerWhoWalksAndStrafes) {
    AddInput();
    ASSERT_TRUE(Play(GamePlayMode::Story, 1));
    // Bites are not what is measured here: the player outlasts them.
    VEZID::Health* health = Player()->GetHealth();
    health->settings.m_HealthValue.m_MaxValue = 100000.0f;
    health->SetValue(100000);
    const engine::Transform& body = Player()->GetTransform();

    // The first zombie to come up is the one followed.
    engine::Ref<VEZID::ZombieHandler> chaser;
    ASSERT_TRUE(world.StepUntil(
        [&] {
            VEZID::ZombieHandler* z = NearestZombie(body.Position());
            if (z && Flat(z->GetTransform().Position(), body.Position()) < 2.5f) chaser = z->RefThis<VEZID::ZombieHandler>();
            return chaser.Get() != nullptr;
        },
        60 * 60, kFrame))
        << "no zombie came up to a player who stood";
    const glm::vec3 start = body.Position();

    double sum = 0.0;
    int frames = 0;
    auto play = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            world.Step(kFrame);
            ASSERT_NE(chaser.Get(), nullptr);
            sum += Flat(chaser->GetTransform().Position(), body.Position());
            ++frames;
        }
    };
    for (const Step& s : kWalk) {
        input->SetAxis("Horizontal", s.horizontal);
        input->SetAxis("Vertical", s.vertical);
        play(s.seconds);
        input->SetAxis("Horizontal", 0.0f);
        input->SetAxis("Vertical", 0.0f);
        play(s.rest);
    }
    ASSERT_TRUE(Player()->IsAlive());
    EXPECT_GT(glm::distance(start, body.Position()), 6.5f) << "the player walked off";
    EXPECT_NEAR(frames * kFrame, 20.0f, 0.1f);
    EXPECT_LT(sum / frames, 3.0) << "mean distance of the zombie over 20 s";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChaseScenarioTest, ::testing::Values(1u, 3u, 5u, 8u),
                         [](const ::testing::TestParamInfo<uint64_t>& i) { return "Seed" + std::to_string(i.param); });
