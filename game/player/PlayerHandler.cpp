// The player character's controller and its with-body variant.
#include "game/player/PlayerHandler.h"

#include <algorithm>
#include <vector>

#include "engine/ar/ARSession.h"
#include "engine/ar/ARTypes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "game/ai/AISoundEmitter.h"
#include "game/audio/AudioCollection.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/ILevelManager.h"
#include "game/core/Input.h"
#include "game/core/ItemID.h"
#include "game/core/Store.h"
#include "game/core/ViewModel.h"
#include "game/damage/CameraBloodEffect.h"
#include "game/damage/Health.h"
#include "game/damage/HitDirectionIndicator.h"
#include "game/damage/KillCam.h"
#include "game/damage/PainFader.h"
#include "game/player/VEZIDController.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponManager.h"

namespace VEZID {

// Runs the player character from creation through hits, pick-ups and death to restart. OnCreate
// collects the components on the same object and registers the player, and OnEnabled subscribes to
// level, game state and weapon messages. Hits lower the Health and play their effects through
// Hurt, but death is noticed in OnFrame, which calls HandleDead once; that starts the delayed
// report to the level manager. Restart undoes what HandleDead switched off. isDead, shared by
// these steps, keeps a dead player from acting or dying twice.
PlayerHandler::PlayerHandler(const PlayerHandler& o)
    : Dispatcher(o), settings(o.settings) {}

void PlayerHandler::DeclareDispatch(DispatchTable& t) {
    Dispatcher::DeclareDispatch(t);
    // Callers by name use these strings, so renaming a method must leave its string unchanged.
    t.Add("TakeDamage", &PlayerHandler::TakeDamage);
    t.Add("TakeHit", &PlayerHandler::TakeHit);
    t.Add("OnEnemyKilled", &PlayerHandler::OnEnemyKilled);
    t.Add("Restart", &PlayerHandler::Restart);
    t.Add("IsAlive", &PlayerHandler::IsAlive);
    t.Add("OnPickUp", &PlayerHandler::OnPickUp);
    t.Add("OnFire", &PlayerHandler::OnFire);
}

// ---- Creation and messages ----

void PlayerHandler::TakeComponents() {
    m_FpsController = Get<VEZIDController>();
    m_Inventory = Get<PlayerInventory>();
    m_WeaponManager = Get<WeaponManager>();
    m_AudioSource = Get<engine::AudioSource>();
    m_Health = Get<Health>();
    m_KillCam = Get<KillCam>();
    _collider = Get<engine::Collider>();
    // Without a Health, IsAlive is false, so hits are ignored.
    if (!m_Health) engine::Log::Warn("[PlayerHandler] {} has no Health", GetEntity().Name());
}

PlayerHandler* PlayerHandler::Current() { return Store::Find<PlayerHandler>(Store::PlayerHandler); }

void PlayerHandler::OnCreate() {
    Dispatcher::OnCreate();
    // Comes before the wiring below, which reads m_WeaponManager and m_KillCam.
    TakeComponents();
    // The weapons report to this controller, whatever else on the object dispatches.
    if (WeaponManager* manager = m_WeaponManager.Get()) manager->SetOwner(this);
    if (KillCam* kill = m_KillCam.Get()) kill->OnComplete = [this] { OnKillCamComplete(); };
    Store::Set(Store::PlayerHandler, RefThis());
    if (Velmora::GameManager::instance()) Velmora::GameManager::SetPlayer(&GetEntity());
}

// Score and death reports go nowhere while _levelManager is empty.
void PlayerHandler::OnStart() { _levelManager = Store::Get<ILevelManager>(Store::LevelManager); }

void PlayerHandler::OnEnabled() {
    m_levelMessages = ILevelManager::LevelMessageListener.Subscribe([this](LevelMessage m) {
        // A player who owns nothing selected yet takes the best weapon it has.
        if (m != LevelMessage::Start) return;
        PlayerInventory* inventory = Inventory();
        WeaponManager* manager = m_WeaponManager.Get();
        // An active index of -1 means nothing is selected; a weapon already chosen is kept.
        if (inventory && manager && inventory->GetActiveIndex() == -1) manager->SelectAvailableWeapon();
    });
    engine::MessageHub& hub = GetWorld().Hub();
    m_gameStateListener = hub.Subscribe(Core::ViewModel::kGameStateMessage,
                                        [this](const engine::HubMessage& m) { OnGameState(m); });
    m_weaponSelectListener = hub.Subscribe(kPlayerMessage, [this](const engine::HubMessage& m) { OnWeaponSelect(m); },
                                           kWeaponSelectFilter);
    // The AR session is optional, and its state changes are only logged here.
    if (engine::ARSession* session = GetWorld().FindModule<engine::ARSession>())
        m_arStateListener = session->stateChanged.Subscribe([this](engine::ARSessionState state) {
            engine::Log::Info("{} [OnARSessionStateChanged] state: {}", GetEntity().Name(),
                              engine::ARSessionStateName(state));
        });
}

void PlayerHandler::OnDisabled() {
    m_levelMessages.Reset();
    m_gameStateListener.Reset();
    m_weaponSelectListener.Reset();
    m_arStateListener.Reset();
}

// The subscriptions capture this, so they must be dropped before the object goes, whether or not
// it was disabled first.
void PlayerHandler::OnDestroying() { OnDisabled(); }

void PlayerHandler::OnGameState(const engine::HubMessage& message) {
    const Core::GameState* state = message.payload.AsPtr<Core::GameState>();
    VEZIDController* controller = m_FpsController.Get();
    // A message without a GameState, or a player without a controller, changes nothing.
    if (!state || !controller) return;
    switch (state->Current()) {
        case Core::GameState::State::Normal: controller->SetPause(false); break;
        case Core::GameState::State::Paused:
        // Pausing the controller also holds up this class: OnFrame returns early while the
        // controller is paused.
        case Core::GameState::State::GameOver: controller->SetPause(true); break;
        default: break;  // Intro and Insert leave it as it is
    }
}

void PlayerHandler::OnWeaponSelect(const engine::HubMessage& message) {
    // HandleDead has taken the weapon in; it comes out again in Restart, not by a selection
    // message.
    if (isDead) return;
    // Checked first so that a payload of another type is not read as some weapon index.
    if (!message.payload.Is<int>()) {
        engine::Log::Warn("[PlayerHandler] \"{}\" without a weapon index", kWeaponSelectFilter);
        return;
    }
    if (WeaponManager* manager = m_WeaponManager.Get()) manager->SelectWeapon(message.payload.AsInt(), false);
}

// ---- Every frame ----

void PlayerHandler::OnFrame() {
    if (VEZIDController* controller = m_FpsController.Get(); controller && controller->IsPaused()) return;
    // Hits only lower the health; the death itself starts here, on the first unpaused frame after
    // the fatal one. Because of the pause check above, a player killed just as the game pauses
    // dies when it resumes.
    if (!IsAlive()) HandleDead();
    if (isDead) return;

    engine::World& world = GetWorld();
    if (AISoundEmitter* emitter = settings._soundEmitter.Get();
        emitter && world.GetTime().Frame() > static_cast<uint64_t>(kNoiseStartFrames) && m_Health)
        emitter->SetRadius(NoiseRadiusFor(m_Health->settings.m_HealthValue.m_Value), false);

    const float now = world.GetTime().TimeSinceStart();
    // Holding the button steps through the weapons, one step each time more than kChangeInterval
    // seconds have passed since the last.
    if (Input::GetButton("Change") && now - _changeWeaponTime > kChangeInterval) {
        if (WeaponManager* manager = m_WeaponManager.Get()) manager->SelectNextWeapon();
        _changeWeaponTime = now;
    }
}

float PlayerHandler::NoiseRadiusFor(float health) const {
    // Lost health widens the radius once it outgrows the walking one. With _walkRadius 2 and
    // _bloodRadiusScale 10, health 90 gives 1 and so stays at 2, while health 70 gives 30 / 10 =
    // 3.
    return std::max(settings._walkRadius, (100.0f - health) / settings._bloodRadiusScale);
}

// ---- Hits ----

ScreenBloodAmounts PlayerHandler::BloodAmountsFor(float health) {
    ScreenBloodAmounts b;
    // The minimum grows from 0 at full health to 0.5 at none, and the hit itself adds 0.3 on top.
    // Health 100 gives 0 and 0.3, health 40 gives 0.3 and 0.6, health 0 gives 0.5 and 0.8, which
    // is where the cap lies.
    b.minBloodAmount = (1.0f - health / 100.0f) * 0.5f;
    b.bloodAmount = std::min(b.minBloodAmount + 0.3f, 0.8f);
    return b;
}

void PlayerHandler::TakeDamage(engine::Ref<engine::Entity> trigger, float damage, bool damageSound, bool painSound) {
    // Also guards the next line: IsAlive is true only when m_Health is there. A dead player gets
    // no blood or sounds either.
    if (!IsAlive()) return;
    m_Health->ApplyDeltaDamage(damage);
    Hurt(trigger.Get(), damageSound, painSound);
}

void PlayerHandler::TakeHit(engine::Ref<engine::Entity> trigger, float damage, bool damageSound, bool painSound) {
    if (!IsAlive()) return;
    // The Health call is the one difference from TakeDamage; the reactions are shared.
    m_Health->ApplyDamage(damage);
    Hurt(trigger.Get(), damageSound, painSound);
}

// Runs after the damage is applied, so the blood amounts follow the new health. The trigger may be
// null: then no hit direction is sent and the blood plays at the player's own position.
void PlayerHandler::Hurt(engine::Entity* trigger, bool damageSound, bool painSound) {
    // The camera's blood overlay (when the level has one) takes these amounts.
    m_lastBlood = BloodAmountsFor(m_Health->settings.m_HealthValue.m_Value);
    if (CameraBloodEffect* blood = settings._cameraBloodEffect.Get()) {
        blood->SetMinBloodAmount(m_lastBlood.minBloodAmount);
        blood->SetBloodAmount(m_lastBlood.bloodAmount);
    }
    // Nothing else sends the flash: a hit is what it is for.
    engine::MessageHub& hub = GetWorld().Hub();
    hub.Send(PainFader::kMessage);
    // Where the attacker stands, not where its swinging hand happens to be.
    if (engine::Entity* source = trigger)
        hub.Send(HitDirectionIndicator::kMessage, {}, engine::Value(source->Root()->GetTransform().Position()));
    PlayBlood(trigger);
    PlayHitSounds(damageSound, painSound);
}

void PlayerHandler::PlayBlood(engine::Entity* trigger) {
    const glm::vec3 at = trigger ? trigger->GetTransform().Position() : GetTransform().Position();
    engine::Camera* camera = engine::Camera::Main(GetWorld());
    // The effect takes the main camera's rotation, or no rotation (w = 1) when there is no camera.
    const glm::quat rotation = camera ? camera->GetEntity().GetTransform().Rotation() : glm::quat(1, 0, 0, 0);
    // One emitter serves the hits: the first makes it from the template and keeps a reference,
    // later ones move it and play it again. If it has gone meanwhile, a new copy is made.
    engine::ParticleEmitter* particles = _bloodParticles.Get();
    if (particles) {
        particles->GetEntity().GetTransform().SetPosition(at);
        particles->GetEntity().GetTransform().SetRotation(rotation);
    } else if (!settings._bloodEffect.empty() && GetWorld().GetTemplates().Has(settings._bloodEffect)) {
        if (engine::Entity* copy = GetWorld().GetTemplates().Make(settings._bloodEffect, at, rotation)) {
            particles = copy->FindInChildren<engine::ParticleEmitter>();
            _bloodParticles = particles ? particles->RefThis<engine::ParticleEmitter>() : engine::Ref<engine::ParticleEmitter>();
        }
    }
    if (particles) particles->Play();
}

void PlayerHandler::PlayHitSounds(bool damageSound, bool painSound) {
    Morvane::AudioManager* audio = Morvane::AudioManager::instance(GetWorld());
    // Without an audio manager hits are silent, and the pain sound's waiting time is left alone.
    if (!audio) return;
    engine::World& world = GetWorld();
    const glm::vec3 at = GetTransform().Position();
    if (damageSound && settings._damageSounds) {
        const Morvane::AudioCollection& c = *settings._damageSounds;
        audio->PlayOneShotSound(c.audioGroup(), c.audioClip(world.GetRandom()), at, c.volume(), c.spatialBlend(),
                                c.priority());
    }
    const float now = world.GetTime().TimeSinceStart();
    // Damage sounds may overlap from hit to hit, but pain sounds are held back until the last
    // clip's length has passed. A clip of 1.5 s chosen at time 10 blocks further ones until after
    // 11.5.
    if (painSound && settings._painSounds && now > _nextPainSoundTime) {
        const Morvane::AudioCollection& c = *settings._painSounds;
        const engine::AudioClipPtr& clip = c.audioClip(world.GetRandom());
        // With no clip to play, _nextPainSoundTime stays as it was, so the next hit may try again.
        if (clip) {
            _nextPainSoundTime = now + clip->LengthSeconds();
            StartRoutine(audio->PlayOneShotSoundDelayed(c.audioGroup(), clip, at, c.volume(), c.spatialBlend(),
                                                        settings._painSoundOffset, c.priority()));
        }
    }
}

// ---- Calls by name ----

void PlayerHandler::OnPickUp(ItemType itemType, float value, std::string productId) {
    PlayerInventory* inventory = Inventory();
    // The item type decides what value means: health points to heal, funds to add, or ammunition
    // for the weapon item named by productId, which the other types ignore. Types not listed have
    // no effect here.
    switch (itemType) {
        case ItemType::Hp:
            if (Health* health = m_Health.Get()) health->ApplyHeal(value);
            break;
        case ItemType::Gold:
            if (inventory) inventory->AddFunds(value);
            break;
        case ItemType::RandomBullets:
            if (inventory) inventory->UpdateAmmo(productId, value);
            break;
        default:
            break;
    }
}

void PlayerHandler::OnFire(int soundRadius) {
    if (AISoundEmitter* emitter = settings._soundEmitter.Get())
        emitter->SetRadius(static_cast<float>(soundRadius), false);
}

void PlayerHandler::OnEnemyKilled(int /*type*/, int score) {
    // Only the score is passed on; the enemy's type is accepted because the call by name carries
    // it.
    if (ILevelManager* lm = _levelManager.Get()) lm->HandlePlayerScore(score);
}

std::string PlayerHandler::GetRandomBulletId() const {
    const PlayerInventory* inventory = Inventory();
    if (!inventory) return {};
    std::vector<const ItemID*> candidates;
    // Empty slots and weapons with a Usage of -1 are left out, so each remaining weapon takes one
    // place in the draw.
    for (const ItemID* w : inventory->Weapons)
        if (w && w->Usage() != -1) candidates.push_back(w);
    // With no weapon that uses ammunition there is nothing to draw from.
    if (candidates.empty()) return {};
    // Three candidates give an index of 0, 1 or 2; the empty list had to be ruled out first
    // because it has no valid index.
    const int i = GetWorld().GetRandom().Range(0, static_cast<int>(candidates.size()));
    return candidates[static_cast<size_t>(i)]->RefId();
}

void PlayerHandler::IncreaseCurrentAmmo() {
    if (PlayerInventory* inventory = Inventory()) inventory->UpdateCurrentWeaponAmmo(100.0f, true);
}

void PlayerHandler::Test() {
    if (WeaponManager* manager = m_WeaponManager.Get()) manager->SelectNextWeapon();
}

engine::ParticleEmitter* PlayerHandler::BloodParticles() const { return _bloodParticles.Get(); }

Health* PlayerHandler::GetHealth() const { return m_Health.Get(); }

PlayerInventory* PlayerHandler::Inventory() const {
    // Falls back to a lookup on the object when the stored reference is empty, as it is before
    // OnCreate has run.
    if (m_Inventory) return m_Inventory.Get();
    return Get<PlayerInventory>();
}

WeaponManager* PlayerHandler::GetWeaponManager() const { return m_WeaponManager.Get(); }

bool PlayerHandler::IsAlive() const {
    Health* h = m_Health.Get();
    // A missing Health counts as not alive, which TakeDamage and TakeHit rely on before they use
    // m_Health.
    return h != nullptr && h->IsAlive();
}

// ---- Death and restart ----

void PlayerHandler::SetAliveParts(bool alive) {
    // HandleDead and Restart both come through here, so a part switched off at death is switched
    // on again at restart. The collider is on the player's own object, so only the component is
    // switched: deactivating that object would take the whole player with it.
    if (engine::Collider* c = _collider.Get()) c->SetEnabled(alive);
    if (engine::Entity* zone = settings._meleeZoneTrigger.Get()) zone->Activate(alive);
    if (AISoundEmitter* emitter = settings._soundEmitter.Get()) emitter->GetEntity().Activate(alive);
}

void PlayerHandler::HandleDead() {
    // OnFrame finds the player dead on every later frame too; this lets the sequence below run
    // once per life, until Restart clears the flag.
    if (isDead) return;
    isDead = true;
    SetAliveParts(false);
    if (WeaponManager* manager = m_WeaponManager.Get()) manager->TakeInWeapon();
    if (settings.m_DeadSound) {
        if (Morvane::AudioManager* audio = Morvane::AudioManager::instance(GetWorld())) {
            // The death sound has no mix settings of its own and borrows those of the damage
            // sounds. Without that collection it plays at volume 1, blend 1 and priority 128.
            const std::string group = settings._damageSounds ? settings._damageSounds->audioGroup() : std::string();
            const float volume = settings._damageSounds ? settings._damageSounds->volume() : 1.0f;
            const float blend = settings._damageSounds ? settings._damageSounds->spatialBlend() : 1.0f;
            const int priority = settings._damageSounds ? settings._damageSounds->priority() : 128;
            audio->PlayOneShotSound(group, settings.m_DeadSound, GetTransform().Position(), volume, blend, priority);
        }
    }
    // Started under a name so that Restart can stop it before it reports.
    StartRoutine(WaitForDeath(), kDeathRoutine);
}

engine::Routine PlayerHandler::WaitForDeath() {
    // The dead-body view begins before the wait, so it runs during the kDeathDelay seconds before
    // the level hears of the death.
    if (KillCam* kill = m_KillCam.Get()) kill->StartDeadBody();
    co_await engine::Seconds(kDeathDelay);
    // Read after the wait, since the level manager may have gone in the meantime.
    if (ILevelManager* lm = _levelManager.Get()) lm->OnPlayerDeath();
}

// Called through KillCam's OnComplete, which OnCreate sets; it makes the same report as the end of
// WaitForDeath.
void PlayerHandler::OnKillCamComplete() {
    if (ILevelManager* lm = _levelManager.Get()) lm->OnPlayerDeath();
}

void PlayerHandler::Restart() {
    // A death report still pending belongs to the life that is over: left running it would
    // fail the new run.
    StopRoutine(kDeathRoutine);
    isDead = false;
    SetAliveParts(true);
    // Needed before the next OnFrame: with isDead cleared but no health, IsAlive would be false
    // and HandleDead would start another death.
    if (Health* h = m_Health.Get()) h->Fill(true);
    if (WeaponManager* manager = m_WeaponManager.Get()) manager->TakeOutWeapon();
    if (KillCam* kill = m_KillCam.Get()) kill->ResetDeadBody();
    if (CameraBloodEffect* blood = settings._cameraBloodEffect.Get()) blood->Reset();
    // Clears the recorded amounts along with the overlay, so the last life's hit is not carried
    // into the new one.
    m_lastBlood = ScreenBloodAmounts{};
}

// ---- With a body ----

engine::AudioSource* PlayerWithBodyHandler::OwnAudioSource() const { return m_AudioSource.Get(); }
engine::Entity* PlayerWithBodyHandler::PainFade() const { return m_PainFade.Get(); }

void PlayerWithBodyHandler::OnStart() {
    m_AudioSource = Get<engine::AudioSource>();
    // The fade object is found by its tag in the world, not among the player's children, and
    // PainFade() gives null when there is none.
    if (engine::Entity* fade = GetWorld().FindTagged("PainFade")) m_PainFade = fade->RefThis();
}

}  // namespace VEZID
