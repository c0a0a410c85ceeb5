// akimboShooter: two guns firing in turn.
#include "game/weapons/akimboShooter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace VEZID {

// Fires two guns in turn by flipping fireleft after each shot: false picks the first set of
// muzzle, sound, clip and shell port, true the second. Both guns draw on one magazine count and
// one reload, and the rays, recoil and effects come from the base shooter's helpers.
akimboShooter::akimboShooter(const akimboShooter& o)
    : genericShooter(o),
      settings(o.settings),
      fireleft(o.fireleft) {}

void akimboShooter::TakeOut() {
    engine::Log::Debug(fmt::format("[shooter] [onstart] isreloading: {}", isreloading));
    // Two pistols, no magazine model to show.
    engine::Ref<engine::Entity> magazine = genericShooter::settings.clipShell;
    // The setting is emptied only for the base call and put back right after it, so the
    // component's settings end up unchanged.
    genericShooter::settings.clipShell = {};
    genericShooter::TakeOut();
    genericShooter::settings.clipShell = magazine;
}

engine::Routine akimboShooter::TakeIn() {
    PlayClip(genericShooter::settings.hideAnim);
    co_await engine::Seconds(DefaultClipLength());
}

bool akimboShooter::ReloadButtonWanted() { return MagazineShortAndReserveLeft(); }

void akimboShooter::EmptyClick(bool firePressed) { ClickEmptyOrAllowReload(firePressed); }

void akimboShooter::AimStep(bool aiming, float step) {
    genericShooter::AimStep(aiming, step);
    // Must come after the base step, so that this value stands whatever the base made of it: the
    // recoil is 5 whether aiming or not.
    recoil = 5.0f;
}

void akimboShooter::fire() {
    // A clip still playing blocks the shot, so the length of the fire clip and fireAnimSpeed set
    // the pace of both guns together.
    if (ClipPlaying()) return;
    Kick();
    CameraRecoil();
    if (!fireleft) {
        StartRoutine(MuzzleFlash(settings.muzzle1, settings.muzzlesmoke1), "muzzle1");
        TriggerLightImpact();
        ShootRays();
        PlayFireSound(settings.fireAudioSource1.Get());
        PlayClip(settings.fireAnim1, genericShooter::settings.fireAnimSpeed);
        StartRoutine(ShellEjection(genericShooter::settings.shellejectdelay, settings.shellPos1), "shell");
        fireleft = true;
    } else {
        StartRoutine(MuzzleFlash(settings.muzzle2, settings.muzzlesmoke2), "muzzle2");
        ShootRays();
        PlayFireSound(settings.fireAudioSource2.Get());
        PlayClip(settings.fireAnim2, genericShooter::settings.fireAnimSpeed);
        StartRoutine(ShellEjection(genericShooter::settings.shellejectdelay, settings.shellPos2), "shell");
        fireleft = false;
    }
    WeaponHandler::settings.m_CurrentAmmo -= 1.0f;
    if (WeaponHandler::settings.m_CurrentAmmo.Value() <= 0.0f) reload();
}

void akimboShooter::reload() {
    engine::Log::Debug("[shooter] [reload]");
    // A request made during a clip, during a reload or while reloading is barred is dropped, not
    // queued.
    if (ClipPlaying() || !canreload || isreloading) return;
    // The length is taken from the reload clip and handed to the routine, so a different clip
    // changes the timing without a change here.
    const float length = ClipLength(genericShooter::settings.reloadAnim);
    StartRoutine(ReloadRoutine(length), kReloadRoutine);
    PlayOnce(genericShooter::settings.myAudioSource.Get(), genericShooter::settings.reloadSound);
    PlayClip(genericShooter::settings.reloadAnim);
}

}  // namespace VEZID
