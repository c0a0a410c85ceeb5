// The wave with a clock of its own.
#include "game/level/TimedWave.h"

#include "engine/core/Log.h"

namespace VEZID {

void TimedWave::Init(WaveSpawner* spawner) {
    Wave::Init(spawner);
    // An empty or finished wave has already completed; a clock would only report it again.
    if (Wave::settings.spawnInstructions.empty() || IsPastEnd()) return;
    if (m_WaveTimer) StopTimer(m_WaveTimer);
    m_WaveTimer =
        std::make_shared<Timer>(settings.timeToNextWave, [this] { SafelyBroadcastWaveCompletedEvent(); }, false);
    StartTimer(m_WaveTimer);
}

engine::Routine TimedWave::SpawnCurrent() {
    if (IsPastEnd()) {
        if (m_SpawnTimer) StopTimer(m_SpawnTimer);
        co_return;
    }
    engine::Log::Info("m_CurrentIndex: {}", m_CurrentIndex);
    const SpawnInstruction instruction = Wave::settings.spawnInstructions[static_cast<size_t>(m_CurrentIndex)];
    for (int i = 0; i < instruction.count; ++i) {
        SpawnAgent(instruction.agentConfiguration.get());
        if (instruction.delayToSpawn > 0.0f) co_await engine::Seconds(instruction.delayToSpawn);
    }
    if (!TrySetupNextSpawn() && m_SpawnTimer) StopTimer(m_SpawnTimer);
}

float TimedWave::progress() const { return m_WaveTimer ? m_WaveTimer->normalizedProgress() : 0.0f; }

void TimedWave::Stop() {
    Wave::Stop();
    if (m_WaveTimer) StopTimer(m_WaveTimer);
}

}  // namespace VEZID
