// TimedWave: a wave that also ends when its own clock runs out. `timeToNextWave` seconds after
// Init it reports completion, whether or not its instructions are done, so the spawner moves
// on while this wave goes on spawning what is left: waves overlap. Whichever comes first, the
// clock or the last instruction, completes it; the spawner has stopped listening by the
// second. Its progress is the clock's.
#pragma once

#include <memory>

#include "game/level/Wave.h"

namespace VEZID {

class TimedWave : public Wave {
public:
    struct Settings {
        float timeToNextWave = 10.0f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override {
        return Wave::SameSettings(other) && engine::SettingsMatch(*this, other);
    }

    TimedWave() { Wave::settings.delayToStart = 3; }
    // The settings of both levels; the wave clock stays with the original.
    TimedWave(const TimedWave& o) : Wave(o), settings(o.settings) {}

    // The wave's start, and its clock when it has instructions.
    void Init(WaveSpawner* spawner) override;
    // Writes "m_CurrentIndex: " and the index; every copy is followed by the instruction's
    // delay (the last one too); then the next instruction. Does not count spawnCount.
    engine::Routine SpawnCurrent() override;
    // The clock's progress, 0 without a clock.
    float progress() const override;
    // Also stops the clock: a stopped spawner must not move on to its next wave.
    void Stop() override;

    const std::shared_ptr<Timer>& WaveTimer() const { return m_WaveTimer; }

protected:
    std::shared_ptr<Timer> m_WaveTimer;
};

}  // namespace VEZID
