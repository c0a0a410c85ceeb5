// The wave that spawns in a box on a repeating timer.
#include "game/level/RandomPositionWave.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/IListExtensions.h"
#include "game/level/RepeatingTimer.h"

namespace VEZID {

using Core::Extensions::IListExtensions;

// Runs a wave whose overlapping spawn runs share one index, one timer and one completion event.
// Init sets up the timer, SpawnCurrent places the copies of the current instruction and then asks
// TrySetupNextSpawn to step on. An index past the last instruction marks the wave as finished, and
// runs test it before they touch the shared state.
void RandomPositionWave::Init(WaveSpawner* /*spawner*/) {
    if (Wave::settings.spawnInstructions.empty()) {
        engine::Log::Warn("[LEVEL] Empty Wave");
        waveCompleted.Invoke();
        return;
    }
    if (IsPastEnd()) {
        engine::Log::Warn("[LEVEL] Wave already complete (m_CurrentIndex: {} of {} instructions)", m_CurrentIndex,
                          Wave::settings.spawnInstructions.size());
        waveCompleted.Invoke();
        return;
    }
    ReplaceSpawnTimer(std::make_shared<RepeatingTimer>(settings.timeToNextWave, [this] { Spawn(); }, true));
}

engine::Routine RandomPositionWave::SpawnCurrent() {
    if (IsPastEnd()) {
        if (m_SpawnTimer) StopTimer(m_SpawnTimer);
        co_return;
    }
    engine::Log::Info("m_CurrentIndex: {}", m_CurrentIndex);
    // Copied by value because the run suspends between copies while another run may move
    // m_CurrentIndex on.
    const SpawnInstruction instruction = Wave::settings.spawnInstructions[static_cast<size_t>(m_CurrentIndex)];
    for (int i = 0; i < instruction.count; ++i) {
        SpawnAgent(instruction.agentConfiguration.get());
        // The wait also follows the last copy: 3 copies with a delay of 2 step on after 6 seconds,
        // not 4.
        if (instruction.delayToSpawn > 0.0f) co_await engine::Seconds(instruction.delayToSpawn);
    }
    // Runs overlap: one that started earlier may have completed the wave while this one
    // waited. The wave completes once.
    if (IsPastEnd()) co_return;
    if (!TrySetupNextSpawn()) {
        // Puts the index past the end, so runs still waiting see a finished wave and do not
        // complete it again.
        m_CurrentIndex = static_cast<int>(Wave::settings.spawnInstructions.size());
        if (m_SpawnTimer) StopTimer(m_SpawnTimer);
        waveCompleted.Invoke();
    }
}

bool RandomPositionWave::TrySetupNextSpawn() {
    if (!IListExtensions::Next(Wave::settings.spawnInstructions, m_CurrentIndex, false)) return false;
    spawnedCount = 0;
    const float delay = Wave::settings.spawnInstructions[static_cast<size_t>(m_CurrentIndex)].delayToSpawn;
    // A positive delay waits for the timer instead: with 1.5 seconds counted, a new period of 2
    // fires 0.5 seconds later.
    if (delay <= 0.0f)
        StartRoutine(SpawnCurrent(), kSpawnRoutine);
    else if (m_SpawnTimer)
        m_SpawnTimer->SetTime(delay);
    return true;
}

void RandomPositionWave::SpawnAgent(const AgentConfiguration* agentConfig) {
    engine::Random& random = GetWorld().GetRandom();
    const float x = random.Range(kBoxMin.x, kBoxMax.x);
    const float z = random.Range(kBoxMin.z, kBoxMax.z);
    MakeCopy(agentConfig, glm::vec3(x, 0.0f, z), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    spawnedCount += 1;
}

}  // namespace VEZID
