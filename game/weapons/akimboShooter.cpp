// akimboShooter: two guns firing in turn.
#include "game/weapons/akimboShooter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace VEZID {

// Fires two guns in turn on top of genericShooter's frame loop. That loop decides when fire() and
// reload() are called; the code here picks which gun's muzzle, sound, clip and ejection port a
// shot uses and flips `fireleft` after it. Both guns draw on the one inherited magazine, so 12
// rounds give six shots each.
akimboShooter::akimboShooter(const akimboShooter& o)
    : genericShooter(o),
      fireAudioSource1(o.fireAudioSource1),
      fireAudioSource2(o.fireAudioSource2),
      fireAnim1(o.fireAnim1),
      fireAnim2(o.fireAnim2),
      shellPos1(o.shellPos1),
      shellPos2(o.shellPos2),
      muzzle1(o.muzzle1),
      muzzlesmoke1(o.muzzlesmoke1),
      muzzle2(o.muzzle2),
      muzzlesmoke2(o.muzzlesmoke2),
      fireleft(o.fireleft),
      smoothdamping(o.smoothdamping) {}

void akimboShooter::TakeOut() {
    engine::Log::Debug(fmt::format("[shooter] [onstart] isreloading: {}", isreloading));
    // Two pistols, no magazine model to show.
    engine::Ref<engine::Entity> magazine = clipShell;
    // Emptied around the base call, because the base would switch the magazine entity on when it
    // shows the ready state. The field is put back afterwards.
    clipShell = {};
    genericShooter::TakeOut();
    clipShell = magazine;
}

engine::Routine akimboShooter::TakeIn() {
    PlayClip(hideAnim);
    co_await engine::Seconds(DefaultClipLength());
}

bool akimboShooter::ReloadButtonWanted() { return MagazineShortAndReserveLeft(); }

void akimboShooter::EmptyClick(bool firePressed) { ClickEmptyOrAllowReload(firePressed); }

void akimboShooter::AimStep(bool aiming, float step) {
    genericShooter::AimStep(aiming, step);
    // Must follow the base step, which sets 1 while aiming and would otherwise overwrite this
    // value.
    recoil = 5.0f;
}

void akimboShooter::fire() {
    // Comes before any effect or round is spent, so a held button does nothing until the running
    // clip ends and `fireleft` keeps its turn.
    if (ClipPlaying()) return;
    Kick();
    CameraRecoil();
    if (!fireleft) {
        StartRoutine(MuzzleFlash(muzzle1, muzzlesmoke1), "muzzle1");
        TriggerLightImpact();
        ShootRays();
        PlayFireSound(fireAudioSource1.Get());
        PlayClip(fireAnim1);
        StartRoutine(ShellEjection(shellejectdelay, shellPos1), "shell");
        fireleft = true;
    } else {
        StartRoutine(MuzzleFlash(muzzle2, muzzlesmoke2), "muzzle2");
        ShootRays();
        PlayFireSound(fireAudioSource2.Get());
        PlayClip(fireAnim2);
        StartRoutine(ShellEjection(shellejectdelay, shellPos2), "shell");
        fireleft = false;
    }
    m_CurrentAmmo -= 1.0f;
    if (m_CurrentAmmo.Value() <= 0.0f) reload();
}

void akimboShooter::reload() {
    engine::Log::Debug("[shooter] [reload]");
    if (ClipPlaying() || !canreload || isreloading) return;
    const float length = ClipLength(reloadAnim);
    StartRoutine(ReloadRoutine(length), kReloadRoutine);
    PlayOnce(myAudioSource.Get(), reloadSound);
    PlayClip(reloadAnim);
}

}  // namespace VEZID
