// What is heard in a level, as the null audio backend plays it: Story day 1 of the whole game
// against the real zombies with the game's own sounds. The zombies groan and their steps are
// heard as they come, they snarl as they swipe, a scream alerts the others, a fall and a
// ragdoll hit sound, a head shot and a death cry play when one is shot dead. Each swipe takes
// the same whole bite out of a player who stands, with a thud and a cry of pain, so a player
// lives through several; the last one is followed by the player's death cry.
#include "LevelTestSupport.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "game/ai/AISoundEmitter.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/content/ZombieTemplate.h"

namespace {

using level_test::GameRun;
using Morvane::AIStateType;
using Velmora::GamePlayMode;

constexpr float kFrame = GameRun::kFrame;

// "ZombieGroan3" -> "ZombieGroan": the sound, whichever of its takes was drawn.
std::string Family(const std::string& clip) {
    size_t end = clip.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(clip[end - 1]))) --end;
    return clip.substr(0, end);
}

class ZombieSoundsTest : public ::testing::Test, public GameRun {
protected:
    ZombieSoundsTest() : GameRun(3) {}

    // Steps one frame and counts the clips the backend started in it, by family.
    void Step() {
        world.Step(kFrame);
        engine::NullAudioBackend* backend = world.Module<engine::AudioSystem>().NullBackend();
        ASSERT_NE(backend, nullptr);
        for (int i = 0; i < backend->EventCount(); ++i) {
            const engine::NullAudioBackend::Event& e = backend->EventAt(i);
            if (e.kind == engine::NullAudioBackend::EventKind::Start && e.clip) ++heard[Family(e.clip->Name())];
        }
        backend->ClearEvents();
    }
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    int Heard(const char* family) { return heard[family]; }
    static float Distance(const VEZID::ZombieHandler& z) {
        glm::vec3 d = z.GetTransform().Position() - Player()->GetTransform().Position();
        d.y = 0.0f;
        return glm::length(d);
    }

    std::map<std::string, int> heard;
};

}  // namespace

TEST_F(ZombieSoundsTest, TheZombiesAreHeardComingSwipingScreamingFallingAndDying) {
    ASSERT_TRUE(Play(GamePlayMode::Story, 1));
    VEZID::Health* health = Player()->GetHealth();
    health->settings.m_HealthValue.m_MaxValue = 100000.0f;
    health->SetValue(100000);

    // Coming: groans and footsteps; then the swipes.
    ASSERT_TRUE(StepUntil(
        [&] {
            for (VEZID::ZombieHandler* z : level_test::LivingZombies())
                if (z->Get<Morvane::AIZombieStateMachine>()->currentStateType() == AIStateType::Attack) return true;
            return false;
        },
        60.0f));
    EXPECT_GT(Heard("ZombieGroan"), 0);
    EXPECT_GT(Heard("FootstepZombie"), 0);
    StepUntil([&] { return Heard("ZombieAttack") > 0; }, 3.0f);
    EXPECT_GT(Heard("ZombieAttack"), 0);

    // A scream (an alerted zombie's, on seeing the player) is heard and leaves a noise that
    // alerts the others for a while.
    VEZID::ZombieHandler* screamer = nullptr;
    for (VEZID::ZombieHandler* z : level_test::LivingZombies())
        if (z->Get<Morvane::AIZombieStateMachine>()->currentStateType() != AIStateType::Attack) screamer = z;
    ASSERT_NE(screamer, nullptr);
    ASSERT_TRUE(screamer->Get<Morvane::AIZombieStateMachine>()->Scream());
    engine::Entity* found = world.Find(VEZID::ZombieTemplate::kScreamTemplate);
    ASSERT_NE(found, nullptr);
    const engine::Ref<engine::Entity> noise = found->RefThis();
    ASSERT_NE(noise->Get<AISoundEmitter>(), nullptr);
    EXPECT_FLOAT_EQ(noise->Get<AISoundEmitter>()->targetRadius(), ZombieConfig{}.screamRadius);
    StepUntil([&] { return Heard("ZombieScream") > 0; }, 1.0f);
    EXPECT_EQ(Heard("ZombieScream"), 1);
    StepUntil([] { return false; }, VEZID::ZombieTemplate::kScreamSeconds);
    EXPECT_EQ(noise.Get(), nullptr) << "the scream's noise dies away";

    // A leg shot drops one: the fall is heard, then a hit on the lying body.
    std::vector<VEZID::ZombieHandler*> living = level_test::LivingZombies();
    ASSERT_FALSE(living.empty());
    VEZID::ZombieHandler* z = living.front();
    auto* brain = z->Get<Morvane::AIZombieStateMachine>();
    engine::Entity* leg = VEZID::ZombieTemplate::Bones(z->GetEntity())[static_cast<size_t>(engine::HumanBone::LeftUpperLeg)].Get();
    ASSERT_NE(leg, nullptr);
    brain->TakeDamage(leg->GetTransform().Position(), glm::vec3(0.0f), 5, leg->Get<engine::RigidBody>(), z, 0);
    ASSERT_EQ(brain->boneControlType(), Morvane::AIBoneControlType::Ragdoll);
    Step();
    EXPECT_EQ(Heard("BodyFall"), 1);
    StepUntil([] { return false; }, 1.5f);
    engine::Entity* chest = VEZID::ZombieTemplate::Bones(z->GetEntity())[static_cast<size_t>(engine::HumanBone::Chest)].Get();
    // (The player's own wounds thud the same way, so only this frame's count is looked at.)
    const int thuds = Heard("HitFlesh");
    brain->TakeDamage(chest->GetTransform().Position(), glm::vec3(0.0f), 1, chest->Get<engine::RigidBody>(), z, 0);
    Step();
    EXPECT_GE(Heard("HitFlesh"), thuds + 1) << "a ragdoll being hit";

    // A head shot kills another: the shot's crack on the head and the death cry.
    const int deathsBefore = Heard("ZombieDeath");
    ASSERT_TRUE(StepUntil(
        [&] {
            for (VEZID::ZombieHandler* other : level_test::LivingZombies())
                if (other != z && Distance(*other) < 15.0f && ShootHead(*other)) return true;
            return false;
        },
        30.0f));
    Step();
    EXPECT_EQ(Heard("HitHead"), 1);
    EXPECT_EQ(Heard("ZombieDeath"), deathsBefore + 1);
}

TEST_F(ZombieSoundsTest, EachSwipeTakesTheSameWholeBiteWithItsSoundsUntilThePlayerDies) {
    ASSERT_TRUE(Play(GamePlayMode::Story, 1));
    const int strike = static_cast<int>(ZombieConfig{}.strikeDamage);
    ASSERT_EQ(strike, 10);
    VEZID::Health* health = Player()->GetHealth();
    std::vector<int> seen{health->Value()};
    std::vector<int> woundThuds;  // thuds heard in the frame of each wound
    int lastThuds = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            const int thuds = Heard("HitFlesh");
            if (health->Value() != seen.back()) {
                seen.push_back(health->Value());
                woundThuds.push_back(thuds - lastThuds);
            }
            lastThuds = thuds;
            return !Player()->IsAlive();
        },
        180.0f));
    // 100 hit points, 10 a swipe: ten wounds, each one bite.
    ASSERT_EQ(seen.size(), 11u);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i - 1] - seen[i], strike) << "wound " << i;
    EXPECT_EQ(seen.back(), 0);
    // Each swipe's thud is heard with it (the blood's splash may slap once more, a frame on);
    // the cry of pain a little after (and not over itself).
    for (size_t i = 0; i < woundThuds.size(); ++i) EXPECT_GE(woundThuds[i], 1) << "wound " << i + 1;
    EXPECT_LE(Heard("HitFlesh"), 2 * (static_cast<int>(seen.size()) - 1)) << "no thuds beside the wounds";
    StepUntil([] { return false; }, 0.5f);
    EXPECT_GE(Heard("PlayerPain"), 3);
    EXPECT_LE(Heard("PlayerPain"), 10);
    EXPECT_EQ(Heard("PlayerDeath"), 1);
}
