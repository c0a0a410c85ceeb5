// A hand-authored wave: instruction by instruction on game-time timers and routines.
#include "game/level/Wave.h"

#include <fmt/format.h>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/IListExtensions.h"
#include "game/level/Agent.h"
#include "game/level/WaveSpawner.h"

namespace VEZID {

using Core::Extensions::IListExtensions;

Wave::Wave(const Wave& o) : TimedBehaviour(o), settings(o.settings) {}

float Wave::progress() const {
    // Guards the division when the instructions add up to no enemies; otherwise 3 spawned of 12
    // gives 0.25.
    if (totalCount == 0) return 0.0f;
    return static_cast<float>(spawnCount) / static_cast<float>(totalCount);
}

bool Wave::IsPastEnd() const {
    return m_CurrentIndex < 0 || m_CurrentIndex >= static_cast<int>(settings.spawnInstructions.size());
}

// Spawning alternates between a waiting timer and a running routine, so both are asked.
bool Wave::IsSpawning() const { return (m_SpawnTimer && IsRunning(m_SpawnTimer.get())) || IsRoutineRunning(kSpawnRoutine); }

void Wave::ReplaceSpawnTimer(std::shared_ptr<Timer> timer) {
    // The list of running timers holds its own reference, so an old timer merely overwritten here
    // would still fire.
    if (m_SpawnTimer) StopTimer(m_SpawnTimer);
    m_SpawnTimer = std::move(timer);
    StartTimer(m_SpawnTimer);
}

void Wave::Init(WaveSpawner* spawner) {
    waveSpawner = spawner;
    if (settings.spawnInstructions.empty()) {
        engine::Log::Warn("[LEVEL] Empty Wave");
        // Raised before Init returns, so a listener has to be attached beforehand.
        waveCompleted.Invoke();
        return;
    }
    if (IsPastEnd()) {
        // Played to the end already (a restart after the last wave): nothing left to spawn.
        engine::Log::Warn("[LEVEL] Wave already complete (m_CurrentIndex: {} of {} instructions)", m_CurrentIndex,
                          settings.spawnInstructions.size());
        waveCompleted.Invoke();
        return;
    }
    totalCount = 0;
    for (const SpawnInstruction& s : settings.spawnInstructions) totalCount += s.count;
    // m_CurrentIndex is left alone: a wave stopped halfway goes on with the instruction it had
    // reached, from that instruction's first copy.
    spawnCount = 0;
    // A pending start from an earlier Init would spawn the instruction twice.
    ReplaceSpawnTimer(std::make_shared<Timer>(static_cast<float>(settings.delayToStart), [this] { Spawn(); }, false));
}

void Wave::Spawn() { StartRoutine(SpawnCurrent(), kSpawnRoutine); }

engine::Routine Wave::SpawnCurrent() {
    if (IsPastEnd()) {
        if (m_SpawnTimer) StopTimer(m_SpawnTimer);
        co_return;
    }
    // A copy: the routine outlives this frame, the list could change under it.
    const SpawnInstruction instruction = settings.spawnInstructions[static_cast<size_t>(m_CurrentIndex)];
    for (int i = 0; i < instruction.count; ++i) {
        SpawnAgent(instruction.agentConfiguration.get());
        // Counts places used, even when SpawnAgent made no copy, so a missing template does not
        // hold progress back.
        spawnCount += 1;
        // No wait after the last copy: count 3 with delay 2 spawns at 0, 2 and 4 s and sets up the
        // next instruction at 4 s.
        if (i < instruction.count - 1 && instruction.delayToSpawn > 0.0f)
            co_await engine::Seconds(instruction.delayToSpawn);
    }
    TrySetupNextSpawn();
}

bool Wave::TrySetupNextSpawn() {
    const bool hasNext = IListExtensions::Next(settings.spawnInstructions, m_CurrentIndex, false);
    engine::Log::Info(hasNext ? "hasNext: True" : "hasNext: False");
    if (!hasNext) {
        if (m_SpawnTimer) StopTimer(m_SpawnTimer);
        // Past the end before the listeners hear of it, so one that restarts this wave at
        // once finds it complete.
        m_CurrentIndex = static_cast<int>(settings.spawnInstructions.size());
        waveCompleted.Invoke();
        return false;
    }
    // The index has already moved, so this is the next instruction's own delay: it is waited
    // before its first copy as well as between its copies.
    const float delay = settings.spawnInstructions[static_cast<size_t>(m_CurrentIndex)].delayToSpawn;
    // A Timer turns a period of 0 or less into 0.1 s, so without a delay the routine is started
    // directly instead.
    if (delay <= 0.0f)
        StartRoutine(SpawnCurrent(), kSpawnRoutine);
    else
        ReplaceSpawnTimer(std::make_shared<Timer>(delay, [this] { Spawn(); }, false));
    return true;
}

std::string Wave::PositionText(const glm::vec3& p) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z); }

glm::vec3 Wave::GetPosition() {
    if (WaveSpawner* spawner = waveSpawner.Get()) return spawner->GetSpawnPosition();
    return glm::vec3(1.0f, 1.0f, 1.0f);
}

engine::Entity* Wave::MakeCopy(const AgentConfiguration* agentConfig, const glm::vec3& position,
                               const glm::quat& rotation) {
    if (!agentConfig) {
        engine::Log::Warn("[SpawnAgent] {} '{}': instruction {} has no agent configuration; nothing spawned",
                          Type().name, GetEntity().Name(), m_CurrentIndex);
        return nullptr;
    }
    if (agentConfig->agentPrefab.empty()) {
        engine::Log::Warn("[SpawnAgent] {} '{}': agent configuration '{}' has no agent template; nothing spawned",
                          Type().name, GetEntity().Name(), agentConfig->agentName);
        return nullptr;
    }
    // Unknown template names are logged by the templates.
    return GetWorld().GetTemplates().Make(agentConfig->agentPrefab, position, rotation);
}

void Wave::SpawnAgent(const AgentConfiguration* agentConfig) {
    engine::Log::Info("[SpawnAgent] spawnCount: {}", spawnCount);
    const glm::vec3 position = GetPosition();
    engine::Log::Info("spawnPosition: " + PositionText(position));
    // glm::quat takes w first, so this is the identity: no turn is asked for.
    engine::Entity* copy = MakeCopy(agentConfig, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // MakeCopy gives null for a missing configuration, so agentConfig can be read below.
    if (!copy) return;
    Agent* agent = copy->FindInChildren<Agent>();
    if (!agent) {
        engine::Log::Warn("[SpawnAgent] template '{}' has no Agent: the copy is not counted by the level",
                          agentConfig->agentPrefab);
        return;
    }
    agent->Initialize();
}

void Wave::SafelyBroadcastWaveCompletedEvent() {
    // TimedWave's clock calls this, possibly after the last instruction has completed the wave and
    // the spawner has stopped listening.
    if (waveCompleted.HasListeners()) waveCompleted.Invoke();
}

// Both halves have to go: a timer left running would start the routine again, and a routine left
// running would set up the next instruction. Completion is not reported.
void Wave::Stop() {
    if (m_SpawnTimer) StopTimer(m_SpawnTimer);
    StopAllRoutines();
}

}  // namespace VEZID
