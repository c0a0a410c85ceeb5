// Spawner: the base of every component that brings enemies into a level (the swarm, the
// endless spawner, the wave spawner). It owns the spawn fields a spawner draws positions from,
// the pause flag the level sets when the player falls, the hub messages that tell the level
// manager spawning began and ended (type "Spawner", filters "OnSpawnStarted" and
// "OnSpawnCompleted"), and the shared step that takes a pooled enemy copy, places it on the
// navigation mesh facing the player's side and lets it enter play.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/level/SpawnField.h"

namespace VEZID {
class Agent;
}

class Spawner : public engine::Component {
public:
    static constexpr const char* kMessageType = "Spawner";
    static constexpr const char* kSpawnStarted = "OnSpawnStarted";
    static constexpr const char* kSpawnCompleted = "OnSpawnCompleted";
    // How far from a drawn position an enemy may be moved to stand on the navigation mesh.
    static constexpr float kNavMeshSnapDistance = 4.0f;

    struct Settings {
        SpawnField::Mode FieldMode = SpawnField::Mode::Point;  // how positions are chosen
        std::vector<engine::Ref<SpawnField>> spawnFields;      // where positions come from
        bool startSpawnOnStart = false;                        // start spawning at start
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // Spawning waits while set (the level pauses spawners when the player falls).
    bool isPaused = false;

    Spawner() = default;
    // The settings and the pause flag; the draw and the count start afresh.
    Spawner(const Spawner& o);

    // Stops spawning; each kind says what stopping means for it.
    virtual void StopSpawn() = 0;
    // Sends "OnSpawnStarted" at once. Derived spawners call this first, then start their work.
    virtual void StartSpawn();
    // Sends "OnSpawnCompleted" at once.
    virtual void EndSpawn();
    // How many to spawn and the seconds between spawns; nothing in the base.
    virtual void SetSpawnCount(int count, int delay);
    void SetPaused(bool flag) { isPaused = flag; }
    // Whether its spawning is under way (a routine or timer running); false in the base.
    virtual bool IsSpawning() const { return false; }
    // How many more enemies it may still bring in (the HUD counts what is left to fight); -1
    // for a spawner without an end, as the base is.
    virtual int PlacesLeft() const { return -1; }

    // Point and Area: GetRandomPoint(). Any other mode: the fixed position (1, 1, 1).
    glm::vec3 GetSpawnPosition();
    // A uniformly drawn field, drawn again while it is the field used last, so consecutive
    // enemies come from different places; with a single field that field every time. Without
    // a live field it logs an error naming this spawner and returns the spawner's own position
    // (callers that must not spawn there ask HasSpawnPosition first).
    glm::vec3 GetRandomPoint();
    // A turn about the vertical axis by a uniform angle within 90 degrees either side of the
    // direction from `position` to the player: spawned enemies face the player's half circle.
    // Identity without a game manager or without a player object.
    glm::quat GetRandomRotation(const glm::vec3& position);
    // Whether GetSpawnPosition has a real place to give (a mode with a fixed place, or at
    // least one live field).
    bool HasSpawnPosition() const;

    // The field drawn last (-1 before the first draw).
    int LastIndex() const { return _lastIndex; }
    // Pooled copies this spawner brought into play since its last StartSpawn.
    int Spawned() const { return m_spawned; }

    void OnStart() override;

protected:
    // The spawn step shared by the pooled spawners: a position (GetSpawnPosition) moved onto
    // the navigation mesh when the level has one, a rotation (GetRandomRotation), a copy of
    // `templateName` from the object pool there, then its Agent's Initialize (the level counts
    // it in). Nothing is spawned, with an error line naming this spawner, when there is no
    // template name or no place to spawn at. Returns the copy's agent, or null.
    VEZID::Agent* SpawnFromPool(std::string_view templateName);
    // Name of this spawner in log lines: its class and its object.
    std::string LogName() const;
    // The level manager's count of living enemies (0 without a level manager).
    static int LivingEnemies();
    // The level clock's current day. A level that spawns needs its clock; without one this
    // says so once per spawner and answers 1.
    int CurrentDay();

    int _lastIndex = -1;
    int m_spawned = 0;

private:
    bool m_warnedNoClock = false;
};
