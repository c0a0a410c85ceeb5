// The Story swarm's count, pace, waits and completion.
#include "game/level/SwarmSpawner.h"

#include <algorithm>

#include "engine/core/World.h"

namespace VEZID {

SwarmSpawner::SwarmSpawner(const SwarmSpawner& o)
    : Spawner(o), settings(o.settings) {}

void SwarmSpawner::SetSpawnCount(int count, int delay) {
    settings.swarmInstruction.count = count;
    if (delay > 0) settings.delayToSpawn = delay;
}

void SwarmSpawner::StartSpawn() {
    Spawner::StartSpawn();
    _stopSpawn = false;
    isPaused = false;
    StopRoutine(kRoutineName);
    m_spawned = 0;
    m_placesUsed = 0;
    m_ran = true;
    StartRoutine(StartSwarm(), kRoutineName);
}

int SwarmSpawner::PlacesLeft() const {
    if (m_ran && !IsSpawning()) return 0;
    return std::max(0, settings.swarmInstruction.count - m_placesUsed);
}

void SwarmSpawner::StopSpawn() {
    isPaused = false;
    _stopSpawn = true;
    StopAllRoutines();
}

// Every place of the count is one round: a spawn and its pace wait, or a real-time wait while
// paused or full that spawns nothing (so a swarm that waited a lot ends smaller). The day is
// read once: a swarm is one day's worth.
engine::Routine SwarmSpawner::StartSwarm() {
    co_await engine::Seconds(static_cast<float>(settings.delayToStart));
    const int day = CurrentDay();
    for (int i = 0; i < settings.swarmInstruction.count; ++i) {
        if (_stopSpawn) co_return;
        m_placesUsed = i + 1;
        if (isPaused || LivingEnemies() >= settings.maxSpawn) {
            co_await engine::RealSeconds(kWaitRound);
            continue;
        }
        const std::string& name = settings.swarmInstruction.prefab.empty()
                                      ? settings.swarmInstruction.zombieCollection.GetRandom(GetWorld().GetRandom())
                                      : settings.swarmInstruction.prefab;
        SpawnFromPool(name);
        if (day > kHurryAfterDay && LivingEnemies() < settings.minSpawn)
            co_await engine::Seconds(kHurryDelay);
        else if (settings.delayToSpawn > 0)
            co_await engine::Seconds(static_cast<float>(settings.delayToSpawn));
    }
    if (!_stopSpawn) EndSpawn();
}

}  // namespace VEZID
