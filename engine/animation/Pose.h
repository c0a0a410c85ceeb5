// Weighted pose blending shared by the Animator and the ClipPlayer: clips add their pose at a
// time with a weight, bone by bone; the result is read back per bone and laid over a lower
// pose (the rest pose, or a lower layer) by how much weight the bone received.
//
// Rotations blend as a normalised weighted sum with signs aligned (good for the small angles
// between the clips that blend together); positions as a weighted sum.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct AnimationClip;

class PoseAccumulator {
public:
    // Sizes the buffers (allocates; call at bind time, not per frame).
    void Resize(int boneCount);
    int BoneCount() const { return static_cast<int>(m_rotW.size()); }
    void Clear();

    // `binding[i]` is the bone index for the clip's track i, or -1 to skip the track.
    void AddClip(const AnimationClip& clip, float clipTime, float weight, const int16_t* binding);
    // The clip's difference from its own first key, for additive layers.
    void AddClipAdditive(const AnimationClip& clip, float clipTime, float weight, const int16_t* binding);

    void AddRotation(int bone, const glm::quat& q, float weight);
    void AddPosition(int bone, const glm::vec3& p, float weight);

    float RotationWeight(int bone) const { return m_rotW[static_cast<size_t>(bone)]; }
    float PositionWeight(int bone) const { return m_posW[static_cast<size_t>(bone)]; }
    // The blended values (valid when the weight is above 0).
    glm::quat Rotation(int bone) const;
    glm::vec3 Position(int bone) const;

    // Lays this pose over `lower` with `layerWeight`: each bone moves towards the blend by
    // layerWeight × min(1, the weight it received). Bones that received none stay.
    void OverrideOnto(glm::quat* lowerRot, glm::vec3* lowerPos, float layerWeight, const uint8_t* mask) const;
    // Applies the accumulated differences (from AddClipAdditive) on top of `lower`.
    void AddOnto(glm::quat* lowerRot, glm::vec3* lowerPos, float layerWeight, const uint8_t* mask) const;

private:
    std::vector<glm::vec4> m_rot;  // (x, y, z, w) sums
    std::vector<glm::vec3> m_pos;
    std::vector<float> m_rotW;
    std::vector<float> m_posW;
};

}  // namespace engine
