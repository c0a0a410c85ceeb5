// Agent base: binding to the shared agent manager and the enter / leave announcements.
#include "game/level/Agent.h"

#include "engine/core/World.h"
#include "game/core/Binder.h"
#include "game/level/IAgentManager.h"

namespace VEZID {

// Ties an agent to the shared manager: OnCreate binds it, Initialize and Uninitialize(false) raise
// its events through a weak pointer, and OnDestroying unbinds at most once per bind.
void Agent::OnCreate() {
    Dispatcher::OnCreate();
    Binder<IAgentManager>::Bind();
    m_Manager = Binder<IAgentManager>::Handle();
    m_bound = true;
}

void Agent::OnDestroying() {
    if (m_bound) {
        m_bound = false;
        m_Manager.reset();
        Binder<IAgentManager>::Unbind();
    }
}

void Agent::Initialize() {
    origin = GetTransform().Position();
    if (auto manager = m_Manager.lock()) manager->OnCreated.Invoke(this);
}

void Agent::Uninitialize(bool self) {
    if (self) return;
    if (auto manager = m_Manager.lock()) manager->OnDestroyed.Invoke(this);
}

void Agent::Reset() {
    const glm::vec3 here = GetTransform().Position();
    // Only x and z come from origin: entered at (2, 0, 3), now at (9, 1, 4), it returns to (2, 1,
    // 3).
    GetTransform().SetPosition(glm::vec3(origin.x, here.y, origin.z));
}

void Agent::KillSelf() {
    Uninitialize(true);
    engine::Entity* root = GetEntity().Root();
    GetWorld().GetPool().Despawn(root);
}

}  // namespace VEZID
