// The stand-in player the zombie tests and benchmarks play against: its object, damage by
// name, the noise of a shot, and the scripted gun's hits and line of sight.
#include "GameTestSupport.h"

#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/AISoundEmitter.h"
#include "game/ai/MeleeZoneTrigger.h"
#include "game/core/Dispatcher.h"
#include "game/core/PhysicsLayer.h"
#include "game/damage/Health.h"
#include "game/player/PlayerHandler.h"
#include "tests/support/game/TestPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using VEZID::TestPlayer;

// Fifty of these steps make one second, which the damage and fade figures below rely on.
constexpr float kDt = engine::TestWorld::kDefaultDt;

// A hit receiver standing in for a zombie's handler: counts the hit calls it gets.
class HitCounter : public Dispatcher {
public:
    int hits = 0;
    float damage = 0.0f;
    Dispatcher* shooter = nullptr;
    void DeclareDispatch(DispatchTable& t) override {
        // The base's entries go in first, so the receiver still answers whatever a plain
        // Dispatcher does.
        Dispatcher::DeclareDispatch(t);
        t.Add("OnHit", &HitCounter::OnHit);
    }
    // Found by the name "OnHit", so the parameter list has to match what the shooter sends. Damage
    // adds up over hits, while shooter keeps only the latest caller.
    void OnHit(Dispatcher* d, float dmg, glm::vec3, const engine::CastHit*, glm::vec3, glm::quat, glm::vec3) {
        ++hits;
        damage += dmg;
        shooter = d;
    }
};

// Gives each test its own services, world and registered player template. Members are built in the
// order declared, so the services exist before the world and are destroyed after it.
class TestPlayerTest : public ::testing::Test {
protected:
    TestPlayerTest() { TestPlayer::RegisterTemplate(world.GetTemplates()); }

    // Returns null when the template makes nothing, so a test can assert on it before using the
    // player.
    TestPlayer* MakePlayer(const glm::vec3& at = glm::vec3(0.0f)) {
        engine::Entity* e = world.GetTemplates().Make(TestPlayer::kTemplateName, at, glm::quat(1, 0, 0, 0));
        return e ? e->Get<TestPlayer>() : nullptr;
    }

    // A zombie-like target: root tagged "AI Entity" with hit points and a hit receiver, and a
    // "Head" child with a kinematic body and a sphere, on the enemy layer.
    engine::Entity* MakeTarget(const glm::vec3& at, float hp = 100.0f) {
        engine::World::BuildScope build(world);
        engine::Entity* root = world.CreateEntity("Zombie");
        root->SetTag("AI Entity");
        root->GetTransform().SetPosition(at);
        // Passing 0 makes a target that is already dead, which the gun has to pass over.
        root->Add<VEZID::Health>()->settings.m_HealthValue.m_Value = hp;
        root->Add<HitCounter>();
        engine::Entity* head = world.CreateEntity("Head", root);
        head->SetLayer(PhysicsLayer::ENEMY);
        head->GetTransform().SetLocalPosition({0, 1.6f, 0});
        head->Add<engine::RigidBody>()->SetIsKinematic(true);
        // The head's small sphere, 1.6 above the root, is the target's only collider, so a line of
        // sight or a shot has to reach that point and not the feet.
        head->Add<engine::SphereShape>(0.15f);
        return root;
    }

    game_test::ServicesFixture services;
    engine::TestWorld world;
};

TEST_F(TestPlayerTest, TemplateMakesAPlayerTheZombiesCanFindAndHurt) {
    TestPlayer* p = MakePlayer({2, 0, 3});
    ASSERT_NE(p, nullptr);
    world.Step(kDt);
    engine::Entity& e = p->GetEntity();
    EXPECT_EQ(e.Name(), "Player");
    EXPECT_EQ(e.Tag(), "Player");
    EXPECT_EQ(e.Layer(), PhysicsLayer::PLAYER);
    ASSERT_NE(e.Get<engine::RigidBody>(), nullptr);
    EXPECT_TRUE(e.Get<engine::RigidBody>()->IsKinematic());
    ASSERT_NE(e.Get<engine::CapsuleShape>(), nullptr);
    EXPECT_FALSE(e.Get<engine::CapsuleShape>()->IsTrigger());
    ASSERT_NE(e.Get<VEZID::Health>(), nullptr);
    EXPECT_EQ(e.Get<VEZID::Health>()->Value(), 100);
    ASSERT_NE(p->Handler(), nullptr);
    ASSERT_NE(p->Emitter(), nullptr);
    EXPECT_EQ(p->Emitter()->GetEntity().Tag(), "AI Sound Emitter");
    EXPECT_TRUE(p->Emitter()->Get<engine::SphereShape>()->IsTrigger());
    engine::Entity* zone = e.FindChild(TestPlayer::kMeleeZoneName);
    ASSERT_NE(zone, nullptr);
    EXPECT_NE(zone->Get<Morvane::MeleeZoneTrigger>(), nullptr);
    EXPECT_TRUE(zone->Get<engine::SphereShape>()->IsTrigger());
    EXPECT_NE(zone->Tag(), "Player") << "sensors must not take the zone for the player";
}

TEST_F(TestPlayerTest, TakesDamageByNameAsARate) {
    TestPlayer* p = MakePlayer();
    world.Step(kDt);
    engine::Entity* trigger = world.CreateEntity("Hand");
    // 10 per second for one second of steps.
    for (int i = 0; i < 50; ++i) {
        world.Step(kDt);
        // Each call passes the rate of 10, not an amount: 50 steps of 10 * 0.02 take 10 points in
        // all, from 100 to 90. If the amount weren't scaled by the step, the same calls would ask
        // for 500.
        EXPECT_TRUE(Dispatcher::DispatchOn(&p->GetEntity(), "TakeDamage",
                                           {engine::Value(trigger), 10.0f, i == 0, true}));
    }
    EXPECT_NEAR(p->Get<VEZID::Health>()->Value(), 90, 1);
}

TEST_F(TestPlayerTest, AShotSwellsTheNoiseWhichThenFades) {
    TestPlayer* p = MakePlayer();
    // The walking radius is the floor the noise fades back to, so it is set before the first steps
    // let the emitter settle on it.
    p->walkRadius = 2.0f;
    world.StepFrames(2);
    AISoundEmitter* emitter = p->Emitter();
    EXPECT_FLOAT_EQ(emitter->currentRadius(), 2.0f);
    p->Fire();
    world.Step(kDt);
    // A louder noise takes effect at once; the fade may already have begun by one frame.
    EXPECT_NEAR(emitter->currentRadius(), p->gunshotRadius, (p->gunshotRadius - 2.0f) * kDt + 1e-4f);
    EXPECT_EQ(p->ShotsFired(), 1);
    world.StepSeconds(0.5f);
    EXPECT_GT(emitter->currentRadius(), 2.0f);
    EXPECT_LT(emitter->currentRadius(), p->gunshotRadius);
    // Now 1.1 s after the shot's first step, past the one-second fade, so the radius must be back
    // at exactly 2 and not below it.
    world.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(emitter->currentRadius(), 2.0f);
    // The sphere stays on because the walking radius isn't zero; the next test covers the case
    // where it is.
    EXPECT_TRUE(emitter->Get<engine::SphereShape>()->Enabled());
}

TEST_F(TestPlayerTest, SilentWhileNotShooting) {
    TestPlayer* p = MakePlayer();
    world.StepFrames(3);
    EXPECT_FLOAT_EQ(p->Emitter()->currentRadius(), 0.0f);
    EXPECT_FALSE(p->Emitter()->Get<engine::SphereShape>()->Enabled()) << "a zero-radius emitter is off";
}

TEST_F(TestPlayerTest, ScriptedShotsHitTheNearestZombieInSightThroughTheHitCall) {
    TestPlayer* p = MakePlayer();
    engine::Entity* nearZ = MakeTarget({0, 0, 6});
    // Off to the side, about 23 degrees from the near target's bearing, so the near one doesn't
    // stand in the way when the far one is shot on purpose.
    engine::Entity* farZ = MakeTarget({5, 0, 12});
    // The closest of the three at 3 units, but with no hit points, so choosing by distance alone
    // would pick it.
    engine::Entity* dead = MakeTarget({0, 0, -3}, 0.0f);
    // The colliders have to go through a physics step before the sight queries are made.
    world.Step(kDt);
    EXPECT_EQ(p->NearestZombieInSight(), nearZ);
    ASSERT_TRUE(p->FireAt(*farZ));
    HitCounter* farHits = farZ->Get<HitCounter>();
    EXPECT_EQ(farHits->hits, 1);
    EXPECT_FLOAT_EQ(farHits->damage, p->shotDamage);
    EXPECT_EQ(farHits->shooter, p->Handler()) << "kills are credited to the player";

    // Switched on only after the single aimed shot, so the far target's count stays at 1 and the
    // timed shots all go to the near one.
    p->fireAtZombiesInSight = true;
    p->fireInterval = 0.5f;
    // With an interval of 0.5 s, 1.1 s leaves room for shots at about 0, 0.5 and 1.0 s, and ends
    // well before a fourth at 1.5 s.
    world.StepSeconds(1.1f);
    EXPECT_EQ(nearZ->Get<HitCounter>()->hits, 3) << "at once, then every half second";
    EXPECT_EQ(dead->Get<HitCounter>()->hits, 0) << "the dead are not shot";
    // One aimed shot at the far target plus three timed ones at the near target.
    EXPECT_EQ(p->HitsLanded(), 4);
}

TEST_F(TestPlayerTest, AWallBlocksTheSightAndTheShot) {
    TestPlayer* p = MakePlayer();
    engine::Entity* z = MakeTarget({0, 0, 8});
    engine::Entity* wall = world.CreateEntity("Wall");
    // Halfway to the target and centred at 1.5, so it covers the line to the head at 1.6.
    wall->GetTransform().SetPosition({0, 1.5f, 4});
    wall->Add<engine::BoxShape>(glm::vec3(4, 3, 0.2f));
    world.Step(kDt);
    EXPECT_EQ(p->NearestZombieInSight(), nullptr);
    EXPECT_FALSE(p->FireAt(*z));
    EXPECT_EQ(z->Get<HitCounter>()->hits, 0);
    EXPECT_EQ(p->ShotsFired(), 1) << "the shot is still heard";
    // Out of range counts as out of sight too.
    wall->GetTransform().SetPosition({50, 0, 0});
    // The wall is out of the way now, so the target 8 units off can only be refused by the range
    // of 5. Putting the range back to 30 below finds it again, which confirms that the wall no
    // longer matters.
    p->sightRange = 5.0f;
    world.Step(kDt);
    EXPECT_EQ(p->NearestZombieInSight(), nullptr);
    p->sightRange = 30.0f;
    EXPECT_EQ(p->NearestZombieInSight(), z);
}

TEST_F(TestPlayerTest, OutfitKeepsWhatTheLevelsPlayerAlreadyHas) {
    engine::Entity* e = nullptr;
    {
        engine::World::BuildScope build(world);
        e = world.CreateEntity("Hero");
        VEZID::Health* h = e->Add<VEZID::Health>();
        // Different from the template's 100, so a replaced or reset Health would show up in the
        // check.
        h->settings.m_HealthValue.m_Value = 40.0f;
        e->Add<VEZID::PlayerHandler>();
    }
    TestPlayer* p = TestPlayer::Outfit(*e);
    world.Step(kDt);
    EXPECT_EQ(e->Get<VEZID::Health>()->Value(), 40);
    std::vector<VEZID::PlayerHandler*> handlers;
    // Collects every handler on the entity; a second one added by Outfit would make the list
    // longer than one.
    e->GetAll(handlers);
    EXPECT_EQ(handlers.size(), 1u);
    EXPECT_EQ(p->Handler(), handlers[0]);
    EXPECT_EQ(e->Tag(), "Player");
    EXPECT_EQ(TestPlayer::Outfit(*e), p) << "outfitting twice adds nothing";
    int emitters = 0;
    // Each comparison adds 0 or 1, so the sum counts the children with the emitter's name. It runs
    // after the second Outfit call, when a duplicate would make it 2.
    for (int i = 0; i < e->GetTransform().ChildCount(); ++i)
        emitters += e->GetTransform().Child(i)->GetEntity().Name() == TestPlayer::kEmitterName;
    EXPECT_EQ(emitters, 1);
}

}  // namespace
