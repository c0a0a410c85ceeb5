// The hand-authored wave player.
#include "game/level/WaveSpawner.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/IListExtensions.h"

namespace VEZID {

using Core::Extensions::IListExtensions;

// Plays the waves in settings.waves one at a time. StartSpawn enters the current wave through
// InitCurrentWave, which listens for its completion and starts it; that completion runs NextWave,
// which goes back to InitCurrentWave or ends with EndSpawn. m_CurrentIndex and the one
// subscription in m_WaveCompleted carry the state between these calls.
void WaveSpawner::OnCreate() { s_instance = this; }

// Null for an index outside the list and also for an empty slot inside it, so callers check the
// result.
Wave* WaveSpawner::CurrentWave() const {
    if (m_CurrentIndex < 0 || m_CurrentIndex >= static_cast<int>(settings.waves.size())) return nullptr;
    return settings.waves[static_cast<size_t>(m_CurrentIndex)].Get();
}

float WaveSpawner::waveProgress() const {
    const Wave* wave = CurrentWave();
    return wave ? wave->progress() : 0.0f;
}

void WaveSpawner::StartSpawn() {
    engine::Log::Info("[StartSpawn]");
    Spawner::StartSpawn();
    if (settings.waves.empty()) {
        engine::Log::Warn("[LEVEL] No Waves on wave manager. Calling spawningCompleted");
        EndSpawn();
        return;
    }
    InitCurrentWave();
}

void WaveSpawner::InitCurrentWave() {
    // The list may have shrunk since the index was set.
    const int count = static_cast<int>(settings.waves.size());
    // An index of 4 in a list now 3 long becomes 2; an empty list gives -1, which the next line
    // lifts to 0.
    if (m_CurrentIndex >= count) m_CurrentIndex = count - 1;
    if (m_CurrentIndex < 0) m_CurrentIndex = 0;
    Wave* wave = CurrentWave();
    if (!wave) {
        engine::Log::Error("[LEVEL] {}: wave {} is missing; skipping it", LogName(), m_CurrentIndex);
        NextWave();
        return;
    }
    // One subscription at a time: starting the same wave again must not move on twice.
    m_WaveCompleted = wave->waveCompleted.Subscribe([this] { NextWave(); });
    // Must follow the subscription: a wave with nothing to spawn completes inside Init, and nobody
    // would hear it.
    wave->Init(this);
    GetWorld().Hub().Send(kWaveMessageType, kWaveChanged);
}

void WaveSpawner::NextWave() {
    engine::Log::Info("[NextWave] m_CurrentIndex: {}", m_CurrentIndex);
    m_WaveCompleted.Reset();
    if (IListExtensions::Next(settings.waves, m_CurrentIndex, false))
        InitCurrentWave();
    else
        EndSpawn();
}

void WaveSpawner::StopSpawn() {
    if (settings.waves.empty()) return;
    if (Wave* wave = CurrentWave()) wave->Stop();
}

bool WaveSpawner::IsSpawning() const {
    for (const engine::Ref<Wave>& w : settings.waves)
        if (const Wave* wave = w.Get(); wave && wave->IsSpawning()) return true;
    return false;
}

}  // namespace VEZID
