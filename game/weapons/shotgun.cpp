// shotgun: the pump-action shot and the shell-by-shell reload.
#include "game/weapons/shotgun.h"

#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "game/core/Input.h"
#include "game/weapons/PlayerInventory.h"

namespace VEZID {

shotgun::shotgun(const shotgun& o)
    : genericShooter(o),
      handshell(o.handshell),
      pumpSound(o.pumpSound),
      reloadonceSound(o.reloadonceSound),
      reloadlastSound(o.reloadlastSound),
      toreloadAnim(o.toreloadAnim),
      reloadonceAnim(o.reloadonceAnim),
      reloadlastAnim(o.reloadlastAnim),
      pumpAnim(o.pumpAnim) {}

void shotgun::TakeOut() {
    // A shot routine stopped by the put-away never cleared its flag.
    m_inShot = false;
    if (engine::Entity* h = handshell.Get()) h->Activate(false);
    // The shotgun has no magazine model to show: hide it from the base's ready step.
    engine::Ref<engine::Entity> magazine = clipShell;
    clipShell = {};
    genericShooter::TakeOut();
    clipShell = magazine;
}

engine::Routine shotgun::TakeIn() {
    PlayClip(hideAnim);
    co_await engine::Seconds(ClipLength(hideAnim));
}

bool shotgun::ReloadButtonWanted() { return MagazineShortAndReserveLeft(); }

void shotgun::EmptyClick(bool firePressed) { ClickEmptyOrAllowReload(firePressed); }

void shotgun::fire() {
    // The clip player lets go of the fire clip a frame before the routine starts the pump:
    // the running shot routine holds the trigger too.
    if (ClipPlaying() || m_inShot) return;
    Kick();
    CameraRecoil();
    StartRoutine(ShotRoutine(), kShotRoutine);
    if (m_CurrentAmmo.Value() <= 0.0f) reload();
}

void shotgun::Shoot() {
    StartRoutine(MuzzleFlash(muzzle, muzzlesmoke), "muzzle");
    TriggerMediumImpact();
    ShootRays();
    PlayFireSound(fireAudioSource.Get());
    PlayClip(fireAnim);
    m_CurrentAmmo -= 1.0f;
}

engine::Routine shotgun::ShotRoutine() {
    m_inShot = true;
    if (m_CurrentAmmo.Value() > 1.0f) {
        Shoot();
        co_await engine::Seconds(ClipLength(fireAnim));
        PlayOnce(myAudioSource.Get(), pumpSound);
        PlayClip(pumpAnim);
        StartRoutine(ShellEjection(shellejectdelay, shellPos), "shell");
        co_await engine::Seconds(ClipLength(pumpAnim));
    } else {
        if (m_CurrentAmmo.Value() <= 0.0f) reload();
        Shoot();
        co_await engine::Seconds(ClipLength(fireAnim));
    }
    m_inShot = false;
}

void shotgun::reload() {
    if (ClipPlaying() || !canreload || isreloading) return;
    StartRoutine(ShellReload(), kReloadRoutine);
}

engine::Routine shotgun::ShellReload() {
    isreloading = true;
    canaim = false;
    m_shellsLoaded = 0;
    PlayClip(toreloadAnim);
    co_await engine::Seconds(ClipLength(toreloadAnim));
    const float once = ClipLength(reloadonceAnim);
    while (m_CurrentAmmo.Value() < static_cast<float>(ClipSize) && m_Ammo.Value() >= 1.0f) {
        PlayClip(reloadonceAnim);
        PlayOnce(myAudioSource.Get(), reloadonceSound);
        if (engine::Entity* h = handshell.Get()) h->Activate(true);
        co_await engine::Seconds(0.4f * once);
        // One shell from this weapon's own reserve into the tube.
        m_shellsLoaded += LoadMagazine(inventory.Get(), 1, true);
        if (engine::Entity* h = handshell.Get()) h->Activate(false);
        co_await engine::Seconds(0.6f * once);
        if (Input::GetButton("Fire1")) break;
        // A reload clip of no length would never give the frame back.
        if (once <= 0.0f) co_await engine::NextFrame();
    }
    PlayOnce(myAudioSource.Get(), reloadlastSound);
    PlayClip(reloadlastAnim);
    StartRoutine(ShellEjection(1.5f * shellejectdelay, shellPos), "shell");
    co_await engine::Seconds(ClipLength(reloadlastAnim));
    isreloading = false;
    canaim = true;
}

}  // namespace VEZID
