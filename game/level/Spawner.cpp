// The spawner base: hub reports, position and rotation draws, and the pooled spawn step.
#include "game/level/Spawner.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "game/core/GameManager.h"
#include "game/environment/DayAndNightControl.h"
#include "game/level/Agent.h"
#include "game/level/LevelManager.h"

Spawner::Spawner(const Spawner& o)
    : engine::Component(o), settings(o.settings), isPaused(o.isPaused) {}

void Spawner::OnStart() {
    if (settings.startSpawnOnStart) StartSpawn();
}

void Spawner::StartSpawn() { GetWorld().Hub().Send(kMessageType, kSpawnStarted); }

void Spawner::EndSpawn() { GetWorld().Hub().Send(kMessageType, kSpawnCompleted); }

void Spawner::SetSpawnCount(int /*count*/, int /*delay*/) {}

std::string Spawner::LogName() const { return Type().name + " '" + GetEntity().Name() + "'"; }

int Spawner::LivingEnemies() {
    const VEZID::LevelManager* lm = VEZID::LevelManager::instance();
    return lm ? lm->NumberOfEnemies() : 0;
}

int Spawner::CurrentDay() {
    if (const DayAndNightControl* tc = VEZID::LevelManager::TimeController()) return tc->settings.currentDay;
    if (!m_warnedNoClock) {
        m_warnedNoClock = true;
        engine::Log::Warn("[Spawner] {}: the level has no day-and-night clock; spawning as on day 1", LogName());
    }
    return 1;
}

bool Spawner::HasSpawnPosition() const {
    if (settings.FieldMode != SpawnField::Mode::Point && settings.FieldMode != SpawnField::Mode::Area) return true;
    for (const engine::Ref<SpawnField>& f : settings.spawnFields)
        if (f) return true;
    return false;
}

glm::vec3 Spawner::GetSpawnPosition() {
    const SpawnField::Mode mode = settings.FieldMode;
    if (mode == SpawnField::Mode::Point || mode == SpawnField::Mode::Area) return GetRandomPoint();
    return glm::vec3(1.0f, 1.0f, 1.0f);
}

glm::vec3 Spawner::GetRandomPoint() {
    const int count = static_cast<int>(settings.spawnFields.size());
    if (count == 0) {
        engine::Log::Error("[Spawner] {} has no spawn fields: no position to draw", LogName());
        return GetTransform().Position();
    }
    engine::Random& random = GetWorld().GetRandom();
    int index = random.Range(0, count);
    // With one field there is nothing else to draw; redrawing would never end.
    if (count > 1)
        while (index == _lastIndex) index = random.Range(0, count);
    _lastIndex = index;
    SpawnField* field = settings.spawnFields[static_cast<size_t>(index)].Get();
    if (!field) {
        engine::Log::Error("[Spawner] {}: spawn field {} is gone", LogName(), index);
        return GetTransform().Position();
    }
    return field->GetPosition();
}

glm::quat Spawner::GetRandomRotation(const glm::vec3& position) {
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    if (!Velmora::GameManager::instance()) return identity;
    engine::Entity* player = Velmora::GameManager::Player();
    // A level without its player yet (or after it went away) has nobody to face.
    if (!player) return identity;
    const glm::vec3 to = player->GetTransform().Position() - position;
    // Yaw of +Z turned onto the direction, in the x-z plane (0 when straight above or below).
    const float yaw = (to.x == 0.0f && to.z == 0.0f) ? 0.0f : std::atan2(to.x, to.z);
    const float half = glm::half_pi<float>();
    const float angle = GetWorld().GetRandom().Range(yaw - half, yaw + half);
    return glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f));
}

VEZID::Agent* Spawner::SpawnFromPool(std::string_view templateName) {
    if (templateName.empty()) {
        engine::Log::Error("[Spawner] {}: no enemy template to spawn; nothing spawned", LogName());
        return nullptr;
    }
    if (!HasSpawnPosition()) {
        engine::Log::Error("[Spawner] {} has no spawn fields ({} mode): nothing spawned", LogName(),
                           ToString(settings.FieldMode));
        return nullptr;
    }
    glm::vec3 position = GetSpawnPosition();
    // On a level with a navigation mesh an enemy must stand on it, or it could never walk.
    const engine::NavMesh* mesh = GetWorld().FindModule<engine::NavMesh>();
    if (mesh && mesh->IsBaked()) {
        const std::optional<engine::NavHit> hit = mesh->NearestPoint(position, kNavMeshSnapDistance);
        if (!hit) {
            engine::Log::Error("[Spawner] {}: no navigation mesh within {} m of ({:.2f}, {:.2f}, {:.2f}); nothing spawned",
                               LogName(), kNavMeshSnapDistance, position.x, position.y, position.z);
            return nullptr;
        }
        position = hit->position;
    }
    const glm::quat rotation = GetRandomRotation(position);
    engine::Entity* copy = GetWorld().GetPool().Spawn(templateName, position, rotation);
    if (!copy) return nullptr;  // the pool logged the unknown template
    m_spawned += 1;
    // A reused copy's agent may still think it is where it last died.
    if (engine::NavAgent* nav = copy->FindInChildren<engine::NavAgent>())
        if (nav->IsOnNavMesh()) nav->Teleport(position);
    VEZID::Agent* agent = copy->FindInChildren<VEZID::Agent>();
    if (agent) agent->Initialize();
    return agent;
}
