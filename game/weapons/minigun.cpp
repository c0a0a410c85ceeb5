// minigun: barrels, servo and the heavy shot.
#include "game/weapons/minigun.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace VEZID {

namespace {

// Turns aiming into barrel spin and servo sound, and fires the gun. AimStep sets a target speed
// and pitch, OnFrame eases the running values towards them and applies them, and AfterRotation
// starts or stops the servo loop by the eased speed. Shots and reloads are built from inherited
// helpers, with the ammunition count kept in WeaponHandler's settings.
constexpr float kServoThreshold = 0.35f;

}  // namespace

// canfire2 is not copied, so a copy starts with its shortcut gate open.
minigun::minigun(const minigun& o)
    : genericShooter(o),
      settings(o.settings),
      barrelsrotatespeed(o.barrelsrotatespeed),
      wantedspeed(o.wantedspeed),
      wantedpitch(o.wantedpitch),
      pitchspeed(o.pitchspeed),
      nextshot(o.nextshot) {}

void minigun::OnFrame() {
    const engine::Time& time = GetWorld().GetTime();
    // A stopped clock skips the base class's frame too, not just the spin.
    if (time.TimeScale() == 0.0f) return;
    const float dt = time.DeltaTime();
    // Each frame closes a fraction of the gap: at 0.02 s k is 0.04, so a target of 600 lifts a
    // resting speed to 24. The cap at 1 keeps a frame longer than half a second from overshooting.
    const float k = std::min(1.0f, 2.0f * dt);
    wantedspeed += (barrelsrotatespeed - wantedspeed) * k;
    wantedpitch += (pitchspeed - wantedpitch) * k;
    if (engine::AudioSource* servo = settings.servoAudioSource.Get()) servo->settings.pitch = wantedpitch;
    if (engine::Entity* b = settings.barrels.Get())
        b->GetTransform().RotateLocal(glm::quat(glm::radians(settings.barrelrotatedirection * dt * wantedspeed)));
    genericShooter::OnFrame();
}

void minigun::AimStep(bool aiming, float step) {
    genericShooter::AimStep(aiming, step);
    // Written after the base step, so this tilt stands whatever that step left here.
    wantedrotation = glm::vec3(-9.0f, 0.0f, 0.0f);
    if (aiming && canaim) {
        barrelsrotatespeed = 600.0f;
        pitchspeed = 1.0f;
    } else {
        barrelsrotatespeed = 0.0f;
        pitchspeed = 0.3f;
    }
}

void minigun::AfterRotation() {
    if (engine::AudioSource* servo = settings.servoAudioSource.Get()) {
        // Tests the eased speed, not the target, so the servo outlasts the aiming: from 600 down
        // to 0.35 takes a little under four seconds.
        if (wantedspeed >= kServoThreshold) {
            if (!servo->IsPlaying() && settings.servosound) {
                servo->SetClip(settings.servosound);
                servo->settings.loop = true;
                servo->Play();
            }
        } else {
            servo->Stop();
        }
    }
    canfire = true;
}

bool minigun::ReloadButtonWanted() { return MagazineShortAndReserveLeft(); }

void minigun::EmptyClick(bool firePressed) { ClickEmptyOrAllowReload(firePressed); }

void minigun::fire() {
    // A clip still playing refuses the shot, so the fire clip's length and speed limit the rate of
    // fire.
    if (ClipPlaying()) return;
    Kick();
    CameraRecoil();
    StartRoutine(MuzzleFlash(genericShooter::settings.muzzle, genericShooter::settings.muzzlesmoke), "muzzle");
    TriggerHeavyImpact();
    ShootRays();
    PlayFireSound(genericShooter::settings.fireAudioSource.Get());
    PlayClip(genericShooter::settings.fireAnim, genericShooter::settings.fireAnimSpeed);
    WeaponHandler::settings.m_CurrentAmmo -= 1.0f;
    StartRoutine(ShellEjection(genericShooter::settings.shellejectdelay, genericShooter::settings.shellPos), "shell");
    if (WeaponHandler::settings.m_CurrentAmmo.Value() <= 0.0f) reload();
}

void minigun::reload() {
    if (ClipPlaying() || !canreload || isreloading) return;
    const float length = ClipLength(genericShooter::settings.reloadAnim);
    StartRoutine(ReloadRoutine(length), kReloadRoutine);
    PlayOnce(genericShooter::settings.myAudioSource.Get(), genericShooter::settings.reloadSound);
    PlayClip(genericShooter::settings.reloadAnim);
}

engine::Routine minigun::TakeIn() {
    PlayClip(genericShooter::settings.hideAnim);
    co_await WaitClipNormalised(genericShooter::settings.hideAnim);
}

}  // namespace VEZID
