// genericShooter: the player's magazine firearm, and the base of the other managed firearms
// (shotgun, minigun, akimboShooter), which replace the steps named below. It works frame by
// frame through the input facade: "Fire1" fires while held (a clip still playing paces
// automatic fire), and a press that lands while the last shot's clip still plays is kept and
// fires as soon as the weapon is ready, so a quick click is never lost (a switch, or an empty
// weapon's dry click, forgets it); "Aim" brings the sights up (tighter spread, less kick), "Reload" reloads
// (a tap during a shot is kept the same way), "Grenade" and "Melee" hand over to the throwing and melee arms for a moment. An empty
// magazine reloads by itself; with no reserve left the trigger only clicks.
//
// Rounds come from the player's inventory through the weapon base: a reload always takes a
// full magazine from the reserve (or all of it), whatever was still in the magazine.
//
// Clips are names on the weapon's clip player; sounds are clips; `shell` is a template name;
// the other objects are entities of the weapon rig. Every reference may be empty: a step
// whose object is missing is skipped.
#pragma once

#include <glm/vec3.hpp>

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/weapons/WeaponHandler.h"

namespace engine {
class AudioSource;
class Camera;
class Entity;
class Value;
template <class T>
class Receivers;
}  // namespace engine

namespace VEZID {

class PlayerInventory;
class camerarotate;
class raycastfire;

class genericShooter : public WeaponHandler {
public:
    static constexpr const char* kReloadRoutine = "reload";

    struct Settings {
        glm::vec3 normalposition{0.0f}, aimposition{0.0f}, retractPos{0.0f};
        float aimFOV = 45.0f, normalFOV = 65.0f;  // carried; the managed firearms do not apply them
        float weaponnormalFOV = 32.0f, weaponaimFOV = 20.0f;
        float speed = 1.0f;  // units per second between the weapon's positions
        engine::Ref<engine::AudioSource> myAudioSource, fireAudioSource;
        engine::AudioClipPtr emptySound, fireSound, readySound, reloadSound;
        int projectilecount = 1;
        float spreadNormal = 0.08f, spreadAim = 0.02f;
        std::string fireAnim;
        float fireAnimSpeed = 1.1f;
        std::string reloadAnim, readyAnim, hideAnim;
        std::string shell;  // ejected case template
        engine::Ref<engine::Entity> shellPos;
        float shellejectdelay = 0.0f;
        float shellLifetime = 5.0f;  // ejected cases are cleared after this long
        engine::Ref<engine::Entity> muzzle, muzzlesmoke, clipShell;
        engine::Ref<engine::Camera> weaponcamera;
        engine::Ref<engine::Entity> recoilCamera;  // carries the camerarotate
        float runXrotation = 20.0f, runYrotation = 0.0f;  // carried
        glm::vec3 runposition{0.0f};                      // carried
        engine::Ref<engine::Entity> grenadethrower, meleeweapon;
        engine::Ref<engine::Entity> rayfirer;  // carries the raycastfire
        engine::Ref<engine::Entity> player;    // carries the PlayerInventory
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override {
        return WeaponHandler::SameSettings(other) && engine::SettingsMatch(*this, other);
    }

    genericShooter() = default;
    // The settings of both levels and the spread; the parts are found again at creation.
    genericShooter(const genericShooter& o);

    static void DeclareReceivers(engine::Receivers<genericShooter>& r);

    void TakeOut() override;
    engine::Routine TakeIn() override;
    // Sets the reserve without publishing.
    void pickAmmo(int amount);

    // Read-outs of the private state.
    bool CanFire() const { return canfire; }
    bool CanAim() const { return canaim; }
    bool CanReload() const { return canreload; }
    bool IsReloading() const { return isreloading; }
    bool IsRetracted() const { return retract; }
    float Inaccuracy() const { return inaccuracy; }
    float Recoil() const { return recoil; }
    float WeaponNextField() const { return weaponnextfield; }
    // A press of "Fire1" is waiting for the weapon to be ready.
    bool ShotQueued() const { return m_fire.queued; }
    // A press of "Reload" is waiting for the weapon to be ready.
    bool ReloadQueued() const { return m_reload.queued; }
    raycastfire* RayFirer() const;

    void OnCreate() override;
    void OnFrame() override;

protected:
    // The family's variations.
    virtual void fire();
    virtual void reload();
    // The "Reload" button while held: whether to reload now.
    virtual bool ReloadButtonWanted();
    // An empty magazine with no reserve; `firePressed` is "Fire1" as button or axis.
    virtual void EmptyClick(bool firePressed);
    // Shared by the variations: the magazine is short of a full clip and the reserve has rounds.
    bool MagazineShortAndReserveLeft() const;
    // The empty click itself: stops firing and reloading and plays the click when the trigger
    // is pulled and the source is free. Whether the click played.
    bool ClickEmpty(bool firePressed);
    // The variations' empty click: when no click played, a reload may follow at once.
    void ClickEmptyOrAllowReload(bool firePressed);
    // Whether fire() would shoot now (no clip of the last shot still playing).
    virtual bool ReadyToFire() const { return !ClipPlaying(); }
    // The gate the shortcuts use (canfire; the minigun's canfire2).
    virtual bool& ShortcutGate() { return canfire; }
    virtual float RetractFactor() const { return 2.0f; }
    // Aim and recoil for this frame (step 6 of the frame, not retracted).
    virtual void AimStep(bool aiming, float step);
    // Steps after the rotation (the minigun's servo).
    virtual void AfterRotation() {}

    // Shared pieces.
    bool ClipPlaying() const;
    float ClipLength(const std::string& clip) const;
    void PlayClip(const std::string& clip, float clipSpeed = 1.0f);
    void PlayOnce(engine::AudioSource* source, const engine::AudioClipPtr& clip);
    void PlayFireSound(engine::AudioSource* source);
    void Kick();
    void CameraRecoil();
    // The ray firer's shot and the owner's "OnFire".
    void ShootRays();
    void MoveTowards(const glm::vec3& target, float maxStep);
    // Makes the ready state: shortcuts over, arms put away.
    void ResetShortcuts();
    void CopyToRayFirer();
    void ShowReadyState();
    void PublishAmmo();
    engine::Routine MuzzleFlash(engine::Ref<engine::Entity> flash, engine::Ref<engine::Entity> smoke);
    engine::Routine ShellEjection(float delay, engine::Ref<engine::Entity> port);
    engine::Routine HideFor(engine::Ref<engine::Entity> e, float seconds);
    engine::Routine ReloadRoutine(float length);
    // Waits the clip's length × its normalised time (0 just after it starts: the next frame).
    engine::Routine WaitClipNormalised(const std::string& clip);

    float inaccuracy = 0.02f;
    float recoil = 0.0f;
    float weaponnextfield = 32.0f;
    glm::vec3 wantedrotation{0.0f};
    bool canaim = true, canfire = true, canreload = true;
    bool retract = false;
    bool isreloading = false;
    engine::Ref<raycastfire> weaponfirer;
    engine::Ref<PlayerInventory> inventory;
    engine::Ref<camerarotate> cameracontroller;

private:
    // A button's press kept until it is answered: the held state's rising edge queues it (a
    // tap inside one frame still holds for it).
    struct KeptPress {
        bool wasHeld = false;
        bool queued = false;
        // Whether the button is wanted now: held, or pressed earlier and not yet answered.
        bool Update(bool held) {
            if (held && !wasHeld) queued = true;
            wasHeld = held;
            return held || queued;
        }
    };
    KeptPress m_fire;
    KeptPress m_reload;

    void DoNormal(const engine::Value&) { TakeOut(); }
    // The ray firer, inventory, clip player and recoil controller, where still missing.
    void FindParts();
    void PickAmmoMessage(const engine::Value& v);
    bool GrenadeArmReady() const;
    bool MeleeArmReady() const;
    engine::Routine GrenadeShortcut();
    engine::Routine MeleeShortcut();
};

}  // namespace VEZID
