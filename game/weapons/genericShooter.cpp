// genericShooter: the managed magazine firearm, frame by frame.
#include "game/weapons/genericShooter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Receivers.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "game/core/Dispatcher.h"
#include "game/core/Input.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponMotion.h"
#include "game/weapons/camerarotate.h"
#include "game/weapons/raycastfire.h"

namespace VEZID {

namespace {

// Seconds the muzzle flash entity stays active after a shot.
constexpr float kMuzzleFlashSeconds = 0.05f;
// An axis counts as pressed only above this value. The fire axis and the "Aim" axis are both
// tested against it, so a reading of exactly 0.1 does nothing.
constexpr float kFireAxisThreshold = 0.1f;
constexpr float kHideSpeed = 1.5f;
constexpr float kGrenadeInterval = 1.0f;

bool Held(const char* name) { return Input::GetButton(name); }
bool HeldOrAxis(const char* name) { return Input::GetButton(name) || Input::GetAxis(name) > kFireAxisThreshold; }

// Zero when the entity, its clip player or a default clip is missing. The grenade and melee
// shortcuts then wait for zero seconds before putting the arm away.
float DefaultClipLengthOf(engine::Entity* e) {
    if (!e) return 0.0f;
    engine::ClipPlayer* p = e->Get<engine::ClipPlayer>();
    const engine::AnimationClip* clip = p ? p->DefaultClip() : nullptr;
    return clip ? clip->length : 0.0f;
}

}  // namespace

// The rest of this class's state takes its in-class defaults: a copy taken from a weapon in
// mid-reload is not reloading, has no queued presses and looks up its parts afresh.
genericShooter::genericShooter(const genericShooter& o)
    : WeaponHandler(o),
      settings(o.settings),
      inaccuracy(o.inaccuracy) {}

// Maps message names to methods. "doNormal" ends in TakeOut() and ignores its argument; "pickAmmo"
// reads its argument as an integer.
void genericShooter::DeclareReceivers(engine::Receivers<genericShooter>& r) {
    r.Add("doNormal", &genericShooter::DoNormal);
    r.Add("pickAmmo", &genericShooter::PickAmmoMessage);
}

void genericShooter::PickAmmoMessage(const engine::Value& v) { pickAmmo(v.AsInt()); }

// Replaces the reserve rather than adding to it: with 12 rounds left, pickAmmo(30) leaves 30. The
// base's settings must be named in full here and below, because this class's own `settings` hides
// them.
void genericShooter::pickAmmo(int amount) { WeaponHandler::settings.m_Ammo.m_Value = static_cast<float>(amount); }

raycastfire* genericShooter::RayFirer() const { return weaponfirer.Get(); }

void genericShooter::OnCreate() {
    FindParts();
    weaponnextfield = settings.weaponnormalFOV;
}

// Fills only the references that are still empty, so it can be called repeatedly without replacing
// a part already found. An entity named in the settings is tried first; the ray firer and the
// inventory then fall back to a search of the hierarchy, while the recoil controller comes from
// `recoilCamera` alone.
void genericShooter::FindParts() {
    if (!weaponfirer) {
        if (engine::Entity* e = settings.rayfirer.Get()) weaponfirer = e->Get<raycastfire>();
        if (!weaponfirer) weaponfirer = GetEntity().FindInChildren<raycastfire>(true);
    }
    if (!inventory) {
        if (engine::Entity* e = settings.player.Get()) inventory = e->Get<PlayerInventory>();
        // Left empty, the inventory is the one on the player the weapon hangs under.
        if (!inventory) inventory = GetEntity().FindInParents<PlayerInventory>(true);
    }
    if (!myanimation) myanimation = Get<engine::ClipPlayer>();
    if (!cameracontroller)
        if (engine::Entity* e = settings.recoilCamera.Get()) cameracontroller = e->Get<camerarotate>();
}

// ---- Made ready and put away ----

void genericShooter::TakeOut() {
    // Parts set up after creation (a builder filling the fields late) are found now.
    FindParts();
    // The reserve is refreshed from the inventory before the magazine is looked at, so the loading
    // and publishing below work from the player's present count.
    WeaponHandler::Settings& handler = WeaponHandler::settings;
    if (PlayerInventory* inv = inventory.Get())
        handler.m_Ammo.m_Value = static_cast<float>(inv->GetWeaponAmmo(AmmoId()));
    // Only a magazine at exactly zero is filled here; a partly used one comes back as it was put
    // away.
    if (handler.m_CurrentAmmo.Value() == 0.0f) LoadMagazine(inventory.Get(), handler.ClipSize);

    weaponnextfield = settings.weaponnormalFOV;
    if (engine::ClipPlayer* p = myanimation.Get()) p->Stop();
    if (engine::AudioSource* s = settings.myAudioSource.Get()) s->Stop();
    if (engine::AudioSource* s = settings.fireAudioSource.Get()) s->Stop();
    ResetShortcuts();
    CopyToRayFirer();
    // A press made with another weapon in hand is not this one's to answer.
    m_fire.queued = false;
    m_reload.queued = false;

    // The flag is still set when a switch cut the reload routine short. It has to be cleared
    // first, since reload() returns at once while it is true; the reload then starts again from
    // its beginning.
    if (isreloading) {
        isreloading = false;
        reload();
    } else {
        ShowReadyState();
    }
    PublishAmmo();
}

void genericShooter::ShowReadyState() {
    if (engine::Entity* c = settings.clipShell.Get()) c->Activate(true);
    PlayOnce(settings.myAudioSource.Get(), settings.readySound);
    PlayClip(settings.readyAnim);
    canaim = true;
    canfire = true;
}

void genericShooter::ResetShortcuts() {
    // A switch in the middle of a grenade throw or a melee strike stopped its routine; the
    // weapon must not stay pulled back and unable to fire.
    StopRoutine("grenade");
    StopRoutine("melee");
    retract = false;
    // Goes through the virtual gate so that a variation with a gate of its own gets that one
    // opened; `canfire` is set separately for the same reason.
    ShortcutGate() = true;
    canfire = true;
    canaim = true;
    // The stopped routine would have put the arm away at its end. An arm left active would make
    // GrenadeArmReady() refuse every later throw.
    if (engine::Entity* g = settings.grenadethrower.Get()) g->Activate(false);
    if (engine::Entity* m = settings.meleeweapon.Get()) m->Activate(false);
}

// The weapon's numbers overwrite those of the ray firer. Only the spread is refreshed each frame
// in OnFrame; a change to damage, range, force or projectile count reaches the ray firer at the
// next call of this method.
void genericShooter::CopyToRayFirer() {
    FindParts();
    raycastfire* f = weaponfirer.Get();
    if (!f) return;
    f->inaccuracy = inaccuracy;
    f->settings.damage = WeaponHandler::settings.damage;
    f->settings.range = WeaponHandler::settings.range;
    f->settings.force = WeaponHandler::settings.force;
    f->settings.projectilecount = settings.projectilecount;
}

void genericShooter::PublishAmmo() {
    WeaponHandler::settings.m_Ammo.Update();
    WeaponHandler::settings.m_CurrentAmmo.Update();
}

// Forgets waiting presses, then starts the hide clip from its beginning at 1.5 times speed.
// Without a clip player or a clip name, it just lets one frame pass.
engine::Routine genericShooter::TakeIn() {
    m_fire.queued = false;
    m_reload.queued = false;
    if (engine::ClipPlayer* p = myanimation.Get(); p && !settings.hideAnim.empty()) {
        if (engine::ClipState* s = p->State(settings.hideAnim)) s->speed = kHideSpeed;
        p->Rewind(settings.hideAnim);
        p->Play(settings.hideAnim);
    }
    co_await WaitClipNormalised(settings.hideAnim);
}

engine::Routine genericShooter::WaitClipNormalised(const std::string& clip) {
    float wait = 0.0f;
    if (engine::ClipPlayer* p = myanimation.Get())
        if (engine::ClipState* s = p->State(clip)) wait = s->Length() * s->NormalizedTime();
    // Either branch suspends, so a caller waits at least until the next frame even when the player
    // or the clip state is missing.
    if (wait > 0.0f)
        co_await engine::Seconds(wait);
    else
        co_await engine::NextFrame();
}

// ---- Every frame ----

void genericShooter::OnFrame() {
    engine::World& world = GetWorld();
    const engine::Time& time = world.GetTime();
    // Returns before any button is read, so a press that begins and ends while time is stopped is
    // never queued.
    if (time.TimeScale() == 0.0f) return;
    const float dt = time.DeltaTime();

    // A tap of "Reload" while the last shot's clip plays is kept until the reload can start,
    // as a fire press is, so a quick R is not lost to the kick.
    if (m_reload.Update(Held("Reload"))) {
        if (ReloadButtonWanted())
            reload();
        else
            m_reload.queued = false;  // nothing to reload: the press is answered
        // reload() can refuse, for instance while a clip plays. `isreloading` then stays false and
        // the press is kept for another try next frame; once a reload is under way the press
        // counts as answered.
        if (isreloading) m_reload.queued = false;
    }

    // AimStep() runs later in the frame, so a shot uses the spread chosen on the frame before.
    if (raycastfire* f = weaponfirer.Get()) f->inaccuracy = inaccuracy;
    if (engine::Camera* cam = settings.weaponcamera.Get())
        cam->settings.fieldOfView += (weaponnextfield - cam->settings.fieldOfView) * std::min(1.0f, 2.0f * dt);

    // The time of the last throw is kept on the inventory, not on the weapon, so weapons that
    // share an inventory share the one-second interval.
    const float now = time.TimeSinceStart();
    PlayerInventory* inv = inventory.Get();
    if (Held("Grenade") && !ClipPlaying() && inv && inv->grenade() >= 1 && now - inv->lastGrenade > kGrenadeInterval &&
        GrenadeArmReady()) {
        inv->lastGrenade = now;
        StartRoutine(GrenadeShortcut(), "grenade");
        inv->ModifyGrenade(-1);
    }
    // The strike waits only for another shortcut (which holds the weapon retracted), not for the
    // trigger: an empty gun's dry click closes the trigger, and an empty gun is just when the
    // knife is wanted.
    if (Held("Melee") && !ClipPlaying() && !retract && MeleeArmReady()) StartRoutine(MeleeShortcut(), "melee");

    // The farthest the weapon may move this frame. Retracting multiplies it by RetractFactor(), 2
    // by default.
    const float step = settings.speed * dt;
    if (retract) {
        canaim = false;
        canfire = false;
        MoveTowards(settings.retractPos, RetractFactor() * step);
        weaponnextfield = settings.weaponnormalFOV;
    } else {
        // Reopened on every frame that is not retracted, so the dry click further down closes it
        // only until the next frame. It is therefore true during a reload as well, which is why
        // the firing test checks `isreloading` itself. `canaim` is not reopened here: the routines
        // that close it restore it.
        canfire = true;
        wantedrotation = glm::vec3(0.0f);
        AimStep(Held("Aim") || Input::GetAxis("Aim") > kFireAxisThreshold, step);
    }

    engine::Transform& t = GetTransform();
    const glm::quat wanted(glm::radians(wantedrotation));
    // The share of the remaining turn made this frame: with speed 1 and a 0.02 s frame, 3 × 0.02 =
    // 0.06. The cap at 1 keeps a long frame from turning past the target.
    const float k = std::min(1.0f, 3.0f * step);
    t.SetLocalRotation(glm::normalize(glm::slerp(t.LocalRotation(), wanted, k)));
    AfterRotation();

    // Must come before the ammo check, which may drop the press it has just queued. The result is
    // not needed, since the firing test reads both fields.
    m_fire.Update(Held("Fire1"));

    if (WeaponHandler::settings.m_CurrentAmmo.Value() < 1.0f) {
        if (WeaponHandler::settings.m_Ammo.Value() <= 0.0f) {
            EmptyClick(HeldOrAxis("Fire1"));
            m_fire.queued = false;  // answered by the dry click
        } else {
            // An earlier dry click may have left this false; without setting it again, a weapon
            // given new reserve rounds would refuse to reload.
            canreload = true;
            reload();
        }
    }
    // Held, or pressed and not yet answered by the dry click.
    if (!isreloading && canfire && (m_fire.wasHeld || m_fire.queued)) {
        // Sampled before fire(), which may start the fire clip. Asked afterwards, ReadyToFire()
        // would answer false, the press would stay queued and one click would fire twice.
        const bool ready = ReadyToFire();
        fire();
        if (ready) m_fire.queued = false;
    }
}

// Compares whole rounds: the cast drops any fraction, so 30.4 rounds in a 30-round magazine count
// as full.
bool genericShooter::ReloadButtonWanted() {
    engine::Log::Debug("RELOAD");
    const WeaponHandler::Settings& handler = WeaponHandler::settings;
    return static_cast<int>(handler.m_CurrentAmmo.Value()) != handler.ClipSize && handler.m_Ammo.Value() > 0.0f;
}

void genericShooter::EmptyClick(bool firePressed) { ClickEmpty(firePressed); }

// Compares without truncating, unlike ReloadButtonWanted(): 30.4 rounds against a clip size of 30
// count as different here.
bool genericShooter::MagazineShortAndReserveLeft() const {
    const WeaponHandler::Settings& handler = WeaponHandler::settings;
    return handler.m_CurrentAmmo.Value() != static_cast<float>(handler.ClipSize) && handler.m_Ammo.Value() > 0.0f;
}

bool genericShooter::ClickEmpty(bool firePressed) {
    canfire = false;
    canreload = false;
    engine::AudioSource* s = settings.myAudioSource.Get();
    // While the source is busy no new click starts, so a held trigger does not restart the sound
    // every frame. The two flags above are cleared either way.
    if (!firePressed || !s || s->IsPlaying()) return false;
    PlayOnce(s, settings.emptySound);
    return true;
}

void genericShooter::ClickEmptyOrAllowReload(bool firePressed) {
    if (!ClickEmpty(firePressed)) canreload = true;
}

// With `canaim` false, as during a reload, the weapon goes to its normal position even if "Aim" is
// held. `recoil` is what CameraRecoil() passes on: in a 0.02 s frame, 1 raises the view by 1 × 20
// × 0.02 = 0.4 degrees and 5 by 2 degrees, up to the controller's limit.
void genericShooter::AimStep(bool aiming, float step) {
    if (aiming && canaim) {
        inaccuracy = settings.spreadAim;
        MoveTowards(settings.aimposition, step);
        weaponnextfield = settings.weaponaimFOV;
        recoil = 1.0f;
    } else {
        inaccuracy = settings.spreadNormal;
        MoveTowards(settings.normalposition, step);
        weaponnextfield = settings.weaponnormalFOV;
        recoil = 5.0f;
    }
}

void genericShooter::MoveTowards(const glm::vec3& target, float maxStep) {
    engine::Transform& t = GetTransform();
    t.SetLocalPosition(MoveTowardsPoint(t.LocalPosition(), target, maxStep));
}

// ---- Firing ----

void genericShooter::fire() {
    engine::Log::Debug("[fire]");
    if (ClipPlaying()) return;
    Kick();
    CameraRecoil();
    StartRoutine(MuzzleFlash(settings.muzzle, settings.muzzlesmoke), "muzzle");
    if (WeaponHandler::settings.force < 50.0f)
        TriggerLightImpact();
    else
        TriggerMediumImpact();
    ShootRays();
    PlayFireSound(settings.fireAudioSource.Get());
    PlayClip(settings.fireAnim, settings.fireAnimSpeed);
    // One round per shot, whatever `projectilecount` is.
    WeaponHandler::settings.m_CurrentAmmo -= 1.0f;
    StartRoutine(ShellEjection(settings.shellejectdelay, settings.shellPos), "shell");
    // If the fire clip has just started, reload() returns at once and OnFrame tries again each
    // frame until the clip ends. Without a fire clip the reload can start here.
    if (WeaponHandler::settings.m_CurrentAmmo.Value() <= 0.0f) reload();
}

// Only pushes the weapon back by 0.01 to 0.05 units. AimStep() brings it home at `speed`: at 1
// unit per second, a 0.05 kick is gone in 0.05 s.
void genericShooter::Kick() {
    engine::Transform& t = GetTransform();
    glm::vec3 p = t.LocalPosition();
    p.z += GetWorld().GetRandom().Range(-0.05f, -0.01f);
    t.SetLocalPosition(p);
}

void genericShooter::CameraRecoil() {
    if (camerarotate* c = cameracontroller.Get()) c->recoil(recoil);
}

// The ray firer is called even when the owner is null; "OnFire" goes out only with an owner, and
// does so even if there is no ray firer.
void genericShooter::ShootRays() {
    Dispatcher* owner = Owner();
    if (raycastfire* f = weaponfirer.Get()) f->fire(owner);
    if (owner) owner->Dispatch("OnFire", {engine::Value(WeaponHandler::settings.soundRadius)});
}

void genericShooter::PlayFireSound(engine::AudioSource* source) {
    if (!source || !settings.fireSound) return;
    source->settings.pitch = 0.9f + 0.1f * GetWorld().GetRandom().Value();
    source->SetClip(settings.fireSound);
    source->Play();
}

void genericShooter::PlayOnce(engine::AudioSource* source, const engine::AudioClipPtr& clip) {
    if (source && clip) source->PlayOnce(clip, 1.0f);
}

// A looping clip (the idle sway) never holds the trigger: only a clip that ends paces the shots.
bool genericShooter::ClipPlaying() const {
    engine::ClipPlayer* p = myanimation.Get();
    return p && p->IsPlayingOnce();
}

float genericShooter::ClipLength(const std::string& clip) const {
    engine::ClipPlayer* p = myanimation.Get();
    if (!p || clip.empty()) return 0.0f;
    const engine::ClipState* s = p->State(clip);
    return s ? s->Length() : 0.0f;
}

// An unknown or empty name leaves whatever is playing untouched. The rewind makes a repeated clip
// start from its beginning instead of going on from where it was.
void genericShooter::PlayClip(const std::string& clip, float clipSpeed) {
    engine::ClipPlayer* p = myanimation.Get();
    if (!p || clip.empty() || !p->State(clip)) return;
    p->State(clip)->speed = clipSpeed;
    p->Rewind(clip);
    p->Play(clip);
}

// ---- Reloading ----

void genericShooter::reload() {
    // These refusals let callers ask freely, even every frame: nothing is restarted or loaded
    // twice.
    if (ClipPlaying() || !canreload || isreloading) return;
    const float length = ClipLength(settings.reloadAnim);
    StartRoutine(ReloadRoutine(length), kReloadRoutine);
    // Hidden for half the clip, so the magazine reappears at about the time ReloadRoutine() loads
    // the rounds.
    if (settings.clipShell) StartRoutine(HideFor(settings.clipShell, 0.5f * length), "clipShell");
    PlayOnce(settings.myAudioSource.Get(), settings.reloadSound);
    PlayClip(settings.reloadAnim);
}

// With a 2 s clip, the rounds go in at 1 s and firing and aiming are allowed again at 2 s. If the
// routine is stopped in between, `isreloading` stays true, and TakeOut() relies on that to begin
// the reload again.
engine::Routine genericShooter::ReloadRoutine(float length) {
    isreloading = true;
    canaim = false;
    co_await engine::Seconds(0.5f * length);
    // A full magazine from the reserve, whatever is still in the magazine: the rounds left in
    // it are not added back.
    LoadMagazine(inventory.Get(), WeaponHandler::settings.ClipSize);
    co_await engine::Seconds(0.5f * length);
    isreloading = false;
    canaim = true;
}

// The reference is taken by value because the routine outlives the call that started it. It is
// tested again after the wait, as the entity may have been destroyed meanwhile.
engine::Routine genericShooter::HideFor(engine::Ref<engine::Entity> e, float seconds) {
    if (!e) co_return;
    e->Activate(false);
    co_await engine::Seconds(seconds);
    if (e) e->Activate(true);
}

// ---- Effects ----

engine::Routine genericShooter::MuzzleFlash(engine::Ref<engine::Entity> flash, engine::Ref<engine::Entity> smoke) {
    if (engine::Entity* s = smoke.Get())
        if (engine::ParticleEmitter* ps = s->Get<engine::ParticleEmitter>()) ps->Emit(1);
    // Looked up after the smoke has been emitted, so a weapon with smoke but no flash entity still
    // smokes.
    engine::Entity* f = flash.Get();
    if (!f) co_return;
    const float roll = GetWorld().GetRandom().Range(0.0f, 360.0f);
    f->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(roll), glm::vec3(0.0f, 0.0f, 1.0f)));
    f->Activate(true);
    co_await engine::Seconds(kMuzzleFlashSeconds);
    if (engine::Entity* still = flash.Get()) still->Activate(false);
}

engine::Routine genericShooter::ShellEjection(float delay, engine::Ref<engine::Entity> port) {
    if (delay > 0.0f) co_await engine::Seconds(delay);
    // Resolved after the delay, so the case appears where the port is at that moment, not where it
    // was when the shot was fired.
    engine::Entity* at = port.Get();
    if (settings.shell.empty() || !at) co_return;
    engine::World& world = GetWorld();
    engine::Entity* copy =
        world.GetTemplates().Make(settings.shell, at->GetTransform().Position(), at->GetTransform().Rotation());
    if (!copy) co_return;
    engine::Ref<engine::Entity> ref = copy->RefThis();
    // Scheduled before the routine waits, so the case is cleared even if the routine is stopped
    // during the next frame's wait.
    world.Destroy(copy, settings.shellLifetime);
    co_await engine::NextFrame();
    engine::Entity* c = ref.Get();
    if (!c) co_return;
    if (engine::RigidBody* body = c->Get<engine::RigidBody>()) {
        body->PushLocal(glm::vec3(60.0f, 70.0f, 0.0f));
        body->TwistLocal(glm::vec3(500.0f, 20.0f, 800.0f));
    }
    const float yaw = world.GetRandom().Range(-90.0f, 90.0f);
    c->GetTransform().SetLocalRotation(GetTransform().LocalRotation() *
                                       glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
}

// ---- Shortcuts ----

// The arm must be there and free before a grenade is taken: a busy arm would lose it.
bool genericShooter::GrenadeArmReady() const {
    engine::Entity* g = settings.grenadethrower.Get();
    return g && !g->IsActive();
}

// Checks only that the arm exists; MeleeShortcut() itself gives up if the arm is already active.
bool genericShooter::MeleeArmReady() const { return settings.meleeweapon.Get() != nullptr; }

// The grenade is deducted by OnFrame, not here. While `retract` is set, OnFrame holds the weapon
// back with aiming and firing closed. If a switch stops this routine, ResetShortcuts() does the
// restoring that the end of it would have done.
engine::Routine genericShooter::GrenadeShortcut() {
    engine::Ref<engine::Entity> arm = settings.grenadethrower;
    ShortcutGate() = false;
    retract = true;
    if (engine::Entity* g = arm.Get()) {
        g->Activate(true);
        Dispatcher* owner = Owner();
        g->NotifyChildren("ThrowStuff", owner ? engine::Value(owner) : engine::Value());
    }
    co_await engine::Seconds(DefaultClipLengthOf(arm.Get()));
    retract = false;
    canaim = true;
    ShortcutGate() = true;
    if (engine::Entity* g = arm.Get()) g->Activate(false);
}

engine::Routine genericShooter::MeleeShortcut() {
    engine::Ref<engine::Entity> arm = settings.meleeweapon;
    engine::Entity* m = arm.Get();
    // Leaves before any flag is touched, so a refused strike cannot leave the weapon retracted.
    if (!m || m->IsActive()) co_return;
    retract = true;
    ShortcutGate() = false;
    m->Activate(true);
    // The owner goes with the strike, so a kill by it is credited to the player.
    Dispatcher* owner = Owner();
    m->NotifyChildren("melee", owner ? engine::Value(owner) : engine::Value(), true);
    co_await engine::Seconds(DefaultClipLengthOf(arm.Get()));
    retract = false;
    canaim = true;
    ShortcutGate() = true;
    if (engine::Entity* still = arm.Get()) still->Activate(false);
}

}  // namespace VEZID
