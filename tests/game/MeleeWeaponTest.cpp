// The melee arm on a stepped clock against real colliders: the swing's ray comes `firedelay`
// after the swing starts and reaches 3 m, a call during the swing clip is ignored, and the
// shooter handed to the arm is the one the hit call names; the shipped arm is built once per
// rig, knife model and swing clips included.
#include "game/weapons/meleeWeapon.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshView.h"
#include "game/core/Dispatcher.h"
#include "game/weapons/MeleeArm.h"
#include "game/weapons/MeleeModels.h"
#include "game/weapons/raycastfire.h"
#include "tests/support/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Entity;

constexpr float kDt = engine::TestWorld::kDefaultDt;

// Adds nothing to the base: the tests only compare its address with the shooter that arrives in
// the hit call.
class Striker : public Dispatcher {};

// Something with a hit receiver: records who struck it and how hard.
class Target : public Dispatcher {
public:
    std::vector<Dispatcher*> shooters;
    std::vector<float> damage;
    // The base entries are declared first, then "OnHit" is bound by name, which lets a hit sent by
    // that name land in the two vectors.
    void DeclareDispatch(DispatchTable& t) override {
        Dispatcher::DeclareDispatch(t);
        t.Add("OnHit", &Target::OnHit);
    }
    // Both vectors grow together, so the same index in `shooters` and `damage` describes one hit.
    // The shooter is stored without being dereferenced, so null is a valid entry.
    void OnHit(Dispatcher* shooter, float d, glm::vec3, const engine::CastHit*, glm::vec3, glm::quat, glm::vec3) {
        shooters.push_back(shooter);
        damage.push_back(d);
    }
};

// The clip carries no motion, only a name to play it by and a length, which decides how long a
// swing lasts.
std::shared_ptr<engine::AnimationClip> Clip(const std::string& name, float length) {
    auto c = std::make_shared<engine::AnimationClip>();
    c->name = name;
    c->rig = engine::ClipRig::Generic;
    c->length = length;
    return c;
}

// An arm at the origin looking along +Z with a 0.5 s swing, and a target `distance` ahead.
struct ArmRig {
    explicit ArmRig(float distance) {
        arm = world.CreateEntity("Arm");
        clips = arm->Add<engine::ClipPlayer>();
        // Nothing may play before a test calls melee(), since a call made while the swing clip
        // runs is ignored.
        clips->settings.playAutomatically = false;
        clips->AddClip(Clip("swing", 0.5f));
        Entity* firerEntity = world.CreateEntity("RayFirer", arm);
        firer = firerEntity->Add<VEZID::raycastfire>();
        firer->settings.damage = 50.0f;
        // Both keys hold 1, so the damage is not scaled by distance and a hit delivers exactly the
        // 50 set above.
        firer->settings._damageAttenuation.keys = {{0.0f, 1.0f}, {1.0f, 1.0f}};
        firer->settings._forceAttenuation.keys = {{0.0f, 1.0f}};
        melee = arm->Add<VEZID::meleeWeapon>();
        melee->settings.attackAnims = {"swing"};
        melee->settings.rayfirer = firerEntity;
        striker = world.CreateEntity("Player")->Add<Striker>();
        Entity* t = world.CreateEntity("Zombie");
        target = t->Add<Target>();
        Entity* body = world.CreateEntity("Body", t);
        body->SetTag("Body");
        // The box is 0.5 deep, so its centre goes 0.25 past `distance` to put the near face right
        // at it: for 1.5 the centre is at 1.75 and the face at 1.5.
        body->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, distance + 0.25f));
        body->Add<engine::BoxShape>(glm::vec3(1.0f, 2.0f, 0.5f));
        world.Step(kDt);
    }
    // The world owns the entities and components; the pointers below are borrowed and are valid
    // only while this rig lives.
    engine::TestWorld world;
    Entity* arm = nullptr;
    engine::ClipPlayer* clips = nullptr;
    VEZID::raycastfire* firer = nullptr;
    VEZID::meleeWeapon* melee = nullptr;
    Striker* striker = nullptr;
    Target* target = nullptr;
};

TEST(MeleeWeapon, TheRayFollowsTheSwingByItsDelayInTheShootersName) {
    ArmRig rig(1.5f);
    EXPECT_FLOAT_EQ(rig.melee->settings.firedelay, 0.2f);
    rig.melee->melee(rig.striker);
    EXPECT_TRUE(rig.clips->IsPlaying("swing"));
    // The two steps straddle the 0.2 s delay: at 0.15 s no ray has been cast, at 0.25 s exactly
    // one has.
    rig.world.StepSeconds(0.15f);
    EXPECT_TRUE(rig.target->damage.empty()) << "no ray before the blade gets there";
    rig.world.StepSeconds(0.1f);
    ASSERT_EQ(rig.target->damage.size(), 1u);
    EXPECT_EQ(rig.target->shooters[0], rig.striker);
    EXPECT_FLOAT_EQ(rig.target->damage[0], 50.0f);
    // This runs to 1.25 s, well past the end of the 0.5 s clip, to show that neither the clip's
    // end nor later frames cast a second ray.
    rig.world.StepSeconds(1.0f);
    EXPECT_EQ(rig.target->damage.size(), 1u) << "one ray per swing";
}

TEST(MeleeWeapon, ACallDuringTheSwingIsIgnoredAndTheNextSwingComesAfterIt) {
    ArmRig rig(1.0f);
    rig.melee->melee(rig.striker);
    rig.world.StepSeconds(0.1f);
    rig.melee->melee(rig.striker);
    // The clock is now at 0.4 s. Had the call at 0.1 s started a swing of its own, its ray would
    // have come at 0.3 s and been counted here.
    rig.world.StepSeconds(0.3f);
    EXPECT_EQ(rig.melee->Swings(), 1);
    EXPECT_EQ(rig.target->damage.size(), 1u);
    rig.world.StepSeconds(0.2f);  // the clip is over
    // At 0.6 s the 0.5 s clip has ended, so this call is accepted. A null shooter does not stop
    // the strike: the hit arrives with null in the shooter's place.
    rig.melee->melee(nullptr);
    rig.world.StepSeconds(0.3f);
    EXPECT_EQ(rig.melee->Swings(), 2);
    ASSERT_EQ(rig.target->damage.size(), 2u);
    EXPECT_EQ(rig.target->shooters[1], nullptr);
}

TEST(MeleeWeapon, TheRayReachesThreeMetresAndNoFurther) {
    struct Case {
        float distance;
        bool hit;
    };
    // The near faces at 2.8 and 3.3 bracket the 3 m reach. Each case gets a fresh rig, so no count
    // carries over.
    for (const Case c : {Case{0.5f, true}, Case{2.8f, true}, Case{3.3f, false}, Case{8.0f, false}}) {
        ArmRig rig(c.distance);
        rig.melee->melee(rig.striker);
        rig.world.StepSeconds(0.5f);
        // Strikes() counts rays cast, not targets hit, so it is 1 for the misses too. This shows
        // that a miss comes from the reach and not from a ray that was never cast.
        EXPECT_EQ(rig.melee->Strikes(), 1) << c.distance;
        EXPECT_EQ(!rig.target->damage.empty(), c.hit) << c.distance;
    }
}

TEST(MeleeWeapon, TheMeleeMessageCarriesTheShooter) {
    ArmRig rig(1.0f);
    // The shooter travels as a Component pointer inside the Value, hence the cast, and must come
    // out at the other end as the same Dispatcher.
    rig.arm->NotifyChildren("melee", engine::Value(static_cast<engine::Component*>(rig.striker)), true);
    rig.world.StepSeconds(0.3f);
    ASSERT_EQ(rig.target->shooters.size(), 1u);
    EXPECT_EQ(rig.target->shooters[0], rig.striker);
}

TEST(MeleeArm, BuiltOncePerRigWithTheKnifeItsClipsAndARayFirerOnTheRig) {
    engine::TestWorld world;
    Entity* rig = world.CreateEntity("Recoil");
    Entity* arm = MeleeArmOf(world, *rig);
    ASSERT_NE(arm, nullptr);
    // A second call for the same rig must return the existing arm, so callers can ask again
    // without stacking up arms.
    EXPECT_EQ(MeleeArmOf(world, *rig), arm);
    EXPECT_FALSE(arm->IsActive()) << "out of sight until a strike";
    Entity* body = arm->FindChild("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->Get<engine::MeshView>(), nullptr);
    VEZID::meleeWeapon* melee = arm->Get<VEZID::meleeWeapon>();
    ASSERT_NE(melee, nullptr);
    // The vector comparison covers order as well as content: the slash comes before the stab.
    EXPECT_EQ(melee->settings.attackAnims, (std::vector<std::string>{"melee_slash", "melee_stab"}));
    ASSERT_TRUE(melee->settings.rayfirer);
    // The firer hangs on the rig beside the arm, not under it, so it is outside the subtree that
    // stays inactive between strikes.
    EXPECT_EQ(melee->settings.rayfirer.Get()->ParentEntity(), rig);
    const VEZID::raycastfire* f = melee->settings.rayfirer.Get()->Get<VEZID::raycastfire>();
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->settings.damage, MeleeArm::kDamage);
}

// The melee models stand on the swing clips' rig: a "Body" with a mesh, reaching forward (+Z)
// from the grip further than back, with the hand (or hands) on it; an unknown kind builds nothing.
TEST(MeleeModels, TheKnifeAndTheBatAreBuiltOnTheSwingRig) {
    engine::TestWorld world;
    for (const char* kind : {"knife", "bat"}) {
        SCOPED_TRACE(kind);
        Entity* holder = world.CreateEntity(kind);
        Entity* body = BuildMeleeModel(world, holder, kind);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->Name(), "Body");
        EXPECT_EQ(body->ParentEntity(), holder);
        const engine::MeshView* view = body->Get<engine::MeshView>();
        ASSERT_NE(view, nullptr);
        EXPECT_GT(view->GetMesh()->Bounds().max.z, 0.15f);
        // Bounds().min.z is negative behind the grip, so negating it gives the backward reach: a
        // mesh from -0.1 to 0.2 passes because 0.2 exceeds 0.1.
        EXPECT_GT(view->GetMesh()->Bounds().max.z, -view->GetMesh()->Bounds().min.z);
        // Either child name is accepted for either kind, so this does not pin which model has
        // which.
        EXPECT_TRUE(body->FindChild("Fist") || body->FindChild("Hands"));
    }
    // The capture has to exist before the failing call, or the message naming the unknown kind
    // would be missed.
    engine::LogCapture log;
    Entity* holder = world.CreateEntity("nothing");
    EXPECT_EQ(BuildMeleeModel(world, holder, "spoon"), nullptr);
    EXPECT_TRUE(log.Contains("spoon"));
    // A refused kind must leave the holder untouched, with no half-built child behind.
    EXPECT_EQ(holder->GetTransform().ChildCount(), 0);
}

}  // namespace
