// WaveSpawner: plays a level's hand-authored waves one after another. Starting it reports
// "OnSpawnStarted" (type "Spawner") and starts the current wave; each wave start is announced
// on the hub as type "WaveSpawner", filter "OnWaveChanged", for the HUD's wave counter. When a
// wave completes the next one starts; after the last, "OnSpawnCompleted". Waves are components
// (usually on child objects) listed in `waves`.
//
// The wave index is never reset: a second start goes on from the current wave, and a start
// after the last wave finds that wave complete and reports "OnSpawnCompleted" again at once.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/level/Spawner.h"
#include "game/level/Wave.h"

namespace engine {
class AudioClip;
}

namespace VEZID {

class WaveSpawner : public Spawner {
public:
    static constexpr const char* kWaveMessageType = "WaveSpawner";
    static constexpr const char* kWaveChanged = "OnWaveChanged";

    struct Settings {
        std::vector<engine::Ref<Wave>> waves;
        std::shared_ptr<const engine::AudioClip> StartSignal;  // not played by the spawner
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override {
        return Spawner::SameSettings(other) && engine::SettingsMatch(*this, other);
    }

    WaveSpawner() = default;
    // The settings of both levels and the pause flag; the wave index starts at the first wave.
    WaveSpawner(const WaveSpawner& o) : Spawner(o), settings(o.settings) {}

    // The wave spawner created last (null once it is gone).
    static WaveSpawner* instance() { return s_instance.Get(); }

    int waveNumber() const { return m_CurrentIndex + 1; }
    int totalWaves() const { return static_cast<int>(settings.waves.size()); }
    // The current wave's progress; 0 without waves or with the index past the list.
    float waveProgress() const;
    int CurrentIndex() const { return m_CurrentIndex; }
    Wave* CurrentWave() const;

    // Writes "[StartSpawn]", reports "OnSpawnStarted", then starts the current wave. With no
    // waves: the warning "[LEVEL] No Waves on wave manager. Calling spawningCompleted" and
    // "OnSpawnCompleted" at once.
    void StartSpawn() override;
    // Stops the current wave (its timers and routines). Earlier waves still spawning go on.
    void StopSpawn() override;
    // Listens for the current wave's completion, starts it, announces "OnWaveChanged". A
    // missing wave (an empty slot in the list) is logged and skipped.
    virtual void InitCurrentWave();
    // Writes "[NextWave] m_CurrentIndex: " and the index, stops listening to the current
    // wave, and starts the next one; after the last, "OnSpawnCompleted" (the index stays on
    // the last wave).
    virtual void NextWave();

    // Any of its waves has a spawn timer or routine running.
    bool IsSpawning() const override;

    void OnCreate() override;

private:
    static inline engine::Ref<WaveSpawner> s_instance;

    int m_CurrentIndex = 0;
    engine::EventToken m_WaveCompleted;  // NextWave on the current wave's waveCompleted
};

}  // namespace VEZID
