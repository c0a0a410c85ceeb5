// baseballbat: the swing, its delayed ray in the owner's name, and the grenade shortcut.
#include "game/weapons/baseballbat.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Receivers.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"
#include "game/core/Dispatcher.h"
#include "game/core/Input.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponMotion.h"
#include "game/weapons/raycastfire.h"

namespace VEZID {

namespace {

// Runs a melee weapon. Each frame moves it towards its resting or retracted position, then reads
// the grenade and fire buttons. A swing starts its sound and clip at once and leaves the ray to a
// delayed routine. The grenade shortcut is a second routine that holds retract while the throwing
// arm is out, and retract in turn keeps canfire false. TakeOut resets this state and hands the ray
// firer its values, so it has to run before the first strike.
constexpr float kAxisThreshold = 0.1f;
constexpr float kRetractSpeed = 5.0f;
constexpr float kGrenadeInterval = 1.0f;

float DefaultClipLengthOf(engine::Entity* e) {
    // A missing entity, clip player or default clip gives 0 instead of failing, which makes the
    // caller's wait zero seconds.
    engine::ClipPlayer* p = e ? e->Get<engine::ClipPlayer>() : nullptr;
    const engine::AnimationClip* clip = p ? p->DefaultClip() : nullptr;
    return clip ? clip->length : 0.0f;
}

}  // namespace

void baseballbat::DeclareReceivers(engine::Receivers<baseballbat>& r) { r.Add("doNormal", &baseballbat::DoNormal); }

void baseballbat::OnCreate() { FindParts(); }

void baseballbat::FindParts() {
    // Looks up only what is still empty, so TakeOut can call this again to pick up parts that were
    // absent at creation.
    if (!weaponfirer)
        if (engine::Entity* e = settings.rayfirer.Get()) weaponfirer = e->Get<raycastfire>();
    if (!inventory) {
        // The player setting comes first; the search up the parents is the fallback.
        if (engine::Entity* e = settings.player.Get()) inventory = e->Get<PlayerInventory>();
        if (!inventory) inventory = GetEntity().FindInParents<PlayerInventory>(true);
    }
    if (!myanimation) myanimation = Get<engine::ClipPlayer>();
}

bool baseballbat::ClipPlaying() const {
    engine::ClipPlayer* p = myanimation.Get();
    return p && p->IsPlayingOnce();
}

void baseballbat::TakeOut() {
    FindParts();
    // No ammunition: the reserve reads -1 (shown as 0) and is not published on its own.
    WeaponHandler::settings.m_Ammo.m_MinValue = std::min(WeaponHandler::settings.m_Ammo.m_MinValue, -1.0f);
    // The minimum is lowered first so that -1 lies inside the range; std::min leaves a minimum
    // that is already lower alone.
    WeaponHandler::settings.m_Ammo.m_Value = -1.0f;
    if (engine::AudioSource* s = settings.myAudioSource.Get()) s->Stop();
    if (engine::AudioSource* s = settings.fireAudioSource.Get()) s->Stop();
    // A stopped routine never reaches its closing steps, so the arm is switched off and retract
    // cleared by hand below.
    StopRoutine("grenade");
    if (engine::Entity* g = settings.grenadethrower.Get()) g->Activate(false);
    retract = false;
    if (engine::ClipPlayer* p = myanimation.Get()) p->Stop();
    // These are copies, so a later change to damage, range or force reaches the ray firer only at
    // the next TakeOut.
    if (raycastfire* f = weaponfirer.Get()) {
        f->inaccuracy = settings.inaccuracy;
        f->settings.damage = WeaponHandler::settings.damage;
        f->settings.range = WeaponHandler::settings.range;
        f->settings.force = WeaponHandler::settings.force;
        f->settings.projectilecount = 1;
    }
    if (engine::AudioSource* s = settings.myAudioSource.Get(); s && settings.readySound)
        s->PlayOnce(settings.readySound, 1.0f);
    // State() is asked first, so a clip name the player does not know is skipped.
    if (engine::ClipPlayer* p = myanimation.Get(); p && !settings.readyAnim.empty() && p->State(settings.readyAnim)) {
        p->Rewind(settings.readyAnim);
        p->Play(settings.readyAnim);
    }
    canfire = true;
    WeaponHandler::settings.m_Ammo.Update();
    WeaponHandler::settings.m_CurrentAmmo.Update();
}

engine::Routine baseballbat::TakeIn() {
    float wait = 0.0f;
    if (engine::ClipPlayer* p = myanimation.Get(); p && !settings.hideAnim.empty() && p->State(settings.hideAnim)) {
        p->Rewind(settings.hideAnim);
        p->Play(settings.hideAnim);
        wait = p->State(settings.hideAnim)->Length();
    }
    // Without a hide clip the routine still gives up one frame before it ends.
    if (wait > 0.0f)
        co_await engine::Seconds(wait);
    else
        co_await engine::NextFrame();
}

void baseballbat::OnFrame() {
    const engine::Time& time = GetWorld().GetTime();
    // Returns before the buttons are read too, so a held button starts nothing while time stands
    // still.
    if (time.TimeScale() == 0.0f) return;
    const float dt = time.DeltaTime();
    const float step = settings.speed * dt;
    engine::Transform& t = GetTransform();
    if (retract) {
        // Set anew on each running frame, ahead of the fire test below, so a value written
        // elsewhere lasts only until then.
        canfire = false;
        t.SetLocalPosition(MoveTowardsPoint(t.LocalPosition(), settings.retractPos, kRetractSpeed * dt));
    } else {
        canfire = true;
        wantedrotation = glm::vec3(0.0f);
        t.SetLocalPosition(MoveTowardsPoint(t.LocalPosition(), settings.normalposition, step));
    }
    // Turns by a share of the remaining angle: speed 2 and a frame of 0.02 s give a step of 0.04
    // and a share of 0.12. The cap at 1 stops a long frame from turning past the goal.
    t.SetLocalRotation(
        glm::normalize(glm::slerp(t.LocalRotation(), glm::quat(glm::radians(wantedrotation)), std::min(1.0f, 3.0f * step))));

    const float now = time.TimeSinceStart();
    PlayerInventory* inv = inventory.Get();
    engine::Entity* arm = settings.grenadethrower.Get();
    // The time of the last throw lives in the inventory, not in this weapon, so the one second
    // interval holds across a new TakeOut. An arm that is still active blocks a second throw.
    if (Input::GetButton("Grenade") && !ClipPlaying() && inv && inv->grenade() >= 1 &&
        now - inv->lastGrenade > kGrenadeInterval && arm && !arm->IsActive()) {
        inv->lastGrenade = now;
        inv->ModifyGrenade(-1);
        StartRoutine(GrenadeShortcut(), "grenade");
    }
    if ((Input::GetButton("Fire1") || Input::GetAxis("Fire1") > kAxisThreshold) && canfire) Swing();
}

void baseballbat::Swing() {
    // While the button is held this is called every frame; the playing clip is what spaces the
    // swings.
    if (ClipPlaying()) return;
    engine::Random& random = GetWorld().GetRandom();
    if (engine::AudioSource* s = settings.fireAudioSource.Get(); s && !settings.fireSounds.empty()) {
        // The size serves as an exclusive upper end: three sounds give index 0, 1 or 2. The test
        // for an empty list above has to come first.
        const auto pick = static_cast<size_t>(random.Range(0, static_cast<int>(settings.fireSounds.size())));
        if (settings.fireSounds[pick]) {
            // Varies the pitch a little from swing to swing; a random value of 0.5 gives 1.03.
            s->settings.pitch = 0.98f + 0.1f * random.Value();
            s->SetClip(settings.fireSounds[pick]);
            s->Play();
        }
    }
    if (engine::ClipPlayer* p = myanimation.Get(); p && !settings.fireAnimsA.empty()) {
        const std::string& clip =
            settings.fireAnimsA[static_cast<size_t>(random.Range(0, static_cast<int>(settings.fireAnimsA.size())))];
        if (p->State(clip)) {
            p->Rewind(clip);
            p->Play(clip);
        }
    }
    // Reached even when no sound or clip could be played, so the strike does not depend on them.
    ++m_swings;
    StartRoutine(Strike(), kSwingRoutine);
}

engine::Routine baseballbat::Strike() {
    co_await engine::Seconds(kSwingDelay);
    // The firer and the owner are read after the wait, so a firer that has gone by then only skips
    // the strike.
    if (raycastfire* f = weaponfirer.Get()) {
        ++m_strikes;
        f->fireMelee(Owner());
    }
}

engine::Routine baseballbat::GrenadeShortcut() {
    // Keeps its own reference, so the arm switched on here is also the one switched off, even if
    // the setting changes during the wait.
    engine::Ref<engine::Entity> arm = settings.grenadethrower;
    retract = true;
    if (engine::Entity* g = arm.Get()) {
        g->Activate(true);
        Dispatcher* owner = Owner();
        g->NotifyChildren("ThrowStuff", owner ? engine::Value(owner) : engine::Value());
    }
    co_await engine::Seconds(DefaultClipLengthOf(arm.Get()));
    // Cleared whether or not the arm still exists, or the weapon would stay retracted and unable
    // to swing.
    retract = false;
    if (engine::Entity* g = arm.Get()) g->Activate(false);
}

}  // namespace VEZID
