// A walking stand-in enemy until the real zombies exist: a TestAgent with a navigation agent
// that walks over the navmesh towards the player, repathing twice a second, and halts within
// reach. Its bite clock runs only while it stands within reach of the player, so the interim
// auto-player's test enemies now have to come to the player before they hurt. A dead walker
// stands still until it goes back to the pool. The enemy collection's names ("Zombie_A", ...)
// are registered as walker templates.
#pragma once

#include <string>

#include "game/level/TestAgent.h"

namespace engine {
class NavAgent;
class Templates;
}  // namespace engine

namespace VEZID {

class TestWalker : public TestAgent {
public:
    // Editor-set values.
    float reach = 1.5f;            // bites from this close to the player (horizontally, m)
    float repathInterval = 0.5f;   // game seconds between new destinations

    // Walking defaults of the template's navigation agent.
    static constexpr float kWalkSpeed = 1.5f;
    static constexpr float kRadius = 0.35f;

    TestWalker() = default;
    TestWalker(const TestWalker& o) : TestAgent(o), reach(o.reach), repathInterval(o.repathInterval) {}

    // Enters play as a TestAgent, sets off towards the player at once.
    void Initialize() override;
    // Dies as a TestAgent and stops walking.
    void Die() override;
    // Back to its spawn place on the mesh.
    void Reset() override;
    // Seconds it has stood within reach of the player (since it last came within reach);
    // negative while out of reach.
    float BiteClock() const override;
    bool WalksUp() const override { return true; }
    // Within reach of the player right now.
    bool InReach() const;
    engine::NavAgent* Nav() const;

    void OnFrame() override;

    // Registers a walker template under `name`: a root `name` (tag "AI Entity", layer Enemy)
    // with a TestWalker, a Health of 100 and a navigation agent at walking pace, and a child
    // "Body".
    static void RegisterTemplate(engine::Templates& templates, const std::string& name);

private:
    void GoForThePlayer();

    float m_nextRepath = 0.0f;
    float m_inReachSince = -1.0f;  // game time it came within reach; -1 while out of reach
};

}  // namespace VEZID
