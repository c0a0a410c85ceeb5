// Weighted pose accumulation and layering.
#include "engine/animation/Pose.h"

#include <algorithm>

#include "engine/animation/AnimationClip.h"

namespace engine {
namespace {

// Blends poses by summing weighted quaternions and positions per bone, with separate rotation and
// position weights because a track may key only one of them. Sums must be zeroed before each new
// pose; clips are then added through a track-to-bone binding, and the result is read bone by bone
// or laid over a lower pose. Reading normalises a copy and leaves the sums as they are. Bone
// indices are not range-checked, so bindings must fit the last resize.
glm::quat ToQuat(const glm::vec4& v) { return glm::normalize(glm::quat(v.w, v.x, v.y, v.z)); }

}  // namespace

// Also zeroes the sums, so no Clear is needed straight after; a negative count gives an empty
// accumulator.
void PoseAccumulator::Resize(int boneCount) {
    const size_t n = static_cast<size_t>(std::max(boneCount, 0));
    m_rot.assign(n, glm::vec4(0.0f));
    m_pos.assign(n, glm::vec3(0.0f));
    m_rotW.assign(n, 0.0f);
    m_posW.assign(n, 0.0f);
}

void PoseAccumulator::Clear() {
    std::fill(m_rot.begin(), m_rot.end(), glm::vec4(0.0f));
    std::fill(m_pos.begin(), m_pos.end(), glm::vec3(0.0f));
    std::fill(m_rotW.begin(), m_rotW.end(), 0.0f);
    std::fill(m_posW.begin(), m_posW.end(), 0.0f);
}

void PoseAccumulator::AddRotation(int bone, const glm::quat& q, float weight) {
    if (weight <= 0.0f) return;
    glm::vec4& sum = m_rot[static_cast<size_t>(bone)];
    const glm::vec4 v(q.x, q.y, q.z, q.w);
    // q and -q are the same rotation; add the one on the sum's side so they do not cancel.
    if (glm::dot(sum, v) < 0.0f)
        sum -= v * weight;
    else
        sum += v * weight;
    m_rotW[static_cast<size_t>(bone)] += weight;
}

void PoseAccumulator::AddPosition(int bone, const glm::vec3& p, float weight) {
    if (weight <= 0.0f) return;
    m_pos[static_cast<size_t>(bone)] += p * weight;
    m_posW[static_cast<size_t>(bone)] += weight;
}

void PoseAccumulator::AddClip(const AnimationClip& clip, float clipTime, float weight, const int16_t* binding) {
    if (weight <= 0.0f) return;
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const int bone = binding[i];
        if (bone < 0) continue;
        const BoneTrack& t = clip.tracks[i];
        if (!t.rotations.empty()) AddRotation(bone, SampleRotation(t.rotations, clipTime), weight);
        if (!t.positions.empty()) AddPosition(bone, NearestPoint(t.positions, clipTime), weight);
    }
}

void PoseAccumulator::AddClipAdditive(const AnimationClip& clip, float clipTime, float weight, const int16_t* binding) {
    if (weight <= 0.0f) return;
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const int bone = binding[i];
        if (bone < 0) continue;
        const BoneTrack& t = clip.tracks[i];
        // The difference is taken in the bone's own frame: the first key times it gives back the
        // sample. AddOnto therefore multiplies it on the right of the lower rotation.
        if (!t.rotations.empty())
            AddRotation(bone, glm::inverse(t.rotations.front().value) * SampleRotation(t.rotations, clipTime), weight);
        if (!t.positions.empty())
            AddPosition(bone, NearestPoint(t.positions, clipTime) - t.positions.front().value, weight);
    }
}

glm::quat PoseAccumulator::Rotation(int bone) const { return ToQuat(m_rot[static_cast<size_t>(bone)]); }

glm::vec3 PoseAccumulator::Position(int bone) const {
    const float w = m_posW[static_cast<size_t>(bone)];
    // Dividing by the received weight makes this an average: 2 at weight 0.5 and 4 at weight 0.25
    // give 2 / 0.75, about 2.67.
    return w > 0.0f ? m_pos[static_cast<size_t>(bone)] / w : glm::vec3(0.0f);
}

void PoseAccumulator::OverrideOnto(glm::quat* lowerRot, glm::vec3* lowerPos, float layerWeight,
                                   const uint8_t* mask) const {
    if (layerWeight <= 0.0f) return;
    for (size_t b = 0; b < m_rotW.size(); ++b) {
        if (mask && !mask[b]) continue;
        if (m_rotW[b] > 0.0f) {
            // With layerWeight 1, clip weights of 0.2 and 0.3 give t = 0.5 and keep half of the
            // lower pose; a sum of 1.5 is capped at 1.
            const float t = layerWeight * std::min(1.0f, m_rotW[b]);
            const glm::quat q = ToQuat(m_rot[b]);
            lowerRot[b] = t >= 1.0f ? q : glm::slerp(lowerRot[b], q, t);
        }
        if (m_posW[b] > 0.0f) {
            const float t = layerWeight * std::min(1.0f, m_posW[b]);
            const glm::vec3 p = m_pos[b] / m_posW[b];
            lowerPos[b] = t >= 1.0f ? p : lowerPos[b] + (p - lowerPos[b]) * t;
        }
    }
}

void PoseAccumulator::AddOnto(glm::quat* lowerRot, glm::vec3* lowerPos, float layerWeight, const uint8_t* mask) const {
    if (layerWeight <= 0.0f) return;
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    for (size_t b = 0; b < m_rotW.size(); ++b) {
        if (mask && !mask[b]) continue;
        if (m_rotW[b] > 0.0f) {
            const float t = layerWeight * std::min(1.0f, m_rotW[b]);
            // Slerping from identity scales the difference: at t = 0.5 a 20 degree turn adds 10
            // degrees. Normalising keeps rounding errors from growing as layers multiply onto one
            // rotation.
            lowerRot[b] = glm::normalize(lowerRot[b] * glm::slerp(identity, ToQuat(m_rot[b]), t));
        }
        if (m_posW[b] > 0.0f) {
            const float t = layerWeight * std::min(1.0f, m_posW[b]);
            lowerPos[b] += (m_pos[b] / m_posW[b]) * t;
        }
    }
}

}  // namespace engine
