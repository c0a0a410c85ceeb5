// The bot: sight, aim and trigger through the scripted input source.
#include "game/bot/Bot.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/bot/Bearings.h"
#include "game/core/GameManager.h"
#include "game/core/GameUIManager.h"
#include "game/core/ItemID.h"
#include "game/damage/Health.h"
#include "game/level/Agent.h"
#include "game/level/LevelManager.h"
#include "game/level/LootItem.h"
#include "game/player/PlayerHandler.h"
#include "game/player/VEZIDController.h"
#include "game/weapons/FirearmFactories.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponHandler.h"
#include "game/weapons/WeaponManager.h"

namespace VEZID {
namespace {

constexpr const char* kMouseX = "Mouse X";
constexpr const char* kMouseY = "Mouse Y";
constexpr const char* kFire = "Fire1";
constexpr const char* kReload = "Reload";
constexpr const char* kChange = "Change";
constexpr const char* kGrenade = "Grenade";
constexpr const char* kMelee = "Melee";

using bearings::Elevation;
using bearings::Heading;
using bearings::Wrap;

// Where a zombie is aimed at: the middle of its head, else a head's height over its feet.
glm::vec3 AimPoint(engine::Entity& zombie) {
    if (engine::Entity* head = zombie.FindChild("Head")) {
        if (engine::Collider* c = head->Get<engine::Collider>()) return c->Bounds().Center();
        return head->GetTransform().Position();
    }
    return zombie.GetTransform().Position() + glm::vec3(0.0f, 1.6f, 0.0f);
}

}  // namespace

Bot::Bot(const Bot& o)
    : engine::Component(o), settings(o.settings) {}

Bot* Bot::Create(engine::World& world) {
    engine::Entity* e = world.CreateEntity(kEntityName);
    world.KeepAcrossScenes(e);
    return e->Add<Bot>();
}

void Bot::OnCreate() { m_input = &GetWorld().Module<engine::Input>().AddSource<engine::ScriptedInputSource>(); }

void Bot::OnDestroying() {
    if (!m_input) return;
    if (engine::Input* input = GetWorld().FindModule<engine::Input>()) input->RemoveSource(*m_input);
    m_input = nullptr;
}

PlayerHandler* Bot::FindPlayer() {
    if (PlayerHandler* p = m_player.Get(); p && p->IsEnabledInTree()) return p;
    PlayerHandler* found = Velmora::GameManager::instance() ? PlayerHandler::Current() : nullptr;
    if (!found)
        if (engine::Entity* e = GetWorld().FindTagged("Player")) found = e->Get<PlayerHandler>();
    m_player = found ? found->RefThis<PlayerHandler>() : engine::Ref<PlayerHandler>();
    return found;
}

void Bot::LetGo() {
    if (m_input) m_input->ReleaseAll();
    m_reloadUntil = -1.0f;
    m_changeUntil = -1.0f;
    m_grenadeUntil = -1.0f;
    m_meleeUntil = -1.0f;
}

void Bot::OnFrame() {
    m_sight = Sight{};
    if (!m_input) return;
    PlayerHandler* player = FindPlayer();
    const Velmora::GameUIManager* ui = Velmora::GameUIManager::instance();
    const bool playing = player && player->IsAlive() && (!ui || ui->stateMain() == Core::GameState::State::Normal);
    engine::Camera* camera = player ? player->GetEntity().FindInChildren<engine::Camera>() : nullptr;
    if (!playing || !camera) {
        LetGo();
        return;
    }

    m_viewProjection = camera->ViewProjectionMatrix();
    m_nearClip = camera->settings.nearClip;
    const glm::vec3 eye = camera->GetEntity().GetTransform().Position();
    Candidate target;
    bool found = NearestZombie(eye, target);
    // One biting from behind is turned to first: a person hears it and turns round rather than
    // go on shooting at what is in front.
    Candidate heard;
    bool heardOnly = false;
    if (NearestHeard(*player, eye, heard) && (!found || heard.distance < target.distance)) {
        target = heard;
        found = heardOnly = true;
    }
    if (GetWorld().GetTime().TimeSinceStart() >= m_nextLootScan) RefreshLoot();
    Candidate loot;
    const bool lootSeen = NearestLoot(eye, loot);
    // Zombies within fire range first, then loot, then zombies farther off.
    const float now = GetWorld().GetTime().TimeSinceStart();
    const bool shortOfRounds = RoundsLeft(*player) < settings.lowAmmo;
    const float range = shortOfRounds ? settings.fireRange : std::numeric_limits<float>::max();
    const float radius = shortOfRounds ? settings.lowAmmoTargetRadius : settings.targetRadius;
    const bool nearZombie = found && (heardOnly || target.distance <= range);
    if (!nearZombie && lootSeen) {
        target = loot;
        found = true;
    }
    if (found && !target.loot && !nearZombie) {
        if (m_waitingSince < 0.0f) m_waitingSince = now;
    } else {
        m_waitingSince = -1.0f;
    }
    m_sight.hasTarget = found;
    m_sight.targetIsLoot = found && target.loot;
    if (settings.passive) {
        LetGo();
        return;
    }

    const float dt = GetWorld().GetTime().DeltaTime();
    if (found) Lead(target, dt);
    m_lastOwner = found ? target.owner : nullptr;
    Aim(*camera, *player, found ? &target : nullptr, dt);
    bool onTarget = false;
    if (found) {
        const float cone =
            std::max(settings.minFireCone, glm::degrees(std::atan2(radius, std::max(target.distance, 0.01f))));
        const bool inRange = target.loot || target.distance <= range ||
                             (m_waitingSince >= 0.0f && now - m_waitingSince >= settings.patience);
        // Not fired at before it is in view (the turn brings it there).
        onTarget = !heardOnly && m_sight.aimError <= cone && inRange;
    }
    // A zombie only heard is no target for a throw or a strike until the turn has brought it
    // into view.
    HandleWeapon(*player, found && !target.loot && !heardOnly ? &target : nullptr, onTarget);
}

bool Bot::InView(const glm::vec3& point) const {
    const glm::vec4 clip = m_viewProjection * glm::vec4(point, 1.0f);
    if (clip.w <= m_nearClip) return false;
    return std::fabs(clip.x) <= clip.w && std::fabs(clip.y) <= clip.w && clip.z <= clip.w;
}

// Nothing the player's shots would stop at lies between the eye and the point, other than
// `owner` itself.
bool Bot::Clear(const glm::vec3& eye, const glm::vec3& point, const engine::Entity& owner) const {
    const glm::vec3 along = point - eye;
    const float distance = glm::length(along);
    if (distance < 1e-3f) return true;
    const auto hit = engine::Physics::CastRay(GetWorld(), eye, along / distance, distance + 0.3f,
                                              PlayerShotMask(), engine::QueryTriggers::Ignore);
    if (!hit || !hit->entity) return true;
    return hit->entity->Root() == &owner;
}

bool Bot::NearestZombie(const glm::vec3& eye, Candidate& out) {
    const LevelManager* lm = LevelManager::instance();
    if (!lm) return false;
    bool any = false;
    for (const engine::Ref<Agent>& ref : lm->Agents()) {
        Agent* agent = ref.Get();
        if (!agent || !agent->GetEntity().IsActiveInTree()) continue;
        const Health* health = agent->Get<Health>();
        if (health && !health->IsAlive()) continue;
        glm::vec3 point = AimPoint(agent->GetEntity());
        const void* part = nullptr;  // the head
        if (!InView(point) || !Clear(eye, point, agent->GetEntity())) {
            // The head is hidden (behind a crate, say): any other part of it in plain view will do.
            const glm::vec3 hidden = point;
            if (!VisiblePart(eye, agent->GetEntity(), hidden, point, part)) continue;
        }
        ++m_sight.zombiesInView;
        const float d = glm::distance(eye, point);
        if (!any || d < out.distance) {
            out = Candidate{point, d, false, &agent->GetEntity(), part};
            any = true;
        }
    }
    return any;
}

// The nearest living zombie within hearRange of the player that is not in view (the seen ones
// are NearestZombie's), aimed at its head.
bool Bot::NearestHeard(const PlayerHandler& player, const glm::vec3& eye, Candidate& out) const {
    const LevelManager* lm = LevelManager::instance();
    if (!lm || settings.hearRange <= 0.0f) return false;
    const glm::vec3 at = player.GetTransform().Position();
    bool any = false;
    for (const engine::Ref<Agent>& ref : lm->Agents()) {
        Agent* agent = ref.Get();
        if (!agent || !agent->GetEntity().IsActiveInTree()) continue;
        const Health* health = agent->Get<Health>();
        if (health && !health->IsAlive()) continue;
        glm::vec3 d = agent->GetTransform().Position() - at;
        d.y = 0.0f;
        if (glm::length(d) > settings.hearRange) continue;
        const glm::vec3 point = AimPoint(agent->GetEntity());
        if (InView(point)) continue;
        const float distance = glm::distance(eye, point);
        if (!any || distance < out.distance) {
            out = Candidate{point, distance, false, &agent->GetEntity(), nullptr};
            any = true;
        }
    }
    return any;
}

// The first part of `zombie` (hierarchy order) whose middle is in view with nothing in the
// way; the point `hidden` was looked at already (the head) and is not cast at again.
bool Bot::VisiblePart(const glm::vec3& eye, engine::Entity& zombie, const glm::vec3& hidden, glm::vec3& out,
                      const void*& part) {
    m_parts.clear();
    zombie.FindAllInChildren<engine::Collider>(m_parts);
    for (const engine::Collider* c : m_parts) {
        if (!c || c->IsTrigger()) continue;
        const glm::vec3 point = c->Bounds().Center();
        if (point == hidden) continue;
        if (InView(point) && Clear(eye, point, zombie)) {
            out = point;
            part = c;
            return true;
        }
    }
    return false;
}

void Bot::RefreshLoot() {
    m_nextLootScan = GetWorld().GetTime().TimeSinceStart() + settings.lootScanInterval;
    m_lootFound.clear();
    GetWorld().FindComponents<LootItem>(m_lootFound);
    m_loot.clear();
    for (LootItem* item : m_lootFound) m_loot.push_back(item->RefThis<LootItem>());
}

bool Bot::NearestLoot(const glm::vec3& eye, Candidate& out) {
    bool any = false;
    for (const engine::Ref<LootItem>& ref : m_loot) {
        LootItem* item = ref.Get();
        if (!item || !item->GetEntity().IsActiveInTree()) continue;
        const glm::vec3 point = item->GetTransform().Position();
        const float d = glm::distance(eye, point);
        if (d > settings.lootRange || !InView(point)) continue;
        engine::Entity& root = *item->GetEntity().Root();
        if (!Clear(eye, point, root)) continue;
        ++m_sight.lootInView;
        if (!any || d < out.distance) {
            out = Candidate{point, d, true, &root};
            any = true;
        }
    }
    return any;
}

// The same part of the same target as last frame: aimed where its motion takes it by the
// time the shot goes. A different part (the head went out of sight, say) is no motion: up
// close two parts lie far apart as seen from the eye, and led by their gap the aim would swing
// off the zombie that is biting.
void Bot::Lead(Candidate& target, float dt) {
    const glm::vec3 seen = target.point;
    if (target.owner == m_lastOwner && target.part == m_lastPart && dt > 0.0f)
        target.point += (seen - m_lastPoint) * settings.leadFrames;
    m_lastPoint = seen;
    m_lastPart = target.part;
}

// Turns the view a share of the way onto the target each frame (no faster than maxTurnSpeed),
// or, with nothing in view, sweeps round the way the last target went and levels the view.
void Bot::Aim(const engine::Camera& camera, const PlayerHandler& player, const Candidate* target, float dt) {
    const VEZIDController* controller = player.Get<VEZIDController>();
    const float xSens = controller ? controller->settings.m_MouseLook.XSensitivity : 0.0f;
    const float ySens = controller ? controller->settings.m_MouseLook.YSensitivity : 0.0f;
    const glm::vec3 eye = camera.GetEntity().GetTransform().Position();
    // Made unit again: a view turned by many small rotations drifts off length 1, and the aim
    // error below (an arc cosine) reads even a 1e-4 shortfall as most of a degree.
    const glm::vec3 forward = glm::normalize(camera.GetEntity().GetTransform().Forward());
    const float maxStep = settings.maxTurnSpeed * dt;

    float yaw = 0.0f;
    float pitch = 0.0f;
    if (target) {
        const glm::vec3 want = glm::normalize(target->point - eye);
        const float yawError = Wrap(Heading(want) - Heading(forward));
        const float pitchError = Elevation(want) - Elevation(forward);
        m_sight.aimError = glm::degrees(std::acos(std::clamp(glm::dot(want, forward), -1.0f, 1.0f)));
        if (std::fabs(yawError) > 1.0f) m_searchSign = yawError > 0.0f ? 1.0f : -1.0f;
        yaw = std::clamp(settings.aimGain * yawError, -maxStep, maxStep);
        pitch = std::clamp(settings.aimGain * pitchError, -maxStep, maxStep);
    } else {
        const float now = GetWorld().GetTime().TimeSinceStart();
        if (m_searchingSince < 0.0f) m_searchingSince = now;
        const float turn = settings.searchTurnSpeed > 0.0f ? 360.0f / settings.searchTurnSpeed : 1.0f;
        const bool down = static_cast<int>((now - m_searchingSince) / turn) % 2 == 1;
        yaw = m_searchSign * settings.searchTurnSpeed * dt;
        const float wanted = (down ? -settings.searchLookDown : 0.0f) - Elevation(forward);
        pitch = std::clamp(settings.aimGain * wanted, -maxStep, maxStep);
    }
    if (target) m_searchingSince = -1.0f;
    m_input->SetAxis(kMouseX, xSens > 0.0f ? yaw / xSens : 0.0f);
    m_input->SetAxis(kMouseY, ySens > 0.0f ? pitch / ySens : 0.0f);
}

int Bot::RoundsLeft(PlayerHandler& player) const {
    const WeaponManager* manager = player.GetWeaponManager();
    const WeaponHandler* weapon = manager ? manager->CurrentWeapon() : nullptr;
    if (!weapon) return 0;
    return static_cast<int>(weapon->settings.m_CurrentAmmo.Value() + weapon->settings.m_Ammo.Value());
}

void Bot::Tap(const char* name, float& until, float now) {
    if (until >= 0.0f) return;
    m_input->Press(name);
    until = now + settings.reloadTapSeconds;
}

// Zombies alive and in play within groupRadius of `point` (on the ground).
int Bot::GroupAround(const glm::vec3& point) const {
    const LevelManager* lm = LevelManager::instance();
    if (!lm) return 0;
    int count = 0;
    for (const engine::Ref<Agent>& ref : lm->Agents()) {
        const Agent* agent = ref.Get();
        if (!agent || !agent->GetEntity().IsActiveInTree()) continue;
        const Health* health = agent->Get<Health>();
        if (health && !health->IsAlive()) continue;
        glm::vec3 d = agent->GetTransform().Position() - point;
        d.y = 0.0f;
        if (glm::length(d) <= settings.groupRadius) ++count;
    }
    return count;
}

// A grenade at the target when it leads a group at middle range and one is left to throw.
bool Bot::ThrowAt(PlayerHandler& player, const Candidate& target, float now) {
    if (target.distance < settings.grenadeMinRange || target.distance > settings.grenadeMaxRange) return false;
    if (now - m_lastThrow < settings.grenadeInterval) return false;
    const PlayerInventory* inventory = player.Inventory();
    if (!inventory || inventory->grenade() < 1 || !target.owner) return false;
    if (GroupAround(target.owner->GetTransform().Position()) < settings.grenadeGroup) return false;
    Tap(kGrenade, m_grenadeUntil, now);
    m_lastThrow = now;
    ++m_grenades;
    return true;
}

void Bot::HandleWeapon(PlayerHandler& player, const Candidate* target, bool onTarget) {
    const float now = GetWorld().GetTime().TimeSinceStart();
    // Taps held long enough are let go.
    for (auto [name, until] : {std::pair{kReload, &m_reloadUntil}, std::pair{kChange, &m_changeUntil},
                               std::pair{kGrenade, &m_grenadeUntil}, std::pair{kMelee, &m_meleeUntil}}) {
        if (*until >= 0.0f && now >= *until) {
            m_input->Release(name);
            *until = -1.0f;
        }
    }

    WeaponManager* manager = player.GetWeaponManager();
    WeaponHandler* weapon = manager ? manager->CurrentWeapon() : nullptr;
    if (!weapon || manager->IsSwitching() || !weapon->IsInHand()) {
        m_input->Release(kFire);
        return;
    }
    const float magazine = weapon->settings.m_CurrentAmmo.Value();
    const float reserve = weapon->settings.m_Ammo.Value();
    if (magazine < 1.0f && reserve > 0.0f) Tap(kReload, m_reloadUntil, now);
    if (magazine < 1.0f && reserve <= 0.0f) {
        // Dry: another owned weapon with rounds left is worth the change.
        const PlayerInventory* inventory = player.Inventory();
        bool otherLoaded = false;
        if (inventory)
            for (const ItemID* item : inventory->Weapons) {
                if (!item || item->Id() == weapon->WeaponId()) continue;
                const WeaponHandler* other = manager->FindHandler(item->Id());
                const int held = other ? static_cast<int>(other->settings.m_CurrentAmmo.Value()) : 0;
                if (held > 0 || inventory->GetWeaponAmmo(item->RefId()) > 0) otherLoaded = true;
            }
        if (otherLoaded) Tap(kChange, m_changeUntil, now);
    }

    if (target && onTarget && ThrowAt(player, *target, now)) {
        m_input->Release(kFire);
        m_sight.throwing = true;
        return;
    }
    if (target && onTarget && magazine < 1.0f && now - m_lastStrike >= settings.meleeInterval) {
        glm::vec3 reach = target->owner->GetTransform().Position() - player.GetTransform().Position();
        reach.y = 0.0f;
        if (glm::length(reach) <= settings.meleeRange) {
            Tap(kMelee, m_meleeUntil, now);
            m_lastStrike = now;
            ++m_strikes;
            m_sight.striking = true;
        }
    }

    const bool fire = onTarget && magazine >= 1.0f;
    if (fire) {
        m_input->Press(kFire);
        ++m_fireFrames;
    } else {
        m_input->Release(kFire);
    }
    m_sight.firing = fire;
}

}  // namespace VEZID
