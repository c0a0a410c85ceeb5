// Layers and ignored pairs: names and masks, the collision matrix (also changed while bodies
// rest on each other), an entity's layer changed at run time, and ignored collider pairs for
// contacts and triggers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

using engine::Collider;
using engine::Entity;
using engine::LayerBit;
using engine::LogCapture;
using engine::PhysicsWorld;
using engine::RigidBody;
using engine::TestWorld;
using testing::ElementsAre;
using testing::IsEmpty;
using namespace physicstest;

namespace {

using Log = std::vector<std::string>;

// Drops bodies onto static floors and reads their heights back: a body that collides rests on the
// surface, one whose pair is filtered out falls far below it. Each test builds its own world, so
// names, matrix entries and ignored pairs do not leak between tests. Filters are set either before
// the first step or on a settled body, which is then woken so that the next steps act on the
// change. The trigger test compares a log of begin and end events instead of heights, and the name
// test needs no steps at all.
TEST(PhysicsLayers, NamesMasksAndUnknownNames) {
    TestWorld w;
    PhysicsWorld& p = w.Module<PhysicsWorld>();
    EXPECT_EQ(p.LayerName(0), "Default");
    EXPECT_EQ(p.LayerFromName("Default"), 0);
    p.SetLayerName(8, "Player");
    p.SetLayerName(9, "Enemy");
    EXPECT_EQ(p.LayerFromName("Enemy"), 9);
    EXPECT_EQ(p.LayerFromName("Nobody"), -1);
    // Unnamed layers such as 12 report an empty name, yet looking up an empty name must not find
    // one of them.
    EXPECT_EQ(p.LayerFromName(""), -1);
    EXPECT_EQ(p.LayerName(12), "");
    EXPECT_EQ(p.LayerName(40), "");
    EXPECT_EQ(p.LayerBits("Player", "Enemy"), LayerBit(8) | LayerBit(9));
    LogCapture capture;
    // An unknown name adds no bit and is logged, while the known names still count. The capture
    // has to exist before this call to see the message.
    EXPECT_EQ(p.LayerBits("Enemy", "Ghosts"), LayerBit(9));
    EXPECT_TRUE(capture.Contains("Ghosts"));
    // Layers run from 0 to 31, one per bit of a mask, so 32 is the first index out of range and
    // its name is dropped.
    p.SetLayerName(32, "TooFar");
    EXPECT_EQ(p.LayerFromName("TooFar"), -1);
    EXPECT_EQ(engine::Physics::LayerFromName(w, "Player"), 8);
}

struct MatrixCase {
    const char* name;
    int ballLayer;
    int groundLayer;
    // The value written to the matrix; the next field is what the ball is then expected to do.
    bool collide;
    bool lands;
};

class LayerMatrix : public testing::TestWithParam<MatrixCase> {};

TEST_P(LayerMatrix, ABallLandsOnlyWhereItsLayerMeetsTheGrounds) {
    const MatrixCase& c = GetParam();
    TestWorld w;
    PhysicsWorld& p = w.Module<PhysicsWorld>();
    p.SetLayerCollision(c.ballLayer, c.groundLayer, c.collide);
    EXPECT_EQ(p.GetLayerCollision(c.groundLayer, c.ballLayer), c.collide);  // symmetric
    Ground(w, c.groundLayer);
    Entity* ball = SphereBody(w, "Ball", {0, 2, 0}, 0.5f, 1.0f, c.ballLayer);
    // The ball has 1.5 m to drop, about 0.55 s under ordinary gravity, so two seconds leave time
    // to settle. Unhindered it would fall nearly 20 m, well past the -5 limit.
    w.StepSeconds(2.0f);
    const float y = ball->GetTransform().Position().y;
    if (c.lands) {
        EXPECT_NEAR(y, 0.5f, 0.02f);
    } else {
        EXPECT_LT(y, -5.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, LayerMatrix,
                         testing::Values(MatrixCase{"SameLayerByDefault", 0, 0, true, true},
                                         MatrixCase{"OtherLayersByDefault", 9, 15, true, true},
                                         MatrixCase{"TurnedOff", 9, 15, false, false},
                                         MatrixCase{"TurnedOffWithinOneLayer", 4, 4, false, false}),
                         [](const testing::TestParamInfo<MatrixCase>& i) { return std::string(i.param.name); });

TEST(PhysicsLayers, TurningAPairOffWhileRestingLetsItFallAndOnAgainCatchesIt) {
    TestWorld w;
    PhysicsWorld& p = w.Module<PhysicsWorld>();
    Ground(w, 15);
    // A second floor on the same layer, with its top at -20.5 + 0.5 = -20, so a ball of radius 0.5
    // comes to rest on it at -19.5.
    StaticBox(w, "Floor", {0, -20.5f, 0}, {40, 1, 40}, 15);
    Entity* ball = SphereBody(w, "Ball", {0, 0.5f, 0}, 0.5f, 1.0f, 9);
    w.StepSeconds(3.0f);
    ASSERT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.02f);
    p.SetLayerCollision(9, 15, false);
    // A resting body may have gone to sleep, and a sleeping body is not moved by the step, so the
    // matrix change alone might not make it fall.
    ball->Get<RigidBody>()->Wake();
    // Half a second of free fall is about 1.2 m, which takes the centre from 0.5 to about -0.7.
    w.StepSeconds(0.5f);
    EXPECT_LT(ball->GetTransform().Position().y, -0.5f);
    p.SetLayerCollision(9, 15, true);
    w.StepSeconds(4.0f);
    EXPECT_NEAR(ball->GetTransform().Position().y, -19.5f, 0.05f);
}

TEST(PhysicsLayers, AnEntitysLayerChangedAtRunTimeCountsFromTheNextStep) {
    TestWorld w;
    PhysicsWorld& p = w.Module<PhysicsWorld>();
    p.SetLayerCollision(18, 0, false);  // dead bodies fall through the default layer
    Ground(w);
    Entity* ball = SphereBody(w, "Ball", {0, 0.5f, 0});
    w.StepSeconds(3.0f);
    // The matrix entry for 18 and 0 was off all along but did not concern the ball until now.
    ball->SetLayer(18);
    ball->Get<RigidBody>()->Wake();
    w.StepSeconds(0.5f);
    EXPECT_LT(ball->GetTransform().Position().y, -0.5f);
}

TEST(PhysicsLayers, ColliderLayersInsideACompoundHoldPerCollider) {
    TestWorld w;
    PhysicsWorld& p = w.Module<PhysicsWorld>();
    p.SetLayerCollision(21, 15, false);  // the held weapon never touches the floor
    Ground(w, 15);
    Entity* player = w.CreateEntity("Player");
    player->GetTransform().SetPosition({0, 2, 0});
    // Keeps the capsule upright; if it tipped over, its centre would no longer rest at half its
    // height.
    player->Add<RigidBody>()->SetConstraints(engine::FreezeRotation);
    player->Add<engine::CapsuleShape>(0.3f, 1.8f);
    Entity* weapon = w.CreateEntity("Weapon", player);
    // The weapon has no body of its own, so its box belongs to the player's body but is filtered
    // by the weapon's layer.
    weapon->SetLayer(21);
    // The box ends 1.2 + 0.25 = 1.45 below the player's centre and the capsule at 0.9. If the box
    // touched the floor, the player would stand at 1.45.
    weapon->GetTransform().SetLocalPosition({0, -1.2f, 0.5f});  // reaches below the feet
    weapon->Add<engine::BoxShape>(glm::vec3(0.1f, 0.5f, 0.1f));
    w.StepSeconds(3.0f);
    // The capsule (1.8 m) stands on the floor; the weapon box hangs into it unhindered.
    EXPECT_NEAR(player->GetTransform().Position().y, 0.9f, 0.03f);
}

TEST(IgnoredPairs, AnIgnoredPairPassesThroughWhileOthersCollide) {
    TestWorld w;
    Entity* ground = Ground(w);
    Entity* ghost = SphereBody(w, "Ghost", {0, 2, 0});
    Entity* ball = SphereBody(w, "Ball", {3, 2, 0});
    PhysicsWorld& p = w.Module<PhysicsWorld>();
    Collider* g = ground->Get<Collider>();
    p.IgnorePair(*ghost->Get<Collider>(), *g);
    // Asked in the opposite order to the call that ignored the pair: the order of the two
    // colliders does not matter.
    EXPECT_TRUE(p.IsPairIgnored(*g, *ghost->Get<Collider>()));
    EXPECT_FALSE(p.IsPairIgnored(*g, *ball->Get<Collider>()));
    w.StepSeconds(2.0f);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_LT(ghost->GetTransform().Position().y, -5.0f);
}

TEST(IgnoredPairs, IgnoringWhileRestingDropsTheContactAndUndoingItCatchesAgain) {
    TestWorld w;
    Entity* ground = Ground(w);
    StaticBox(w, "Floor", {0, -20.5f, 0}, {40, 1, 40});
    Entity* ball = SphereBody(w, "Ball", {0, 0.5f, 0});
    w.StepSeconds(3.0f);
    Collider* b = ball->Get<Collider>();
    engine::Physics::IgnorePair(*b, *ground->Get<Collider>());
    ball->Get<RigidBody>()->Wake();
    w.StepSeconds(0.5f);
    EXPECT_LT(ball->GetTransform().Position().y, -0.5f);
    // Passing false takes the pair off the ignored list. The pair was added through the static
    // interface and is removed through the module, so both must work on the same list.
    w.Module<PhysicsWorld>().IgnorePair(*b, *ground->Get<Collider>(), false);
    w.StepSeconds(4.0f);
    EXPECT_NEAR(ball->GetTransform().Position().y, -19.5f, 0.05f);
}

TEST(IgnoredPairs, LimbsIgnoringTheMainColliderOfTheirOwnCharacter) {
    // Limbs with bodies of their own inside the character's capsule: ignored pairs keep them
    // from fighting it, while the limbs still land on the ground.
    TestWorld w;
    Ground(w);
    Entity* root = w.CreateEntity("Zombie");
    root->GetTransform().SetPosition({0, 1, 0});
    // Kinematic, so the capsule stays put around the arm, reaching from y = 0 to y = 2, instead of
    // falling along with it.
    root->Add<RigidBody>()->SetIsKinematic(true);
    auto* capsule = root->Add<engine::CapsuleShape>(0.4f, 2.0f);
    Entity* limb = w.CreateEntity("Arm", root);
    limb->GetTransform().SetLocalPosition({0.2f, 0.3f, 0});
    // A body of its own lets the arm fall free of the root although it is a child entity.
    limb->Add<RigidBody>();
    auto* arm = limb->Add<engine::BoxShape>(glm::vec3(0.1f, 0.5f, 0.1f));
    w.Module<PhysicsWorld>().IgnorePair(*capsule, *arm);
    w.StepSeconds(3.0f);
    // Fell straight down through the capsule, not pushed out sideways.
    EXPECT_NEAR(limb->GetTransform().Position().x, 0.2f, 0.05f);
    // The arm starts at 1 + 0.3 = 1.3; standing upright on the ground its centre is at 0.25, half
    // its length.
    EXPECT_LT(limb->GetTransform().Position().y, 0.3f);
}

TEST(IgnoredPairs, AnIgnoredTriggerPairReportsNothingAndIgnoringMidOverlapEndsIt) {
    Log log;
    TestWorld w;
    Entity* zone = StaticBox(w, "Zone", {0, 0, 0}, {2, 2, 2});
    auto* zc = zone->Get<Collider>();
    zc->SetIsTrigger(true);
    zone->Add<Probe>(&log);
    Entity* a = w.CreateEntity("A");
    // Kinematic bodies are not pulled down by gravity, so A and B stay inside the zone for the
    // whole test.
    a->Add<RigidBody>()->SetIsKinematic(true);
    auto* ac = a->Add<engine::SphereShape>(0.5f);
    Entity* b = w.CreateEntity("B");
    b->Add<RigidBody>()->SetIsKinematic(true);
    b->Add<engine::SphereShape>(0.5f);
    w.Module<PhysicsWorld>().IgnorePair(*zc, *ac);
    w.StepFrames(2);
    // A overlaps the zone just as B does, so the missing entry for A is the work of the ignored
    // pair.
    EXPECT_THAT(log, ElementsAre("Zone begin B"));
    // Ignoring mid-overlap ends it at the next step.
    w.Module<PhysicsWorld>().IgnorePair(*zc, *b->Get<Collider>());
    w.StepFrames(1);
    EXPECT_THAT(log, ElementsAre("Zone begin B", "Zone end B"));
    // A collider with ignored pairs can go; its pairs go with it.
    w.DestroyNow(a);
    w.StepFrames(2);
    // Destroying A logs no end, since no begin was ever reported for it.
    EXPECT_EQ(log.size(), 2u);
}

}  // namespace
