// Grenades on the real zombie template: one dropped on a walking zombie sticks to it and is
// carried along until its fuse ends where the zombie has got to; one stuck to a zombie that
// the level sends back into the pool lets go and explodes there at once; and a blast among
// zombies standing close knocks them over, kills the nearest and credits the thrower.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Templates.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/content/ExplosiveTemplates.h"
#include "game/content/ZombieTemplate.h"
#include "game/core/Dispatcher.h"
#include "game/core/PhysicsLayer.h"
#include "game/enemies/ZombieHandler.h"
#include "game/weapons/explosionForce.h"
#include "game/weapons/grenade.h"
#include "tests/support/engine/TestWorld.h"

namespace {

using engine::Entity;

constexpr const char* kZombie = "Zombie_A";

// Stands in for the player as the owner of the blasts and keeps the scores it is credited with.
class Thrower : public Dispatcher {
public:
    std::vector<int> scores;
    void DeclareDispatch(DispatchTable& t) override {
        // Calls the base first so that the entries declared there stay in the table; the kill
        // handler is then added under the name it is called by.
        Dispatcher::DeclareDispatch(t);
        t.Add("OnEnemyKilled", &Thrower::OnEnemyKilled);
    }
    void OnEnemyKilled(int, int score) { scores.push_back(score); }
};

struct ZombieYard {
    engine::TestWorld world{5};
    Thrower* thrower = nullptr;

    ZombieYard() {
        Entity* floor = world.CreateEntity("Floor");
        floor->SetLayer(PhysicsLayer::FLOOR);
        floor->GetTransform().SetPosition({0, -0.1f, 0});
        // The box is 0.2 m thick and centred at -0.1, so its top lies at y = 0, where the zombies
        // are spawned. It has to be marked static before the bake below, or the navigation mesh
        // would have no floor in it.
        floor->Add<engine::BoxShape>(glm::vec3(60, 0.2f, 60))->SetNavigationStatic(true);
        EXPECT_TRUE(world.Module<engine::NavMesh>().Bake(engine::NavBakeSettings{}));
        // Both template sets have to be registered before a zombie is spawned or a grenade made,
        // since those look them up by name.
        VEZID::ZombieTemplate::Register(world.GetTemplates(), kZombie, 0);
        RegisterExplosiveTemplates(world);
        thrower = world.CreateEntity("Player")->Add<Thrower>();
        world.Step(0.02f);
    }
    VEZID::ZombieHandler* Spawn(const glm::vec3& at) {
        // Taken from the pool and not made from the template directly, because one of the tests
        // sends its zombie back there.
        Entity* e = world.GetPool().Spawn(kZombie, at, glm::quat(1, 0, 0, 0));
        VEZID::ZombieHandler* h = e->Get<VEZID::ZombieHandler>();
        h->score = 10;
        h->Initialize();
        // Two frames let the zombie run before a test steers it or drops something on it.
        world.StepFrames(2);
        return h;
    }
    // Just over the zombie's head, `lead` metres ahead of it along +z (where a walker will be).
    grenade* DropOn(VEZID::ZombieHandler& z, float lead = 0.0f) {
        // The bone reference may be empty; the drop point is then measured from 1.7 m above the
        // zombie's root.
        Entity* head = VEZID::ZombieTemplate::Bones(z.GetEntity())[static_cast<size_t>(engine::HumanBone::Head)].Get();
        const glm::vec3 top = head ? head->GetTransform().Position() : z.GetTransform().Position() + glm::vec3(0, 1.7f, 0);
        const glm::vec3 above = top + glm::vec3(0.0f, 0.3f, lead);
        Entity* g = world.GetTemplates().Make(ExplosiveNames::Grenade, above, glm::quat(1, 0, 0, 0));
        // The owner set here is handed on to the blast, which is how a kill finds its way back to
        // the thrower.
        g->Get<grenade>()->Owner = thrower;
        return g->Get<grenade>();
    }
    std::vector<explosionForce*> Blasts() {
        std::vector<explosionForce*> out;
        world.FindComponents<explosionForce>(out);
        return out;
    }
};

// A grenade sticks to the object it touched, which may be a child deep inside the zombie, so the
// parents are walked up to the root. The zombie itself counts as a part, and a null part gives
// false.
bool IsPartOf(Entity* part, Entity& zombie) {
    for (Entity* e = part; e; e = e->ParentEntity())
        if (e == &zombie) return true;
    return false;
}

TEST(GrenadeOnAZombie, IsCarriedAlongByTheWalkingZombieAndExplodesWhereItHasGot) {
    ZombieYard y;
    VEZID::ZombieHandler* z = y.Spawn({0, 0, 0});
    Morvane::AIZombieStateMachine* m = z->Get<Morvane::AIZombieStateMachine>();
    m->setSpeed(1.0f);
    z->Get<engine::NavAgent>()->SetDestination(glm::vec3(0.0f, 0.0f, 20.0f));
    y.world.StepSeconds(1.0f);
    const float walked = z->GetTransform().Position().z;
    ASSERT_GT(walked, 0.2f) << "the zombie does not walk";
    // The zombie walks on along +z while the grenade falls, so it is dropped a little ahead of the
    // head.
    grenade* g = y.DropOn(*z, 0.25f);
    engine::Ref<Entity> ref = g->GetEntity().RefThis();
    ASSERT_TRUE(y.world.StepUntil([&] { return g->StuckTo() != nullptr; }, 60)) << "it never touched the zombie";
    ASSERT_TRUE(IsPartOf(g->StuckTo(), z->GetEntity())) << "stuck to " << g->StuckTo()->Name();
    const float from = g->GetTransform().Position().z;
    y.world.StepSeconds(1.0f);
    ASSERT_TRUE(ref.Get());
    EXPECT_GT(g->GetTransform().Position().z - from, 0.3f) << "carried along";
    // Where the grenade sits relative to the zombie. It is added to the zombie's position at the
    // time of the blast: with the zombie at z = 3 and an offset of 0.2, the blast is expected near
    // z = 3.2. Height is left out, so only the place on the ground counts.
    const glm::vec3 offset = g->GetTransform().Position() - z->GetTransform().Position();
    ASSERT_TRUE(y.world.StepUntil([&] { return !y.Blasts().empty(); }, 120));
    const glm::vec3 at = y.Blasts()[0]->GetTransform().Position();
    EXPECT_LT(glm::length(glm::vec2(at.x - z->GetTransform().Position().x - offset.x,
                                    at.z - z->GetTransform().Position().z - offset.z)),
              0.3f)
        << "where the zombie has got to";
}

TEST(GrenadeOnAZombie, LetsGoAndExplodesAtOnceWhenTheZombieGoesBackIntoThePool) {
    ZombieYard y;
    VEZID::ZombieHandler* z = y.Spawn({0, 0, 0});
    grenade* g = y.DropOn(*z);
    engine::Ref<Entity> ref = g->GetEntity().RefThis();
    ASSERT_TRUE(y.world.StepUntil([&] { return g->StuckTo() != nullptr; }, 60));
    y.world.StepSeconds(0.2f);
    const glm::vec3 last = g->GetTransform().Position();
    z->KillSelf();
    ASSERT_FALSE(z->GetEntity().IsActive()) << "back in the pool";
    // Far too short for the fuse to end by itself: in the test above a stuck grenade is still
    // there after a full second, and here about 0.2 s have passed. The blast must therefore come
    // from the zombie's leaving.
    y.world.StepFrames(2);
    EXPECT_FALSE(ref.Get()) << "not riding in the pool with its fuse stopped";
    // Exactly one blast, at the last place seen before the return and still with the thrower as
    // owner.
    ASSERT_EQ(y.Blasts().size(), 1u);
    EXPECT_LT(glm::length(y.Blasts()[0]->GetTransform().Position() - last), 0.05f);
    EXPECT_EQ(y.Blasts()[0]->Owner(), y.thrower);
}

TEST(GrenadeOnAZombie, ABlastAmongAGroupKnocksThemOverAndCreditsTheThrower) {
    ZombieYard y;
    std::vector<VEZID::ZombieHandler*> group;
    for (float x : {-0.8f, 0.0f, 0.8f}) group.push_back(y.Spawn({x, 0.0f, 0.0f}));
    // Spawned directly, with no grenade or fuse. It lies 0.8 m in front of the middle zombie and
    // about 1.13 m from the outer two along the ground.
    explosionForce::Spawn(y.world, ExplosiveNames::Explosion, glm::vec3(0.0f, 0.2f, 0.8f), y.thrower);
    y.world.StepSeconds(0.5f);
    int over = 0;
    for (VEZID::ZombieHandler* z : group) {
        const Morvane::AIZombieStateMachine* m = z->Get<Morvane::AIZombieStateMachine>();
        // Anything but Animated counts as down, whatever stage the ragdoll is in.
        over += m->boneControlType() != Morvane::AIBoneControlType::Animated ? 1 : 0;
    }
    EXPECT_EQ(over, 3) << "all three are down";
    // How many die is left open; one credited kill is enough.
    EXPECT_GE(y.thrower->scores.size(), 1u) << "the kills are the thrower's";
}

}  // namespace
