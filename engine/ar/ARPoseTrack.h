// A recorded device-pose track for the simulated AR session: timed poses in session space,
// read from JSON and sampled between them (positions linearly, rotations by slerp).
//
//   { "loop": false,
//     "poses": [ { "time": 0.0, "position": [0, 0, 0], "rotation": [0, 0, 0, 1] },
//                { "time": 2.0, "position": [0, 0, 1], "euler": [0, 45, 0] } ] }
//
// "rotation" is a quaternion x, y, z, w; "euler" is pitch, yaw, roll in degrees; neither
// means no turn. Times are seconds from the start of tracking, rising from one pose to the
// next. Before the first pose the first one holds, after the last the last one (or it starts
// over with "loop").
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ar/ARTypes.h"
#include "engine/data/LoadResult.h"

namespace engine {

class ARPoseTrack {
public:
    struct Key {
        float time = 0.0f;
        ARPose pose;
    };

    std::vector<Key> keys;
    bool loop = false;

    // A missing, unreadable or malformed file gives its errors (each naming the file and the
    // field, all logged) and an empty track: a track with any problem is not played.
    static LoadResult<ARPoseTrack> Load(const std::filesystem::path& file);
    static LoadResult<ARPoseTrack> Parse(std::string_view text, std::string_view source);

    float Duration() const { return keys.empty() ? 0.0f : keys.back().time; }
    // The pose at t seconds (identity for an empty track).
    ARPose Sample(float t) const;
};

}  // namespace engine
