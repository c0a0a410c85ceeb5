// The bot: plays the level through the same input names a person uses. Every frame it looks
// at what a player sees — the zombies inside the camera's view with nothing in the way, loot
// lying in view, the magazine and reserve of the weapon in hand, its health — and writes its
// own scripted input source: "Mouse X" / "Mouse Y" to turn onto a target, "Fire1" while the
// aim is on it, "Reload" on an empty magazine, "Change" when the weapon in hand is dry and
// another one still has rounds, "Grenade" at a group of zombies coming at middle range, and
// "Melee" at one at arm's length while the magazine is empty. A zombie at arm's length that is out of view is heard (its
// groans, its steps, its bites) and turned to before anything seen farther off. It never moves
// the player. It uses no randomness, so a run with a fixed seed plays out the same every time.
//
// It lives on a persistent object of its own (one per run) and finds each level's player as
// it comes; the input source it writes is added to the world's input at creation and taken out
// at destruction.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class LootItem;

namespace engine {
class Camera;
class Collider;
class Entity;
class ScriptedInputSource;
class World;
}  // namespace engine

namespace VEZID {

class Agent;
class PlayerHandler;

class Bot : public engine::Component {
public:
    static constexpr const char* kEntityName = "Bot";

    struct Settings {
        float maxTurnSpeed = 540.0f;    // degrees per second, either axis
        float aimGain = 0.5f;           // share of the aim error turned per frame
        float searchTurnSpeed = 120.0f; // degrees per second while nothing is in view
        // Every other full turn of a search looks this far down (a crawler at the feet), degrees.
        float searchLookDown = 40.0f;
        float targetRadius = 0.12f;     // metres around the aim point a shot may land...
        float lowAmmoTargetRadius = 0.06f;  // ...and when short of rounds
        float minFireCone = 0.6f;       // degrees: the aim is always "on" this close
        float lootRange = 12.0f;        // loot farther than this is left lying
        // Short of rounds (fewer than lowAmmo left in the magazine and reserve together), zombies
        // are let come this close before the trigger is pulled: the shots hit harder there.
        float fireRange = 6.0f;
        int lowAmmo = 24;
        // ...unless one keeps its distance this long (game seconds): then it is shot where it is.
        float patience = 4.0f;
        float lootScanInterval = 0.25f; // game seconds between looks for loot
        // A zombie this close (metres from the player, on the ground) is heard and turned to
        // even while out of view.
        float hearRange = 3.0f;
        float reloadTapSeconds = 0.1f;  // how long "Reload" and "Change" are held
        // A moving target is led by its own motion over this many frames (the turn written now is
        // seen in the next frame, and the shot in the one after).
        float leadFrames = 2.0f;
        // A grenade goes at a zombie aimed at between these ranges (metres from the eye) with at
        // least grenadeGroup living zombies (itself included) within groupRadius of it, no
        // sooner than grenadeInterval game seconds after the last one.
        float grenadeMinRange = 5.0f;
        float grenadeMaxRange = 18.0f;
        int grenadeGroup = 2;
        float groupRadius = 4.0f;
        float grenadeInterval = 3.0f;
        // A zombie aimed at within this reach (metres on the ground) is struck while the
        // magazine is empty, no sooner than meleeInterval game seconds after the last strike.
        float meleeRange = 1.8f;
        float meleeInterval = 0.6f;
        // Reads but writes nothing: a player who stands and watches.
        bool passive = false;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // What the bot saw and did in its last frame (tests and the run summary).
    struct Sight {
        int zombiesInView = 0;
        int lootInView = 0;
        bool hasTarget = false;
        bool targetIsLoot = false;
        float aimError = 0.0f;  // degrees between the view and the target
        bool firing = false;
        bool throwing = false;  // "Grenade" pressed this frame
        bool striking = false;  // "Melee" pressed this frame
    };

    Bot() = default;
    // The settings; what the bot saw and did starts afresh.
    Bot(const Bot& o);

    // A persistent "Bot" object carrying a bot, made in `world` (its input source joins the
    // world's input at creation).
    static Bot* Create(engine::World& world);

    const Sight& LastSight() const { return m_sight; }
    engine::ScriptedInputSource* Source() const { return m_input; }
    int ShotsHeldFrames() const { return m_fireFrames; }
    int GrenadesThrown() const { return m_grenades; }
    int Strikes() const { return m_strikes; }

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroying() override;

private:
    struct Candidate {
        glm::vec3 point{0.0f};
        float distance = 0.0f;
        bool loot = false;
        const engine::Entity* owner = nullptr;
        const void* part = nullptr;  // which of the owner's parts the point is on (compared, never read)
    };

    PlayerHandler* FindPlayer();
    void LetGo();
    bool InView(const glm::vec3& point) const;
    bool Clear(const glm::vec3& eye, const glm::vec3& point, const engine::Entity& owner) const;
    bool NearestZombie(const glm::vec3& eye, Candidate& out);
    bool NearestHeard(const PlayerHandler& player, const glm::vec3& eye, Candidate& out) const;
    bool NearestLoot(const glm::vec3& eye, Candidate& out);
    bool VisiblePart(const glm::vec3& eye, engine::Entity& zombie, const glm::vec3& hidden, glm::vec3& out,
                     const void*& part);
    void RefreshLoot();
    void Lead(Candidate& target, float dt);
    void Aim(const engine::Camera& camera, const PlayerHandler& player, const Candidate* target, float dt);
    void HandleWeapon(PlayerHandler& player, const Candidate* target, bool onTarget);
    bool ThrowAt(PlayerHandler& player, const Candidate& target, float now);
    int GroupAround(const glm::vec3& point) const;
    int RoundsLeft(PlayerHandler& player) const;
    void Tap(const char* name, float& until, float now);

    engine::ScriptedInputSource* m_input = nullptr;
    engine::Ref<PlayerHandler> m_player;
    std::vector<engine::Ref<LootItem>> m_loot;
    std::vector<engine::Collider*> m_parts;  // kept between frames: no allocation in a steady frame
    std::vector<LootItem*> m_lootFound;      // likewise
    // The camera's view as this frame began (the turn written now is seen next frame); worked
    // out once, not for every point looked at.
    glm::mat4 m_viewProjection{1.0f};
    float m_nearClip = 0.0f;
    float m_nextLootScan = 0.0f;
    float m_reloadUntil = -1.0f;
    float m_changeUntil = -1.0f;
    float m_grenadeUntil = -1.0f;
    float m_meleeUntil = -1.0f;
    float m_lastThrow = -1.0e9f;
    float m_lastStrike = -1.0e9f;
    float m_searchSign = 1.0f;
    const engine::Entity* m_lastOwner = nullptr;  // last frame's target (compared, never read)
    const void* m_lastPart = nullptr;             // and the part of it aimed at
    glm::vec3 m_lastPoint{0.0f};
    float m_waitingSince = -1.0f;    // game time a zombie out of fire range became the target
    float m_searchingSince = -1.0f;  // game time nothing was in view since
    int m_fireFrames = 0;
    int m_grenades = 0;
    int m_strikes = 0;
    Sight m_sight;
};

}  // namespace VEZID
