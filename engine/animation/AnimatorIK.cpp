// The animator's IK pass and look-at.
#include "engine/animation/AnimatorIK.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"

namespace engine {

void AnimatorIK::Bind(const AnimatorController& ac) {
    m_ikLayers.clear();
    for (size_t l = 0; l < ac.layers.size(); ++l)
        if (ac.layers[l].ikPass) m_ikLayers.push_back(static_cast<int>(l));
}

void AnimatorIK::SetLookWeight(float weight, float bodyWeight, float headWeight, float clampWeight) {
    m_lookAtWeight = std::clamp(weight, 0.0f, 1.0f);
    m_lookAtBody = std::clamp(bodyWeight, 0.0f, 1.0f);
    m_lookAtHead = std::clamp(headWeight, 0.0f, 1.0f);
    m_lookAtClamp = std::clamp(clampWeight, 0.0f, 1.0f);
}

void AnimatorIK::RunPass(Component& self, std::vector<Component*>& hooks, const BoneEntityTable& bones) {
    for (const int l : m_ikLayers) {
        if (hooks.empty()) self.GetEntity().GetAllComponents(hooks);
        bool called = false;
        for (Component* c : hooks)
            if (c != &self && c->HasHook(HookIKPass) && c->IsEnabledInTree()) {
                called = true;
                c->OnIKPass(l);
            }
        if (called) hooks.clear();
    }
    hooks.clear();
    ApplyLookAt(bones);
    m_lookAtWeight = 0.0f;
}

// Turns the chest, neck and head about one axis so that the head's facing moves towards the
// target: the chest takes its body share of the (clamped) angle, the neck half of what the
// head share leaves, the head the rest. The bones' local rotations before the turn are kept so
// the next frame can undo it where no clip poses them.
void AnimatorIK::ApplyLookAt(const BoneEntityTable& bones) {
    if (m_lookAtWeight <= 0.0f) return;
    const Entity* headEntity = bones[static_cast<size_t>(HumanBone::Head)].Get();
    if (!headEntity) return;
    const Transform& head = headEntity->GetTransform();
    const glm::vec3 toTarget = m_lookAtPosition - head.Position();
    if (glm::dot(toTarget, toTarget) < 1e-8f) return;
    const glm::vec3 d = glm::normalize(toTarget);
    const glm::vec3 f = head.Forward();
    const float angle = std::acos(std::clamp(glm::dot(f, d), -1.0f, 1.0f));
    if (angle < 1e-5f) return;
    glm::vec3 axis = glm::cross(f, d);
    if (glm::dot(axis, axis) < 1e-10f) axis = head.Up();  // straight behind: turn about the head's up
    axis = glm::normalize(axis);
    const float maxAngle = 3.14159265f * (1.0f - m_lookAtClamp);
    const float total = std::min(angle, maxAngle) * m_lookAtWeight;
    const float chest = total * m_lookAtBody;
    const float neck = (total - chest) * m_lookAtHead * 0.5f;
    const float headTurn = (total - chest - neck) * m_lookAtHead;
    const struct {
        HumanBone bone;
        float turn;
    } steps[] = {{HumanBone::Chest, chest}, {HumanBone::Neck, neck}, {HumanBone::Head, headTurn}};
    for (size_t i = 0; i < 3; ++i) {
        Entity* e = bones[static_cast<size_t>(steps[i].bone)].Get();
        if (!e || steps[i].turn <= 0.0f) continue;
        Transform& t = e->GetTransform();
        m_lookAtSaved[i] = {e->RefThis(), t.LocalRotation()};
        m_lookAtTurned = true;
        t.SetRotation(glm::normalize(glm::angleAxis(steps[i].turn, axis) * t.Rotation()));
    }
}

void AnimatorIK::UndoLookAt() {
    if (!m_lookAtTurned) return;
    m_lookAtTurned = false;
    for (auto& [bone, rotation] : m_lookAtSaved) {
        if (Entity* e = bone.Get()) e->GetTransform().SetLocalRotation(rotation);
        bone.Reset();
    }
}

}  // namespace engine
