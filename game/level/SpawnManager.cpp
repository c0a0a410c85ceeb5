// Interim spawn manager: one spawning routine of its own until the spawners exist.
#include "game/level/SpawnManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/environment/DayAndNightControl.h"
#include "game/level/Agent.h"
#include "game/level/LevelManager.h"

namespace VEZID {
namespace {

constexpr const char* kSpawnRoutine = "Spawn";
constexpr const char* kSpawnerType = "Spawner";
constexpr float kDelayToStart = 3.0f;
// A round that cannot spawn (paused, or too many alive) waits this long, in real time like
// the spawners it stands in for.
constexpr float kWaitRound = 5.0f;

int LivingEnemies() {
    LevelManager* lm = LevelManager::instance();
    return lm ? lm->NumberOfEnemies() : 0;
}

}  // namespace

SpawnManager::SpawnManager(const SpawnManager& o)
    : engine::Component(o),
      IsDynamic(o.IsDynamic),
      startSpawnOnStart(o.startSpawnOnStart),
      seriesType(o.seriesType),
      spawnerContainer(o.spawnerContainer),
      spawnRadius(o.spawnRadius),
      maxSpawn(o.maxSpawn) {}

void SpawnManager::OnEnabled() {
    if (!startSpawnOnStart)
        m_levelMessages =
            LevelManager::LevelMessageListener.Subscribe([this](LevelMessage m) { OnLevelStateChanged(m); });
}

void SpawnManager::OnDisabled() { m_levelMessages.Reset(); }

void SpawnManager::OnStart() {
    if (startSpawnOnStart) StartSpawn();
}

// ---- Building ----

int SpawnManager::GetDelayToSpawn(int level) {
    if (level < 10) return 5;
    if (level < 20) return 4;
    if (level < 30) return 3;
    if (level < 50) return 2;
    return 1;
}

int SpawnManager::SpawnCountFor(int level) {
    if (level < 1) level = 1;  // log10 is meaningless below 1
    return level * 5 + static_cast<int>(std::floor(std::log10(static_cast<double>(level)))) * 10;
}

void SpawnManager::GenerateSpawnData(int level, const ZombieCollection& zombieCollection) {
    _spawnData = SpawnData{};
    _spawnData.type = SpawnerType::Swarm;
    _spawnData.level = level;
    _spawnData.collection = zombieCollection;
    _spawnData.delayToSpawn = GetDelayToSpawn(level);
}

void SpawnManager::InstantiateSpawnSystem() {
    if (!IsDynamic) return;
    StopSpawn();
    m_mode = Mode::None;
    if (_spawnData.type == SpawnerType::Swarm) {
        m_mode = Mode::Swarm;
        m_delay = _spawnData.delayToSpawn;
    }
}

void SpawnManager::InstantiateInfiniteSpawn() {
    StopSpawn();
    m_mode = Mode::Infinite;
    if (Velmora::GameManager::instance())
        m_infiniteCollection = Velmora::GameManager::GameConfig().ZombieCollection;
    else
        engine::Log::Warn("[SpawnManager] no game manager: the endless spawning has no templates");
}

void SpawnManager::SetSpawnCount(int level) {
    m_count = SpawnCountFor(level);
    m_delay = GetDelayToSpawn(level);
}

// ---- Running ----

void SpawnManager::StartSpawn() {
    if (seriesType != SeriesType::None || m_mode == Mode::None) return;
    StopRoutine(kSpawnRoutine);
    _stopSpawn = false;
    m_paused = false;
    m_spawned = 0;
    SendSpawner("OnSpawnStarted");
    StartRoutine(SpawnRoutine(), kSpawnRoutine);
}

void SpawnManager::StopSpawn() {
    m_paused = false;
    _stopSpawn = true;
    StopRoutine(kSpawnRoutine);
}

void SpawnManager::EndSpawn() { SendSpawner("OnSpawnCompleted"); }

bool SpawnManager::IsSpawning() const { return IsRoutineRunning(kSpawnRoutine); }

void SpawnManager::OnLevelStateChanged(LevelMessage message) {
    switch (message) {
        case LevelMessage::Start:
            StartSpawn();
            break;
        case LevelMessage::Pause:
            m_paused = true;
            break;
        case LevelMessage::StopSpawn:
            StopSpawn();
            break;
        case LevelMessage::End:
            StopSpawn();
            EndSpawn();
            break;
        case LevelMessage::Continue:
            m_paused = false;
            break;
        default:
            break;
    }
}

void SpawnManager::SendSpawner(const char* filter) { GetWorld().Hub().Send(kSpawnerType, filter); }

// Story: `m_count` rounds, each a spawn followed by the pace wait (the last one too), then the
// completion. A paused round uses up its place, as the swarm spawner's does. Survival: rounds
// for ever at the pace of the current day, waiting while paused or while maxSpawn live.
engine::Routine SpawnManager::SpawnRoutine() {
    co_await engine::Seconds(kDelayToStart);
    if (m_mode == Mode::Swarm) {
        for (int i = 0; i < m_count; ++i) {
            if (_stopSpawn) co_return;
            if (m_paused) {
                co_await engine::RealSeconds(kWaitRound);
                continue;
            }
            SpawnOne(_spawnData.collection);
            if (m_delay > 0) co_await engine::Seconds(static_cast<float>(m_delay));
        }
        if (!_stopSpawn) EndSpawn();
        co_return;
    }
    while (!_stopSpawn) {
        if (m_paused || LivingEnemies() >= maxSpawn) {
            co_await engine::RealSeconds(kWaitRound);
            continue;
        }
        SpawnOne(m_infiniteCollection);
        DayAndNightControl* tc = LevelManager::TimeController();
        co_await engine::Seconds(static_cast<float>(GetDelayToSpawn(tc ? tc->currentDay : 1)));
    }
}

bool SpawnManager::SpawnOne(ZombieCollection& collection) {
    if (collection.Collection().empty()) {
        engine::Log::Error("[SpawnManager] the zombie collection is empty: nothing to spawn");
        return false;
    }
    const std::string name = collection.GetRandom(GetWorld().GetRandom());
    engine::Random& random = GetWorld().GetRandom();
    const glm::vec3 offset(random.Range(-spawnRadius, spawnRadius), 0.0f, random.Range(-spawnRadius, spawnRadius));
    const glm::vec3 pos = GetTransform().Position() + offset;
    engine::Entity* copy = GetWorld().GetPool().Spawn(name, pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!copy) return false;
    m_spawned += 1;
    if (Agent* agent = copy->GetComponentInChildren<Agent>()) agent->Initialize();
    return true;
}

}  // namespace VEZID
