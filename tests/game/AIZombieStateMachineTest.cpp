// The zombie state machine: every hit's split by body part with its ragdoll decision as one
// table, limping and crawling thresholds, the crawler's navigation area, the parameters
// published every frame, hunger, player tracking, the scream, and a controller missing names.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "game/ai/AISoundEmitter.h"
#include "game/enemies/ZombieHandler.h"
#include "tests/game/AIZombieTestSupport.h"

namespace {

using Morvane::AIBoneControlType;
using Morvane::AIStateType;
using Morvane::AIZombieStateMachine;
using HB = engine::HumanBone;

// Hits zombies with chosen damage, force and body part, and reads the outcome back from the
// health, the animator, the navigation agent and the machine's own getters. HitCases builds its
// rows through C, and one test plays them against a fresh zombie per row; the other tests script
// their own sequences. Each test builds its own world and steps it before acting, so nothing
// carries over between them. Events are counted through subscriptions that add to local counters.
struct HitCase {
    const char* name;
    HB part;              // HB::LastBone: no body part
    int damage;
    float force;          // magnitude, along -Z (from in front)
    int hitDirection;
    glm::vec3 from;       // hit point relative to the zombie
    // Set-up.
    bool reanimate = true;
    bool cinematic = false;
    // Written straight into the settings before the hit, as if earlier hits had done it.
    int lowerBefore = 0;
    bool dontReanimate = false;
    // Expected.
    bool ragdoll = false;
    // The expected points default to the full 100, so a row names them only when the hit takes
    // some. Body and leg damage goes to its own total and leaves the points alone unless it kills.
    int hitPoints = 100;
    int upper = 0;
    int lower = 0;
    int hitType = -1;  // -1: no hit reaction
    int deaths = 0;
};

// Fills in the inputs only. Set-up flags and expectations keep their defaults until the row
// changes them.
HitCase C(const char* name, HB part, int damage, float force, int dir, glm::vec3 from) {
    HitCase c;
    c.name = name;
    c.part = part;
    c.damage = damage;
    c.force = force;
    c.hitDirection = dir;
    c.from = from;
    return c;
}

std::vector<HitCase> HitCases() {
    // The side points lie almost straight out along X, with a little Z, so the angle to the
    // forward is close to 90 degrees and the side is clear.
    const glm::vec3 front(0, 1.7f, 2), left(-2, 1.7f, 0.1f), right(2, 1.7f, 0.1f);
    std::vector<HitCase> v;
    HitCase c = C("head graze from in front", HB::Head, 30, 10, 0, front);
    c.hitPoints = 70, c.hitType = 2;
    v.push_back(c);
    // 100 - 99 leaves 1 point, so it still only flinches; the fatal row below takes the last one
    // and gets a ragdoll instead of a reaction.
    c = C("head hit leaving one point", HB::Head, 99, 10, 0, front);
    c.hitPoints = 1, c.hitType = 2;
    v.push_back(c);
    // For the head the reaction follows the hit point, since the told direction is 0 in these
    // rows: right gives 1, front 2, left 3.
    c = C("head hit from the right side", HB::Head, 10, 10, 0, right);
    c.hitPoints = 90, c.hitType = 1;  // the angle from the hit to the forward is negative
    v.push_back(c);
    c = C("head hit from the left side", HB::Head, 10, 10, 0, left);
    c.hitPoints = 90, c.hitType = 3;
    v.push_back(c);
    c = C("fatal head hit", HB::Head, 100, 10, 0, front);
    c.hitPoints = 0, c.ragdoll = true, c.deaths = 1;
    v.push_back(c);
    c = C("body hit", HB::Chest, 20, 10, 0, front);
    c.upper = 20, c.hitType = 5;
    v.push_back(c);
    // For the body the told direction decides: -1, 0 and 1 give 4, 5 and 6. The hit point is put
    // on the opposite side here and in the next row, to show that it is ignored.
    c = C("body hit told left", HB::Chest, 20, 10, -1, right);
    c.upper = 20, c.hitType = 4;
    v.push_back(c);
    c = C("body hit told right", HB::Chest, 20, 10, 1, left);
    c.upper = 20, c.hitType = 6;
    v.push_back(c);
    // Body damage kills by its total: 120 exceeds the 100 points, so they drop to 0 at once, while
    // the total keeps the full 120.
    c = C("body damage beyond the hit points", HB::Chest, 120, 10, 0, front);
    c.upper = 120, c.hitPoints = 0, c.ragdoll = true, c.deaths = 1;
    v.push_back(c);
    // A force of 1 is far too weak to knock it down, so the ragdoll comes from the leg being hit.
    c = C("light leg hit", HB::LeftLowerLeg, 10, 1, 0, front);
    c.lower = 10, c.ragdoll = true;
    v.push_back(c);
    c = C("foot counts as leg", HB::RightFoot, 5, 0, 0, front);
    c.lower = 5, c.ragdoll = true;
    v.push_back(c);
    // No part means no damage total to add to; the force of 150 alone makes the ragdoll.
    c = C("strong push without a part", HB::LastBone, 0, 150, 0, front);
    c.ragdoll = true;
    v.push_back(c);
    c = C("weak push without a part", HB::LastBone, 0, 50, 0, front);
    c.hitType = 0;
    v.push_back(c);
    // With the next row this pins the limit: 101 drops the zombie and 100 does not, so the
    // comparison is strictly greater.
    c = C("strong body hit", HB::Chest, 5, 101, 0, front);
    c.upper = 5, c.ragdoll = true;
    v.push_back(c);
    c = C("force of exactly 100 is not strong", HB::Chest, 5, 100, 0, front);
    c.upper = 5, c.hitType = 5;
    v.push_back(c);
    c = C("no reanimation: any damage kills", HB::Chest, 5, 10, 0, front);
    c.reanimate = false, c.upper = 5, c.hitPoints = 0, c.ragdoll = true, c.deaths = 1;
    v.push_back(c);
    // Without reanimation a single point of head damage takes all 100, where it would otherwise
    // leave 99.
    c = C("no reanimation, head", HB::Head, 1, 10, 0, front);
    c.reanimate = false, c.hitPoints = 0, c.ragdoll = true, c.deaths = 1;
    v.push_back(c);
    // Asks through DontReanimate instead of the setting. The same leg hit without the request
    // would drop the zombie but leave it alive.
    c = C("do-not-reanimate request", HB::LeftUpperLeg, 1, 10, 0, front);
    c.dontReanimate = true, c.lower = 1, c.hitPoints = 0, c.ragdoll = true, c.deaths = 1;
    v.push_back(c);
    // Without the layer this hit would only give reaction 5; with it the zombie falls, but keeps
    // its points.
    c = C("cinematic layer active", HB::Chest, 5, 10, 0, front);
    c.cinematic = true, c.upper = 5, c.ragdoll = true;
    v.push_back(c);
    // 90 is the least leg damage that makes it crawl. The chest hit adds to the upper total only,
    // so lower is still 90 afterwards.
    c = C("crawling", HB::Chest, 5, 10, 0, front);
    c.lowerBefore = 90, c.upper = 5, c.lower = 90, c.ragdoll = true;
    v.push_back(c);
    return v;
}

TEST(AIZombieDamage, EveryHitSplitsByBodyPartAndDecidesTheRagdoll) {
    for (const HitCase& c : HitCases()) {
        SCOPED_TRACE(c.name);
        ai_test::ZombieWorld w;
        ai_test::ZombieParts z = w.MakeZombie({0, 0, 0});
        AIZombieStateMachine* m = z.zombie;
        w.world.Step(0.02f);
        m->settings._reanimate = c.reanimate;
        if (c.dontReanimate) m->DontReanimate(true);
        if (c.cinematic) m->SetLayerActive("Cinematic", true);
        // No frame runs between this and the hit, so TakeDamage has to work from the current total
        // and not from a crawling flag set in an earlier frame.
        m->settings._lowerBodyDamage = c.lowerBefore;
        int deaths = 0, ragdolls = 0, damaged = 0;
        engine::EventToken t1 = m->OnDeath->Subscribe([&](AIZombieStateMachine&) { ++deaths; });
        engine::EventToken t2 = m->OnRagdoll->Subscribe([&](AIZombieStateMachine&) { ++ragdolls; });
        engine::EventToken t3 = m->OnTakenDamage->Subscribe([&](AIZombieStateMachine&) { ++damaged; });
        // A marker outside the real reactions. The weak push expects reaction 0, which could
        // otherwise pass on a parameter that was never written.
        z.animator->SetInt("HitType", -1);
        // Set to true first so that the ragdoll check below proves the flag is cleared, not merely
        // unset.
        m->setInMeleeRange(true);

        engine::RigidBody* part = c.part == HB::LastBone ? nullptr : z.Body(c.part);
        if (c.part == HB::RightFoot) part = nullptr;  // the foot has no body of its own: hit its leg
        if (c.part == HB::RightFoot) part = z.Body(HB::RightLowerLeg);
        m->TakeDamage(c.from, glm::vec3(0, 0, -c.force), c.damage, part, nullptr, c.hitDirection);

        EXPECT_EQ(m->boneControlType() == AIBoneControlType::Ragdoll, c.ragdoll);
        EXPECT_EQ(z.health->Value(), c.hitPoints);
        EXPECT_EQ(m->upperBodyDamage(), c.upper);
        EXPECT_EQ(m->lowerBodyDamage(), c.lower);
        EXPECT_EQ(deaths, c.deaths);
        // A fatal hit raises the ragdoll event too, so it fires once for both living and dead
        // ragdolls.
        EXPECT_EQ(ragdolls, c.ragdoll ? 1 : 0);
        if (c.hitType >= 0) {
            EXPECT_EQ(z.animator->GetInt("HitType"), c.hitType);
            // A reaction is announced even when the damage is 0, as in the weak push row.
            EXPECT_EQ(damaged, 1);
            EXPECT_EQ(m->currentState(), z.idle) << "a hit reaction keeps the state";
        }
        if (c.ragdoll) {
            // With no current state, nothing updates or picks a new state while physics has the
            // body.
            EXPECT_EQ(m->currentState(), nullptr);
            EXPECT_EQ(m->currentStateType(), AIStateType::None);
            EXPECT_FALSE(z.agent->Enabled());
            // A running animator would write its pose over the bones that the bodies are moving.
            EXPECT_FALSE(z.animator->Enabled());
            EXPECT_FALSE(m->TriggerCollider()->Enabled());
            EXPECT_FALSE(m->inMeleeRange());
            for (const auto& b : m->bodyParts()) EXPECT_FALSE(b->IsKinematic());
            EXPECT_EQ(m->isReanimating(), c.hitPoints > 0) << "a living ragdoll waits to stand up";
        }
    }
}

TEST(AIZombieDamage, HitsOnARagdollAccumulateAndDeathIsAnnouncedOnce) {
    ai_test::ZombieWorld w;
    ai_test::ZombieParts z = w.MakeZombie({0, 0, 0});
    AIZombieStateMachine* m = z.zombie;
    w.world.Step(0.02f);
    int deaths = 0, damaged = 0;
    engine::EventToken t1 = m->OnDeath->Subscribe([&](AIZombieStateMachine&) { ++deaths; });
    engine::EventToken t2 = m->OnTakenDamage->Subscribe([&](AIZombieStateMachine&) { ++damaged; });
    m->TakeDamage({0, 1, 1}, {0, 0, -5}, 10, z.Body(HB::LeftUpperLeg), nullptr, 0);
    ASSERT_EQ(m->boneControlType(), AIBoneControlType::Ragdoll);
    m->TakeDamage({0, 1, 1}, {0, 0, -5}, 10, nullptr, nullptr, 0);  // no body part: nothing
    // The leg hit that started the ragdoll is not announced here either: OnTakenDamage stays
    // silent for it.
    EXPECT_EQ(damaged, 0);
    m->TakeDamage({0, 1, 1}, {0, 0, -5}, 30, z.Body(HB::Chest), nullptr, 0);
    m->TakeDamage({0, 1, 1}, {0, 0, -5}, 40, z.Body(HB::Head), nullptr, 0);
    EXPECT_EQ(m->upperBodyDamage(), 30);
    EXPECT_EQ(m->lowerBodyDamage(), 10);
    // Only the head hit costs points at this stage: 100 - 40 = 60. The chest's 30 and the leg's 10
    // sit in their totals.
    EXPECT_EQ(z.health->Value(), 60);
    EXPECT_EQ(damaged, 2);
    m->TakeDamage({0, 1, 1}, {0, 0, -5}, 40, z.Body(HB::Chest), nullptr, 0);  // upper 70 > 60 points
    EXPECT_EQ(z.health->Value(), 0);
    EXPECT_EQ(deaths, 1);
    // The zombie was waiting to stand up after the first hit; dying on the floor has to cancel
    // that.
    EXPECT_FALSE(m->isReanimating());
    m->TakeDamage({0, 1, 1}, {0, 0, -5}, 40, z.Body(HB::Head), nullptr, 0);
    EXPECT_EQ(deaths, 1) << "announced by the hit that took the last points only";
}

struct ThresholdCase {
    int lower, upper;
    bool limping, upperLayer, crawling;
};

TEST(AIZombieDamage, LimpAndCrawlThresholds) {
    // Read together, the rows say: limping from 31 to 89 leg damage, crawling from 90, and the
    // upper layer from 31 body damage. Crawling switches both damage layers off, as {90, 31}
    // shows, while {50, 50} has both on.
    const ThresholdCase cases[] = {
        {0, 0, false, false, false},  {30, 0, false, false, false}, {31, 0, true, false, false},
        {89, 0, true, false, false},  {90, 0, false, false, true},  {0, 30, false, false, false},
        {0, 31, false, true, false},  {90, 31, false, false, true}, {50, 50, true, true, false},
    };
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "lower " << c.lower << " upper " << c.upper);
        ai_test::ZombieWorld w;
        // 1000 points keep the totals from killing it; the defaults would let 90 and 31 together
        // come too close to the limit to test thresholds alone.
        ai_test::ZombieParts z = w.MakeZombie({0, 0, 0}, nullptr, 1000);
        AIZombieStateMachine* m = z.zombie;
        // The index is a bit position in the agent's area mask, which the last check of the loop
        // reads back.
        m->settings._noCrawlingNavAreaIndex = 5;
        w.world.Step(0.02f);
        // Whole damage through hits while lying down, so no hit reaction interferes.
        m->TakeDamage({0, 1, 1}, {}, c.lower, z.Body(HB::LeftUpperLeg), nullptr, 0);
        m->TakeDamage({0, 1, 1}, {}, c.upper, z.Body(HB::Chest), nullptr, 0);
        // No frame is stepped after the hits, so the parameters and layer weights below have to be
        // updated by TakeDamage itself.
        EXPECT_EQ(m->isCrawling(), c.crawling);
        EXPECT_EQ(z.animator->GetBool("Crawling"), c.crawling);
        EXPECT_EQ(z.animator->GetBool("Lower Body Damaged"), c.limping);
        EXPECT_EQ(z.animator->GetInt("Lower Body Damage"), c.lower);
        EXPECT_EQ(z.animator->GetInt("Upper Body Damage"), c.upper);
        EXPECT_EQ(z.animator->GetLayerWeight(z.animator->GetLayerIndex("Lower Body")), c.limping ? 1.0f : 0.0f);
        EXPECT_EQ(z.animator->GetLayerWeight(z.animator->GetLayerIndex("Upper Body")), c.upperLayer ? 1.0f : 0.0f);
        EXPECT_EQ(m->IsLayerActive("Lower Body"), c.limping);
        EXPECT_EQ(m->IsLayerActive("Upper Body"), c.upperLayer);
        // Shifting the mask right by 5 brings the area's bit down to bit 0: 1 means the agent may
        // walk there, 0 that it may not.
        EXPECT_EQ((z.agent->settings.areaMask >> 5) & 1u, c.crawling ? 0u : 1u) << "crawlers keep off their area";
    }
}

TEST(AIZombieDamage, WithoutACrawlerAreaTheMaskIsLeftAlone) {
    ai_test::ZombieWorld w;
    ai_test::ZombieParts z = w.MakeZombie({0, 0, 0}, nullptr, 1000);
    w.world.Step(0.02f);
    // 95 is past the crawling threshold of 90, and 1000 points keep the zombie alive.
    z.zombie->TakeDamage({0, 1, 1}, {}, 95, z.Body(HB::LeftUpperLeg), nullptr, 0);
    ASSERT_TRUE(z.zombie->isCrawling());
    // Shifting by -1 is undefined in C++ and often lands on bit 31, so an unset index must be
    // caught before it is used to build a mask.
    EXPECT_EQ(z.agent->settings.areaMask, engine::NavArea::kAllAreas) << "index -1: bit 31 stays";
}

TEST(AIZombieFrame, PublishesItsParametersAndGetsHungryOnlyWhileMoving) {
    ai_test::ZombieWorld w;
    ai_test::ZombieParts z = w.MakeZombie({0, 0, 0});
    AIZombieStateMachine* m = z.zombie;
    w.world.Step(0.02f);
    m->setSpeed(2.0f);
    m->setFeeding(true);
    m->setSeeking(-1);
    m->setAttackType(7);
    // The setters only store their values; this frame hands them to the animator, so the checks
    // must come after it.
    w.world.Step(0.02f);
    EXPECT_FLOAT_EQ(z.animator->GetFloat("Speed"), 2.0f);
    EXPECT_TRUE(z.animator->GetBool("Feeding"));
    EXPECT_EQ(z.animator->GetInt("Seeking"), -1);
    EXPECT_EQ(z.animator->GetInt("Attack"), 7);
    EXPECT_EQ(z.animator->GetInt("State"), static_cast<int>(AIStateType::Idle));
    // The override wins over the speed of 2 set above.
    m->setSpeedOverride(0.5f);
    w.world.Step(0.02f);
    EXPECT_FLOAT_EQ(z.animator->GetFloat("Speed"), 0.5f);

    // Hunger: speed cubed.
    m->setSpeedOverride(-1.0f);
    m->setSatisfaction(1.0f);
    m->setSpeed(0.0f);
    w.world.StepFrames(50);
    EXPECT_FLOAT_EQ(m->satisfaction(), 1.0f);
    m->setSpeed(1.0f);
    w.world.StepFrames(50);
    const float atOne = 1.0f - m->satisfaction();
    // Refilled so that both runs start from the same level and their losses can be compared.
    m->setSatisfaction(1.0f);
    m->setSpeed(3.0f);
    w.world.StepFrames(50);
    const float atThree = 1.0f - m->satisfaction();
    EXPECT_NEAR(atOne, 0.1f * 1.0f / 100.0f, 1e-5f);
    // The loss at speed 1 is 0.001, so at speed 3 it should be 27 times that, 0.027 over the same
    // 50 frames.
    EXPECT_NEAR(atThree / atOne, 27.0f, 0.05f);
    // Ten frames at speed 3 would take about 0.0054, far more than is left, so this checks that
    // satisfaction stops at exactly 0 and does not go negative.
    m->setSatisfaction(0.0001f);
    w.world.StepFrames(10);
    EXPECT_EQ(m->satisfaction(), 0.0f);
}

TEST(AIZombieFrame, PlayerTrackingLastsByIntelligence) {
    ai_test::ZombieWorld w;
    ai_test::ZombieParts z = w.MakeZombie({0, 0, 0});
    AIZombieStateMachine* m = z.zombie;
    w.world.Step(0.02f);
    m->StartPlayerTracking();
    EXPECT_TRUE(m->isTrackingPlayer());
    w.world.StepSeconds(9.9f);
    // If this call restarted the 10 s, tracking would last until 19.9 s and the check at 10.1 s
    // would fail.
    m->StartPlayerTracking();  // still running: not restarted
    w.world.StepSeconds(0.2f);
    EXPECT_FALSE(m->isTrackingPlayer()) << "10 s with the defaults";
    m->StartPlayerTracking();
    // Stopping takes effect at once, with no frame in between.
    m->StopTrackingPlayer();
    EXPECT_FALSE(m->isTrackingPlayer());
}

TEST(AIZombieFrame, AScreamSpawnsAnEmitterWhereItIsAsked) {
    ai_test::ZombieWorld w;
    w.world.GetTemplates().Register("Scream Emitter", [](engine::World& world) {
        engine::Entity* e = world.CreateEntity("Scream Emitter");
        e->SetTag("AI Sound Emitter");
        e->Add<engine::SphereShape>(0.1f)->SetIsTrigger(true);
        e->Add<AISoundEmitter>();
        return e;
    });
    // Placed away from the origin so that an emitter left at a default position would not pass the
    // position check.
    ai_test::ZombieParts z = w.MakeZombie({2, 0, 3});
    AIZombieStateMachine* m = z.zombie;
    w.world.Step(0.02f);
    EXPECT_FALSE(m->Scream()) << "no scream template";
    m->settings._screamPrefab = "Scream Emitter";
    m->SetLayerActive("Cinematic", true);
    EXPECT_FALSE(m->Scream()) << "busy on the cinematic layer";
    // The layer has to be cleared again, or the next call would be refused for the same reason.
    m->SetLayerActive("Cinematic", false);
    EXPECT_TRUE(m->Scream());
    engine::Entity* e = w.world.Find("Scream Emitter");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetTransform().Position(), glm::vec3(2, 0, 3));
    EXPECT_FLOAT_EQ(e->Get<AISoundEmitter>()->targetRadius(), 20.0f);
    // The current radius already equals the target with no frame stepped, so the sound is at full
    // reach from the start.
    EXPECT_FLOAT_EQ(e->Get<AISoundEmitter>()->currentRadius(), 20.0f);

    // While the animation's "Screaming" curve is up, it counts as screaming already.
    z.animator->SetFloat("Screaming", 0.5f);
    // The curve value is picked up by the frame update, so isScreaming needs this step.
    w.world.Step(0.02f);
    EXPECT_TRUE(m->isScreaming());
    // An ongoing scream is reported as success, unlike the refusals above.
    EXPECT_TRUE(m->Scream());
}

TEST(AIZombieBadInput, AControllerMissingNamesIsToldOnceAndPlayGoesOn) {
    constexpr const char* kBare = R"({
      "name": "Bare", "parameters": [ { "name": "Speed", "type": "float" } ],
      "layers": [ { "name": "Base Layer", "defaultState": "Idle", "states": [ { "name": "Idle" } ] } ] })";
    // Created before the zombie so that messages logged while it is built or started are counted
    // too.
    engine::LogCapture capture;
    ai_test::ZombieWorld w;
    ai_test::ZombieParts z = w.MakeZombie({0, 0, 0}, nullptr, 100, kBare);
    w.world.StepFrames(10);
    EXPECT_EQ(capture.Count("'Zombie' animator controller lacks the parameters Seeking, Feeding"), 1);
    EXPECT_EQ(capture.Count("'Zombie' animator controller lacks the layers Lower Body, Upper Body, Cinematic"), 1);
    // The one match is the missing-parameters message itself, which contains this word. A warning
    // repeated by each of the ten frames would push the count higher.
    EXPECT_EQ(capture.Count("Seeking"), 1) << "no per-frame warnings from the animator";
    z.zombie->TakeDamage({0, 1, 1}, {}, 40, z.Body(HB::LeftUpperLeg), nullptr, 0);
    // Lands on a zombie already down from the leg hit, and still takes its 50 points from the 100.
    z.zombie->TakeDamage({0, 1, 1}, {}, 50, z.Body(HB::Head), nullptr, 0);
    EXPECT_EQ(z.health->Value(), 50);
    EXPECT_EQ(z.zombie->lowerBodyDamage(), 40);
    EXPECT_EQ(z.zombie->boneControlType(), Morvane::AIBoneControlType::Ragdoll);
}

TEST(AIZombieBadInput, NoAnimatorNoAgentNoHealthStillTakesHits) {
    engine::LogCapture capture;
    ai_test::AIWorld w;
    AIZombieStateMachine* m = w.MakeCharacter<AIZombieStateMachine>({0, 0, 0}, "Bare Zombie");
    // The null log is allowed: the recording state checks it before writing.
    m->GetEntity().Add<ai_test::RecordingState>(AIStateType::Idle, nullptr);
    w.world.StepFrames(3);
    EXPECT_EQ(capture.Count("'Bare Zombie' has no animator"), 1);
    EXPECT_EQ(capture.Count("'Bare Zombie' has no navigation agent"), 1);
    EXPECT_EQ(capture.Count("'Bare Zombie' has no Health"), 1);
    int deaths = 0;
    // Counts ragdoll starts here, not OnDeath.
    engine::EventToken t = m->OnRagdoll->Subscribe([&](AIZombieStateMachine&) { ++deaths; });
    // With no body part the force has to do it: 200 is over the limit of 100, and the ragdoll
    // starts even without a Health to charge.
    m->TakeDamage({0, 1, 1}, {0, 0, -200}, 10, nullptr, nullptr, 0);
    EXPECT_EQ(deaths, 1);
    w.world.StepFrames(200);
    EXPECT_EQ(m->boneControlType(), Morvane::AIBoneControlType::Ragdoll) << "no animator: it never stands up";
}

TEST(AIZombieBadInput, WithItsHandlerEachMissingPieceIsToldOnce) {
    engine::LogCapture capture;
    ai_test::AIWorld w;
    {
        // This scope spans the character, its state and its handler, and closes before the first
        // frame runs.
        engine::World::BuildScope build(w.world);
        AIZombieStateMachine* m = w.MakeCharacter<AIZombieStateMachine>({0, 0, 0}, "Bare Zombie");
        m->GetEntity().Add<ai_test::RecordingState>(AIStateType::Idle, nullptr);
        m->GetEntity().Add<VEZID::ZombieHandler>();
    }
    w.world.StepFrames(3);
    // The pieces are matched without the object's name, so a second report in other words around
    // the same phrase, from the machine or the handler, would also be counted.
    for (const char* piece : {"has no animator", "has no navigation agent", "has no audio source"})
        EXPECT_EQ(capture.Count(piece), 1) << piece;
}

}  // namespace
