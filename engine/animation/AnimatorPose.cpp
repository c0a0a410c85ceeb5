// The animator's pose: binding the bone entities, blending the layers' states onto them with
// the frame's root motion, and handing that root motion on.
#include "engine/animation/AnimatorPose.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorLayers.h"
#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"

namespace engine {

// Finds the bone entities by name, then builds a local pose in scratch arrays and writes it out to
// them at the end. Pose starts from the rest pose, lets every layer that has weight and a motion
// accumulate its weighted clips and lay the result on top, and blends the root motion of the
// non-additive layers alongside. The two deltas it leaves are what ApplyRootMotion offers to the
// hooks or adds to the entity, so Pose has to run first. Bind comes before both, since it sizes
// the arrays that Pose indexes by controller bone.
void AnimatorPose::Bind(Entity& self, const AnimatorController& ac) {
    const size_t boneCount = ac.bones.size();
    m_boneEntities.assign(boneCount, Ref<Entity>());
    m_restRot.assign(boneCount, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    m_restPos.assign(boneCount, glm::vec3(0.0f));
    for (size_t b = 0; b < boneCount; ++b) {
        Entity* e = self.FindChild(ac.bones[b].name);
        // A bone that is not found keeps an empty reference and an identity rest pose: it still
        // takes part in the blend, but nothing is written for it.
        if (!e) continue;
        m_boneEntities[b] = e->RefThis();
        m_restRot[b] = e->GetTransform().LocalRotation();
        m_restPos[b] = e->GetTransform().LocalPosition();
    }
    for (int h = 0; h < kHumanBoneCount; ++h) {
        Entity* e = self.FindChild(HumanoidSkeleton::BoneName(static_cast<HumanBone>(h)));
        m_humanBones[static_cast<size_t>(h)] = e ? e->RefThis() : Ref<Entity>();
    }
    m_poseRot.assign(boneCount, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    m_posePos.assign(boneCount, glm::vec3(0.0f));
    m_acc.Resize(static_cast<int>(boneCount));
}

Entity* AnimatorPose::BoneEntity(HumanBone bone) const { return m_humanBones[static_cast<size_t>(bone)].Get(); }

void AnimatorPose::Pose(const AnimatorController& ac, const AnimatorLayers& layerList, const Transform& root) {
    const size_t boneCount = ac.bones.size();
    for (size_t b = 0; b < boneCount; ++b) {
        m_poseRot[b] = m_restRot[b];
        m_posePos[b] = m_restPos[b];
    }
    glm::vec3 rootPos(0.0f);
    glm::quat rootRot(1.0f, 0.0f, 0.0f, 0.0f);
    const size_t layers = layerList.Count();
    for (size_t l = 0; l < layers; ++l) {
        const AnimatorLayerRuntime& rt = layerList[l];
        const AnimatorLayer& al = ac.layers[l];
        // The base layer counts in full, whatever weight its runtime holds.
        const float lw = l == 0 ? 1.0f : rt.weight;
        if (lw <= 0.0f) continue;
        const bool additive = al.blending == AnimatorLayerBlending::Additive;
        // A layer resting in a state without motion (an "Empty" state) poses nothing.
        bool anyMotion = false;
        if (rt.current.state >= 0 && !al.states[static_cast<size_t>(rt.current.state)].motions.empty()) anyMotion = true;
        if (rt.inTransition && rt.next.state >= 0 && !al.states[static_cast<size_t>(rt.next.state)].motions.empty())
            anyMotion = true;
        if (!anyMotion) continue;
        m_acc.Clear();
        glm::vec3 layerPos(0.0f);
        glm::vec4 layerRot(0.0f);
        float rootWeight = 0.0f;
        rt.ForEachWeightedMotion(al, [&](const AnimatorLayerRuntime::Slot& s, const AnimatorState& st,
                                         const AnimatorMotion& m, float w) {
            const AnimationClip& clip = *m.clip;
            const float t = clip.ClipTime(s.time + st.cycleOffset);
            if (additive)
                m_acc.AddClipAdditive(clip, t, w, m.bones.data());
            else
                m_acc.AddClip(clip, t, w, m.bones.data());
            if (!additive && clip.HasRootMotion()) {
                // The offset goes onto both ends, so the delta covers the same stretch of the clip
                // that was played since prevTime.
                const RootDelta d = clip.SampleRootDelta(s.prevTime + st.cycleOffset, s.time + st.cycleOffset);
                layerPos += d.position * w;
                glm::vec4 q(d.rotation.x, d.rotation.y, d.rotation.z, d.rotation.w);
                // q and -q are the same rotation, so the sign is matched to the sum so far;
                // otherwise two nearly equal rotations could cancel out. The first motion meets a
                // zero sum, gives a dot of 0 and goes in as it is.
                layerRot += glm::dot(layerRot, q) < 0.0f ? -q * w : q * w;
                rootWeight += w;
            }
        });
        const uint8_t* mask = rt.mask.empty() ? nullptr : rt.mask.data();
        if (additive)
            m_acc.AddOnto(m_poseRot.data(), m_posePos.data(), lw, mask);
        else
            m_acc.OverrideOnto(m_poseRot.data(), m_posePos.data(), lw, mask);
        if (rootWeight > 0.0f) {
            // Motions without root motion stand still: they weigh in as no movement.
            const float still = std::max(0.0f, 1.0f - rootWeight);
            // Example: a walk of weight 0.6 that moves 0.1 and an idle of weight 0.4 give a
            // layerPos of 0.06 and a still of 0.4. The position needs no more, as adding no
            // movement changes nothing, but the rotation needs its share of identity to turn less.
            layerRot += glm::vec4(0.0f, 0.0f, 0.0f, 1.0f) * still;
            const glm::quat lq = glm::normalize(glm::quat(layerRot.w, layerRot.x, layerRot.y, layerRot.z));
            if (l == 0) {
                rootPos = layerPos;
                rootRot = lq;
            } else {
                // Example: 0.10 from below and 0.30 from this layer at weight 0.5 give 0.20.
                rootPos += (layerPos - rootPos) * lw;
                rootRot = glm::slerp(rootRot, lq, lw);
            }
        }
    }
    // Plain pointers: the stores into the transforms would otherwise make the compiler reload
    // the vectors' data for every bone.
    const Ref<Entity>* bones = m_boneEntities.data();
    const glm::vec3* posePos = m_posePos.data();
    const glm::quat* poseRot = m_poseRot.data();
    for (size_t b = 0; b < boneCount; ++b)
        if (Entity* e = bones[b].Get()) e->GetTransform().SetLocalPositionAndRotation(posePos[b], poseRot[b]);
    // Uses the rotation from before ApplyRootMotion turns the entity, so the step goes along the
    // old facing.
    m_deltaPosition = (root.Parent() ? root.Rotation() : root.LocalRotation()) * rootPos;
    m_deltaRotation = rootRot;
}

void AnimatorPose::ApplyRootMotion(Component& self, bool applyToEntity, std::vector<Component*>& hooks) const {
    hooks.clear();
    self.GetEntity().GetAllComponents(hooks);
    bool handled = false;
    for (Component* c : hooks) {
        if (c == &self || !c->HasHook(HookRootMotion) || !c->IsEnabledInTree()) continue;
        handled = true;
        c->OnRootMotion();
    }
    if (handled) hooks.clear();
    if (handled || !applyToEntity) return;
    Transform& t = self.GetTransform();
    // A root without a parent is its own world placement; reading it as such saves building
    // the world matrix that the move below throws away again.
    if (!t.Parent()) {
        // The position delta is in world space and is added; the rotation delta is relative to the
        // entity, so it multiplies on the right. Normalizing keeps rounding errors from building
        // up over many frames.
        t.SetLocalPositionAndRotation(t.LocalPosition() + m_deltaPosition, glm::normalize(t.LocalRotation() * m_deltaRotation));
        return;
    }
    t.SetPositionAndRotation(t.Position() + m_deltaPosition, glm::normalize(t.Rotation() * m_deltaRotation));
}

}  // namespace engine
