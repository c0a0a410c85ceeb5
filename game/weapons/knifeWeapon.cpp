// knifeWeapon: the one-grip stand-alone knife, its fidget and its delayed ray.
#include "game/weapons/knifeWeapon.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Receivers.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/core/Input.h"
#include "game/weapons/WeaponMotion.h"
#include "game/weapons/playercontroller.h"
#include "game/weapons/raycastfire.h"
#include "game/weapons/weaponselector.h"

namespace VEZID {

namespace {

// Runs a one-grip knife that fidgets while idle. doNormal hands the strike's values to the ray
// firer and plays the ready clip; OnFrame does the rest, choosing at most one of swing, grenade or
// fidget per frame, and only while BusyClipPlaying says no other one-shot clip runs. Swing starts
// the clip at once and leaves sound and ray to Strike, after a delay. GrenadeShortcut shares the
// retract flag with OnFrame, which moves the knife out of the way while the arm throws.
constexpr float kAxisThreshold = 0.1f;
constexpr float kGrenadeInterval = 1.0f;
constexpr float kFidgetMin = 4.0f, kFidgetMax = 12.0f;

}  // namespace

void knifeWeapon::DeclareReceivers(engine::Receivers<knifeWeapon>& r) {
    // The message names are bound to private adapters that drop the value sent along and call the
    // public methods.
    r.Add("doNormal", &knifeWeapon::DoNormal);
    r.Add("doRetract", &knifeWeapon::DoRetract);
}

void knifeWeapon::FindParts() {
    if (!weaponfirer)
        if (engine::Entity* e = settings.rayfirer.Get()) weaponfirer = e->Get<raycastfire>();
    if (engine::Entity* p = settings.player.Get()) {
        if (!selector) selector = p->FindInChildren<weaponselector>(true);
        if (!controller) controller = p->FindInChildren<playercontroller>(true);
    }
    if (!myanimation) myanimation = Get<engine::ClipPlayer>();
}

bool knifeWeapon::BusyClipPlaying() const {
    engine::ClipPlayer* p = myanimation.Get();
    // Cheap way out: with no one-shot clip running at all, the fidget need not be looked at.
    if (!p || !p->IsPlayingOnce()) return false;
    // Only the fidget playing leaves the knife free.
    return settings.ambientAnim.empty() || !p->IsPlaying(settings.ambientAnim) || [&] {
        // Both the fidget and another clip may be on, and IsPlayingOnce does not say which. The
        // fidget is disabled for one query, so a true answer must come from another clip, and its
        // old state is restored before returning.
        engine::ClipState* fidget = p->State(settings.ambientAnim);
        const bool wasOn = fidget && fidget->enabled;
        if (fidget) fidget->enabled = false;
        const bool other = p->IsPlayingOnce();
        if (fidget) fidget->enabled = wasOn;
        return other;
    }();
}

void knifeWeapon::PlayClip(const std::string& clip) {
    engine::ClipPlayer* p = myanimation.Get();
    if (!p || clip.empty() || !p->State(clip)) return;
    p->Rewind(clip);
    p->Play(clip);
}

void knifeWeapon::doNormal() {
    FindParts();
    if (engine::AudioSource* s = settings.myAudioSource.Get()) s->Stop();
    if (engine::AudioSource* s = settings.fireAudioSource.Get()) s->Stop();
    if (raycastfire* f = weaponfirer.Get()) {
        // inaccuracy is a field of the component, unlike the three values below, which come from
        // its settings.
        f->inaccuracy = inaccuracy;
        f->settings.damage = settings.damage;
        f->settings.range = settings.range;
        f->settings.force = settings.force;
    }
    // Stops old clips before the ready clip starts at the end; the other way round the ready clip
    // would be stopped too.
    if (engine::ClipPlayer* p = myanimation.Get()) p->Stop();
    // The flag is set only once a bar has been found, so a draw without one leaves the -1 for a
    // later draw.
    if (weaponselector* bar = selector.Get(); bar && !m_reserveSet) {
        bar->UpdateCurrentWeaponAmmo(-1);
        m_reserveSet = true;
    }
    retract = false;
    if (engine::AudioSource* s = settings.myAudioSource.Get(); s && settings.readySound)
        s->PlayOnce(settings.readySound, 1.0f);
    PlayClip(settings.readyAnim);
}

void knifeWeapon::doRetract() { PlayClip(settings.hideAnim); }

void knifeWeapon::OnFrame() {
    const engine::Time& time = GetWorld().GetTime();
    if (time.TimeScale() == 0.0f) return;
    // There is no OnStart here, so parts are looked up each frame, which costs little once the
    // references are filled.
    FindParts();
    const float dt = time.DeltaTime();
    const float now = time.TimeSinceStart();
    weaponselector* bar = selector.Get();
    if (!BusyClipPlaying()) {
        engine::ClipPlayer* p = myanimation.Get();
        // The order is the priority: fire beats grenade, and the fidget gets its turn only when
        // neither starts. A fidget under way blocks none of them, so a swing can cut in.
        if (Input::GetButton("Fire1") || Input::GetAxis("Fire1") > kAxisThreshold) {
            Swing();
        } else if (Input::GetButton("ThrowGrenade") && bar && bar->grenade >= 1 &&
                   now - bar->lastGrenade > kGrenadeInterval && settings.grenadethrower) {
            bar->lastGrenade = now;
            StartRoutine(GrenadeShortcut(), "grenade");
        } else if (now > nextambient && p && !settings.ambientAnim.empty() && !p->IsPlaying(settings.ambientAnim)) {
            // Draws the next fidget time: at 10 seconds with a draw of 7, none starts before 17.
            // Time spent swinging does not push it back.
            nextambient = now + GetWorld().GetRandom().Range(kFidgetMin, kFidgetMax);
            PlayClip(settings.ambientAnim);
        }
    }
    if (engine::Camera* c = settings.mainCamera.Get())
        c->settings.fieldOfView += (settings.normalFOV - c->settings.fieldOfView) * std::min(1.0f, 2.0f * dt);
    // The pace is fixed at 2 units per second: dt 0.02 gives 0.04, doubled to 0.08 while
    // retracting.
    const float step = 2.0f * dt;
    engine::Transform& t = GetTransform();
    const playercontroller* pc = controller.Get();
    if (retract) {
        t.SetLocalPosition(MoveTowardsPoint(t.LocalPosition(), settings.retractPos, 2.0f * step));
    } else if (pc && pc->running) {
        t.SetLocalPosition(MoveTowardsPoint(t.LocalPosition(), settings.runposition, step));
        wantedrotation = glm::vec3(settings.runXrotation, settings.runYrotation, 0.0f);
    } else {
        wantedrotation = settings.startrotation;
        t.SetLocalPosition(MoveTowardsPoint(t.LocalPosition(), settings.normalposition, step));
    }
    // Turns a share of the way to wantedrotation, which is in degrees, hence the conversion. A
    // step of 0.04 gives 0.12, and the cap at 1 stops a long frame from turning past the target.
    t.SetLocalRotation(
        glm::normalize(glm::slerp(t.LocalRotation(), glm::quat(glm::radians(wantedrotation)), std::min(1.0f, 3.0f * step))));
}

void knifeWeapon::Swing() {
    engine::Random& random = GetWorld().GetRandom();
    if (!settings.fireAnims.empty())
        PlayClip(settings.fireAnims[static_cast<size_t>(random.Range(0, static_cast<int>(settings.fireAnims.size())))]);
    // Counts the swing whether or not a clip was found, and the strike follows either way.
    ++m_swings;
    StartRoutine(Strike(), "strike");
}

engine::Routine knifeWeapon::Strike() {
    co_await engine::Seconds(kSwingDelay);
    // References are read after the wait, since a part may have gone during it. Sound and ray are
    // independent: either happens without the other.
    if (engine::AudioSource* s = settings.fireAudioSource.Get(); s && settings.fireSound) {
        s->settings.pitch = 0.9f + 0.1f * GetWorld().GetRandom().Value();
        s->SetClip(settings.fireSound);
        s->Play();
    }
    if (raycastfire* f = weaponfirer.Get()) {
        ++m_strikes;
        f->fireMelee(nullptr);
    }
}

engine::Routine knifeWeapon::GrenadeShortcut() {
    engine::Ref<engine::Entity> arm = settings.grenadethrower;
    // Moves the knife towards retractPos in OnFrame until the routine clears it below.
    retract = true;
    float wait = 0.0f;
    if (engine::Entity* g = arm.Get()) {
        g->Activate(true);
        g->NotifyChildren("ThrowStuff");
        // The arm's default clip sets how long it stays out; with no clip, wait stays 0 and the
        // arm is put away on the next frame.
        if (engine::ClipPlayer* p = g->Get<engine::ClipPlayer>())
            if (const engine::AnimationClip* c = p->DefaultClip()) wait = c->length;
    }
    if (wait > 0.0f)
        co_await engine::Seconds(wait);
    else
        co_await engine::NextFrame();
    retract = false;
    if (engine::Entity* g = arm.Get()) g->Activate(false);
}

}  // namespace VEZID
