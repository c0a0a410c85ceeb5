// Hit points: truncation, clamping, what is published, and the per-second damage rate.
#include "game/damage/Health.h"

#include "tests/support/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Applies a damage rate each frame, or each fixed step, like a zombie's hand trigger.
class DamageOverTime : public engine::Component {
public:
    VEZID::Health* target = nullptr;
    float rate = 20.0f;
    bool perFixedStep = false;
    void OnFrame() override {
        // The rate is in points per second and no time is passed: the call takes the length of the
        // running step itself, so it gives a different share here than in the fixed step.
        if (!perFixedStep) target->ApplyDeltaDamage(rate);
    }
    void OnFixedStep() override {
        if (perFixedStep) target->ApplyDeltaDamage(rate);
    }
};

struct HealthTest : ::testing::Test {
    engine::TestWorld world;
    engine::Entity* entity = world.CreateEntity("Player");
    VEZID::Health* health = entity->Add<VEZID::Health>();
    std::vector<float> heard;
    engine::EventToken token;

    void SetUp() override {
        // The name is the hub message the value is published under, so it has to match the
        // subscription below.
        health->settings.m_HealthValue.m_Name = "PlayerHealth";
        token = world.Hub().Subscribe("PlayerHealth", [this](const engine::HubMessage& m) { heard.push_back(m.payload.AsFloat()); });
    }
    // Writes the fields directly, which publishes nothing, and clears what was heard, so one test
    // can start over several times.
    void Start(float value, float max = 100.0f, float min = 0.0f) {
        health->settings.m_HealthValue.m_Value = value;
        health->settings.m_HealthValue.m_MaxValue = max;
        health->settings.m_HealthValue.m_MinValue = min;
        heard.clear();
    }
};

TEST_F(HealthTest, StartsWithTheValueDefaults) {
    VEZID::Health* fresh = world.CreateEntity("Zombie")->Add<VEZID::Health>();
    EXPECT_EQ(fresh->settings.m_HealthValue.m_Name, "");
    EXPECT_EQ(fresh->Value(), 0);
    EXPECT_EQ(fresh->settings.m_HealthValue.m_MaxValue, 100.0f);
    EXPECT_EQ(fresh->settings.m_HealthValue.m_MinValue, 0.0f);
    // The default value is 0, so a fresh component counts as dead until it is given hit points.
    EXPECT_FALSE(fresh->IsAlive());
    EXPECT_TRUE(fresh->settings.m_HealthValue.IsBound());
}

TEST_F(HealthTest, DamageDropsTheFractionFirst) {
    Start(50.0f);
    // The amount is cut to 12 before it is subtracted: 50 - 12 = 38, not 37.1. The hit of 100
    // below would lead to -62 and stops at the minimum, 0.
    health->ApplyDamage(12.9f);
    EXPECT_EQ(health->Value(), 38);
    EXPECT_EQ(heard, std::vector<float>{38.0f});

    health->ApplyDamage(100);
    EXPECT_EQ(health->Value(), 0);
    EXPECT_FALSE(health->IsAlive());
    EXPECT_EQ(heard, (std::vector<float>{38.0f, 0.0f}));
}

TEST_F(HealthTest, HealCapsAtTheMaximum) {
    Start(90.0f);
    health->ApplyHeal(30);
    EXPECT_EQ(health->Value(), 100);
    EXPECT_EQ(heard, std::vector<float>{100.0f});

    Start(10.0f);
    // Healing drops the fraction too: 4.99 counts as 4, and 10 + 4 = 14.
    health->ApplyHeal(4.99f);
    EXPECT_EQ(health->Value(), 14);
    EXPECT_EQ(heard, std::vector<float>{14.0f});
}

TEST_F(HealthTest, BadAmountsDoNotBreakIt) {
    Start(50.0f);
    // NaN counts as no damage but still publishes, which makes three messages in all. The 1e20
    // amounts do not fit an int, where a plain cast is undefined, so they have to end at the
    // minimum and the maximum.
    health->ApplyDamage(std::nanf(""));
    EXPECT_EQ(health->Value(), 50);
    health->ApplyDamage(1e20f);
    EXPECT_EQ(health->Value(), 0);
    health->ApplyHeal(1e20f);
    EXPECT_EQ(health->Value(), 100);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(HealthTest, SettingTheValueStoresItQuietly) {
    Start(40.0f);
    // Goes past the maximum of 100 on purpose: the setter neither clamps nor publishes, unlike
    // damage and healing.
    health->SetValue(150);
    EXPECT_EQ(health->Value(), 150);
    EXPECT_TRUE(health->IsAlive());
    EXPECT_TRUE(heard.empty());
    health->SetValue(0);
    EXPECT_FALSE(health->IsAlive());
    EXPECT_TRUE(heard.empty());
}

TEST_F(HealthTest, ValueTruncatesTowardsZero) {
    Start(0.7f);
    EXPECT_EQ(health->Value(), 0);
    EXPECT_TRUE(health->IsAlive());  // alive is about the value itself, not its whole part
    // The minimum is lowered to -10 so that -0.7 lies within the range. Its whole part is 0, just
    // as for 0.7, yet this one is dead because the value itself is not above zero.
    Start(-0.7f, 100.0f, -10.0f);
    EXPECT_EQ(health->Value(), 0);
    EXPECT_FALSE(health->IsAlive());
}

TEST_F(HealthTest, FillPublishesOnlyWhenAsked) {
    Start(20.0f, 120.0f);
    // Fills to the maximum set here, 120, not to the default of 100.
    health->Fill(false);
    EXPECT_EQ(health->Value(), 120);
    EXPECT_TRUE(heard.empty());
    Start(20.0f, 120.0f);
    health->Fill(true);
    EXPECT_EQ(health->Value(), 120);
    EXPECT_EQ(heard, std::vector<float>{120.0f});
}

TEST_F(HealthTest, DeltaDamageOverOneSecondAtAnyFrameRate) {
    DamageOverTime* dot = world.CreateEntity("Hand")->Add<DamageOverTime>();
    dot->target = health;
    // A rate of 20 over one second takes 100 to 80 at either frame rate. At 30 frames a second
    // each call takes about 0.67, which whole-number damage would cut to 0, so the fraction must
    // be kept here. The tolerance covers the rounding of the many small sums.
    for (int fps : {30, 144}) {
        SCOPED_TRACE(fps);
        Start(100.0f);
        world.StepFrames(fps, 1.0f / static_cast<float>(fps));
        EXPECT_NEAR(health->settings.m_HealthValue.m_Value, 80.0f, 1e-3f);
        EXPECT_EQ(heard.size(), static_cast<size_t>(fps));  // one message per call
    }
}

TEST_F(HealthTest, DeltaDamageInTheFixedStepUsesTheFixedStep) {
    DamageOverTime* dot = world.CreateEntity("Hand")->Add<DamageOverTime>();
    dot->target = health;
    dot->perFixedStep = true;
    Start(100.0f);
    // Ten frames make one second and 50 fixed steps, each taking 20 x 0.02 = 0.4. Using the frame
    // time of 0.1 s instead would take 2 per step and empty the 100 points.
    world.StepFrames(10, 0.1f);  // five fixed steps of 0.02 s per frame
    EXPECT_NEAR(health->settings.m_HealthValue.m_Value, 80.0f, 1e-3f);
    EXPECT_EQ(heard.size(), 50u);
}

TEST_F(HealthTest, DeltaDamageNeverGoesBelowZero) {
    DamageOverTime* dot = world.CreateEntity("Hand")->Add<DamageOverTime>();
    dot->target = health;
    // At 20 a second the 5 points are gone after a quarter of the run. The minimum of -50 would
    // allow more, but damage over time has its own floor at zero.
    Start(5.0f, 100.0f, -50.0f);
    world.StepFrames(30, 1.0f / 30.0f);
    EXPECT_EQ(health->settings.m_HealthValue.m_Value, 0.0f);
    EXPECT_FALSE(health->IsAlive());
    EXPECT_EQ(heard.back(), 0.0f);
}

TEST_F(HealthTest, DeltaDamageStandsStillWhilePaused) {
    DamageOverTime* dot = world.CreateEntity("Hand")->Add<DamageOverTime>();
    dot->target = health;
    Start(100.0f);
    world.GetTime().SetTimeScale(0.0f);
    // At scale 0 a frame has no game time, so the rate adds up to nothing although the frames
    // still run.
    world.StepFrames(30, 1.0f / 30.0f);
    EXPECT_EQ(health->settings.m_HealthValue.m_Value, 100.0f);
}

TEST_F(HealthTest, AnInactiveObjectStillPublishes) {
    engine::Entity* pooled = world.CreateEntity("Pooled Zombie");
    pooled->Activate(false);
    VEZID::Health* zombieHealth = pooled->Add<VEZID::Health>();
    // Shares the fixture's message name so that the existing subscription hears it: 10 - 4 = 6.
    zombieHealth->settings.m_HealthValue.m_Name = "PlayerHealth";
    zombieHealth->settings.m_HealthValue.m_Value = 10.0f;
    heard.clear();
    zombieHealth->ApplyDamage(4);
    EXPECT_EQ(heard, std::vector<float>{6.0f});
}

TEST_F(HealthTest, ACloneKeepsItsValuesAndPublishes) {
    Start(70.0f, 90.0f);
    engine::Entity* copy = world.Clone(*entity, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    VEZID::Health* copied = copy->Get<VEZID::Health>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Value(), 70);
    EXPECT_EQ(copied->settings.m_HealthValue.m_MaxValue, 90.0f);
    // The copy takes its own limit with it: 70 + 100 stops at 90. The source stays at 70, so the
    // two share no value, and the single message shows that cloning published nothing.
    copied->ApplyHeal(100);
    EXPECT_EQ(copied->Value(), 90);
    EXPECT_EQ(health->Value(), 70);
    EXPECT_EQ(heard, std::vector<float>{90.0f});
}

}  // namespace
