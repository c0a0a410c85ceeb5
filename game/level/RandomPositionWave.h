// RandomPositionWave: a wave that spawns on a repeating timer at random places in a fixed box,
// x in [-5, 6], y 0, z in [5, 6]. The timer fires on the first frame and then every
// `timeToNextWave` seconds, each time starting another run of the current instruction, so runs
// overlap. A run that finds no next instruction completes the wave and stops the timer; runs
// still going after that end quietly. The copies are not entered into play: the level does
// not count them.
#pragma once

#include <glm/vec3.hpp>

#include "game/level/Wave.h"

namespace VEZID {

class RandomPositionWave : public Wave {
public:
    static constexpr glm::vec3 kBoxMin{-5.0f, 0.0f, 5.0f};
    static constexpr glm::vec3 kBoxMax{6.0f, 0.0f, 6.0f};

    struct Settings {
        float timeToNextWave = 3.0f;  // the repeating timer's period
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override {
        return Wave::SameSettings(other) && engine::SettingsMatch(*this, other);
    }

    int spawnedCount = 0;         // copies spawned for the current instruction

    RandomPositionWave() = default;
    // The settings of both levels; the run's count starts again.
    RandomPositionWave(const RandomPositionWave& o) : Wave(o), settings(o.settings) {}

    // In place of the wave's start (the spawner, totalCount and spawnCount stay as they are):
    // the repeating spawn timer, firing at once. No instructions: "[LEVEL] Empty Wave" and
    // completion.
    void Init(WaveSpawner* spawner) override;
    // Writes "m_CurrentIndex: "; every copy is followed by the delay; then, unless another
    // run completed the wave meanwhile, the next instruction or the completion.
    engine::Routine SpawnCurrent() override;
    // Steps to the next instruction: false without one. Otherwise resets spawnedCount and
    // starts it at once (delay 0 or less) or gives the repeating timer its delay as the
    // period (the count goes on).
    bool TrySetupNextSpawn() override;
    // A plain copy of the agent at a random place in the box, no rotation; spawnedCount += 1.
    void SpawnAgent(const AgentConfiguration* agentConfig) override;
};

}  // namespace VEZID
