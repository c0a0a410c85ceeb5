// Hit routing: the nearest hit receiver upward takes the hit call with the seven arguments in
// order and no damage message goes out; without one, each sender's damage message reaches
// the objects its rule names (the hit object alone, or it and its ancestors) with its amount;
// explosions call "OnExplosion" with eleven arguments.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Receivers.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/core/Value.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/RigidBody.h"
#include "game/core/Dispatcher.h"
#include "game/damage/HitRouting.h"

using VEZID::HitChannel;
using VEZID::HitRouting;

namespace {

// A hit receiver that records what it was called with.
class RecordingReceiver : public Dispatcher {
public:
    // One recorded OnHit call. The field order matches the braced list in OnHit, so the two must
    // change together. The cast hit is held by value because the handler gets only a pointer, and
    // the tests read the record after the routing call has returned.
    struct Hit {
        Dispatcher* dispatcher;
        float damage;
        glm::vec3 force;
        engine::CastHit hit;
        glm::vec3 origin;
        glm::quat rot;
        glm::vec3 direction;
    };
    // Keeps six of the eleven explosion arguments, the ones the explosion test checks. The other
    // five are unnamed parameters in the handler.
    struct Blast {
        Dispatcher* dispatcher;
        float damage;
        engine::Entity* part;
        engine::Entity* parent;
        glm::vec3 point;
        engine::RigidBody* body;
    };
    std::vector<Hit> hits;
    std::vector<Blast> blasts;

    // Registers the two handlers by name, after the base class has put its own entries in the
    // table. The strings are what links a routed call to these methods, so renaming a method alone
    // changes nothing, while changing a string cuts the link.
    void DeclareDispatch(DispatchTable& t) override {
        Dispatcher::DeclareDispatch(t);
        t.Add("OnHit", &RecordingReceiver::OnHit);
        t.Add("OnExplosion", &RecordingReceiver::OnExplosion);
    }
    void OnHit(Dispatcher* d, float damage, glm::vec3 force, const engine::CastHit* hit, glm::vec3 origin,
               glm::quat rot, glm::vec3 direction) {
        // A null hit is recorded as a default CastHit instead of being dereferenced, so a call
        // without hit details still counts as one entry.
        hits.push_back({d, damage, force, hit ? *hit : engine::CastHit{}, origin, rot, direction});
    }
    // The unused parameters stay in the signature because the handler has to accept all eleven
    // arguments in their order. Only their names are commented out.
    void OnExplosion(Dispatcher* d, float damage, glm::vec3 /*force*/, engine::Entity* part, engine::Entity* parent,
                     glm::vec3 point, glm::vec3 /*normal*/, glm::vec3 /*origin*/, glm::quat /*rot*/,
                     glm::vec3 /*direction*/, engine::RigidBody* body) {
        blasts.push_back({d, damage, part, parent, point, body});
    }
};

// A shooter: any Dispatcher will do.
class Shooter : public Dispatcher {};

// Takes the damage message.
class DamageTaker : public engine::Component {
public:
    // One entry per message, in order of arrival. Tests compare the whole list, so a message
    // delivered twice fails just as a missing one does.
    std::vector<float> taken;
    static void DeclareReceivers(engine::Receivers<DamageTaker>& r) { r.Add("Damage", &DamageTaker::Damage); }
    void Damage(const engine::Value& v) { taken.push_back(v.AsFloat()); }
};

// root - middle - limb, each with a damage taker; the limb has a sphere collider and body.
struct Chain {
    // Members are initialised in the order they are declared, and each initialiser uses earlier
    // ones: the world makes the entities, a parent exists before its child, and components go onto
    // finished entities. Reordering these lines would read pointers that are not set yet.
    engine::TestWorld world;
    engine::Entity* root = world.CreateEntity("Root");
    engine::Entity* middle = world.CreateEntity("Middle", root);
    engine::Entity* limb = world.CreateEntity("Limb", middle);
    DamageTaker* rootTaker = root->Add<DamageTaker>();
    DamageTaker* middleTaker = middle->Add<DamageTaker>();
    DamageTaker* limbTaker = limb->Add<DamageTaker>();
    engine::SphereShape* sphere = limb->Add<engine::SphereShape>(0.5f);
    engine::RigidBody* body = limb->Add<engine::RigidBody>();
    Shooter* shooter = world.CreateEntity("Player")->Add<Shooter>();

    Chain() {
        // Without gravity the body gets no velocity from falling, so the velocity checks see only
        // what a hit does to it.
        body->SetUseGravity(false);
        // With its centre at z 5 and a radius of 0.5, the sphere's near face lies at z 4.5, which
        // is the point HitOnLimb reports.
        limb->GetTransform().SetPosition(glm::vec3(0.0f, 1.0f, 5.0f));
    }
    // Fills in a cast hit by hand, so the routing is tested without a ray query. The numbers agree
    // with the scene: from kOrigin at z 0 to the point at z 4.5 is a distance of 4.5, and the
    // normal faces back toward the origin.
    engine::CastHit HitOnLimb() const {
        engine::CastHit h;
        h.entity = limb;
        h.collider = sphere;
        h.rigidbody = body;
        h.transform = &limb->GetTransform();
        h.point = glm::vec3(0.0f, 1.0f, 4.5f);
        h.normal = glm::vec3(0.0f, 0.0f, -1.0f);
        h.distance = 4.5f;
        return h;
    }
};

// The three vectors all differ, so a routing call that swapped force, origin and direction would
// fail the comparisons.
const glm::vec3 kForce{0.0f, 0.0f, 30.0f};
const glm::vec3 kOrigin{0.0f, 1.0f, 0.0f};
// A turn of 0.3 radians about the vertical axis, not the identity, so a rotation that was dropped
// and replaced by an identity one would be noticed.
const glm::quat kRot = glm::angleAxis(0.3f, glm::vec3(0.0f, 1.0f, 0.0f));
const glm::vec3 kDirection{0.0f, 0.0f, 1.0f};

std::vector<float> Taken(const DamageTaker* t) { return t->taken; }

}  // namespace

// Where the hit call lands: on the nearest receiver upward, whether it sits on the hit object
// itself, its parent or the root; the receivers further up get nothing.
struct ReceiverCase {
    const char* name;
    bool onLimb, onMiddle, onRoot;
    // Also the index into the test's array of receivers, so the numbering must follow that array's
    // order.
    int expectHitAt;  // 0 limb, 1 middle, 2 root
};

class HitCallTable : public testing::TestWithParam<ReceiverCase> {};

// Adds receivers at the levels the case names, then routes a bullet and a melee hit through the
// same chain. Each time exactly one receiver may have a record, with the arguments unchanged, and
// no damage taker may have heard anything.
TEST_P(HitCallTable, TheNearestReceiverUpwardTakesTheHitAndNoDamageMessageGoesOut) {
    const ReceiverCase& c = GetParam();
    Chain s;
    // Slots run from the limb up to the root. A null slot means that level has no receiver and is
    // skipped below.
    RecordingReceiver* at[3] = {c.onLimb ? s.limb->Add<RecordingReceiver>() : nullptr,
                                c.onMiddle ? s.middle->Add<RecordingReceiver>() : nullptr,
                                c.onRoot ? s.root->Add<RecordingReceiver>() : nullptr};
    const engine::CastHit hit = s.HitOnLimb();
    for (int rule = 0; rule < 2; ++rule) {  // a bullet, then a melee ray
        // Both rules use the same receivers, so the bullet's record has to go before the melee
        // pass, or the expected count of 1 would be 2.
        for (RecordingReceiver* r : at)
            if (r) r->hits.clear();
        // The bullet call carries two amounts, 37 and 50. The receiver must get the 37; the 50
        // turns up only in the damage message table, where there is no receiver.
        const HitChannel channel =
            rule == 0 ? HitRouting::RouteBulletHit(hit, s.shooter, 37.0f, 50.0f, kForce, kOrigin, kRot, kDirection)
                      : HitRouting::RouteMeleeHit(hit, s.shooter, 37.0f, kForce, kOrigin, kRot, kDirection);
        EXPECT_EQ(channel, HitChannel::HitCall);
        for (int i = 0; i < 3; ++i) {
            if (!at[i]) continue;
            // An ASSERT, not an EXPECT, because hits[0] is read right after the loop and would be
            // out of bounds on an empty list. With receivers on every level, the limb must have 1
            // record and the other two 0.
            ASSERT_EQ(at[i]->hits.size(), i == c.expectHitAt ? 1u : 0u) << c.name << " receiver " << i;
        }
        const RecordingReceiver::Hit& got = at[c.expectHitAt]->hits[0];
        EXPECT_EQ(got.dispatcher, s.shooter);
        EXPECT_FLOAT_EQ(got.damage, 37.0f);
        EXPECT_EQ(got.force, kForce);
        // The record names the limb even when the receiver sits on the root: climbing to find a
        // receiver does not change which object was hit.
        EXPECT_EQ(got.hit.entity, s.limb);
        EXPECT_EQ(got.hit.rigidbody, s.body);
        EXPECT_EQ(got.hit.point, hit.point);
        EXPECT_EQ(got.origin, kOrigin);
        EXPECT_EQ(got.rot, kRot);
        EXPECT_EQ(got.direction, kDirection);
        EXPECT_TRUE(Taken(s.limbTaker).empty() && Taken(s.middleTaker).empty() && Taken(s.rootTaker).empty());
        EXPECT_EQ(s.body->Velocity(), glm::vec3(0.0f)) << "a receiver's hit pushes nothing by itself";
    }
}

// The first two cases also put a receiver on the root, which must stay silent. That is what shows
// the nearest one wins over one further up.
INSTANTIATE_TEST_SUITE_P(Receivers, HitCallTable,
                         testing::Values(ReceiverCase{"on the hit object", true, false, true, 0},
                                         ReceiverCase{"on the parent", false, true, true, 1},
                                         ReceiverCase{"on the root only", false, false, true, 2},
                                         ReceiverCase{"on every level", true, true, true, 0}),
                         [](const auto& info) {
                             // GoogleTest names may hold only letters, digits and underscores, so
                             // "on the parent" becomes "on_the_parent".
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// Without any receiver, each rule's damage message goes where that rule says, with its amount.
struct MessageCase {
    // Shown in failure messages only. The test names are made from the rule number instead.
    const char* name;
    int rule;  // 0 bullet, 1 melee, 2 particle, 3 explosion
    float limb, middle, root;  // expected damage at each level; 0 means none
};

class DamageMessageTable : public testing::TestWithParam<MessageCase> {};

// Routes one hit by the case's rule through a chain with no receivers, then compares what each of
// the three levels took with the case's amounts.
TEST_P(DamageMessageTable, WithoutAReceiverTheDamageMessageReachesWhatTheRuleNames) {
    const MessageCase& c = GetParam();
    Chain s;
    const engine::CastHit hit = s.HitOnLimb();
    switch (c.rule) {
        case 0:
            EXPECT_EQ(HitRouting::RouteBulletHit(hit, s.shooter, 37.0f, 50.0f, kForce, kOrigin, kRot, kDirection),
                      HitChannel::DamageMessage);
            break;
        // The melee call is given 37, yet the table expects 100 at each level: without a receiver
        // the amount passed in is not the one sent.
        case 1:
            EXPECT_EQ(HitRouting::RouteMeleeHit(hit, s.shooter, 37.0f, kForce, kOrigin, kRot, kDirection),
                      HitChannel::DamageMessage);
            break;
        // The particle route takes just an entity and an amount, and answers with a bool instead
        // of a channel.
        case 2: EXPECT_TRUE(HitRouting::RouteParticleHit(s.limb, 12.0f)); break;
        case 3:
            EXPECT_EQ(HitRouting::RouteExplosionHit(*s.sphere, s.shooter, 80.0f, kForce, hit.point, hit.normal, kOrigin,
                                                    kRot, kDirection),
                      HitChannel::DamageMessage);
            break;
    }
    // Turns an expected amount into an expected list: 50 becomes a list holding 50, and 0 becomes
    // an empty list. A message sent with amount 0 would therefore fail as well.
    auto expect = [](float v) { return v > 0.0f ? std::vector<float>{v} : std::vector<float>{}; };
    EXPECT_EQ(Taken(s.limbTaker), expect(c.limb)) << c.name;
    EXPECT_EQ(Taken(s.middleTaker), expect(c.middle)) << c.name;
    EXPECT_EQ(Taken(s.rootTaker), expect(c.root)) << c.name;
}

// The tests are named rule0 to rule3. A second case for the same rule would need another naming
// scheme, since names within a suite must be unique.
INSTANTIATE_TEST_SUITE_P(
    Rules, DamageMessageTable,
    testing::Values(MessageCase{"bullet: base damage to the hit object alone", 0, 50.0f, 0.0f, 0.0f},
                    MessageCase{"melee: 100 to the object and its ancestors", 1, 100.0f, 100.0f, 100.0f},
                    MessageCase{"particle: its damage upward", 2, 12.0f, 12.0f, 12.0f},
                    MessageCase{"explosion: its damage upward", 3, 80.0f, 80.0f, 80.0f}),
    [](const auto& info) { return std::string("rule") + std::to_string(info.param.rule); });

TEST(HitRouting, AMeleeHitWithoutAReceiverPushesTheHitBody) {
    Chain s;
    // The world steps once before the hit and twice after it, and the velocity is read only after
    // those steps.
    s.world.Step(0.02f);
    const engine::CastHit hit = s.HitOnLimb();
    HitRouting::RouteMeleeHit(hit, s.shooter, 37.0f, glm::vec3(0.0f, 0.0f, 500.0f), kOrigin, kRot, kDirection);
    s.world.StepFrames(2);
    // Only the direction of the push is checked, not its size. The force points along +z and
    // gravity is off, so a positive z velocity comes from the hit.
    EXPECT_GT(s.body->Velocity().z, 0.0f);
}

// The receiver sits on the root, two levels above the collider. The part must still be the limb
// and the parent the limb's direct parent, the middle, not the entity that took the call.
TEST(HitRouting, AnExplosionCallsOnExplosionOnTheReceiverWithTheColliderItsParentAndBody) {
    Chain s;
    RecordingReceiver* r = s.root->Add<RecordingReceiver>();
    // Slightly off the 4.5 that HitOnLimb uses, so the recorded point can only have come from this
    // argument.
    const glm::vec3 point{0.0f, 1.0f, 4.6f};
    EXPECT_EQ(HitRouting::RouteExplosionHit(*s.sphere, s.shooter, 80.0f, kForce, point, glm::vec3(0, 0, -1), kOrigin,
                                            kRot, kDirection),
              HitChannel::HitCall);
    ASSERT_EQ(r->blasts.size(), 1u);
    EXPECT_EQ(r->blasts[0].dispatcher, s.shooter);
    EXPECT_FLOAT_EQ(r->blasts[0].damage, 80.0f);
    EXPECT_EQ(r->blasts[0].part, s.limb);
    EXPECT_EQ(r->blasts[0].parent, s.middle);
    EXPECT_EQ(r->blasts[0].point, point);
    EXPECT_EQ(r->blasts[0].body, s.body);
    EXPECT_TRUE(Taken(s.rootTaker).empty());
}

// A null shooter must not stop the routing. The receiver is still called once and has to cope with
// a null dispatcher.
TEST(HitRouting, AHitWithoutAShooterStillReachesTheReceiverAsANullDispatcher) {
    Chain s;
    RecordingReceiver* r = s.root->Add<RecordingReceiver>();
    const engine::CastHit hit = s.HitOnLimb();
    HitRouting::RouteBulletHit(hit, nullptr, 10.0f, 10.0f, kForce, kOrigin, kRot, kDirection);
    ASSERT_EQ(r->hits.size(), 1u);
    EXPECT_EQ(r->hits[0].dispatcher, nullptr);
}

// A default CastHit has no entity, so there is nowhere to start looking for a receiver and the
// channel is None. SendDamage likewise answers false for a null target.
TEST(HitRouting, AHitOnNothingGoesNowhere) {
    engine::CastHit none;
    EXPECT_EQ(HitRouting::RouteBulletHit(none, nullptr, 10.0f, 10.0f, kForce, kOrigin, kRot, kDirection),
              HitChannel::None);
    EXPECT_FALSE(HitRouting::SendDamage(nullptr, 5.0f, true));
}
