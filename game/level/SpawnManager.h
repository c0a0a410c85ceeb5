// The spawn manager, interim version: builds the level's spawning from the level manager's
// calls and follows the level messages. Until the spawners and spawn fields exist it runs one
// spawning routine of its own: after Start it announces "OnSpawnStarted", waits 3 s, then
// takes a copy of a template from the zombie collection out of the object pool every
// GetDelayToSpawn seconds of game time (Story: the count set by SetSpawnCount, then
// "OnSpawnCompleted" one wait after the last copy; Survival: for ever, at most maxSpawn
// living). The swarm and endless spawners replace this body in the next issue; the public
// operations keep these names.
#pragma once

#include <glm/vec3.hpp>

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Entity.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/level/LevelState.h"
#include "game/level/ZombieCollection.h"

namespace VEZID {

class SpawnManager : public engine::Component {
public:
    enum class SeriesType : int { None = 0, Sequential = 1, Random = 2 };
    enum class SpawnerType : int { Swarm = 1, Wave = 2 };

    // What GenerateSpawnData prepares for the Story spawning.
    struct SpawnData {
        SpawnerType type = SpawnerType::Swarm;
        int level = 1;
        ZombieCollection collection;  // the templates to draw from
        int delayToSpawn = 5;
    };

    // Editor-set values.
    bool IsDynamic = false;           // build from generated data (the level manager sets it in Story)
    bool startSpawnOnStart = false;   // start at start instead of on the level's Start message
    SeriesType seriesType = SeriesType::None;  // only None starts spawning
    engine::Ref<engine::Entity> spawnerContainer;  // parent of built spawners (unused until they exist)
    // Interim: copies appear within this many metres of the manager along x and z.
    float spawnRadius = 8.0f;
    // Interim (Survival): no new copy while this many enemies live.
    int maxSpawn = 10;

    SpawnManager() = default;
    SpawnManager(const SpawnManager& o);

    // Story, at level start: the templates and pace for `level`.
    void GenerateSpawnData(int level, const ZombieCollection& zombieCollection);
    // Story: builds the swarm spawning from the generated data (only when IsDynamic).
    void InstantiateSpawnSystem();
    // Survival: builds the endless spawning (templates from the game tables).
    void InstantiateInfiniteSpawn();
    // Story, when play begins: count = level × 5 + floor(log10(level)) × 10, pace from
    // GetDelayToSpawn(level). A level below 1 counts as 1.
    void SetSpawnCount(int level);
    // Seconds between spawns: 5 below level 10, 4 below 20, 3 below 30, 2 below 50, else 1.
    static int GetDelayToSpawn(int level);
    static int SpawnCountFor(int level);

    void StartSpawn();
    void OnLevelStateChanged(LevelMessage message);

    // Read-outs for the level, tests and headless summaries.
    int SpawnCount() const { return m_count; }
    int DelayToSpawn() const { return m_delay; }
    int Spawned() const { return m_spawned; }
    bool IsSpawning() const;
    bool IsPaused() const { return m_paused; }
    const SpawnData& GetSpawnData() const { return _spawnData; }

    void OnEnabled() override;
    void OnStart() override;
    void OnDisabled() override;

private:
    enum class Mode { None, Swarm, Infinite };

    engine::Routine SpawnRoutine();
    bool SpawnOne(ZombieCollection& collection);
    void StopSpawn();
    void EndSpawn();
    void SendSpawner(const char* filter);

    SpawnData _spawnData;
    ZombieCollection m_infiniteCollection;
    Mode m_mode = Mode::None;
    int m_count = 0;
    int m_delay = 5;
    int m_spawned = 0;
    bool m_paused = false;
    bool _stopSpawn = true;
    engine::EventToken m_levelMessages;
};

}  // namespace VEZID
