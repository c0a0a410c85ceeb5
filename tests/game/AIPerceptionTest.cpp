// Perception helpers on real bodies: the sound emitter's growth and decay, the melee zone, and
// the hand damage trigger that hurts the player through "TakeDamage" only while the attack
// parameter is above 0.9.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "game/ai/AIDamageTrigger.h"
#include "game/ai/AISoundEmitter.h"
#include "game/ai/MeleeZoneTrigger.h"
#include "game/core/Dispatcher.h"
#include "tests/engine/AnimTestSupport.h"
#include "tests/game/AITestSupport.h"

namespace {

using Morvane::AIStateMachine;
using Morvane::AIStateType;

// --- sound emitter ---------------------------------------------------------------------------

struct Emitter {
    // Declared ahead of the two pointers because they point to components that live in this world.
    engine::TestWorld world;
    AISoundEmitter* emitter = nullptr;
    engine::SphereShape* sphere = nullptr;

    explicit Emitter(float radius, float decay) {
        // The scope covers the whole constructor, so the sphere is in place and the decay rate is
        // set before the build ends. The emitter works on the sphere of its own entity, which is
        // why that is added first.
        engine::World::BuildScope build(world);
        engine::Entity* e = world.CreateEntity("Emitter");
        e->SetTag("AI Sound Emitter");
        sphere = e->Add<engine::SphereShape>(radius);
        sphere->SetIsTrigger(true);
        emitter = e->Add<AISoundEmitter>();
        emitter->settings._decayRate = decay;
    }
};

TEST(AISoundEmitter, AQuieterNoiseShrinksLinearlyOverTheDecayTime) {
    Emitter e(20.0f, 1.0f);
    // One step lets the emitter start and take over the sphere's radius of 20; the checks below
    // count from that value.
    e.world.Step(0.02f);
    e.emitter->SetRadius(5.0f);
    // Asking for a smaller radius changes nothing at the moment of the call. The shrinking happens
    // as frames pass.
    EXPECT_FLOAT_EQ(e.emitter->currentRadius(), 20.0f);
    e.world.StepFrames(25);  // 0.5 s of frames: halfway from 20 to 5
    EXPECT_NEAR(e.emitter->currentRadius(), 12.5f, 0.02f);
    // The radius falls by 15 in one second, which is 0.3 per frame of 0.02 s. The tolerance of
    // 0.35 therefore lets the sphere lag one physics step behind the emitter.
    EXPECT_NEAR(e.sphere->Radius(), 12.5f, 0.35f) << "the sphere follows at each physics step";
    e.world.StepFrames(25);
    EXPECT_NEAR(e.emitter->currentRadius(), 5.0f, 1e-4f);
    // A few frames past the end of the decay let the sphere catch up, so the next check can be
    // tight.
    e.world.StepFrames(5);
    EXPECT_NEAR(e.sphere->Radius(), 5.0f, 1e-4f);
}

TEST(AISoundEmitter, ALouderNoiseTakesEffectAtOnceAndTheSameGoalDoesNotRestart) {
    Emitter e(2.0f, 1.0f);
    e.world.Step(0.02f);
    e.emitter->SetRadius(10.0f);
    // Checked before another step: the emitter's own value jumps inside SetRadius, while the
    // sphere takes it over in the step that follows.
    EXPECT_FLOAT_EQ(e.emitter->currentRadius(), 10.0f);
    e.world.Step(0.02f);
    EXPECT_FLOAT_EQ(e.sphere->Radius(), 10.0f);
    e.emitter->SetRadius(0.0f);
    // Ten frames are 0.2 s of a one-second decay from 10 to 0, so the radius is about 8 here.
    e.world.StepFrames(10);
    const float midway = e.emitter->currentRadius();
    EXPECT_LT(midway, 10.0f);
    e.emitter->SetRadius(0.0f);  // same goal: the decay goes on
    e.world.Step(0.02f);
    EXPECT_LT(e.emitter->currentRadius(), midway);
    // With the single step above this makes 51 frames, or 1.02 s, enough to finish the decay. The
    // radius must end at exactly 0, hence EXPECT_EQ without a tolerance.
    e.world.StepFrames(50);
    EXPECT_EQ(e.emitter->currentRadius(), 0.0f);
    EXPECT_FALSE(e.sphere->Enabled()) << "a zero-radius emitter is silent";
    // The instant flag skips the decay, and the next step has to switch the sphere back on as well
    // as resize it.
    e.emitter->SetRadius(3.0f, true);
    e.world.Step(0.02f);
    EXPECT_TRUE(e.sphere->Enabled());
}

TEST(AISoundEmitter, AnInstantResizeJumpsDownAndATinyDecayNeverShrinks) {
    Emitter instant(20.0f, 1.0f);
    instant.world.Step(0.02f);
    instant.emitter->SetRadius(4.0f, true);
    EXPECT_FLOAT_EQ(instant.emitter->currentRadius(), 4.0f);

    // A decay of 0.02 s is as short as one frame and counts as no decay at all: after 200 frames,
    // or 4 s, the radius is still 20. Growing does not depend on the decay, so the request for 30
    // still works.
    Emitter stuck(20.0f, 0.02f);
    stuck.world.Step(0.02f);
    stuck.emitter->SetRadius(5.0f);
    stuck.world.StepFrames(200);
    EXPECT_FLOAT_EQ(stuck.emitter->currentRadius(), 20.0f);
    stuck.emitter->SetRadius(30.0f);
    EXPECT_FLOAT_EQ(stuck.emitter->currentRadius(), 30.0f) << "only the jump to a larger radius";
}

TEST(AISoundEmitter, WithoutASphereNothingHappens) {
    engine::TestWorld world;
    auto* em = world.CreateEntity("Bare")->Add<AISoundEmitter>();
    // Even an instant request for 8 is dropped, since there is no sphere to size, and the radius
    // reads 0.
    em->SetRadius(8.0f, true);
    world.StepFrames(3);
    EXPECT_EQ(em->currentRadius(), 0.0f);
}

// --- melee zone --------------------------------------------------------------------------------

TEST(AIMeleeZone, MarksTheMachineWhoseBodyEntersAndUnmarksItWhenTheBodyLeaves) {
    ai_test::AIWorld w;
    AIStateMachine* m = w.MakeCharacter({-5, 0, 0});
    // The sensor sphere is wide enough to reach from x = -5 to the zone at the origin, and its
    // contacts would blur what is tested here.
    m->settings._sensorTrigger->SetEnabled(false);  // only the character's own capsule in this test
    engine::Entity* zone = w.world.CreateEntity("MeleeZone");
    zone->GetTransform().SetPosition({0, 1, 0});
    zone->Add<engine::BoxShape>(glm::vec3(2, 2, 2))->SetIsTrigger(true);
    zone->Add<Morvane::MeleeZoneTrigger>();

    // A body without a machine at its root changes nothing.
    engine::Entity* crate = w.world.CreateEntity("Crate");
    crate->GetTransform().SetPosition({-5, 1, 3});
    crate->Add<engine::RigidBody>()->SetIsKinematic(true);
    crate->Add<engine::BoxShape>(glm::vec3(0.5f));
    w.world.StepFrames(2);
    // Puts the crate in the middle of the zone, where it stays for the rest of the test. The
    // character's later entry and exit are thus judged with a foreign body inside.
    crate->GetTransform().SetPosition({0, 1, 0});
    w.world.StepFrames(2);
    EXPECT_FALSE(m->inMeleeRange());

    // A limb of its own (a bone's body under the root) reaching in and out of the zone while
    // the body stays outside, or inside, changes nothing: only the body counts.
    engine::Entity* arm = w.world.CreateEntity("Arm", &m->GetEntity());
    // The root stands at x = -5, so the arm ends up at x = -0.5, inside a zone that spans -1 to 1,
    // while the capsule is still well outside.
    arm->GetTransform().SetLocalPosition({4.5f, 1, 0});
    arm->Add<engine::RigidBody>()->SetIsKinematic(true);
    arm->Add<engine::SphereShape>(0.2f);
    w.world.StepFrames(2);
    EXPECT_FALSE(m->inMeleeRange()) << "the arm alone reached in";

    // The arm moves along to x = 4.5 and leaves the zone in the same move that brings the capsule
    // in, so the mark has to come from the capsule.
    m->GetTransform().SetPosition({0, 0, 0});
    w.world.StepFrames(2);
    EXPECT_TRUE(m->inMeleeRange());
    arm->GetTransform().SetLocalPosition({0.5f, 1, 0});
    w.world.StepFrames(2);
    arm->GetTransform().SetLocalPosition({3.0f, 1, 0});
    w.world.StepFrames(2);
    EXPECT_TRUE(m->inMeleeRange()) << "the arm swung out while the body stayed in";
    // Takes body and arm out together, to x = 6 and x = 9; this time the body leaves and the mark
    // must go.
    m->GetTransform().SetPosition({6, 0, 0});
    w.world.StepFrames(2);
    EXPECT_FALSE(m->inMeleeRange());
}

// --- hand damage trigger -------------------------------------------------------------------------

class FakePlayer : public Dispatcher {
public:
    // One received message with its arguments as they came, so a test can check both how often the
    // hand struck and what it sent.
    struct Call {
        engine::Ref<engine::Entity> trigger;
        float damage;
        bool damageSound, painSound;
    };
    std::vector<Call> calls;  // "TakeDamage": a rate over the step of contact
    std::vector<Call> hits;   // "TakeHit": a whole blow
    // Records the call and touches no health, so the number of entries equals the number of
    // messages received.
    void TakeDamage(engine::Ref<engine::Entity> trigger, float damage, bool damageSound, bool painSound) {
        calls.push_back({trigger, damage, damageSound, painSound});
    }
    void TakeHit(engine::Ref<engine::Entity> trigger, float damage, bool damageSound, bool painSound) {
        hits.push_back({trigger, damage, damageSound, painSound});
    }
    // The trigger reaches the player by these names, so they and the parameter lists must match
    // what it sends. The base call comes first to keep the entries declared there.
    void DeclareDispatch(DispatchTable& t) override {
        Dispatcher::DeclareDispatch(t);
        t.Add("TakeDamage", &FakePlayer::TakeDamage);
        t.Add("TakeHit", &FakePlayer::TakeHit);
    }
};

class BoneMachine : public AIStateMachine {
public:
    // Sets the base class field directly, so a test can claim the ragdoll mode without simulating
    // one.
    void SetBoneControl(Morvane::AIBoneControlType t) { _boneControlType = t; }
};

// The smallest controller that has the float the hand reads. Its one state names no clip, so the
// tests drive the parameter themselves through SetFloat.
constexpr const char* kHandController = R"({
  "name": "Hands",
  "parameters": [ { "name": "RightHand", "type": "float" } ],
  "layers": [ { "name": "Base Layer", "defaultState": "Idle", "states": [ { "name": "Idle" } ] } ]
})";

struct HandFixture {
    ai_test::AIWorld w;
    BoneMachine* m = nullptr;
    engine::Animator* animator = nullptr;
    Morvane::AIDamageTrigger* hand = nullptr;
    FakePlayer* player = nullptr;
    engine::Entity* handEntity = nullptr;

    // The parameter is the name the hand looks up in the animator. Passing one that the controller
    // lacks sets up the missing-parameter case.
    HandFixture(const char* parameter = "RightHand") {
        engine::ClipLibrary clips;
        {
            // The inner braces close this scope once machine, animator and hand are wired
            // together, before the player is made and the world is stepped.
            engine::World::BuildScope build(w.world);
            m = w.MakeCharacter<BoneMachine>({0, 0, 0}, "Zombie");
            animator = m->GetEntity().Add<engine::Animator>();
            animator->settings.controller = animtest::Controller(kHandController, clips);
            handEntity = w.world.CreateEntity("RightHand", &m->GetEntity());
            handEntity->GetTransform().SetLocalPosition({0.4f, 1.2f, 0.5f});
            handEntity->Add<engine::RigidBody>()->SetIsKinematic(true);
            handEntity->Add<engine::SphereShape>(0.2f)->SetIsTrigger(true);
            hand = handEntity->Add<Morvane::AIDamageTrigger>();
            hand->settings._parameter = parameter;
            hand->settings._damageAmount = 0.5f;
        }
        m->settings._sensorTrigger->SetEnabled(false);
        engine::Entity* p = w.world.CreateEntity("Player");
        p->SetTag("Player");
        // Five units away, out of the hand's reach, so the two frames below start everything
        // without a contact. A test brings the player in with PlayerAtHand.
        p->GetTransform().SetPosition({5, 0, 0});
        p->Add<engine::RigidBody>()->SetIsKinematic(true);
        p->Add<engine::CapsuleShape>(0.3f, 1.8f, engine::CapsuleShape::Y, glm::vec3(0, 0.9f, 0));
        player = p->Add<FakePlayer>();
        w.world.StepFrames(2);
    }
    void PlayerAtHand() {
        // The hand sits at (0.4, 1.2, 0.5). The capsule of radius 0.3 then stands 0.1 away from it
        // on the ground plane and spans heights 0 to 1.8, so the two overlap.
        player->GetTransform().SetPosition({0.4f, 0, 0.6f});
    }
};

struct BlowCase {
    float parameter;
    int expectedHits;
};

TEST(AIDamageTriggerTest, HurtsEveryPhysicsStepOnlyAboveTheThreshold) {
    // Five frames of one physics step each, all in contact: the first step begins the overlap,
    // each of the other four is a step of staying, and each of those hurts.
    const BlowCase cases[] = {{0.0f, 0}, {0.5f, 0}, {0.9f, 0}, {0.901f, 4}, {1.0f, 4}};
    for (const BlowCase& c : cases) {
        // A new fixture for each case keeps the recorded calls and the contact state from carrying
        // over.
        HandFixture f;
        f.animator->SetFloat("RightHand", c.parameter);
        f.PlayerAtHand();
        f.w.world.StepFrames(5);
        const int hits = static_cast<int>(f.player->calls.size());
        EXPECT_EQ(hits, c.expectedHits) << c.parameter;
        // The EXPECT above does not end the test, so this guard keeps calls[0] from being read out
        // of an empty vector.
        if (hits > 0) {
            EXPECT_EQ(f.player->calls[0].trigger.Get(), f.handEntity);
            EXPECT_FLOAT_EQ(f.player->calls[0].damage, 0.5f);
            EXPECT_TRUE(f.player->calls[0].damageSound) << "first step of the blow";
            EXPECT_TRUE(f.player->calls[0].painSound);
            // The damage sound belongs to the first hurting step alone; repeating it would restart
            // the sound at each physics step of the contact.
            for (size_t i = 1; i < f.player->calls.size(); ++i) EXPECT_FALSE(f.player->calls[i].damageSound);
        }
    }
}

TEST(AIDamageTriggerTest, NoHurtWhileRagdolledOrForUntaggedBodies) {
    HandFixture f;
    f.animator->SetFloat("RightHand", 1.0f);
    f.m->SetBoneControl(Morvane::AIBoneControlType::Ragdoll);
    f.PlayerAtHand();
    f.w.world.StepFrames(4);
    EXPECT_TRUE(f.player->calls.empty());
    f.m->SetBoneControl(Morvane::AIBoneControlType::Animated);
    // The ragdoll block is lifted and the tag removed with no step in between, so from here the
    // missing tag alone has to prevent the damage.
    f.player->GetEntity().SetTag("Untagged");
    f.w.world.StepFrames(4);
    EXPECT_TRUE(f.player->calls.empty());
    // The player has not moved, so no new overlap begins. Damage that starts now shows that the
    // tag is looked at during the contact and not just when it begins.
    f.player->GetEntity().SetTag("Player");
    f.w.world.StepFrames(2);
    EXPECT_FALSE(f.player->calls.empty());

    // The same holds blow by blow.
    HandFixture g;
    g.hand->settings._oncePerBlow = true;
    g.animator->SetFloat("RightHand", 1.0f);
    g.m->SetBoneControl(Morvane::AIBoneControlType::Ragdoll);
    g.PlayerAtHand();
    g.w.world.StepFrames(4);
    // The tag goes before the bones return to Animated, and no step runs between the two lines, so
    // there is never a step in which a hit would be allowed.
    g.player->GetEntity().SetTag("Untagged");
    g.m->SetBoneControl(Morvane::AIBoneControlType::Animated);
    g.w.world.StepFrames(4);
    EXPECT_TRUE(g.player->hits.empty());
}

// Once per blow: however many steps the hand stays on the player while the blow is live, one
// whole hit with its sounds; the next blow (the float down to 0.9 or below, then up again)
// hurts once more. A hand already on the player when the blow goes live lands it at once.
TEST(AIDamageTriggerTest, OncePerBlowHurtsOnceAWindowWholeAndAgainAtTheNextSwipe) {
    HandFixture f;
    f.hand->settings._oncePerBlow = true;
    f.hand->settings._damageAmount = 10.0f;
    // The contact begins while the parameter is still at 0, so the overlap is already old when the
    // first blow goes live.
    f.PlayerAtHand();
    f.w.world.StepFrames(3);
    EXPECT_TRUE(f.player->hits.empty()) << "the hand rests on the player between blows";
    for (int blow = 1; blow <= 3; ++blow) {
        f.animator->SetFloat("RightHand", 1.0f);
        f.w.world.StepFrames(1);
        EXPECT_EQ(static_cast<int>(f.player->hits.size()), blow) << "lands in the first step it is live";
        // Twelve more steps of contact in the same live window must add nothing; blowLanded holds
        // the second hit back.
        f.w.world.StepFrames(12);
        EXPECT_EQ(static_cast<int>(f.player->hits.size()), blow) << "one hit per blow";
        EXPECT_TRUE(f.hand->blowLanded());
        // Exactly 0.9 already ends the blow, since live means strictly above it. The landed mark
        // is then cleared and the next round can hit again.
        f.animator->SetFloat("RightHand", 0.9f);
        f.w.world.StepFrames(2);
        EXPECT_FALSE(f.hand->blowLanded());
    }
    ASSERT_EQ(f.player->hits.size(), 3u);
    for (const FakePlayer::Call& c : f.player->hits) {
        EXPECT_EQ(c.trigger.Get(), f.handEntity);
        EXPECT_FLOAT_EQ(c.damage, 10.0f);
        EXPECT_TRUE(c.damageSound);
        EXPECT_TRUE(c.painSound);
    }
    EXPECT_TRUE(f.player->calls.empty()) << "no rate calls beside the blows";

    // A blow that swings in from afar lands as the hand comes in, and only then.
    f.player->GetTransform().SetPosition({5, 0, 0});
    f.animator->SetFloat("RightHand", 1.0f);
    // The blow is live but touches nobody, so it is not used up and can still land when the player
    // comes within reach.
    f.w.world.StepFrames(3);
    EXPECT_EQ(f.player->hits.size(), 3u);
    f.PlayerAtHand();
    f.w.world.StepFrames(3);
    EXPECT_EQ(f.player->hits.size(), 4u);
}

TEST(AIDamageTriggerTest, AControllerWithoutTheParameterIsNamedOnceAndHurtsNobody) {
    // Created before the fixture, because the fixture's constructor already steps two frames and
    // the message may appear there.
    engine::LogCapture capture;
    HandFixture f("LeftHand");
    f.PlayerAtHand();
    // With the fixture's own two frames the hand has had eight in which to complain, yet the count
    // must be 1.
    f.w.world.StepFrames(6);
    EXPECT_TRUE(f.player->calls.empty());
    EXPECT_EQ(capture.Count("the animator has no parameter \"LeftHand\""), 1);
}

}  // namespace
