// Wave: one hand-authored wave of a WaveSpawner, an ordered list of spawn instructions played
// one after another. After `delayToStart` seconds the first instruction spawns its copies
// `delayToSpawn` seconds apart; each later instruction starts `delayToSpawn` after the one
// before it ended (at once when that is 0 or less). When the last instruction has spawned,
// `waveCompleted` is raised. Everything runs on game time (timers and routines).
//
// The copies are plain copies of the configuration's agent template (engine Templates, not the
// object pool), placed at the owning spawner's spawn position and counted in by the level
// through Agent::Initialize.
//
// A wave whose instruction index is past its end has nothing left to spawn: initialising it
// again (the spawner restarted after its last wave) completes it at once.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/level/SpawnInstruction.h"
#include "game/level/TimedBehaviour.h"
#include "game/level/Timer.h"

namespace engine {
class Entity;
}

namespace VEZID {

class WaveSpawner;

class Wave : public TimedBehaviour {
public:
    static constexpr const char* kSpawnRoutine = "SpawnCurrent";

    struct Settings {
        int delayToStart = 3;  // game seconds before the first instruction
        std::vector<SpawnInstruction> spawnInstructions;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // Raised when the wave is done (the spawner listens to move on).
    engine::Event<> waveCompleted;

    int totalCount = 0;  // sum of the instructions' counts
    int spawnCount = 0;  // copies spawned so far
    engine::Ref<WaveSpawner> waveSpawner;  // the owner, set by Init

    Wave() = default;
    // Copies the editor-set values; listeners, timers and progress stay with the original.
    Wave(const Wave& o);

    // spawnCount / totalCount (0 when totalCount is 0).
    virtual float progress() const;
    // Stores the spawner and starts the wave: the first instruction after delayToStart
    // seconds. No instructions: the warning "[LEVEL] Empty Wave" and completion at once.
    // The instruction index is not reset, so a stopped wave goes on where it was.
    virtual void Init(WaveSpawner* spawner);
    // Starts the routine SpawnCurrent (the spawn timer's callback).
    void Spawn();
    // The current instruction's copies, then TrySetupNextSpawn.
    virtual engine::Routine SpawnCurrent();
    // Steps to the next instruction and writes "hasNext: True" / "hasNext: False". Without a
    // next one: stops the spawn timer, moves the index past the end, raises waveCompleted and
    // returns false. Otherwise the next instruction starts at once (delay 0 or less) or on a
    // new spawn timer; true.
    virtual bool TrySetupNextSpawn();
    // A plain copy of the configuration's agent at GetPosition(), entered into play.
    virtual void SpawnAgent(const AgentConfiguration* agentConfig);
    // The owning spawner's spawn position, or (1, 1, 1) without one.
    glm::vec3 GetPosition();
    // Raises waveCompleted when anyone listens.
    void SafelyBroadcastWaveCompletedEvent();
    // Stops the spawn timer and the wave's routines.
    virtual void Stop();

    int CurrentIndex() const { return m_CurrentIndex; }
    const std::shared_ptr<Timer>& SpawnTimer() const { return m_SpawnTimer; }
    // Nothing left to spawn: the index is past the last instruction (or there are none).
    bool IsPastEnd() const;
    // Whether a spawn timer or a SpawnCurrent routine of this wave is running.
    bool IsSpawning() const;

protected:
    // A plain copy of the configuration's agent template at position / rotation, or null with
    // a warning naming what is missing.
    engine::Entity* MakeCopy(const AgentConfiguration* agentConfig, const glm::vec3& position,
                             const glm::quat& rotation);
    // Stops the pending spawn timer (if any) and makes a new one.
    void ReplaceSpawnTimer(std::shared_ptr<Timer> timer);
    // Log text of a position: "(x, y, z)".
    static std::string PositionText(const glm::vec3& p);

    int m_CurrentIndex = 0;
    std::shared_ptr<Timer> m_SpawnTimer;
};

}  // namespace VEZID
