// knife: the stand-alone knife's two grips, its swing and its delayed ray.
#include "game/weapons/knife.h"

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

// Runs a two-grip knife as a per-frame loop plus two timed routines. OnStart and the doNormal
// message reset it: parts are looked up, the strike's values go to the ray firer and grip A is
// readied. OnFrame then eases camera and pose and reads input, with a playing one-shot clip as the
// lock that holds back a grip change, a swing or a grenade. Swing starts Strike, which casts the
// ray after a delay, while GrenadeShortcut raises retract, which OnFrame reads to pull the knife
// back.
constexpr float kAxisThreshold = 0.1f;
constexpr float kGrenadeInterval = 1.0f;

// An axis counts as pressed only above 0.1, so a trigger resting at 0.05 does nothing and one at
// 0.3 acts.
bool HeldOrAxis(const char* name) { return Input::GetButton(name) || Input::GetAxis(name) > kAxisThreshold; }

}  // namespace

void knife::DeclareReceivers(engine::Receivers<knife>& r) {
    r.Add("doNormal", &knife::DoNormal);
    r.Add("doRetract", &knife::DoRetract);
}

// Looks up only what is still empty, so it can be called again at each draw and picks up parts
// that were absent before.
void knife::FindParts() {
    if (!weaponfirer)
        if (engine::Entity* e = settings.rayfirer.Get()) weaponfirer = e->Get<raycastfire>();
    if (engine::Entity* p = settings.player.Get()) {
        if (!selector) selector = p->FindInChildren<weaponselector>(true);
        if (!controller) controller = p->FindInChildren<playercontroller>(true);
    }
    if (!myanimation) myanimation = Get<engine::ClipPlayer>();
}

bool knife::ClipPlaying() const {
    engine::ClipPlayer* p = myanimation.Get();
    return p && p->IsPlayingOnce();
}

void knife::PlayClip(const std::string& clip) {
    engine::ClipPlayer* p = myanimation.Get();
    // An empty or unknown clip name leaves whatever is playing untouched.
    if (!p || clip.empty() || !p->State(clip)) return;
    // Without the rewind, a clip picked twice could resume where it stood instead of starting
    // over.
    p->Rewind(clip);
    p->Play(clip);
}

void knife::OnStart() {
    FindParts();
    if (engine::ClipPlayer* p = myanimation.Get()) p->Stop();
    doNormal();
}

void knife::doNormal() {
    FindParts();
    if (engine::AudioSource* s = settings.myAudioSource.Get()) s->Stop();
    if (engine::AudioSource* s = settings.fireAudioSource.Get()) s->Stop();
    retract = false;
    if (engine::ClipPlayer* p = myanimation.Get()) p->Stop();
    // The firer takes the knife's values at each draw, so anything set on it in between is
    // overwritten here.
    if (raycastfire* f = weaponfirer.Get()) {
        f->inaccuracy = settings.inaccuracy;
        f->settings.damage = settings.damage;
        f->settings.range = settings.range;
        f->settings.force = settings.force;
        f->settings.projectilecount = 1;
    }
    if (weaponselector* bar = selector.Get()) {
        // No ammunition: the bar's reserve for this slot reads -1 (once, not per draw).
        if (!m_reserveSet) {
            bar->InitCurrentWeaponAmmo(-1);
            m_reserveSet = true;
        }
        bar->showAIM(false);
    }
    if (engine::AudioSource* s = settings.myAudioSource.Get(); s && settings.readySound)
        s->PlayOnce(settings.readySound, 1.0f);
    // Has to follow the Stop above, which would cut the ready clip short. isA is set to match it,
    // so a later doRetract picks hideA.
    PlayClip(settings.readytoA);
    isA = true;
}

void knife::doRetract() { PlayClip(isA ? settings.hideA : settings.hideB); }

void knife::OnFrame() {
    const engine::Time& time = GetWorld().GetTime();
    if (time.TimeScale() == 0.0f) return;
    const float dt = time.DeltaTime();
    weaponselector* bar = selector.Get();
    if (bar) bar->currentammo = 0;
    // Share of the remaining gap closed this frame: dt 0.02 gives 0.04, so a view 10 degrees off
    // moves by 0.4. The cap at 1 keeps a frame longer than half a second from overshooting.
    const float fov = std::min(1.0f, 2.0f * dt);
    if (engine::Camera* c = settings.mainCamera.Get())
        c->settings.fieldOfView += (settings.normalFOV - c->settings.fieldOfView) * fov;
    if (engine::Camera* c = settings.weaponcamera.Get())
        c->settings.fieldOfView += (settings.weaponnormalFOV - c->settings.fieldOfView) * fov;

    const float now = time.TimeSinceStart();
    // The time of the last throw lives on the bar, not on the knife. With lastGrenade at 10.0, a
    // held button is refused at 10.9 and accepted at 11.1.
    if (Input::GetButton("ThrowGrenade") && !ClipPlaying() && bar && bar->grenade >= 1 &&
        now - bar->lastGrenade > kGrenadeInterval && settings.grenadethrower) {
        bar->lastGrenade = now;
        StartRoutine(GrenadeShortcut(), "grenade");
    }

    const float step = settings.speed * dt;
    engine::Transform& t = GetTransform();
    const playercontroller* pc = controller.Get();
    // Retracting wins over running and leaves wantedrotation as it was. At speed 2 and dt 0.02 the
    // step is 0.04, so the pull back covers up to 0.08.
    if (retract) {
        t.SetLocalPosition(MoveTowardsPoint(t.LocalPosition(), settings.retractPos, 2.0f * step));
    } else if (pc && pc->running) {
        t.SetLocalPosition(MoveTowardsPoint(t.LocalPosition(), settings.runposition, step));
        wantedrotation = glm::vec3(settings.runXrotation, settings.runYrotation, 0.0f);
    } else {
        wantedrotation = glm::vec3(0.0f);
        t.SetLocalPosition(MoveTowardsPoint(t.LocalPosition(), settings.normalposition, step));
    }
    t.SetLocalRotation(
        glm::normalize(glm::slerp(t.LocalRotation(), glm::quat(glm::radians(wantedrotation)), std::min(1.0f, 3.0f * step))));

    // Aim comes first: with both held, the switch clip it starts makes Swing return.
    if (HeldOrAxis("Aim")) SwitchGrip();
    if (HeldOrAxis("Fire1")) Swing();
}

void knife::SwitchGrip() {
    if (ClipPlaying()) return;
    PlayClip(isA ? settings.switchB : settings.switchA);
    // Flipped only after the clip is chosen, because isA still names the grip being left: from A,
    // switchB plays.
    isA = !isA;
    if (engine::AudioSource* s = settings.myAudioSource.Get(); s && settings.readySound)
        s->PlayOnce(settings.readySound, 1.0f);
}

void knife::Swing() {
    if (ClipPlaying()) return;
    engine::Random& random = GetWorld().GetRandom();
    if (engine::AudioSource* s = settings.fireAudioSource.Get(); s && !settings.fireSounds.empty()) {
        const auto pick = static_cast<size_t>(random.Range(0, static_cast<int>(settings.fireSounds.size())));
        if (settings.fireSounds[pick]) {
            // A draw of 0.5 gives a pitch of 1.03, so repeated swings differ slightly.
            s->settings.pitch = 0.98f + 0.1f * random.Value();
            s->SetClip(settings.fireSounds[pick]);
            s->Play();
        }
    }
    const std::vector<std::string>& clips = isA ? settings.fireAnimsA : settings.fireAnimsB;
    if (!clips.empty()) PlayClip(clips[static_cast<size_t>(random.Range(0, static_cast<int>(clips.size())))]);
    // Counted even when no clip could play; m_strikes rises only if a ray firer is there after the
    // delay.
    ++m_swings;
    StartRoutine(Strike(), "strike");
}

engine::Routine knife::Strike() {
    co_await engine::Seconds(kSwingDelay);
    if (raycastfire* f = weaponfirer.Get()) {
        ++m_strikes;
        f->fireMelee(nullptr);
    }
}

engine::Routine knife::GrenadeShortcut() {
    // A local copy, so the arm switched on here is the one switched off after the wait.
    engine::Ref<engine::Entity> arm = settings.grenadethrower;
    retract = true;
    float wait = 0.0f;
    if (engine::Entity* g = arm.Get()) {
        g->Activate(true);
        g->NotifyChildren("ThrowStuff");
        if (engine::ClipPlayer* p = g->Get<engine::ClipPlayer>())
            if (engine::ClipState* s = p->State("throwAnim")) wait = s->Length();
    }
    // With no throwAnim length to wait for, the arm still stays on until the next frame.
    if (wait > 0.0f)
        co_await engine::Seconds(wait);
    else
        co_await engine::NextFrame();
    retract = false;
    if (engine::Entity* g = arm.Get()) g->Activate(false);
}

}  // namespace VEZID
