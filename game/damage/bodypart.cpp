// bodypart: limb budgets, the hit reaction, going limp and severing.
#include "game/damage/bodypart.h"

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Receivers.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"

namespace {

// Damage only lowers two budgets and starts the hit reaction; OnFrame reads the budgets and
// decides what happens to the limb. At zero hit points GoLimp hands the whole character to
// physics, and when dismember is set and the second budget is spent too, Sever follows in the same
// frame. Sever spawns the loose copies and leaves the removal of the limb's own physics and its
// shrinking to the disable routine a frame later. Once diddestroy is set, OnFrame does nothing
// more.
constexpr float kHitReactionSeconds = 0.5f;

engine::Animator* AnimatorOf(engine::Entity* e) { return e ? e->Get<engine::Animator>() : nullptr; }

}  // namespace

bodypart::bodypart(const bodypart& o)
    : engine::Component(o), settings(o.settings) {}

void bodypart::DeclareReceivers(engine::Receivers<bodypart>& r) { r.Add("Damage", &bodypart::DamageMessage); }

void bodypart::DamageMessage(const engine::Value& v) { Damage(v.AsFloat()); }

void bodypart::OnStart() { startposition = GetTransform().LocalPosition(); }

// With the default budgets of 100 and 400, damage of 150 leaves -50 and 250: the limb is limp but
// attached, and 250 more is needed before it can be severed.
void bodypart::Damage(float damage) {
    settings.hitpoints -= damage;
    settings.hitpointsbeforedismember -= damage;
    if (AnimatorOf(settings.root.Get())) StartRoutine(hitanim());
}

engine::Routine bodypart::hitanim() {
    engine::Animator* animator = AnimatorOf(settings.root.Get());
    if (!animator) co_return;
    // An empty list has nothing to draw: the reaction plays with the variant left as it is.
    if (!settings.randomvalue.empty()) {
        // The size is passed as the upper bound, so the index relies on the integer Range leaving
        // that bound out: two entries give 0 or 1.
        const int i = GetWorld().GetRandom().Range(0, static_cast<int>(settings.randomvalue.size()));
        animator->SetFloat("randomhit", static_cast<float>(settings.randomvalue[static_cast<size_t>(i)]));
    }
    animator->SetBool("hit", true);
    co_await engine::Seconds(kHitReactionSeconds);
    // The animator may have gone with a ragdoll in the meantime.
    if (engine::Animator* still = AnimatorOf(settings.root.Get())) still->SetBool("hit", false);
}

void bodypart::OnFrame() {
    if (diddestroy || settings.hitpoints > 0.0f) return;
    GoLimp();
    if (!settings.dismember || settings.hitpointsbeforedismember > 0.0f) return;
    Sever();
}

void bodypart::GoLimp() {
    engine::World& world = GetWorld();
    if (engine::Entity* r = settings.root.Get()) {
        if (engine::NavAgent* nav = r->Get<engine::NavAgent>()) world.Destroy(nav);
        if (engine::Animator* animator = r->Get<engine::Animator>()) world.Destroy(animator);
        std::vector<engine::RigidBody*> bodies;
        r->FindAllInChildren<engine::RigidBody>(bodies, true);
        // A body that is no longer kinematic is moved by the simulation, which is why the agent
        // and the animator are removed first.
        for (engine::RigidBody* b : bodies) b->SetIsKinematic(false);
    }
    if (engine::AudioSource* source = Get<engine::AudioSource>()) world.Destroy(source);
    if (engine::RigidBody* own = Get<engine::RigidBody>())
        own->PushAt(settings.hitvector, settings.hitpoint, engine::PushKind::Force);
}

void bodypart::Sever() {
    engine::World& world = GetWorld();
    if (engine::Entity* stump = settings.gibmesh.Get()) stump->Activate(true);
    engine::Transform& t = GetTransform();
    if (engine::Entity* source = settings.limb.Get()) {
        // A limb without children is a single segment: one copy, whatever limb2 says.
        engine::Transform* first = t.ChildCount() > 0 ? t.Child(0) : nullptr;
        // A first child at zero scale has already been shrunk away, as disable() does to a severed
        // limb, so no second copy of it is spawned.
        const bool split = first && first->LocalScale() != glm::vec3(0.0f) && settings.limb2.Get();
        // From here on the setting refers to the spawned copy, not to the source it was cloned
        // from.
        settings.limb = world.Clone(*source, t.Position(), t.Rotation());
        if (split) settings.limb2 = world.Clone(*settings.limb2.Get(), first->Position(), first->Rotation());
    }
    StartRoutine(disable());
    diddestroy = true;
}

engine::Routine bodypart::disable() {
    co_await engine::NextFrame();
    engine::World& world = GetWorld();
    if (engine::RigidBody* body = Get<engine::RigidBody>()) {
        body->SetIsKinematic(true);
        // The joint is attached to the body, so it is removed before the body is.
        if (engine::Joint* joint = Get<engine::Joint>()) world.Destroy(joint);
        world.Destroy(body);
    } else if (engine::Joint* joint = Get<engine::Joint>()) {
        world.Destroy(joint);
    }
    engine::Transform& t = GetTransform();
    // The ragdoll may have carried the limb away; it returns to the local position recorded in
    // OnStart.
    t.SetLocalPosition(startposition);
    engine::Transform* target = settings.dismemberparent && t.Parent() ? t.Parent() : &t;
    // Zero scale hides the target and everything below it while the objects stay in the hierarchy.
    // If dismemberparent is set but there is no parent, the limb itself shrinks.
    target->SetLocalScale(glm::vec3(0.0f));
}
