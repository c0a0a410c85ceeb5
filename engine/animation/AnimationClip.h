// An animation clip: keyframed local rotations (and optional positions) per bone by name, a
// length and loop flag, root-motion curves, events and named float curves. Clips are shared,
// read-only assets; the Animator and the ClipPlayer sample them.
//
// JSON (content/animation/clips/*.json); times in seconds, angles in degrees:
//   {
//     "name": "zombie_walk", "rig": "humanoid" | "generic", "length": 1.2, "loop": true,
//     "bones": { "LeftUpperLeg": { "rotation": [[t, x, y, z], ...], "position": [[t, x, y, z], ...] } },
//     "rootMotion": { "position": [[t, x, y, z], ...], "rotation": [[t, x, y, z], ...] }
//                 | { "fromBone": "Hips" },
//     "events": [ { "time": 0.3, "function": "FootStep", "value": 1 } ],
//     "curves": { "RightHand": { "interpolation": "linear" | "smooth", "keys": [[t, v], ...] } }
//   }
// A rotation key's angles are applied yaw (Y) first, then pitch (X), then roll (Z). Root
// motion "fromBone" takes the bone's horizontal movement as the root's and pins the bone
// there, so the body stays over the root while the root travels.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Value.h"
#include "engine/data/LoadResult.h"

namespace engine {

struct RotationKey {
    float time = 0.0f;
    glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct PositionKey {
    float time = 0.0f;
    glm::vec3 value{0.0f};
};

struct BoneTrack {
    std::string bone;
    HumanBone humanBone = HumanBone::LastBone;  // for humanoid clips
    std::vector<RotationKey> rotations;                   // may be empty
    std::vector<PositionKey> positions;                   // may be empty
};

struct ClipEvent {
    float time = 0.0f;
    std::string function;  // the message name sent to the animated entity
    Value value;           // none unless the asset gives one
};

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
};

struct FloatCurve {
    std::string name;
    int nameHash = 0;
    bool smooth = false;  // ease in and out between keys (never overshoots them)
    std::vector<CurveKey> keys;

    float Evaluate(float time) const;
};

enum class ClipRig { Humanoid, Generic };

// Root motion over a stretch of a clip, in the character's frame at the stretch's start.
struct RootDelta {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct AnimationClip {
    std::string name;
    ClipRig rig = ClipRig::Humanoid;
    float length = 1.0f;
    bool loop = false;
    std::vector<BoneTrack> tracks;
    std::vector<PositionKey> rootPositions;
    std::vector<RotationKey> rootRotations;
    std::vector<ClipEvent> events;  // sorted by time
    std::vector<FloatCurve> curves;

    bool HasRootMotion() const { return !rootPositions.empty() || !rootRotations.empty(); }
    const BoneTrack* FindTrack(std::string_view bone) const;
    const FloatCurve* FindCurve(std::string_view name) const;

    // Clip time (seconds) for a normalized time: wrapped into [0, length) when looping,
    // clamped to [0, length] otherwise.
    float ClipTime(double normalizedTime) const;

    // Root motion between two normalized times (b >= a), counting whole loops in between for
    // a looping clip; a clip without root motion gives none.
    RootDelta SampleRootDelta(double fromNormalized, double toNormalized) const;

    // Reads a clip asset. A bad asset logs its errors (each naming the file and the field) and
    // gives no clip. A clip without a single key gives no clip and no error, only a warning:
    // there is nothing wrong in it, just nothing to play.
    static LoadResult<std::optional<AnimationClip>> Load(const std::filesystem::path& file);
    static LoadResult<std::optional<AnimationClip>> Parse(std::string_view text, std::string_view source);
};

// Sampling helpers (key lists sorted by time; an empty list is not sampled).
glm::quat SampleRotation(const std::vector<RotationKey>& keys, float time);
glm::vec3 NearestPoint(const std::vector<PositionKey>& keys, float time);
// Yaw (Y), then pitch (X), then roll (Z), in degrees.
glm::quat RotationFromEulerDegrees(const glm::vec3& degrees);

}  // namespace engine
