// The zombie's pooled life through real hits: taken from the pool and initialised, killed by a
// head shot, a body shot or an explosion (kill reports carry the head-shot bonus every time;
// without a shooter there is no report), back in the pool 3 s later, and taken again whole
// (kinematic bones, the brain enabled, full health, Idle). A ragdoll that cannot stand up
// despawns without a kill report. Effect and decal lists of any length; a template missing a
// piece names it once and still dies and goes back to the pool.
#include <gtest/gtest.h>

#include "AITestSupport.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Templates.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/AIState.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/content/ZombieTemplate.h"
#include "game/core/Dispatcher.h"
#include "game/core/PhysicsLayer.h"
#include "game/damage/Health.h"
#include "game/damage/HitRouting.h"
#include "game/damage/SkinnedDecalSystem.h"
#include "game/enemies/ZombieHandler.h"
#include "game/level/IAgentManager.h"

using engine::HumanBone;
using VEZID::HitRouting;
using VEZID::ZombieHandler;
using VEZID::ZombieTemplate;

namespace {

constexpr const char* kZombie = "Zombie_A";

// The attacker: records the kill reports it is sent.
class Shooter : public Dispatcher {
public:
    std::vector<std::pair<int, int>> kills;
    void DeclareDispatch(DispatchTable& t) override {
        Dispatcher::DeclareDispatch(t);
        t.Add("OnEnemyKilled", &Shooter::OnEnemyKilled);
    }
    void OnEnemyKilled(int type, int score) { kills.emplace_back(type, score); }
};

class ZombieLife : public ::testing::Test {
protected:
    ZombieLife() {
        engine::Entity* floor = world.CreateEntity("Floor");
        floor->SetLayer(PhysicsLayer::FLOOR);
        floor->GetTransform().SetPosition({0, -0.1f, 0});
        floor->Add<engine::BoxShape>(glm::vec3(40, 0.2f, 40))->SetNavigationStatic(true);
        EXPECT_TRUE(world.Module<engine::NavMesh>().Bake(engine::NavBakeSettings{}));
        // The template as the game registers it.
        world.GetTemplates().Register(kZombie, [](engine::World& w) { return ZombieTemplate::Build(w, kZombie, 0); });
        shooter = world.CreateEntity("Player")->Add<Shooter>();
    }

    ZombieHandler* Spawn(const char* name = kZombie) {
        engine::Entity* e = world.GetPool().Spawn(name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        if (!e) return nullptr;
        ZombieHandler* h = e->Get<ZombieHandler>();
        if (!m_listening && h && h->Manager()) {
            m_listening = true;
            m_destroyedToken = h->Manager()->OnDestroyed.Subscribe([this](VEZID::Agent* a) { countedOut.push_back(a); });
        }
        if (h) {
            h->score = 10;
            h->Agent::settings.type = 2;
            h->Initialize();
        }
        world.StepFrames(2);
        return h;
    }

    // A weapon's ray from 5 m in front at the middle of `bone`'s collider.
    std::optional<engine::CastHit> RayAt(ZombieHandler& z, HumanBone bone) {
        engine::Entity* b = ZombieTemplate::Bones(z.GetEntity())[static_cast<size_t>(bone)].Get();
        if (!b) return std::nullopt;
        const engine::Collider* c = b->Get<engine::Collider>();
        const glm::vec3 aim = c ? c->Bounds().Center() : b->GetTransform().Position();
        const glm::vec3 from = aim + glm::vec3(0.0f, 0.0f, 5.0f);
        return engine::Physics::CastRay(world, from, glm::normalize(aim - from), 20.0f,
                                        engine::LayerBit(PhysicsLayer::ENEMY), engine::QueryTriggers::Ignore);
    }
    bool Shoot(ZombieHandler& z, HumanBone bone, float damage, Dispatcher* by, float force = 5.0f) {
        std::optional<engine::CastHit> hit = RayAt(z, bone);
        if (!hit) return false;
        const glm::vec3 dir = glm::normalize(hit->point - (hit->point + glm::vec3(0, 0, 5)));
        HitRouting::RouteBulletHit(*hit, by, damage, damage, dir * force, hit->point + glm::vec3(0, 0, 5),
                                   glm::quat(1, 0, 0, 0), dir);
        return true;
    }

    static std::vector<engine::RigidBody*> Bones(ZombieHandler& z) {
        std::vector<engine::RigidBody*> all, bones;
        z.GetEntity().FindAllInChildren<engine::RigidBody>(all, true);
        for (engine::RigidBody* b : all)
            if (b->GetEntity().Layer() == PhysicsLayer::ENEMY) bones.push_back(b);
        return bones;
    }
    static Morvane::AIZombieStateMachine* Brain(ZombieHandler& z) {
        return z.GetEntity().Get<Morvane::AIZombieStateMachine>();
    }
    int Spawned() { return world.GetPool().SpawnedCount(kZombie); }

    engine::TestWorld world;
    Shooter* shooter = nullptr;
    std::vector<VEZID::Agent*> countedOut;

private:
    bool m_listening = false;
    engine::EventToken m_destroyedToken;
};

}  // namespace

// A kill by each way in: the attacker hears of it once, with the agent's type and its score
// plus the head-shot bonus (for a body shot too), and the zombie is counted out.
struct KillCase {
    const char* name;
    HumanBone bone;
    float damage;
    int shotsToKill;
};

class ZombieKills : public ZombieLife, public testing::WithParamInterface<KillCase> {};

TEST_P(ZombieKills, EveryKillIsReportedWithTheHeadShotBonusAndCountedOut) {
    const KillCase& c = GetParam();
    ZombieHandler* z = Spawn();
    ASSERT_NE(z, nullptr);
    for (int shot = 1; shot <= c.shotsToKill; ++shot) {
        ASSERT_TRUE(Shoot(*z, c.bone, c.damage, shooter)) << c.name << " shot " << shot;
        if (shot < c.shotsToKill) {
            EXPECT_TRUE(shooter->kills.empty()) << c.name << " still standing after shot " << shot;
            world.StepFrames(5);
        }
    }
    ASSERT_EQ(shooter->kills.size(), 1u) << c.name;
    EXPECT_EQ(shooter->kills[0], std::make_pair(2, 10 + 5));
    EXPECT_EQ(z->GetHealth()->Value(), 0);
    EXPECT_TRUE(z->_deathHandled);
    ASSERT_EQ(countedOut.size(), 1u);
    EXPECT_EQ(countedOut[0], z);
    // Hits on the dead count for nothing.
    Shoot(*z, c.bone, c.damage, shooter);
    EXPECT_EQ(shooter->kills.size(), 1u);
    EXPECT_EQ(countedOut.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Shots, ZombieKills,
                         testing::Values(KillCase{"head shot", HumanBone::Head, 100.0f, 1},
                                         KillCase{"weak head shots", HumanBone::Head, 40.0f, 3},
                                         KillCase{"body shots", HumanBone::Chest, 30.0f, 4}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ZombieLife, TheDeadGoBackToThePoolThreeSecondsLaterAndComeBackWhole) {
    ZombieHandler* z = Spawn();
    ASSERT_NE(z, nullptr);
    engine::Entity* body = &z->GetEntity();
    ASSERT_TRUE(Shoot(*z, HumanBone::Head, 100.0f, shooter));
    ASSERT_EQ(shooter->kills.size(), 1u);
    // A fatal head shot drops it as a ragdoll.
    for (engine::RigidBody* b : Bones(*z)) EXPECT_FALSE(b->IsKinematic()) << b->GetEntity().Name();
    world.StepSeconds(2.9f);
    EXPECT_EQ(Spawned(), 1) << "it lies there for 3 s";
    world.StepSeconds(0.2f);
    EXPECT_EQ(Spawned(), 0);
    EXPECT_FALSE(body->IsActive());

    ZombieHandler* again = Spawn();
    ASSERT_EQ(again, z) << "the pool hands out the same copy";
    EXPECT_EQ(world.GetPool().CreatedCount(kZombie), 1);
    for (engine::RigidBody* b : Bones(*again)) EXPECT_TRUE(b->IsKinematic()) << b->GetEntity().Name();
    Morvane::AIZombieStateMachine* brain = Brain(*again);
    ASSERT_NE(brain, nullptr);
    EXPECT_TRUE(brain->Enabled());
    EXPECT_EQ(brain->boneControlType(), Morvane::AIBoneControlType::Animated);
    EXPECT_EQ(brain->currentStateType(), Morvane::AIStateType::Idle);
    if (Morvane::AIState* s = brain->currentState()) {
        EXPECT_EQ(s->GetStateType(), Morvane::AIStateType::Idle);
    }
    EXPECT_EQ(brain->lowerBodyDamage(), 0);
    EXPECT_EQ(brain->upperBodyDamage(), 0);
    EXPECT_EQ(again->GetHealth()->Value(), 100);
    EXPECT_FALSE(again->_deathHandled);
    EXPECT_TRUE(again->GetEntity().Get<engine::Animator>()->Enabled());
    EXPECT_TRUE(again->GetEntity().Get<engine::NavAgent>()->Enabled());

    // And it dies again like the first time.
    ASSERT_TRUE(Shoot(*again, HumanBone::Head, 100.0f, shooter));
    EXPECT_EQ(shooter->kills.size(), 2u);
    EXPECT_EQ(countedOut.size(), 2u);
}

TEST_F(ZombieLife, AKillWithoutAShooterIsNotReportedButTheZombieStillDiesAndGoesBack) {
    ZombieHandler* z = Spawn();
    ASSERT_TRUE(Shoot(*z, HumanBone::Head, 100.0f, nullptr));
    EXPECT_TRUE(shooter->kills.empty());
    EXPECT_EQ(countedOut.size(), 1u);
    world.StepSeconds(3.1f);
    EXPECT_EQ(Spawned(), 0);
}

TEST_F(ZombieLife, AnExplosionKillsThroughOnExplosionAndIsReported) {
    ZombieHandler* z = Spawn();
    engine::Entity* head = ZombieTemplate::Bones(z->GetEntity())[static_cast<size_t>(HumanBone::Head)].Get();
    engine::Collider* c = head->Get<engine::Collider>();
    ASSERT_EQ(HitRouting::RouteExplosionHit(*c, shooter, 200.0f, glm::vec3(0, 50, 0), c->Bounds().Center(),
                                            glm::vec3(0, 1, 0), glm::vec3(0, 0, 3), glm::quat(1, 0, 0, 0),
                                            glm::vec3(0, 0, -1)),
              VEZID::HitChannel::HitCall);
    ASSERT_EQ(shooter->kills.size(), 1u);
    EXPECT_EQ(shooter->kills[0], std::make_pair(2, 15));
}

TEST_F(ZombieLife, AHitOfNineAndAHalfTakesNineHitPoints) {
    ZombieHandler* z = Spawn();
    ASSERT_TRUE(Shoot(*z, HumanBone::Head, 9.9f, shooter));
    EXPECT_EQ(z->GetHealth()->Value(), 91);
}

// A leg hit ragdolls; if the pose it lies in is not flat enough to stand up from, it dies when
// the wait ends: no kill report, counted out, back to the pool, and whole when taken again.
TEST_F(ZombieLife, ARagdollThatCannotStandUpDespawnsWithoutAKillReportAndComesBackEnabled) {
    ZombieHandler* z = Spawn();
    Morvane::AIZombieStateMachine* brain = Brain(*z);
    ASSERT_NE(brain, nullptr);
    brain->settings._headFeetHeightError = -1.0f;  // no pose is flat enough
    ASSERT_TRUE(Shoot(*z, HumanBone::LeftLowerLeg, 5.0f, shooter));
    EXPECT_EQ(brain->boneControlType(), Morvane::AIBoneControlType::Ragdoll);
    world.StepSeconds(3.2f);
    EXPECT_TRUE(shooter->kills.empty());
    EXPECT_EQ(countedOut.size(), 1u);
    EXPECT_TRUE(z->_deathHandled);
    world.StepSeconds(3.1f);
    EXPECT_EQ(Spawned(), 0);

    ZombieHandler* again = Spawn();
    ASSERT_EQ(again, z);
    EXPECT_TRUE(Brain(*again)->Enabled()) << "a reused copy must not stand inert";
    for (engine::RigidBody* b : Bones(*again)) EXPECT_TRUE(b->IsKinematic()) << b->GetEntity().Name();
    EXPECT_EQ(Brain(*again)->boneControlType(), Morvane::AIBoneControlType::Animated);
}

// Blood effects by body part from lists of every length: a list too short for the part asks
// for nothing, and nothing is read past its end.
struct EffectCase {
    std::vector<std::string> effects;
    HumanBone bone;
    const char* expect;  // the effect that appears, or "" for none
};

class ZombieBlood : public ZombieLife, public testing::WithParamInterface<EffectCase> {};

TEST_P(ZombieBlood, TheEffectByBodyPartComesFromTheListWhenTheListHasIt) {
    const EffectCase& c = GetParam();
    for (const char* name : {"FxArm", "FxOther", "FxBody"})
        world.GetTemplates().Register(name, [name](engine::World& w) { return w.CreateEntity(name); });
    ZombieHandler* z = Spawn();
    z->EnemyHandler::settings.hitEffect = c.effects;
    ASSERT_TRUE(Shoot(*z, c.bone, 1.0f, shooter));
    for (const char* name : {"FxArm", "FxOther", "FxBody"})
        EXPECT_EQ(world.Find(name) != nullptr, std::string(name) == c.expect) << name;
    world.StepSeconds(1.1f);
    for (const char* name : {"FxArm", "FxOther", "FxBody"}) EXPECT_EQ(world.Find(name), nullptr) << "gone after 1 s";
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ZombieBlood,
    testing::Values(EffectCase{{}, HumanBone::Chest, ""}, EffectCase{{"FxArm"}, HumanBone::Chest, ""},
                    EffectCase{{"FxArm", "FxOther"}, HumanBone::Chest, ""},
                    EffectCase{{"FxArm", "FxOther", "FxBody"}, HumanBone::Chest, "FxBody"},
                    EffectCase{{"FxArm"}, HumanBone::LeftUpperLeg, ""},
                    EffectCase{{"FxArm", "FxOther"}, HumanBone::LeftUpperLeg, "FxOther"},
                    EffectCase{{"FxArm", "", "FxBody"}, HumanBone::LeftUpperLeg, ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ZombieBloodIndex, TagsPickTheirEffect) {
    struct Case {
        const char* tag;
        bool onlyBody;
        int index;
    };
    for (const Case& c : {Case{"Body", false, 2}, Case{"Body", true, 2}, Case{"LeftArm", false, 0},
                          Case{"UPPERARM", false, 0}, Case{"Leg", false, 1}, Case{"", false, 1},
                          Case{"LeftArm", true, -1}, Case{"Leg", true, -1}})
        EXPECT_EQ(ZombieHandler::BloodEffectIndex(c.tag, c.onlyBody), c.index) << c.tag << " " << c.onlyBody;
}

TEST_F(ZombieLife, HitsLeaveDecalsOnTheBonesAndTheyComeOffWhenTheZombieLeavesPlay) {
    ZombieHandler* z = Spawn();
    z->EnemyHandler::settings.hitEffect = {"", "", ""};  // no effect templates, but blood steps run (and lay decals)
    ASSERT_TRUE(Shoot(*z, HumanBone::Chest, 1.0f, shooter));
    ASSERT_TRUE(Shoot(*z, HumanBone::Head, 1.0f, shooter));
    VEZID::SkinnedDecalSystem* decals = z->DecalSystem();
    ASSERT_NE(decals, nullptr);
    EXPECT_EQ(decals->DecalCount(), 2);
    z->settings.skinnedDecal.clear();  // no kinds: no decal, nothing drawn from an empty list
    ASSERT_TRUE(Shoot(*z, HumanBone::Chest, 1.0f, shooter));
    EXPECT_EQ(decals->DecalCount(), 2);
    ASSERT_TRUE(Shoot(*z, HumanBone::Head, 200.0f, shooter));
    EXPECT_EQ(decals->DecalCount(), 0);
}

// A template missing one piece: one warning naming the zombie and the piece (not one a frame),
// and a head shot (or, without bones, any hit) still kills it and sends it back to the pool.
struct MissingCase {
    const char* piece;
};

class ZombieMissingPiece : public ZombieLife, public testing::WithParamInterface<MissingCase> {};

TEST_P(ZombieMissingPiece, IsNamedOnceAndTheZombieStillDiesAndGoesBack) {
    const MissingCase& c = GetParam();
    const std::string piece = c.piece;
    world.GetTemplates().Register("Broken", [piece](engine::World& w) {
        engine::Entity* z = ZombieTemplate::Build(w, "Broken", 0);
        if (piece == "animator") w.DestroyNow(z->Get<engine::Animator>());
        if (piece == "navigation agent") w.DestroyNow(z->Get<engine::NavAgent>());
        if (piece == "audio source") w.DestroyNow(z->Get<engine::AudioSource>());
        if (piece == "sensor") w.DestroyNow(z->FindChild("Sensor"));
        if (piece == "body parts") {
            std::vector<engine::Joint*> joints;
            z->FindAllInChildren<engine::Joint>(joints, true);
            for (engine::Joint* j : joints) w.DestroyNow(j);
            std::vector<engine::RigidBody*> bodies;
            z->FindAllInChildren<engine::RigidBody>(bodies, true);
            for (engine::RigidBody* b : bodies)
                if (b->GetEntity().Layer() == PhysicsLayer::ENEMY) w.DestroyNow(b);
        }
        return z;
    });
    engine::LogCapture log;
    ZombieHandler* z = Spawn("Broken");
    ASSERT_NE(z, nullptr);
    world.StepFrames(30);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "[ZombieHandler] Broken has no " + piece), 1) << piece;

    if (piece == "body parts") {
        engine::CastHit none;
        none.entity = &z->GetEntity();
        none.point = z->GetTransform().Position() + glm::vec3(0, 1.6f, 0);
        HitRouting::RouteBulletHit(none, shooter, 150.0f, 150.0f, glm::vec3(0), glm::vec3(0, 1.6f, 5),
                                   glm::quat(1, 0, 0, 0), glm::vec3(0, 0, -1));
    } else {
        ASSERT_TRUE(Shoot(*z, HumanBone::Head, 150.0f, shooter));
    }
    ASSERT_EQ(shooter->kills.size(), 1u) << piece;
    EXPECT_EQ(countedOut.size(), 1u);
    world.StepSeconds(3.1f);
    EXPECT_EQ(world.GetPool().SpawnedCount("Broken"), 0) << piece;
}

INSTANTIATE_TEST_SUITE_P(Pieces, ZombieMissingPiece,
                         testing::Values(MissingCase{"animator"}, MissingCase{"navigation agent"},
                                         MissingCase{"audio source"},
                                         MissingCase{"sensor"}, MissingCase{"body parts"}),
                         [](const auto& info) {
                             std::string n = info.param.piece;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });
