// The Story swarm's count, pace, waits and completion.
#include "game/level/SwarmSpawner.h"

#include "engine/core/World.h"

namespace VEZID {

SwarmSpawner::SwarmSpawner(const SwarmSpawner& o)
    : Spawner(o),
      delayToStart(o.delayToStart),
      delayToSpawn(o.delayToSpawn),
      maxSpawn(o.maxSpawn),
      minSpawn(o.minSpawn),
      swarmInstruction(o.swarmInstruction),
      target(o.target) {}

void SwarmSpawner::SetSpawnCount(int count, int delay) {
    swarmInstruction.count = count;
    if (delay > 0) delayToSpawn = delay;
}

void SwarmSpawner::StartSpawn() {
    Spawner::StartSpawn();
    _stopSpawn = false;
    isPaused = false;
    StopRoutine(kRoutineName);
    m_spawned = 0;
    StartRoutine(StartSwarm(), kRoutineName);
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
    co_await engine::Seconds(static_cast<float>(delayToStart));
    const int day = CurrentDay();
    for (int i = 0; i < swarmInstruction.count; ++i) {
        if (_stopSpawn) co_return;
        if (isPaused || LivingEnemies() >= maxSpawn) {
            co_await engine::RealSeconds(kWaitRound);
            continue;
        }
        const std::string& name = swarmInstruction.prefab.empty()
                                      ? swarmInstruction.zombieCollection.GetRandom(GetWorld().GetRandom())
                                      : swarmInstruction.prefab;
        SpawnFromPool(name);
        if (day > kHurryAfterDay && LivingEnemies() < minSpawn)
            co_await engine::Seconds(kHurryDelay);
        else if (delayToSpawn > 0)
            co_await engine::Seconds(static_cast<float>(delayToSpawn));
    }
    if (!_stopSpawn) EndSpawn();
}

}  // namespace VEZID
