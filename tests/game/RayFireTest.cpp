// The ray firer against real colliders: the damage and force fall-off table, head shots, the
// hit call and its arguments, eight pellets on one target, the layer mask and triggers, the
// damage message and the impact effects by surface tag, and the melee ray.
#include "game/weapons/raycastfire.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Receivers.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/core/Value.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/RigidBody.h"
#include "game/core/Dispatcher.h"
#include "game/damage/bodypart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Entity;
using VEZID::raycastfire;

// Takes the keys by value and moves them in, so a braced list can be turned into a curve in one
// expression. The keys are stored in the order given, with no sorting or checking here.
engine::FloatCurve Curve(std::vector<engine::CurveKey> keys) {
    engine::FloatCurve c;
    c.keys = std::move(keys);
    return c;
}

// A hit receiver that keeps every hit call's arguments.
class HitRecorder : public Dispatcher {
public:
    // One recorded call. The shooter and the hit entity are held as Ref, and the rest is copied by
    // value.
    struct Hit {
        engine::Ref<Dispatcher> shooter;
        float damage;
        glm::vec3 force, origin, direction, point;
        glm::quat rot;
        engine::Ref<Entity> hitEntity;
        float distance;
    };
    std::vector<Hit> hits;

    // Runs the base declaration first, so its entries stay in the table, then adds the handler
    // under "OnHit".
    void DeclareDispatch(DispatchTable& t) override {
        Dispatcher::DeclareDispatch(t);
        t.Add("OnHit", &HitRecorder::OnHit);
    }
    void OnHit(Dispatcher* shooter, float damage, glm::vec3 force, const engine::CastHit* hit, glm::vec3 origin,
               glm::quat rot, glm::vec3 direction) {
        // The braces fill Hit in its declaration order, which differs from the parameter order:
        // direction and point come before rot. Several neighbours are vec3, so a swapped pair
        // would still compile. The cast hit is copied out field by field, so a record does not
        // depend on the pointer after the call. A null hit is recorded as point 0 and distance -1,
        // and a hit without an entity as an empty Ref.
        hits.push_back({engine::Ref<Dispatcher>(shooter), damage, force, origin, direction, hit ? hit->point : glm::vec3(0),
                        rot, hit && hit->entity ? hit->entity->RefThis() : engine::Ref<Entity>(),
                        hit ? hit->distance : -1.0f});
    }
};

// Takes the damage message, as a limb does.
class DamageTaker : public engine::Component {
public:
    std::vector<float> taken;
    // Binds the handler to the message name "Damage". The tests count entries in taken to see
    // which objects in a hierarchy were sent the message.
    static void DeclareReceivers(engine::Receivers<DamageTaker>& r) { r.Add("Damage", &DamageTaker::OnDamage); }
    void OnDamage(const engine::Value& v) { taken.push_back(v.AsFloat()); }
};

// The common scene: a muzzle at the origin looking along +Z, a shooter that records hits, and a
// template for each effect name. Tests place boxes on the +Z axis, fire, then read the recorders
// or look up spawned effects by name. The firer and shooter pointers come from components added to
// entities of this world, so they are used only while the RayWorld lives.
class RayWorld {
public:
    RayWorld() {
        const char* effects[] = {"FX_Normal", "FX_Concrete", "FX_Wood", "FX_Blood", "FX_Water",
                                 "FX_Metal", "FX_Glass",    "FX_Dust", "FX_Melee"};
        // Each template creates an entity named after itself, which is what lets Count and Effect
        // find a spawned effect. The lambda copies the pointer, not the loop variable, and the
        // string literals outlive the local array.
        for (const char* name : effects)
            world.GetTemplates().Register(name, [name](engine::World& w) { return w.CreateEntity(name); });
        Entity* gun = world.CreateEntity("Muzzle");
        firer = gun->Add<raycastfire>();
        // The two curves differ on purpose, so mixing them up shows in the numbers: halfway along
        // the range, damage is scaled by 0.75 and force by 0.5.
        firer->_damageAttenuation = Curve({{0.0f, 1.0f}, {1.0f, 0.5f}});
        firer->_forceAttenuation = Curve({{0.0f, 1.0f}, {1.0f, 0.0f}});
        firer->impactnormal = "FX_Normal";
        firer->impactconcrete = "FX_Concrete";
        firer->impactwood = "FX_Wood";
        firer->impactblood = "FX_Blood";
        firer->impactwater = "FX_Water";
        firer->impactmetal = "FX_Metal";
        firer->impactglass = "FX_Glass";
        firer->impactdust = "FX_Dust";
        firer->impactmeleenormal = "FX_Melee";
        shooter = world.CreateEntity("Player")->Add<HitRecorder>();
        world.Step(kDt);
    }

    // A 1 m box straight ahead of the muzzle (which looks along +Z from the origin).
    Entity* Box(float z, const std::string& tag = "Untagged", int layer = 0, Entity* parent = nullptr) {
        Entity* e = world.CreateEntity("Target", parent);
        e->SetTag(tag);
        e->SetLayer(layer);
        e->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, z));
        // The box reaches 0.5 m either side of its centre, so the ray meets its front face at z -
        // 0.5: a box at 10.5 is hit at 10 m.
        e->Add<engine::BoxShape>(glm::vec3(1.0f));
        return e;
    }

    int Count(const char* name) {
        std::vector<Entity*> all;
        world.GetAllEntities(all);
        int n = 0;
        // Entities already marked as dying may still be listed, so they are left out of the count.
        for (Entity* e : all)
            if (!e->IsDying() && e->Name() == name) ++n;
        return n;
    }
    Entity* Effect(const char* name) { return world.Find(name); }

    static constexpr float kDt = engine::TestWorld::kDefaultDt;
    engine::TestWorld world;
    raycastfire* firer = nullptr;
    HitRecorder* shooter = nullptr;
};

// One row of the fall-off table.
struct FallOff {
    const char* name;
    float damage, force, range, headShotMultiplier;
    std::vector<engine::CurveKey> damageCurve, forceCurve;
    float distance;
    const char* tag;
    // A whole number, because the rows expect the fraction to be cut off: 50 × 0.625 = 31.25 gives
    // 31.
    int expectedDamage;
    float expectedForce;
};

TEST(RayFireFallOff, Table) {
    const std::vector<engine::CurveKey> flat1 = {{0.0f, 1.0f}, {1.0f, 1.0f}};
    const std::vector<engine::CurveKey> down = {{0.0f, 1.0f}, {1.0f, 0.25f}};
    // The curves are read at distance / range. For "halfway down the curve", 50 / 100 = 0.5, where
    // the line from 1 to 0.25 stands at 0.625: force 500 × 0.625 = 312.5. With the head multiplier
    // the damage is 62.5, cut to 62. Past the range the last key holds, so 80 m at range 20 still
    // gives 40 × 0.25 = 10. The multiplier applies to damage only; the force rows do not change
    // with the tag.
    const std::vector<FallOff> rows = {
        {"head at zero distance", 50, 500, 100, 2, flat1, flat1, 0.0f, "Head", 100, 500.0f},
        {"body at zero distance", 50, 500, 100, 2, flat1, flat1, 0.0f, "Body", 50, 500.0f},
        {"halfway down the curve", 50, 500, 100, 2, down, down, 50.0f, "Body", 31, 312.5f},
        {"halfway, head doubled", 50, 500, 100, 2, down, down, 50.0f, "Head", 62, 312.5f},
        {"at range: the curve's end", 40, 200, 20, 2, down, down, 20.0f, "Leg", 10, 50.0f},
        {"beyond range: still the end", 40, 200, 20, 2, down, down, 80.0f, "Leg", 10, 50.0f},
        {"truncated towards zero", 10, 100, 100, 2, {{0.0f, 0.333f}}, flat1, 10.0f, "Untagged", 3, 100.0f},
        {"force 0 whatever the curve", 50, 0, 100, 2, flat1, {{0.0f, 7.0f}}, 5.0f, "Head", 100, 0.0f},
        {"other multiplier", 30, 100, 100, 3.5f, flat1, flat1, 0.0f, "Head", 105, 100.0f},
        {"empty curves read 0", 50, 500, 100, 2, {}, {}, 10.0f, "Head", 0, 0.0f},
        {"tag is case-sensitive", 50, 500, 100, 2, flat1, flat1, 0.0f, "head", 50, 500.0f},
    };
    for (const FallOff& r : rows) {
        SCOPED_TRACE(r.name);
        // Made without an entity or a world, so both fall-off functions have to work from the
        // fields and their arguments alone.
        raycastfire f;
        f.damage = r.damage;
        f.force = r.force;
        f.range = r.range;
        f.headShotMultiplier = r.headShotMultiplier;
        f._damageAttenuation = Curve(r.damageCurve);
        f._forceAttenuation = Curve(r.forceCurve);
        EXPECT_EQ(f.GetAttentuatedDamage(r.distance, r.tag), r.expectedDamage);
        EXPECT_NEAR(f.GetAttentuatedForce(r.distance), r.expectedForce, 1e-3f);
    }
}

TEST(RayFireBullet, HitCallCarriesFallOffAndTheShot) {
    RayWorld w;
    w.firer->damage = 40.0f;
    w.firer->force = 100.0f;
    w.firer->range = 20.0f;
    // The receiver sits on the parent and the collider on the child, so the shot has to find the
    // receiver further up the hierarchy, while the reported entity must still be the child that
    // was struck.
    Entity* zombie = w.world.CreateEntity("Zombie");
    HitRecorder* receiver = zombie->Add<HitRecorder>();
    Entity* head = w.Box(10.5f, "Head", 0, zombie);  // front face at 10 m: halfway along the curves
    ASSERT_NE(head, nullptr);

    w.firer->fire(w.shooter);
    ASSERT_EQ(receiver->hits.size(), 1u);
    const HitRecorder::Hit& h = receiver->hits[0];
    EXPECT_EQ(h.shooter.Get(), w.shooter);
    EXPECT_NEAR(h.distance, 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(h.damage, 60.0f);  // 40 × 2 (head) × 0.75
    // 10 m of a 20 m range is t = 0.5, where the force curve reads 0.5: 100 × 0.5 = 50, all of it
    // along the ray.
    EXPECT_NEAR(h.force.z, 50.0f, 1e-3f);
    EXPECT_NEAR(h.force.x, 0.0f, 1e-5f);
    EXPECT_EQ(h.direction, glm::vec3(0, 0, 1));
    EXPECT_EQ(h.origin, glm::vec3(0.0f));
    EXPECT_NEAR(h.point.z, 10.0f, 1e-3f);
    EXPECT_EQ(h.hitEntity.Get(), head);
    // A hit with a receiver spawns no impact effect.
    w.world.Step(RayWorld::kDt);
    EXPECT_EQ(w.Count("FX_Normal"), 0);
}

TEST(RayFireBullet, EightPelletsEightIdenticalHits) {
    RayWorld w;
    Entity* target = w.Box(5.0f);
    HitRecorder* receiver = target->Add<HitRecorder>();
    // Pellets are separate hits, each with its own call, but ShotCount goes up once per fire. The
    // null shooter must also pass through and arrive as an empty Ref.
    w.firer->projectilecount = 8;
    w.firer->fire(nullptr);
    ASSERT_EQ(receiver->hits.size(), 8u);
    for (const HitRecorder::Hit& h : receiver->hits) {
        EXPECT_FLOAT_EQ(h.damage, receiver->hits[0].damage);
        EXPECT_EQ(h.shooter.Get(), nullptr);
    }
    EXPECT_EQ(w.firer->ShotCount(), 1);
}

TEST(RayFireBullet, MaskTriggersAndRange) {
    RayWorld w;
    Entity* wall = w.Box(3.0f, "Untagged", 11);
    wall->Add<HitRecorder>();
    // The sensor shares layer 9 with the enemy, so the mask lets it through and only its trigger
    // flag can explain the ray passing it. The wall is the opposite case: solid, but on layer 11.
    Entity* sensor = w.Box(5.0f, "Untagged", 9);
    sensor->Get<engine::BoxShape>()->SetIsTrigger(true);
    sensor->Add<HitRecorder>();
    Entity* enemy = w.Box(8.0f, "Body", 9);
    HitRecorder* receiver = enemy->Add<HitRecorder>();

    w.firer->mask = engine::LayerBit(9);
    w.firer->fire(w.shooter);
    EXPECT_EQ(receiver->hits.size(), 1u);  // past the wall (not in the mask) and the trigger
    EXPECT_TRUE(sensor->Get<HitRecorder>()->hits.empty());
    EXPECT_TRUE(wall->Get<HitRecorder>()->hits.empty());

    w.firer->range = 7.0f;  // the enemy's face is at 7.5 m
    w.firer->fire(w.shooter);
    // Still the one hit from the first shot: at range 7 the ray ends half a metre short of the
    // face.
    EXPECT_EQ(receiver->hits.size(), 1u);
}

// What a bullet leaves on a surface without a hit receiver.
struct Surface {
    const char* tag;
    const char* effect;  // nullptr: none
    // Whether the effect hangs under the hit object, as opposed to having no parent. Only the
    // bullet test reads it; the melee test expects a child for every effect it lists.
    bool child;
};

TEST(RayFireBullet, ImpactEffectsBySurfaceTag) {
    // Matching is exact: "wood" has an effect and "Wood" has none. An unlisted tag such as
    // "Ground" does not fall back to the normal effect, which belongs to "Untagged".
    const std::vector<Surface> surfaces = {
        {"Untagged", "FX_Normal", true}, {"dirt", "FX_Dust", true},   {"concrete", "FX_Concrete", true},
        {"metal", "FX_Metal", true},     {"wood", "FX_Wood", true},   {"water", "FX_Water", true},
        {"glass", "FX_Glass", true},     {"flesh", "FX_Blood", false}, {"Ground", nullptr, false},
        {"Wood", nullptr, false},
    };
    for (const Surface& s : surfaces) {
        SCOPED_TRACE(s.tag);
        // A new world for each row, so effects and damage from one surface cannot be counted for
        // the next.
        RayWorld w;
        w.firer->damage = 35.0f;
        Entity* parent = w.world.CreateEntity("Crate");
        DamageTaker* parentTaker = parent->Add<DamageTaker>();
        Entity* target = w.Box(4.5f, s.tag, 0, parent);
        DamageTaker* taker = target->Add<DamageTaker>();
        w.firer->fire(w.shooter);
        // The raw damage, to the hit object alone.
        ASSERT_EQ(taker->taken.size(), 1u);
        // Checked before the branch on the effect, so surfaces that spawn nothing must still
        // deliver the damage message.
        EXPECT_FLOAT_EQ(taker->taken[0], 35.0f);
        EXPECT_TRUE(parentTaker->taken.empty());
        int effects = 0;
        for (const char* name : {"FX_Normal", "FX_Concrete", "FX_Wood", "FX_Blood", "FX_Water", "FX_Metal", "FX_Glass",
                                 "FX_Dust", "FX_Melee"})
            effects += w.Count(name);
        if (!s.effect) {
            EXPECT_EQ(effects, 0);
            continue;
        }
        // The total over all the names is 1, so a second effect of another kind would fail here,
        // not just a missing one.
        EXPECT_EQ(effects, 1);
        Entity* fx = w.Effect(s.effect);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->ParentEntity(), s.child ? target : nullptr);
        const glm::vec3 p = fx->GetTransform().Position();
        EXPECT_NEAR(p.z, 4.0f, 1e-3f);
        // The effect's back (-Z) lies along the surface normal (towards the shooter).
        const glm::vec3 back = fx->GetTransform().ToWorldDirection(glm::vec3(0, 0, -1));
        EXPECT_NEAR(back.z, -1.0f, 1e-4f);
    }
}

TEST(RayFireBullet, ImpactTurnsOntoASlantedNormal) {
    RayWorld w;
    Entity* target = w.Box(4.0f);
    // The box turns in place, and the ray along the axis still enters through its local -Z face,
    // so that face's direction is the expected normal. No step runs between the turn and the shot,
    // so the cast has to see the new pose at once.
    target->GetTransform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    w.firer->fire(nullptr);
    Entity* fx = w.Effect("FX_Normal");
    ASSERT_NE(fx, nullptr);
    const glm::vec3 back = fx->GetTransform().ToWorldDirection(glm::vec3(0, 0, -1));
    const glm::vec3 normal = target->GetTransform().ToWorldDirection(glm::vec3(0, 0, -1));
    EXPECT_NEAR(glm::dot(back, normal), 1.0f, 1e-3f);
}

TEST(RayFireBullet, MissingEffectTemplateAndNoHitAreHarmless) {
    RayWorld w;
    // With no effect name set, the shot must skip the effect but still send the damage.
    w.firer->impactnormal.clear();
    DamageTaker* taker = w.Box(4.0f)->Add<DamageTaker>();
    w.firer->fire(nullptr);
    EXPECT_EQ(taker->taken.size(), 1u);
    EXPECT_EQ(w.Count("FX_Normal"), 0);
    w.firer->GetTransform().SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    w.firer->fire(nullptr);  // nothing behind the muzzle
    EXPECT_EQ(taker->taken.size(), 1u);
}

// A limb of a character built from separate limb objects has no hit receiver: it takes the
// raw damage by message from a bullet, 100 from a melee strike.
TEST(RayFireBullet, ALimbWithoutReceiverTakesTheDamageMessage) {
    RayWorld w;
    w.firer->damage = 30.0f;
    Entity* arm = w.Box(6.0f, "flesh");
    bodypart* limb = arm->Add<bodypart>();
    w.world.Step(RayWorld::kDt);
    w.firer->fire(w.shooter);
    // The 30 comes off both counters: 100 - 30 = 70 here and 400 - 30 = 370 for the dismember
    // count. The "flesh" tag does not change the amount.
    EXPECT_FLOAT_EQ(limb->hitpoints, 70.0f);
    EXPECT_FLOAT_EQ(limb->hitpointsbeforedismember, 370.0f);
    EXPECT_EQ(w.Count("FX_Blood"), 1);
    // Brings the front face to 1.5 m, inside the melee reach of 3. The step runs before the strike
    // is cast.
    arm->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, 2.0f));
    w.world.Step(RayWorld::kDt);
    w.firer->fireMelee(w.shooter);
    // 70 - 100 = -30: hit points are not clamped at zero. The limp state is read only after a
    // further step.
    EXPECT_FLOAT_EQ(limb->hitpoints, -30.0f);
    w.world.Step(RayWorld::kDt);
    EXPECT_TRUE(limb->IsLimp());
}

TEST(RayFireMelee, ReachReceiverPushAndDamageUpwards) {
    {
        SCOPED_TRACE("beyond the reach of 3");
        RayWorld w;
        // Centre at 3.7 puts the face at 3.2 m, just out of reach.
        HitRecorder* far = w.Box(3.7f)->Add<HitRecorder>();
        w.firer->fireMelee(w.shooter);
        EXPECT_TRUE(far->hits.empty());
    }
    {
        SCOPED_TRACE("a receiver gets the bullet's hit call, fall-off over range");
        RayWorld w;
        w.firer->damage = 80.0f;
        w.firer->range = 10.0f;
        Entity* target = w.Box(2.5f, "Head");  // face at 2 m: t = 0.2, curve 0.9
        HitRecorder* receiver = target->Add<HitRecorder>();
        w.firer->fireMelee(w.shooter);
        ASSERT_EQ(receiver->hits.size(), 1u);
        // 80 × 2 (head) × 0.9 = 144. With a receiver the strike uses the firer's own damage and
        // range, not the fixed 100 sent by message.
        EXPECT_FLOAT_EQ(receiver->hits[0].damage, 144.0f);
        // A melee strike does not count as a shot.
        EXPECT_EQ(w.firer->ShotCount(), 0);
    }
    {
        SCOPED_TRACE("no receiver: push, 100 damage upwards, melee effect as a child");
        RayWorld w;
        Entity* parent = w.world.CreateEntity("Body");
        // Unlike a bullet, which tells only the hit object, a strike without a receiver also
        // reaches the takers above it, and both get the full 100.
        DamageTaker* parentTaker = parent->Add<DamageTaker>();
        Entity* target = w.Box(2.0f, "metal", 0, parent);
        DamageTaker* taker = target->Add<DamageTaker>();
        engine::RigidBody* body = target->Add<engine::RigidBody>();
        body->SetMass(1.0f);
        body->SetUseGravity(false);
        w.world.Step(RayWorld::kDt);
        w.firer->fireMelee(w.shooter);
        // Read straight after the strike with no step in between, so the message has to be
        // delivered during the call itself.
        ASSERT_EQ(taker->taken.size(), 1u);
        EXPECT_FLOAT_EQ(taker->taken[0], 100.0f);
        ASSERT_EQ(parentTaker->taken.size(), 1u);
        EXPECT_FLOAT_EQ(parentTaker->taken[0], 100.0f);
        Entity* fx = w.Effect("FX_Melee");
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->ParentEntity(), target);
        // The push shows up in the body's velocity only once physics has stepped. Gravity is off
        // and the mass is 1, so the speed along +Z comes from the strike.
        w.world.Step(RayWorld::kDt);
        EXPECT_GT(body->Velocity().z, 1.0f);
    }
}

TEST(RayFireMelee, EffectsBySurfaceTag) {
    // The melee table differs from the bullet one: metal and wood share the melee effect with
    // "Untagged", blood becomes a child of the target, and glass and water leave nothing.
    const std::vector<Surface> surfaces = {
        {"flesh", "FX_Blood", true},     {"Untagged", "FX_Melee", true}, {"metal", "FX_Melee", true},
        {"wood", "FX_Melee", true},      {"dirt", "FX_Dust", true},      {"concrete", "FX_Concrete", true},
        {"glass", nullptr, false},       {"water", nullptr, false},
    };
    for (const Surface& s : surfaces) {
        SCOPED_TRACE(s.tag);
        RayWorld w;
        Entity* target = w.Box(2.0f, s.tag);
        w.firer->fireMelee(nullptr);
        if (!s.effect) {
            // The box is created without children, so a count of zero means no effect was attached
            // to it.
            EXPECT_EQ(target->GetTransform().ChildCount(), 0);
            continue;
        }
        Entity* fx = w.Effect(s.effect);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->ParentEntity(), target);
    }
}

}  // namespace
