// The Story swarm: after a short start delay it runs through `swarmInstruction.count` places,
// each one either a pooled enemy at a spawn field followed by the pace wait, or, while the
// level is paused or `maxSpawn` enemies live, five real seconds of waiting that use the place
// up without spawning. From the fourth day on it hurries (2 s) while fewer than `minSpawn`
// enemies live. When the places are used up it reports "OnSpawnCompleted", unless stopped.
#pragma once

#include "engine/core/Entity.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/level/Spawner.h"
#include "game/level/SwarmInstruction.h"

namespace VEZID {

class SwarmSpawner : public Spawner {
public:
    static constexpr const char* kRoutineName = "StartSwarm";
    // Real seconds a round waits while paused or full.
    static constexpr float kWaitRound = 5.0f;
    // Game seconds between spawns once the swarm hurries.
    static constexpr float kHurryDelay = 2.0f;
    // The day after which the swarm hurries when few enemies live.
    static constexpr int kHurryAfterDay = 3;

    struct Settings {
        int delayToStart = 3;   // game seconds before the first place
        int delayToSpawn = 3;   // game seconds after each spawn
        int maxSpawn = 10;      // no new enemy while this many live
        int minSpawn = 3;       // below this many living, a late day hurries
        SwarmInstruction swarmInstruction;
        engine::Ref<engine::Entity> target;  // spawning does not read it
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override {
        return Spawner::SameSettings(other) && engine::SettingsMatch(*this, other);
    }

    SwarmSpawner() = default;
    // The settings of both levels and the pause flag; the swarm is not running.
    SwarmSpawner(const SwarmSpawner& o);

    // count places; the pace only when delay > 0.
    void SetSpawnCount(int count, int delay) override;
    // "OnSpawnStarted", clears the stop and the pause, starts the swarm afresh (a swarm still
    // running from an earlier start is stopped first, so two never run at once).
    void StartSpawn() override;
    // Clears the pause, sets the stop, stops the swarm: no completion is reported.
    void StopSpawn() override;

    bool IsSpawning() const override { return IsRoutineRunning(kRoutineName); }
    // The places of the count not used yet: each may still bring one enemy. All of them before
    // the swarm has run, none once it has finished or was stopped.
    int PlacesLeft() const override;
    bool StopRequested() const { return _stopSpawn; }

private:
    engine::Routine StartSwarm();

    bool _stopSpawn = true;
    bool m_ran = false;      // started at least once
    int m_placesUsed = 0;    // of the current (or last) run
};

}  // namespace VEZID
