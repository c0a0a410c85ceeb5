// Pose track loading and sampling.
#include "engine/ar/ARPoseTrack.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/core/TextFile.h"

namespace engine {
namespace {

using nlohmann::json;

// Turns JSON text into a list of timed poses and samples it at a given time. Load reads the file
// and hands the text to Parse, which checks each field before use and stops at the first error.
// Parse lets only finite, strictly rising times into the list, and Sample relies on that order
// when it searches for and divides by the gap between two keys.
bool ReadNumbers(const json& v, float* out, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

}  // namespace

ARPoseTrack::LoadResult ARPoseTrack::Load(const std::filesystem::path& file) {
    std::string text, error;
    if (!ReadTextFile(file, text, error)) {
        LoadResult r;
        r.error = error;
        return r;
    }
    return Parse(text, file.string());
}

ARPoseTrack::LoadResult ARPoseTrack::Parse(std::string_view text, std::string_view source) {
    LoadResult r;
    // Clears the track as well, so a failed load does not hand back the keys read before the
    // error.
    auto fail = [&](const std::string& what) {
        r.track = ARPoseTrack{};
        r.error = std::string(source) + ": " + what;
        return r;
    };
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail("the track must be a JSON object");
    // The document is const, and operator[] on a const object must not be given a missing key, so
    // contains comes first here and below.
    if (doc.contains("loop")) {
        if (!doc["loop"].is_boolean()) return fail("\"loop\" must be true or false");
        r.track.loop = doc["loop"].get<bool>();
    }
    if (!doc.contains("poses") || !doc["poses"].is_array() || doc["poses"].empty())
        return fail("\"poses\" must be a non-empty array");
    const json& poses = doc["poses"];
    r.track.keys.reserve(poses.size());
    for (size_t i = 0; i < poses.size(); ++i) {
        const std::string at = "poses[" + std::to_string(i) + "]";
        const json& p = poses[i];
        if (!p.is_object()) return fail(at + " must be an object");
        Key k;
        if (!p.contains("time") || !p["time"].is_number()) return fail(at + ".time must be a number");
        k.time = p["time"].get<float>();
        if (!std::isfinite(k.time) || k.time < 0.0f) return fail(at + ".time must be 0 or more");
        // Compared after conversion to float, so two times that differ in the file but round to
        // the same float are refused. Equal times would make Sample divide by zero.
        if (!r.track.keys.empty() && k.time <= r.track.keys.back().time)
            return fail(at + ".time must be later than the pose before it");
        if (p.contains("position")) {
            float v[3];
            if (!ReadNumbers(p["position"], v, 3)) return fail(at + ".position must be three numbers");
            k.pose.position = glm::vec3(v[0], v[1], v[2]);
        }
        if (p.contains("rotation") && p.contains("euler")) return fail(at + " has both rotation and euler");
        if (p.contains("rotation")) {
            float q[4];
            if (!ReadNumbers(p["rotation"], q, 4)) return fail(at + ".rotation must be four numbers (x, y, z, w)");
            // The file has w last but glm's constructor takes it first: [0, 0, 0, 1] becomes
            // quat(1, 0, 0, 0), no turn.
            const glm::quat rot(q[3], q[0], q[1], q[2]);
            // Normalising a quaternion of almost no length would not give a usable rotation. Other
            // lengths are accepted and scaled to 1.
            if (glm::length(rot) < 1e-6f) return fail(at + ".rotation must not be zero");
            k.pose.rotation = glm::normalize(rot);
        } else if (p.contains("euler")) {
            float e[3];
            if (!ReadNumbers(p["euler"], e, 3)) return fail(at + ".euler must be three numbers (degrees)");
            k.pose.rotation = glm::quat(glm::radians(glm::vec3(e[0], e[1], e[2])));
        }
        r.track.keys.push_back(k);
    }
    return r;
}

ARPose ARPoseTrack::Sample(float t) const {
    if (keys.empty()) return ARPose{};
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().pose;
    const float end = keys.back().time;
    if (t >= end) {
        if (!loop || end <= 0.0f) return keys.back().pose;
        // Wraps into one pass: with the last key at 2, t = 5 becomes 1, and t = 2 becomes 0.
        t = std::fmod(t, end);
        // The first key may be later than 0. With keys at 1 and 4, t = 4.5 wraps to 0.5, where the
        // first pose holds.
        if (t <= keys.front().time) return keys.front().pose;
    }
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            // The share of the way from a to b: between keys at 0 and 2, t = 1.5 gives 0.75.
            const float u = (t - a.time) / (b.time - a.time);
            ARPose p;
            p.position = a.pose.position + (b.pose.position - a.pose.position) * u;
            p.rotation = glm::slerp(a.pose.rotation, b.pose.rotation, u);
            return p;
        }
    // Reached when no comparison above holds, as with a NaN time.
    return keys.back().pose;
}

}  // namespace engine
