// The Survival spawner: after a short start delay it spawns for ever, one pooled enemy from
// the game tables' zombie collection per round, and waits in real seconds between rounds, so
// it keeps its pace while the game is paused. The pace rises with the day on the level clock;
// while the level is paused or `maxSpawn` enemies live a round only cools down. It never
// reports completion: a Survival run ends only with the player's death.
#pragma once

#include "engine/core/Routine.h"
#include "game/level/Spawner.h"

namespace VEZID {

class InfiniteSpawner : public Spawner {
public:
    static constexpr const char* kRoutineName = "StartSwarm";

    struct Settings {
        int delayToStart = 3;     // game seconds before the first round
        int delayToSpawn = 3;     // real seconds after the last spawn (set every round)
        int delayToCooling = 5;   // real seconds of a round that could not spawn (set every round)
        int maxSpawn = 10;        // no new enemy while this many live
        int minSpawn = 5;         // below this many living, the pace is 2 s
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override {
        return Spawner::SameSettings(other) && engine::SettingsMatch(*this, other);
    }

    InfiniteSpawner() = default;
    // The settings of both levels and the pause flag; the rounds are not running.
    InfiniteSpawner(const InfiniteSpawner& o);

    // "OnSpawnStarted", clears the stop and the pause, starts the rounds afresh (rounds still
    // running from an earlier start are stopped first).
    void StartSpawn() override;
    // Sets the stop and stops the rounds. It never reports completion.
    void StopSpawn() override;

    bool IsSpawning() const override { return IsRoutineRunning(kRoutineName); }
    bool StopRequested() const { return _stopSpawn; }

    // Real seconds after a spawn with `living` enemies alive on day `day`: 2 below minSpawn,
    // else 4 before day 5, 3 before day 10, 2 from then on.
    int SpawnDelayFor(int day, int living) const;
    // Real seconds of a round that could not spawn: 5 before day 10, 4 before day 50, else 3.
    static int CoolingDelayFor(int day);

private:
    engine::Routine StartSwarm();

    bool _stopSpawn = true;
};

}  // namespace VEZID
