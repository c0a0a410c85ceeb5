// Agent: the base of every enemy controller. An agent announces itself to the shared
// IAgentManager when it enters play and when it dies, which is how the level manager counts
// the living enemies; the level itself clears agents with KillSelf, which announces nothing.
#pragma once

#include <glm/vec3.hpp>

#include <memory>

#include "engine/core/Ref.h"
#include "game/core/Dispatcher.h"

namespace VEZID {

class IAgentManager;

class Agent : public Dispatcher {
public:
    struct Settings {
        int type = 0;  // enemy type number reported with a kill
        // AR anchor the agent was placed against; the agent itself does nothing with it.
        engine::Ref<engine::Component> anchor;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // Stamped by the level manager when the agent is counted in.
    int score = 0;
    int damage = 0;

    Agent() = default;
    // The settings and the stamped score and damage; a copy starts unbound and binds the
    // shared manager at its own creation.
    Agent(const Agent& o) : Dispatcher(o), settings(o.settings), score(o.score), damage(o.damage) {}

    // Dispatcher step, then binds the shared agent manager.
    void OnCreate() override;
    // Releases the shared agent manager.
    void OnDestroying() override;

    // Entered play (the spawner calls this right after placing the copy): remembers where,
    // and tells the manager so the level counts it in.
    virtual void Initialize();
    // Leaves play. self = false: it died in play and the manager hears of it (counted out);
    // self = true: the level removed it and counts it out on its own.
    virtual void Uninitialize(bool self);
    // Back to where it entered play (its spawn point), keeping its current height.
    virtual void Reset();
    // Removed by the level: Uninitialize(true), then its root object goes back to the pool.
    void KillSelf();

    const glm::vec3& Origin() const { return origin; }
    // The shared manager while this agent holds it (null before creation, after destruction).
    IAgentManager* Manager() const { return m_Manager.lock().get(); }

protected:
    // Weak: the Binder owns the shared object; this agent is one of its holders.
    std::weak_ptr<IAgentManager> m_Manager;

private:
    glm::vec3 origin{0.0f};
    bool m_bound = false;
};

}  // namespace VEZID
