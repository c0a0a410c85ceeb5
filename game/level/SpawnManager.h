// The spawn manager: builds the level's spawners when the level starts and relays the level
// messages to them. In Story the level manager has it generate the day's spawn data (which
// spawn fields, which enemy collection, what pace) and build one swarm spawner from it, then
// sizes the swarm when play begins; in Survival it builds one endless spawner over all the
// level's spawn fields. Start starts the spawners, Pause and Continue hold and release them,
// StopSpawn stops them and End stops them and reports completion.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/LevelState.h"
#include "game/core/ZombieCollection.h"
#include "game/level/SpawnField.h"
#include "game/level/SwarmInstruction.h"

class Spawner;

namespace VEZID {

class SpawnManager : public engine::Component {
public:
    enum class SeriesType : int { None = 0, Sequential = 1, Random = 2 };
    enum class SpawnerType : int { Swarm = 1, Wave = 2 };

    // What GenerateSpawnData prepares for the Story swarm.
    struct SpawnData {
        SpawnerType type = SpawnerType::Swarm;
        std::vector<engine::Ref<SpawnField>> spawnFields;
        SwarmInstruction instruction;
        int delayToSpawn = 0;
    };

    struct Settings {
        bool IsDynamic = false;           // build from generated data (the level manager sets it in Story)
        bool startSpawnOnStart = false;   // start at start instead of on the level's Start message
        SeriesType seriesType = SeriesType::None;        // only None starts the spawners
        SpawnField::Mode FieldMode = SpawnField::Mode::Point;  // the built spawners use Area regardless
        engine::Ref<engine::Entity> spawnerContainer;   // parent of the built spawners
        std::vector<engine::Ref<SpawnField>> spawnFields;  // the level's spawn fields
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    std::vector<engine::Ref<Spawner>> spawners;        // the built ones, made again by each build

    SpawnManager() = default;
    // The settings and the list of the spawners built last (they stay the original's).
    SpawnManager(const SpawnManager& o);

    // Story, at level start: the fields, instruction and pace for `level`.
    void GenerateSpawnData(int level, const ZombieCollection& zombieCollection);
    // Levels below 10 use the first fields of `source` in order (3 below level 4, else 6);
    // from level 10 on all of them when 2 x level covers the list, else 2 x level fields
    // drawn with repetition by a generator seeded, per call, from the world's random numbers
    // (so a seeded run replays).
    std::vector<engine::Ref<SpawnField>> PickRandomSpawnFields(int level,
                                                               const std::vector<engine::Ref<SpawnField>>& source);
    // An instruction with count 0 (SetSpawnCount sizes it), no fixed template and the collection.
    SwarmInstruction PickRandomInstruction(int level, const ZombieCollection& zombieCollection) const;
    std::vector<SwarmInstruction> PickRandomInstructions(int level, const ZombieCollection& zombieCollection) const;
    // Seconds between spawns: 5 below level 10, 4 below 20, 3 below 30, 2 below 50, else 1.
    static int GetDelayToSpawn(int level);
    // level x 5 + floor(log10(level)) x 10; a level below 1 counts as 1 (log10 has no answer).
    static int SpawnCountFor(int level);

    // Story (only when IsDynamic): destroys the container's children and builds one swarm
    // spawner from the generated data; it becomes the whole spawner list.
    void InstantiateSpawnSystem();
    // Survival: adds an endless spawner over the manager's spawn fields to the spawner list.
    void InstantiateInfiniteSpawn();
    // Story, when play begins: every spawner gets SpawnCountFor(level) and GetDelayToSpawn(level).
    void SetSpawnCount(int level);
    // Starts every spawner in list order when seriesType is None; otherwise nothing.
    void StartSpawn();
    void OnLevelStateChanged(LevelMessage message);

    // Read-outs for the level, tests and headless summaries.
    const SpawnData& GetSpawnData() const { return _spawnData; }
    // Pooled copies the spawners brought into play since they last started.
    int Spawned() const;
    // Whether any spawner is running its spawning routine.
    bool IsSpawning() const;
    // The count and pace the last SetSpawnCount handed out (0 before the first).
    int SpawnCount() const { return m_count; }
    int DelayToSpawn() const { return m_delay; }

    void OnEnabled() override;
    void OnStart() override;
    void OnDisabled() override;

private:
    engine::Entity* Container();

    SpawnData _spawnData;
    int m_count = 0;
    int m_delay = 0;
    engine::EventToken m_levelMessages;
};

}  // namespace VEZID
