// The managed firearms' throwing arm.
#include "game/weapons/GrenadeThrower.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Receivers.h"
#include "engine/core/Templates.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "game/core/Dispatcher.h"
#include "game/weapons/grenade.h"

namespace {

// The spin a grenade leaves the hand with.
const glm::vec3 kThrowTorque{500.0f, 20.0f, 800.0f};
// With the default throwforce of 200 the push is 50 up and 200 forward, about 14 degrees above the
// arm's line.
constexpr float kThrowLift = 0.25f;  // upward share of the throw's push

}  // namespace

void GrenadeThrower::DeclareReceivers(engine::Receivers<GrenadeThrower>& r) {
    r.Add("ThrowStuff", &GrenadeThrower::ThrowStuffMessage);
}

void GrenadeThrower::OnCreate() {
    // Only fills an empty reference; a copied thrower starts with one, since its constructor
    // copies the settings alone.
    if (!myanimation) myanimation = Get<engine::ClipPlayer>();
}

void GrenadeThrower::ThrowStuffMessage(const engine::Value& v) { ThrowStuff(v.AsComponentOf<Dispatcher>()); }

// Zero stands for no clip player, no clip name or an unknown clip; the release then has no clip
// time to wait for.
float GrenadeThrower::ClipLength() {
    engine::ClipPlayer* p = myanimation.Get();
    if (!p || settings.grenadethrowAnim.empty()) return 0.0f;
    const engine::ClipState* s = p->State(settings.grenadethrowAnim);
    return s ? s->Length() : 0.0f;
}

void GrenadeThrower::ThrowStuff(Dispatcher* dispatcher) {
    engine::Log::Debug("[hit] throwstuff");
    if (engine::Entity* hand = settings.grenadedisable.Get()) hand->Activate(true);
    engine::ClipPlayer* p = myanimation.Get();
    // This has to be asked before the clip is started below, or every throw would find its own
    // clip playing.
    if (p && p->IsPlaying()) return;
    // The owner travels as a reference because the routine outlasts this call and the dispatcher
    // may be gone by the release.
    StartRoutine(ThrowProjectile(dispatcher ? engine::Ref<Dispatcher>(dispatcher) : engine::Ref<Dispatcher>()),
                 "throw");
    if (engine::AudioSource* source = settings.myAudioSource.Get(); source && settings.grenadethrowSound) {
        // A draw of 0.5 gives a pitch of 0.95.
        source->settings.pitch = 0.9f + 0.1f * GetWorld().GetRandom().Value();
        source->PlayOnce(settings.grenadethrowSound);
    }
    if (p && !settings.grenadethrowAnim.empty()) p->Play(settings.grenadethrowAnim);
}

engine::Routine GrenadeThrower::ThrowProjectile(engine::Ref<Dispatcher> owner) {
    engine::Log::Debug("[hit] throwprojectile");
    // A clip of 2 s releases the grenade after 1.44 s.
    co_await engine::Seconds(kReleaseShare * ClipLength());
    if (engine::Entity* hand = settings.grenadedisable.Get()) hand->Activate(false);
    engine::World& world = GetWorld();
    if (settings.projectile.empty() || !world.GetTemplates().Has(settings.projectile)) {
        engine::Log::Error("[GrenadeThrower] no projectile template '{}': nothing is thrown", settings.projectile);
        co_return;
    }
    const engine::Transform& arm = GetTransform();
    engine::Entity* copy = world.GetTemplates().Make(settings.projectile, arm.Position() + arm.Forward() * kSpawnAhead,
                                                     arm.Rotation());
    if (!copy) co_return;
    // Counted only once a copy exists, so a missing template doesn't raise Thrown().
    ++m_thrown;
    // The copy may be destroyed during the frame's wait, so it is held by reference and looked up
    // again afterwards.
    engine::Ref<engine::Entity> ref = copy->RefThis();
    co_await engine::NextFrame();
    engine::Entity* c = ref.Get();
    if (!c) co_return;
    if (engine::RigidBody* body = c->Get<engine::RigidBody>()) {
        // The push is in the copy's own axes, so it is given before the random yaw below turns the
        // copy.
        body->PushLocal(glm::vec3(0.0f, kThrowLift * settings.throwforce, settings.throwforce));
        body->TwistLocal(kThrowTorque);
    }
    const float yaw = world.GetRandom().Range(-90.0f, 90.0f);
    c->GetTransform().SetLocalRotation(GetTransform().LocalRotation() *
                                       glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
    // Handed over last, and empty when the throw had no dispatcher.
    if (grenade* g = c->Get<grenade>()) g->Owner = owner;
}
