// The Survival spawner's endless rounds and their pace.
#include "game/level/InfiniteSpawner.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"

namespace VEZID {

// One coroutine runs the rounds: each reads the day and the living count, spawns or cools down,
// then sleeps for a delay chosen from those numbers. StartSpawn replaces a running loop and
// StopSpawn ends it. A copy keeps _stopSpawn true until its own StartSpawn.
InfiniteSpawner::InfiniteSpawner(const InfiniteSpawner& o)
    : Spawner(o), settings(o.settings) {}

void InfiniteSpawner::StartSpawn() {
    Spawner::StartSpawn();
    // Left true, this would end the new loop after its first round.
    _stopSpawn = false;
    isPaused = false;
    StopRoutine(kRoutineName);
    m_spawned = 0;
    StartRoutine(StartSwarm(), kRoutineName);
}

void InfiniteSpawner::StopSpawn() {
    _stopSpawn = true;
    StopAllRoutines();
}

// The living check comes first: by default, day 3 with 4 alive gives 2, with 5 alive 4.
int InfiniteSpawner::SpawnDelayFor(int day, int living) const {
    if (living < settings.minSpawn) return 2;
    if (day < 5) return 4;
    if (day < 10) return 3;
    return 2;
}

int InfiniteSpawner::CoolingDelayFor(int day) {
    if (day < 10) return 5;
    if (day < 50) return 4;
    return 3;
}

// Real-time waits: Survival keeps coming while the game's time scale is 0. The day is read
// every round, so the pace follows the clock.
engine::Routine InfiniteSpawner::StartSwarm() {
    // Game time here, so a time scale of 0 holds back the first round.
    co_await engine::Seconds(static_cast<float>(settings.delayToStart));
    for (;;) {
        const int day = CurrentDay();
        if (isPaused || LivingEnemies() >= settings.maxSpawn) {
            settings.delayToCooling = CoolingDelayFor(day);
            co_await engine::RealSeconds(static_cast<float>(settings.delayToCooling));
        } else {
            if (Velmora::GameManager::instance()) {
                ZombieCollection& collection = Velmora::GameManager::GameConfig().ZombieCollection;
                SpawnFromPool(collection.GetRandom(GetWorld().GetRandom()));
            } else {
                // The loop still waits and tries again next round.
                engine::Log::Error("[Spawner] {}: no game manager, so no game tables to draw enemies from; nothing spawned",
                                   LogName());
            }
            // Counts again, since the spawn may have changed the number.
            settings.delayToSpawn = SpawnDelayFor(day, LivingEnemies());
            co_await engine::RealSeconds(static_cast<float>(settings.delayToSpawn));
        }
        if (_stopSpawn) co_return;
    }
}

}  // namespace VEZID
