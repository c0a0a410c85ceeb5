// Grenades, slugs, rockets and the blast with real bodies and real overlap queries: the
// fall-off and its clamp at the radius, the share of colliders drawn, damage and push by
// distance (away from the centre), the throw's timing and spawn axis, the fuse, sticking to a
// moving object and letting go of one that goes back into its pool.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Random.h"
#include "engine/core/Receivers.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/content/ExplosiveTemplates.h"
#include "game/core/Dispatcher.h"
#include "game/weapons/GrenadeThrower.h"
#include "game/weapons/explosionForce.h"
#include "game/weapons/grenade.h"
#include "game/weapons/grenadierSlug.h"
#include "game/weapons/rpgrocket.h"
#include "tests/support/engine/TestWorld.h"

namespace {

using engine::Entity;

constexpr float kDt = engine::TestWorld::kDefaultDt;
// The targets are never given a layer of their own, so the blast has to search layer 0 to find
// them.
constexpr uint32_t kMask = engine::LayerBit(0);

// A hit receiver that writes down every "OnExplosion" it gets.
class Blasted : public Dispatcher {
public:
    // Keeps the arguments that the tests compare. The point belongs to the collider that was
    // struck, while origin is the centre of the blast, so direction can be checked as origin minus
    // point.
    struct Call {
        Dispatcher* dispatcher;
        float damage;
        glm::vec3 force, point, origin, direction;
        Entity* part;
    };
    std::vector<Call> calls;
    void DeclareDispatch(DispatchTable& t) override {
        Dispatcher::DeclareDispatch(t);
        t.Add("OnExplosion", &Blasted::OnExplosion);
    }
    // The parameter order must match what the blast sends, since arguments are matched by
    // position. Unnamed parameters are ones that no test here looks at.
    void OnExplosion(Dispatcher* d, float damage, glm::vec3 force, Entity* part, Entity*, glm::vec3 point, glm::vec3,
                     glm::vec3 origin, glm::quat, glm::vec3 direction, engine::RigidBody*) {
        calls.push_back({d, damage, force, point, origin, direction, part});
    }
};

// Takes the damage message.
class Damaged : public engine::Component {
public:
    // A list and not a single number, so a body that was never drawn shows as empty instead of as
    // zero damage.
    std::vector<float> taken;
    // Listens for the "Damage" message and has no dispatch table, so a body with this component
    // can only be hurt through the message.
    static void DeclareReceivers(engine::Receivers<Damaged>& r) { r.Add("Damage", &Damaged::Take); }
    void Take(const engine::Value& v) { taken.push_back(v.AsFloat()); }
};

// Adds no handlers; it only gives the tests a Dispatcher whose address can be followed from the
// throw or the blast to the receiver.
class Owner : public Dispatcher {};

// The pointers are a snapshot of one moment. Stepping the world may destroy what they point to, so
// the tests ask again after each step instead of keeping the list.
template <class T>
std::vector<T*> All(engine::World& w) {
    std::vector<T*> out;
    w.FindComponents<T>(out);
    return out;
}
std::vector<explosionForce*> Blasts(engine::World& w) { return All<explosionForce>(w); }

struct BlastRange {
    engine::TestWorld world;
    // Every target made by Target, struck or not, so that Calls can add up the hits without
    // knowing which collider was drawn.
    std::vector<Blasted*> receivers;

    // A static box collider of `size` at `at`, under a receiver of its own.
    Blasted* Target(const glm::vec3& at, float size = 0.2f) {
        Entity* e = world.CreateEntity("Target");
        e->GetTransform().SetPosition(at);
        Blasted* b = e->Add<Blasted>();
        e->Add<engine::BoxShape>(glm::vec3(size));
        receivers.push_back(b);
        return b;
    }
    // A free body (no gravity) that only hears the damage message.
    Entity* Body(const glm::vec3& at) {
        Entity* e = world.CreateEntity("Body");
        e->GetTransform().SetPosition(at);
        // With a mass of 1 and no gravity, any speed the body has after the blast comes from the
        // blast's push alone.
        engine::RigidBody* rb = e->Add<engine::RigidBody>();
        rb->SetMass(1.0f);
        rb->SetUseGravity(false);
        e->Add<engine::SphereShape>(0.2f);
        e->Add<Damaged>();
        return e;
    }
    // Sets only the mask, the power and the owner before the world steps. Radius and damage keep
    // their defaults, which the tests below rely on as 5 and 150.
    explosionForce* Blast(const glm::vec3& at, Dispatcher* owner = nullptr) {
        Entity* e = world.CreateEntity("Explosion");
        e->GetTransform().SetPosition(at);
        explosionForce* x = e->Add<explosionForce>();
        x->settings._layerMask = kMask;
        x->settings.power = 50.0f;
        x->SetOwner(owner);
        return x;
    }
    int Calls() const {
        int n = 0;
        for (const Blasted* b : receivers) n += static_cast<int>(b->calls.size());
        return n;
    }
};

TEST(ExplosionFalloff, IsOneAtTheCentreAndNothingFromTheRadiusOut) {
    struct Case {
        float distance, radius, expected;
    };
    // The share is 1 - distance / radius, held at zero: 4 of 5 gives 0.2, and 20 of 5 gives 0
    // instead of a negative share. A radius of 0 gives 0 as well, with no division by zero showing
    // through.
    const Case cases[] = {
        {0.0f, 5.0f, 1.0f}, {2.5f, 5.0f, 0.5f}, {4.0f, 5.0f, 0.2f}, {5.0f, 5.0f, 0.0f},
        {7.5f, 5.0f, 0.0f},  // beyond the radius: no share, not |1 - 1.5|
        {20.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(explosionForce::Falloff(c.distance, c.radius), c.expected)
            << "distance " << c.distance << ", radius " << c.radius;
}

TEST(ExplosionShare, DrawsFromAThirdUpToTwoThirdsOfTheColliders) {
    struct Case {
        int n, lo, hi;  // count in [lo, hi], inclusive here
    };
    // The draw runs from n / 3 up to but not including 2n / 3, in whole numbers. For 9 that is 3
    // up to 6, so 3 to 5; for 4 it is 1 up to 2, so always 1; for 2 it is 0 up to 1, so always 0.
    const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 1}, {4, 1, 1}, {6, 2, 3}, {9, 3, 5}, {30, 10, 19}};
    for (const Case& c : cases) {
        // The fixed seed makes a failing draw repeat on the next run; fifty draws per case give
        // the limits a fair chance to be broken.
        engine::Random random(42);
        for (int i = 0; i < 50; ++i) {
            const int count = explosionForce::DrawCount(c.n, random);
            EXPECT_GE(count, c.lo) << "n " << c.n;
            EXPECT_LE(count, c.hi) << "n " << c.n;
        }
    }
}

TEST(ExplosionBlast, OneOrTwoCollidersInReachAreNotHurtAndThreeTakeOneDraw) {
    for (int n = 0; n <= 3; ++n) {
        BlastRange r;
        // The targets stand at x = -1, 0 and 1 with z = 1, at most about 1.41 from the centre, so
        // distance cannot be the reason that one is spared.
        for (int i = 0; i < n; ++i) r.Target(glm::vec3(static_cast<float>(i) - 1.0f, 0.0f, 1.0f));
        engine::LogCapture log;
        explosionForce* x = r.Blast(glm::vec3(0.0f));
        r.world.StepSeconds(0.2f);
        EXPECT_TRUE(x->HasDetonated());
        EXPECT_EQ(r.Calls(), n == 3 ? 1 : 0) << n << " colliders";
        // The log line separates "found but not drawn" from "not found": with two targets it must
        // read colliders 2, count 0.
        EXPECT_TRUE(log.Contains("colliders: " + std::to_string(n) + ", count: " + std::to_string(n == 3 ? 1 : 0)));
    }
}

TEST(ExplosionBlast, WaitsItsDelayThenStrikesOnceAndGoesAfterTenSeconds) {
    BlastRange r;
    for (int i = 0; i < 3; ++i) r.Target(glm::vec3(static_cast<float>(i) - 1.0f, 0.0f, 1.0f));
    explosionForce* x = r.Blast(glm::vec3(0.0f));
    // A Ref and not a raw pointer, because the entity is destroyed during the test and the last
    // check has to see that without touching freed memory.
    engine::Ref<Entity> e = x->GetEntity().RefThis();
    // The checks fall at 0.05, 0.15, 9.15 and 10.15 seconds, so the strike must come between the
    // first two and the removal between the last two.
    r.world.StepSeconds(0.05f);
    EXPECT_EQ(r.Calls(), 0);
    r.world.StepSeconds(0.1f);
    EXPECT_EQ(r.Calls(), 1);
    r.world.StepSeconds(9.0f);
    EXPECT_EQ(r.Calls(), 1) << "a blast strikes once";
    EXPECT_TRUE(e.Get());
    r.world.StepSeconds(1.0f);
    EXPECT_FALSE(e.Get());
}

// Three colliders at the same distance, so whichever is drawn shows the fall-off.
TEST(ExplosionBlast, DamageAndPushFallOffWithDistanceAndPointAwayFromTheCentre) {
    const float distances[] = {0.0f, 1.0f, 2.5f, 4.0f};
    for (float d : distances) {
        BlastRange r;
        Owner* owner = r.world.CreateEntity("Owner")->Add<Owner>();
        const glm::vec3 centre(1.0f, 0.5f, -2.0f);
        // All three are unit vectors (0.6 and 0.8 give 0.36 + 0.64 = 1), so scaling by d puts
        // every target at exactly that distance.
        const glm::vec3 dirs[] = {{1, 0, 0}, {0, 0, 1}, {-0.6f, 0, -0.8f}};
        for (const glm::vec3& dir : dirs) r.Target(centre + dir * d);
        explosionForce* x = r.Blast(centre, owner);
        r.world.StepSeconds(0.2f);
        // Three colliders always give a draw of one. Stopping here keeps the loop below from
        // passing simply because it found no calls to check.
        ASSERT_EQ(r.Calls(), 1) << "distance " << d;
        for (const Blasted* b : r.receivers)
            for (const Blasted::Call& c : b->calls) {
                // At 2.5 of 5 the factor is 0.5, which gives 75 damage and a push of 25; at 4 it
                // is 0.2, which gives 30 and 10.
                const float factor = 1.0f - d / 5.0f;
                EXPECT_NEAR(c.damage, 150.0f * factor, 1e-3f) << "distance " << d;
                EXPECT_NEAR(glm::length(c.force), x->settings.power * factor, 1e-3f);
                EXPECT_EQ(c.dispatcher, owner);
                EXPECT_NEAR(glm::length(c.origin - centre), 0.0f, 1e-5f);
                // Direction and force have opposite signs: direction runs from the struck point
                // back to the centre, while the force runs outwards.
                EXPECT_NEAR(glm::length(c.direction - (centre - c.point)), 0.0f, 1e-5f) << "towards the centre";
                // At distance 0 there is no outward direction, and normalizing a zero vector gives
                // NaN, so only the lengths are checked there.
                if (d > 0.0f) {
                    const glm::vec3 away = glm::normalize(c.point - centre);
                    EXPECT_GT(glm::dot(glm::normalize(c.force), away), 0.999f) << "pushed away from the centre";
                }
            }
    }
}

TEST(ExplosionBlast, AColliderWhoseCentreIsBeyondTheRadiusIsNotHurtEvenIfItReachesIn) {
    BlastRange r;
    // Centres 6 m out, boxes 3 m wide: each reaches 1.5 m into the 5 m sphere.
    for (int i = 0; i < 3; ++i) r.Target(glm::vec3(6.0f, 0.0f, static_cast<float>(i) * 3.5f - 3.5f), 3.0f);
    engine::LogCapture log;
    r.Blast(glm::vec3(0.0f));
    r.world.StepSeconds(0.2f);
    EXPECT_TRUE(log.Contains("colliders: 3, count: 1")) << "the overlap finds them";
    // One collider is drawn, but its centre is 6 away and so its share is 0; the receiver must
    // then not be called at all, not even with zero damage.
    EXPECT_EQ(r.Calls(), 0) << "nothing beyond the radius, not a damage that grows with distance";
}

TEST(ExplosionBlast, BodiesWithoutAReceiverTakeTheDamageMessageAndFlyAwayFromTheCentre) {
    BlastRange r;
    // All three behind the blast along -z: a push along the world's +z would send the drawn one
    // towards it.
    Entity* bodies[] = {r.Body({-0.5f, 0.0f, -2.0f}), r.Body({0.0f, 0.0f, -2.0f}), r.Body({0.5f, 0.0f, -2.0f})};
    r.Blast(glm::vec3(0.0f));
    r.world.StepSeconds(0.2f);
    int hit = 0;
    // Which body gets drawn is left to chance, so each is judged by whether it heard the message:
    // those that did must fly, the others must stay still.
    for (Entity* b : bodies) {
        const std::vector<float>& taken = b->Get<Damaged>()->taken;
        const glm::vec3 v = b->Get<engine::RigidBody>()->Velocity();
        if (taken.empty()) {
            EXPECT_NEAR(glm::length(v), 0.0f, 1e-4f) << "not drawn, not pushed";
            continue;
        }
        ++hit;
        const glm::vec3 away = glm::normalize(b->GetTransform().Position() - glm::vec3(0.0f));
        EXPECT_GT(taken.front(), 0.0f);
        EXPECT_GT(glm::length(v), 1.0f);
        EXPECT_GT(glm::dot(glm::normalize(v), away), 0.9f) << "flies away from the blast";
        // Stated apart from the dot product, because the sign of z alone tells a push away from
        // the blast from one along the world's +z.
        EXPECT_LT(v.z, 0.0f);
    }
    // Three colliders give a draw of exactly one; without this count the test would also pass if
    // no body had been hit.
    EXPECT_EQ(hit, 1);
}

// ---- Throwing ----

struct ThrowRange {
    engine::TestWorld world;
    Entity* arm = nullptr;
    Entity* held = nullptr;
    GrenadeThrower* thrower = nullptr;
    Owner* owner = nullptr;

    // One second long, so a time in seconds is also the fraction of the clip: the release at 0.72
    // comes 0.72 seconds after the throw.
    static constexpr float kClip = 1.0f;

    ThrowRange() {
        // Comes first, because the thrower makes its grenade by template name and would have
        // nothing to make without the registration.
        RegisterExplosiveTemplates(world);
        arm = world.CreateEntity("Arm");
        arm->GetTransform().SetPosition(glm::vec3(2.0f, 1.5f, 3.0f));
        // Facing +x: a spawn along the world's +z would land off to the side.
        arm->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = "throw";
        clip->rig = engine::ClipRig::Generic;
        clip->length = kClip;
        engine::ClipPlayer* clips = arm->Add<engine::ClipPlayer>();
        clips->AddClip(clip);
        clips->settings.clip = "throw";
        // The clip must start with the throw. If it played from the beginning, the release time
        // would be counted from the wrong moment.
        clips->settings.playAutomatically = false;
        held = world.CreateEntity("Held", arm);
        // Hidden at the start, so that seeing it active after ThrowStuff proves that the throw
        // switched it on.
        held->Activate(false);
        thrower = arm->Add<GrenadeThrower>();
        thrower->settings.grenadethrowAnim = "throw";
        thrower->settings.projectile = ExplosiveNames::Grenade;
        thrower->settings.grenadedisable = held->RefThis();
        owner = world.CreateEntity("Owner")->Add<Owner>();
        // One step before any test acts, so the new components have been through a frame before
        // the first throw is asked for.
        world.Step(kDt);
    }
    std::vector<grenade*> Grenades() { return All<grenade>(world); }
};

TEST(GrenadeThrow, ReleasesAt72PercentOfTheClipAheadAlongTheArmsForwardAxisAndFliesThatWay) {
    ThrowRange r;
    // Goes through the message by name, with the owner packed as a plain Component pointer; the
    // next test calls ThrowStuff directly instead.
    r.arm->Notify("ThrowStuff", engine::Value(static_cast<engine::Component*>(r.owner)));
    EXPECT_TRUE(r.held->IsActive()) << "the grenade shows in the hand";
    // Stops at 0.70, just short of the release, and the next step of 0.03 reaches 0.73, so the
    // release is held to a narrow window around 0.72.
    r.world.StepSeconds(0.70f);
    EXPECT_TRUE(r.Grenades().empty()) << "not before 0.72 of the clip";
    EXPECT_TRUE(r.held->IsActive());
    r.world.StepSeconds(0.03f);
    std::vector<grenade*> thrown = r.Grenades();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_FALSE(r.held->IsActive()) << "it left the hand";
    // The arm is turned 90 degrees about y, so its forward axis is +x and the spawn lies 0.4 along
    // it, at (2.4, 1.5, 3). Using the world's +z would give z = 3.4.
    const glm::vec3 expected = glm::vec3(2.0f, 1.5f, 3.0f) + glm::vec3(0.4f, 0.0f, 0.0f);
    const glm::vec3 start = thrown[0]->GetTransform().Position();
    // The tolerance leaves room for the little way the grenade may already have flown between its
    // release and this check.
    EXPECT_LT(glm::length(start - expected), 0.05f) << start.x << " " << start.y << " " << start.z;
    r.world.StepSeconds(0.1f);
    const glm::vec3 v = thrown[0]->Get<engine::RigidBody>()->Velocity();
    EXPECT_GT(v.x, 5.0f) << "thrown along the arm's forward axis";
    EXPECT_GT(v.y, 0.0f) << "and a little up";
    EXPECT_LT(std::abs(v.z), 0.5f);
    EXPECT_EQ(thrown[0]->Owner.Get(), r.owner);
}

TEST(GrenadeThrow, AThrowWhileTheClipPlaysIsIgnored) {
    ThrowRange r;
    r.thrower->ThrowStuff(r.owner);
    r.world.StepSeconds(0.3f);
    // At 0.3 the clip is still playing and nothing has been released yet, so a second throw
    // accepted here would show up as a count of 2.
    r.thrower->ThrowStuff(r.owner);
    // Brings the time to 1.8 seconds, past the end of the clip, so the next throw is a new one and
    // gets its own full second to reach the release.
    r.world.StepSeconds(1.5f);
    EXPECT_EQ(r.thrower->Thrown(), 1);
    r.thrower->ThrowStuff(r.owner);
    r.world.StepSeconds(1.0f);
    EXPECT_EQ(r.thrower->Thrown(), 2) << "free again once the clip is over";
}

TEST(GrenadeFuse, ExplodesWhereItIsAfterTwoSecondsWithTheThrowersOwner) {
    engine::TestWorld world;
    RegisterExplosiveTemplates(world);
    Owner* owner = world.CreateEntity("Owner")->Add<Owner>();
    Entity* g = world.GetTemplates().Make(ExplosiveNames::Grenade, glm::vec3(0.0f, 3.0f, 0.0f), glm::quat(1, 0, 0, 0));
    // Without gravity the grenade stays at height 3 and touches nothing, so the fuse alone can end
    // it and the blast's place is known exactly.
    g->Get<engine::RigidBody>()->SetUseGravity(false);
    // Set by hand, as no thrower is involved here; the blast must later report this same owner.
    g->Get<grenade>()->Owner = owner;
    engine::Ref<Entity> ref = g->RefThis();
    // Looks at 1.95 and then at 2.05 seconds, so the two-second fuse has to end between the two
    // checks.
    world.StepSeconds(1.95f);
    EXPECT_TRUE(ref.Get());
    EXPECT_TRUE(Blasts(world).empty());
    world.StepSeconds(0.1f);
    EXPECT_FALSE(ref.Get());
    std::vector<explosionForce*> blasts = Blasts(world);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_LT(glm::length(blasts[0]->GetTransform().Position() - glm::vec3(0.0f, 3.0f, 0.0f)), 0.01f);
    EXPECT_EQ(blasts[0]->Owner(), owner);
}

// A kinematic box walking along +x, as a zombie does.
class Walker : public engine::Component {
public:
    // Moves by MoveTo at 1 m/s instead of setting the transform, so the physics sees a moving body
    // that a stuck grenade has to follow.
    void OnFixedStep() override {
        engine::RigidBody* rb = Get<engine::RigidBody>();
        rb->MoveTo(rb->Position() + glm::vec3(1.0f, 0.0f, 0.0f) * GetWorld().GetTime().DeltaTime());
    }
};

// Takes only the world and leaves the position to the caller, so the same function can also serve
// as a pool template.
Entity* MakeWalker(engine::World& w) {
    Entity* e = w.CreateEntity("Walker");
    engine::RigidBody* rb = e->Add<engine::RigidBody>();
    // Kinematic, so neither gravity nor the landing grenade changes its path and its position
    // depends on Walker alone.
    rb->SetIsKinematic(true);
    e->Add<engine::BoxShape>(glm::vec3(0.6f, 1.8f, 0.6f));
    e->Add<Walker>();
    return e;
}

TEST(GrenadeSticks, ToAWalkingObjectAndExplodesWhereItHasBeenCarried) {
    engine::TestWorld world;
    RegisterExplosiveTemplates(world);
    Entity* walker = MakeWalker(world);
    // The box is 1.8 high, so at y = 0.9 its top is at 1.8 and a grenade made at 2.0 drops onto it
    // almost at once.
    walker->GetTransform().SetPosition(glm::vec3(0.0f, 0.9f, 0.0f));
    world.Step(kDt);
    Entity* g = world.GetTemplates().Make(ExplosiveNames::Grenade, glm::vec3(0.0f, 2.0f, 0.0f), glm::quat(1, 0, 0, 0));
    grenade* gr = g->Get<grenade>();
    ASSERT_TRUE(world.StepUntil([&] { return gr->StuckTo() != nullptr; }, 60));
    EXPECT_EQ(gr->StuckTo(), walker);
    // Measured at the moment of sticking. Comparing against it later shows that the grenade keeps
    // its place on the walker, not merely that it is near.
    const glm::vec3 offset = g->GetTransform().Position() - walker->GetTransform().Position();
    world.StepSeconds(1.0f);
    EXPECT_LT(glm::length(g->GetTransform().Position() - walker->GetTransform().Position() - offset), 0.05f)
        << "carried along";
    // Needed besides the offset check, which would also hold if neither of the two had moved; one
    // second at 1 m/s has to show in x.
    EXPECT_GT(g->GetTransform().Position().x, 0.8f);
    ASSERT_TRUE(world.StepUntil([&] { return !Blasts(world).empty(); }, 120));
    const glm::vec3 at = Blasts(world)[0]->GetTransform().Position();
    EXPECT_NEAR(at.x, walker->GetTransform().Position().x + offset.x, 0.05f) << "where the walker took it";
}

TEST(GrenadeSticks, LetsGoAndExplodesWhereItIsWhenItsObjectGoesBackIntoThePool) {
    engine::TestWorld world;
    RegisterExplosiveTemplates(world);
    world.GetTemplates().Register("PooledWalker", [](engine::World& w) { return MakeWalker(w); });
    // Spawned from the pool and not created directly, so that Despawn puts it away for reuse
    // instead of destroying it.
    Entity* walker = world.GetPool().Spawn("PooledWalker", glm::vec3(0.0f, 0.9f, 0.0f), glm::quat(1, 0, 0, 0));
    world.Step(kDt);
    Entity* g = world.GetTemplates().Make(ExplosiveNames::Grenade, glm::vec3(0.0f, 2.0f, 0.0f), glm::quat(1, 0, 0, 0));
    engine::Ref<Entity> ref = g->RefThis();
    grenade* gr = g->Get<grenade>();
    ASSERT_TRUE(world.StepUntil([&] { return gr->StuckTo() != nullptr; }, 60));
    world.StepSeconds(0.3f);
    // Read just before the walker goes, since the blast must appear where the grenade was at that
    // moment.
    const glm::vec3 last = g->GetTransform().Position();
    world.GetPool().Despawn(walker);
    // Only two frames, so the blast must come from losing the walker and not from waiting for the
    // rest of the fuse.
    world.StepFrames(2);
    EXPECT_FALSE(ref.Get()) << "gone, not waiting in the pool with its fuse stopped";
    std::vector<explosionForce*> blasts = Blasts(world);
    ASSERT_EQ(blasts.size(), 1u) << "it exploded at once";
    EXPECT_LT(glm::length(blasts[0]->GetTransform().Position() - last), 0.05f);
}

TEST(Rocket, ExplodesAtItsFirstContactEvenWithAWallRightInFrontWithNoOwner) {
    engine::TestWorld world;
    RegisterExplosiveTemplates(world);
    Entity* wall = world.CreateEntity("Wall");
    // The wall is 0.2 thick, so its near face is at z = 0.5, only 0.25 ahead of the rocket's
    // starting point; there is hardly any flight before the contact.
    wall->GetTransform().SetPosition(glm::vec3(0.0f, 1.0f, 0.6f));
    wall->Add<engine::BoxShape>(glm::vec3(4.0f, 4.0f, 0.2f));
    Entity* rocket = world.GetTemplates().Make(ExplosiveNames::Rocket, glm::vec3(0.0f, 1.0f, 0.25f), glm::quat(1, 0, 0, 0));
    engine::Ref<Entity> ref = rocket->RefThis();
    ASSERT_TRUE(world.StepUntil([&] { return !ref.Get(); }, 30)) << "one contact ends it";
    std::vector<explosionForce*> blasts = Blasts(world);
    ASSERT_EQ(blasts.size(), 1u);
    // The rocket was never given an owner, and the blast must cope with that and report none.
    EXPECT_EQ(blasts[0]->Owner(), nullptr);
    // The blast has to be on the near side of the wall's middle, so the rocket did not pass
    // through before it went off.
    EXPECT_LT(blasts[0]->GetTransform().Position().z, 0.6f);
}

TEST(Rocket, FliesForwardUntilItsFuseRunsOut) {
    engine::TestWorld world;
    RegisterExplosiveTemplates(world);
    Entity* rocket = world.GetTemplates().Make(ExplosiveNames::Rocket, glm::vec3(0.0f, 10.0f, 0.0f),
                                               glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)));
    // Fetched for its settings only. The fuse time is read as an argument, before the step that
    // destroys the rocket, so the pointer is still good then.
    rpgrocket* r = rocket->Get<rpgrocket>();
    engine::Ref<Entity> ref = rocket->RefThis();
    world.StepSeconds(1.0f);
    EXPECT_LT(rocket->GetTransform().Position().x, -2.0f) << "along its own forward axis (-x here)";
    // This comes on top of the second already flown, so the total is longer than the fuse and the
    // rocket must be gone.
    world.StepSeconds(r->settings.waitTime);
    EXPECT_FALSE(ref.Get());
    EXPECT_EQ(Blasts(world).size(), 1u);
}

TEST(Slug, ExplodesOnContactAndOneThatHitsNothingVanishesWithoutExploding) {
    engine::TestWorld world;
    RegisterExplosiveTemplates(world);
    Entity* floor = world.CreateEntity("Floor");
    floor->GetTransform().SetPosition(glm::vec3(0.0f, -0.5f, 0.0f));
    // The floor is 1 thick with its top at y = 0 and reaches 10 m to each side, so the slug at x =
    // 50 can never touch it.
    floor->Add<engine::BoxShape>(glm::vec3(20.0f, 1.0f, 20.0f));
    Entity* falling = world.GetTemplates().Make(ExplosiveNames::Slug, glm::vec3(0.0f, 1.0f, 0.0f), glm::quat(1, 0, 0, 0));
    engine::Ref<Entity> a = falling->RefThis();
    Entity* drifting = world.GetTemplates().Make(ExplosiveNames::Slug, glm::vec3(50.0f, 20.0f, 0.0f), glm::quat(1, 0, 0, 0));
    // Without gravity it cannot fall onto anything either, so its lifetime is the only thing that
    // can remove it.
    drifting->Get<engine::RigidBody>()->SetUseGravity(false);
    engine::Ref<Entity> b = drifting->RefThis();
    ASSERT_TRUE(world.StepUntil([&] { return !a.Get(); }, 120));
    EXPECT_EQ(Blasts(world).size(), 1u);
    // Still there once the first slug has burst, so its removal in the next 5.1 seconds is its own
    // and has nothing to do with the other's contact.
    EXPECT_TRUE(b.Get());
    world.StepSeconds(5.1f);
    EXPECT_FALSE(b.Get());
    // The falling slug's blast is still there to be counted, so 1 means that nothing was added; a
    // blast from the drifting slug would make it 2.
    EXPECT_EQ(Blasts(world).size(), 1u) << "the drifting slug made none";
}

}  // namespace
