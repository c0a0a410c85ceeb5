// A walking stand-in enemy for tests of the arena and its looks: a TestAgent with a navigation
// agent that walks over the navmesh towards the player, repathing twice a second, and halts
// within reach. It never hurts anyone. A dead walker stands still until it goes back to the
// pool.
#pragma once

#include <string>

#include "tests/support/game/TestAgent.h"

namespace engine {
class NavAgent;
class Templates;
}  // namespace engine

namespace VEZID {

class TestWalker : public TestAgent {
public:
    // Editor-set values.
    float reach = 1.5f;            // halts this close to the player (horizontally, m)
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
};

}  // namespace VEZID
