// Pose track loading and sampling.
#include "engine/ar/ARPoseTrack.h"

#include "engine/data/JsonReader.h"

#include <cmath>

namespace engine {

// Builds a list of timed poses from JSON and blends between neighbouring ones on request. Parsing
// goes on past a bad entry, so one load reports as many problems as it can find, but a single
// error swaps the whole track for an empty one. Sampling searches the keys in order and depends on
// the strictly rising times that parsing enforces.
LoadResult<ARPoseTrack> ARPoseTrack::Load(const std::filesystem::path& file) {
    return LoadAssetFile<ARPoseTrack>(
        file, [](const std::string& text, const std::string& fileName) { return Parse(text, fileName); });
}

LoadResult<ARPoseTrack> ARPoseTrack::Parse(std::string_view text, std::string_view source) {
    using Json = JsonReader::Json;
    LoadResult<ARPoseTrack> result;
    JsonReader r{std::string(source), result.errors};
    Json doc;
    if (!r.ParseObject(text, doc)) return result;
    ARPoseTrack& track = result.value;
    r.Bool(doc, "loop", "", track.loop);
    const Json* poses = r.Array(doc, "poses", "", JsonReader::Need::Required);
    if (poses && poses->empty()) r.Error("poses", "must hold at least one pose");
    if (poses) {
        track.keys.reserve(poses->size());
        for (size_t i = 0; i < poses->size(); ++i) {
            const std::string at = JsonReader::Index("poses", i);
            const Json& p = (*poses)[i];
            if (!r.IsObject(p, at)) continue;
            Key k;
            if (!r.Float(p, "time", at, k.time, 0.0f, FLT_MAX, JsonReader::Need::Required)) continue;
            // Compares with the last accepted key, since entries skipped by an earlier continue
            // were never stored. Equal times are refused too: Sample divides by the gap between
            // neighbours, which must be above zero.
            if (!track.keys.empty() && k.time <= track.keys.back().time) {
                r.Error(JsonReader::Field(at, "time"), "must be later than the pose before it");
                continue;
            }
            r.Vec3(p, "position", at, k.pose.position);
            if (p.contains("rotation") && p.contains("euler")) {
                r.Error(at, "has both rotation and euler");
            } else if (const Json* rot = r.Find(p, "rotation", at)) {
                float q[4];
                if (r.Numbers(*rot, JsonReader::Field(at, "rotation"), q, 4, "[x, y, z, w]")) {
                    // glm's constructor takes w first while the file lists it last, so q[3] leads.
                    // Normalizing then accepts any usable length: [0, 0, 0, 2] becomes no turn.
                    const glm::quat rotation(q[3], q[0], q[1], q[2]);
                    if (glm::length(rotation) < 1e-6f)
                        r.Error(JsonReader::Field(at, "rotation"), "must not be zero");
                    else
                        k.pose.rotation = glm::normalize(rotation);
                }
            } else if (const Json* euler = r.Find(p, "euler", at)) {
                float e[3];
                if (r.Numbers(*euler, JsonReader::Field(at, "euler"), e, 3, "[pitch, yaw, roll] in degrees"))
                    k.pose.rotation = glm::quat(glm::radians(glm::vec3(e[0], e[1], e[2])));
            }
            track.keys.push_back(k);
        }
    }
    // A track with any problem is not played at all.
    if (!result.Ok()) track = ARPoseTrack{};
    return result;
}

ARPose ARPoseTrack::Sample(float t) const {
    if (keys.empty()) return ARPose{};
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().pose;
    const float end = keys.back().time;
    if (t >= end) {
        if (!loop || end <= 0.0f) return keys.back().pose;
        // With an end of 4, t = 9 wraps to 1. If the first key sits at 2, that wrapped time falls
        // before it, so the first pose holds until 2 comes round again.
        t = std::fmod(t, end);
        if (t <= keys.front().time) return keys.front().pose;
    }
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            // Share of the way from a to b: between keys at 2 and 4, t = 3.5 gives 0.75.
            const float u = (t - a.time) / (b.time - a.time);
            ARPose p;
            p.position = a.pose.position + (b.pose.position - a.pose.position) * u;
            p.rotation = glm::slerp(a.pose.rotation, b.pose.rotation, u);
            return p;
        }
    return keys.back().pose;
}

}  // namespace engine
