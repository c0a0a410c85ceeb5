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
    : genericShooter(o), settings(o.settings) {}

void shotgun::TakeOut() {
    // A shot routine stopped by the put-away never cleared its flag.
    m_inShot = false;
    if (engine::Entity* h = settings.handshell.Get()) h->Activate(false);
    // The shotgun has no magazine model to show: hide it from the base's ready step.
    engine::Ref<engine::Entity> magazine = genericShooter::settings.clipShell;
    genericShooter::settings.clipShell = {};
    genericShooter::TakeOut();
    genericShooter::settings.clipShell = magazine;
}

engine::Routine shotgun::TakeIn() {
    PlayClip(genericShooter::settings.hideAnim);
    co_await engine::Seconds(ClipLength(genericShooter::settings.hideAnim));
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
    if (WeaponHandler::settings.m_CurrentAmmo.Value() <= 0.0f) reload();
}

void shotgun::Shoot() {
    StartRoutine(MuzzleFlash(genericShooter::settings.muzzle, genericShooter::settings.muzzlesmoke), "muzzle");
    TriggerMediumImpact();
    ShootRays();
    PlayFireSound(genericShooter::settings.fireAudioSource.Get());
    PlayClip(genericShooter::settings.fireAnim);
    WeaponHandler::settings.m_CurrentAmmo -= 1.0f;
}

engine::Routine shotgun::ShotRoutine() {
    m_inShot = true;
    if (WeaponHandler::settings.m_CurrentAmmo.Value() > 1.0f) {
        Shoot();
        co_await engine::Seconds(ClipLength(genericShooter::settings.fireAnim));
        PlayOnce(genericShooter::settings.myAudioSource.Get(), settings.pumpSound);
        PlayClip(settings.pumpAnim);
        const genericShooter::Settings& shooter = genericShooter::settings;
        StartRoutine(ShellEjection(shooter.shellejectdelay, shooter.shellPos), "shell");
        co_await engine::Seconds(ClipLength(settings.pumpAnim));
    } else {
        if (WeaponHandler::settings.m_CurrentAmmo.Value() <= 0.0f) reload();
        Shoot();
        co_await engine::Seconds(ClipLength(genericShooter::settings.fireAnim));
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
    PlayClip(settings.toreloadAnim);
    co_await engine::Seconds(ClipLength(settings.toreloadAnim));
    const float once = ClipLength(settings.reloadonceAnim);
    const WeaponHandler::Settings& handler = WeaponHandler::settings;
    while (handler.m_CurrentAmmo.Value() < static_cast<float>(handler.ClipSize) && handler.m_Ammo.Value() >= 1.0f) {
        PlayClip(settings.reloadonceAnim);
        PlayOnce(genericShooter::settings.myAudioSource.Get(), settings.reloadonceSound);
        if (engine::Entity* h = settings.handshell.Get()) h->Activate(true);
        co_await engine::Seconds(0.4f * once);
        // One shell from this weapon's own reserve into the tube.
        m_shellsLoaded += LoadMagazine(inventory.Get(), 1, true);
        if (engine::Entity* h = settings.handshell.Get()) h->Activate(false);
        co_await engine::Seconds(0.6f * once);
        if (Input::GetButton("Fire1")) break;
        // A reload clip of no length would never give the frame back.
        if (once <= 0.0f) co_await engine::NextFrame();
    }
    PlayOnce(genericShooter::settings.myAudioSource.Get(), settings.reloadlastSound);
    PlayClip(settings.reloadlastAnim);
    const genericShooter::Settings& shooter = genericShooter::settings;
    StartRoutine(ShellEjection(1.5f * shooter.shellejectdelay, shooter.shellPos), "shell");
    co_await engine::Seconds(ClipLength(settings.reloadlastAnim));
    isreloading = false;
    canaim = true;
}

}  // namespace VEZID
