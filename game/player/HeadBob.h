// Head-bob and footstep settings of the first-person controller. The controller keeps them for
// its templates; nothing in the running game reads them.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class Camera;
}  // namespace engine

class HeadBob {
public:
    float BobFrequency = 1.5f;
    float BobHeight = 0.3f;
    float BobSwayAngle = 0.5f;
    float BobSideMovement = 0.05f;
    float heightSpeedMultiplier = 0.35f;
    float strideSpeedLengthen = 0.35f;
    float jumpLandMove = 1.0f;
    float jumpLandTilt = 10.0f;
    engine::Camera* MainCamera = nullptr;  // non-owning; compared by identity
    bool operator==(const HeadBob&) const = default;
};

class Footsteps {
public:
    std::string SurfaceTag = "Untagged";
    std::vector<std::shared_ptr<const engine::AudioClip>> stepSounds;
};
