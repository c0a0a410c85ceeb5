// Clip sampling (keys, curves, root motion across loop boundaries) and the clip asset loader.
// The loader reports every bad field, naming the file and the field, and refuses the clip if
// there was any; it never throws.
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/animation/AnimationHash.h"
#include "engine/data/JsonReader.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Sampling

namespace {

// Index i of the key pair (i - 1, i) around `time`; keys.size() > 1 and time strictly inside.
template <class K>
size_t UpperKey(const std::vector<K>& keys, float time) {
    // The first key later than `time` is the upper one, so a time that falls exactly on an inner
    // key starts the pair at that key. With keys at 0, 0.5 and 1, time 0.5 gives index 2, the pair
    // (0.5, 1) and a blend factor of 0. The callers return early at or beyond the end keys, which
    // keeps both i - 1 and i inside the list.
    const auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.time; });
    return static_cast<size_t>(it - keys.begin());
}

// Joins two consecutive deltas. b is given in the frame where a ends, so its offset is turned by
// a's rotation before it is added, and the order of the arguments matters. If a moves (0, 0, 1)
// and yaws 90 degrees, and b moves (0, 0, 1), the sum is (1, 0, 1).
RootDelta Compose(const RootDelta& a, const RootDelta& b) {
    RootDelta r;
    r.position = a.position + a.rotation * b.position;
    // Renormalising here keeps rounding error from growing when many loops are chained.
    r.rotation = glm::normalize(a.rotation * b.rotation);
    return r;
}

}  // namespace

// The list must not be empty, since front() and back() are read at once. Times before the first or
// after the last key hold that key's value, and a single key is covered by these two checks, so
// the code below has a real pair.
glm::quat SampleRotation(const std::vector<RotationKey>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const size_t i = UpperKey(keys, time);
    const RotationKey& a = keys[i - 1];
    const RotationKey& b = keys[i];
    // The loader accepts only strictly ascending times, so the divisor is above zero. Keys at 0.2
    // and 0.6 sampled at 0.3 give u = 0.25.
    const float u = (time - a.time) / (b.time - a.time);
    // Keys less than about 50 degrees apart blend as a normalised sum: the same path as the
    // slerp to within a third of a degree, without its acos and sines (the hot spot of
    // sampling). Wider gaps take the slerp.
    float d = glm::dot(a.value, b.value);
    // q and -q are the same rotation. Flipping b when the dot product is negative makes the blend
    // take the short way round instead of the long one.
    const glm::quat to = d < 0.0f ? -b.value : b.value;
    d = std::abs(d);
    // The dot product is the cosine of half the angle between the keys: 0.9 is about 25.8 degrees,
    // so a gap of about 51.7. A weighted sum of unit quaternions is shorter than one, hence the
    // normalise.
    if (d > 0.9f) return glm::normalize(a.value * (1.0f - u) + to * u);
    return glm::slerp(a.value, to, u);
}

// Blends linearly between the two keys around `time` rather than picking one of them. Like
// SampleRotation it needs a non-empty list and holds the end values outside the keyed range.
glm::vec3 NearestPoint(const std::vector<PositionKey>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const size_t i = UpperKey(keys, time);
    const PositionKey& a = keys[i - 1];
    const PositionKey& b = keys[i];
    const float u = (time - a.time) / (b.time - a.time);
    // Heights 0 at 0 s and 2 at 1 s give 0.5 at 0.25 s.
    return a.value + (b.value - a.value) * u;
}

// x is pitch, y is yaw and z is roll. Read left to right, the product turns about axes that move
// with the body: yaw, then pitch about the yawed axis, then roll. Seen from fixed axes the same
// product applies roll first, so swapping factors changes the pose of clips that combine angles.
glm::quat RotationFromEulerDegrees(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat yaw = glm::angleAxis(r.y, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat pitch = glm::angleAxis(r.x, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat roll = glm::angleAxis(r.z, glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::normalize(yaw * pitch * roll);
}

float FloatCurve::Evaluate(float time) const {
    // Unlike the key samplers above, a curve may be evaluated with no keys and then gives 0.
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const size_t i = UpperKey(keys, time);
    const CurveKey& a = keys[i - 1];
    const CurveKey& b = keys[i];
    float u = (time - a.time) / (b.time - a.time);
    // Remaps u so that the slope is zero at both keys: 0.25 becomes 0.15625, while 0, 0.5 and 1
    // stay put. The result stays within 0 to 1, so the value never leaves the range between the
    // two keys.
    if (smooth) u = u * u * (3.0f - 2.0f * u);
    return a.value + (b.value - a.value) * u;
}

// Linear search by exact name. The pointer refers into `tracks`, so it is good only while that
// vector is left unchanged.
const BoneTrack* AnimationClip::FindTrack(std::string_view bone) const {
    for (const BoneTrack& t : tracks)
        if (t.bone == bone) return &t;
    return nullptr;
}

const FloatCurve* AnimationClip::FindCurve(std::string_view curveName) const {
    for (const FloatCurve& c : curves)
        if (c.name == curveName) return &c;
    return nullptr;
}

float AnimationClip::ClipTime(double normalizedTime) const {
    if (loop) {
        // floor rounds down for negative times too, so -0.25 wraps to 0.75 and not to -0.25. A
        // whole number such as 2.0 wraps to 0, the start of the clip. The fraction is taken in
        // double because a float would lose it after many loops.
        const double f = normalizedTime - std::floor(normalizedTime);
        return static_cast<float>(f) * length;
    }
    // Past the end the clip holds its last moment: with length 1.2, a normalized time of 1.5 gives
    // 1.2.
    return static_cast<float>(std::clamp(normalizedTime, 0.0, 1.0)) * length;
}

RootDelta AnimationClip::SampleRootDelta(double fromNormalized, double toNormalized) const {
    RootDelta none;
    // Written as a negated comparison so that NaN is refused along with equal and backward spans.
    // The result is then the identity delta.
    if (!HasRootMotion() || !(toNormalized > fromNormalized)) return none;
    const auto segment = [&](float t0, float t1) {
        RootDelta d;
        // Without rotation keys the start rotation is the identity, and the position difference
        // passes through unturned.
        const glm::quat r0 = rootRotations.empty() ? glm::quat(1, 0, 0, 0) : SampleRotation(rootRotations, t0);
        // The inverse of the start rotation brings the movement into the character's own frame at
        // t0, which is what lets Compose chain segments and lets a character facing any way use
        // the delta.
        const glm::quat inv0 = glm::inverse(r0);
        if (!rootPositions.empty())
            d.position = inv0 * (NearestPoint(rootPositions, t1) - NearestPoint(rootPositions, t0));
        // This is the turn that takes r0 to the rotation at t1: r0 times the delta gives that
        // rotation back.
        if (!rootRotations.empty()) d.rotation = glm::normalize(inv0 * SampleRotation(rootRotations, t1));
        return d;
    };
    if (!loop) {
        // Both ends are clamped, so a span from 0.9 to 1.3 counts only up to the end, and one
        // lying wholly past the end gives no movement.
        const float a = static_cast<float>(std::clamp(fromNormalized, 0.0, 1.0)) * length;
        const float b = static_cast<float>(std::clamp(toNormalized, 0.0, 1.0)) * length;
        return segment(a, b);
    }
    // The floor is the number of the loop and the remainder is the place within it. From 0.8 to
    // 2.3 with length 1, the parts are 0.8 to 1, one whole pass, and 0 to 0.3.
    const double la = std::floor(fromNormalized);
    const double lb = std::floor(toNormalized);
    const float fa = static_cast<float>(fromNormalized - la) * length;
    const float fb = static_cast<float>(toNormalized - lb) * length;
    if (la == lb) return segment(fa, fb);
    // Across a loop boundary the first part must run to the clip's end. Sampling straight from fa
    // to fb would count the jump from the last key back to the first as movement.
    RootDelta acc = segment(fa, length);
    // Whole passes in between; a frame never spans more than a few, so a cap costs nothing.
    const int whole = static_cast<int>(std::min(lb - la - 1.0, 8.0));
    if (whole > 0) {
        // A whole pass is the same each time, so it is sampled once and composed repeatedly.
        // Composing rather than multiplying matters for turning clips: a clip that yaws 90 degrees
        // per pass sends each pass off in a new direction.
        const RootDelta full = segment(0.0f, length);
        for (int i = 0; i < whole; ++i) acc = Compose(acc, full);
    }
    // When the span ends exactly on a loop boundary, fb is 0 and this last part adds nothing.
    return Compose(acc, segment(0.0f, fb));
}

// ---------------------------------------------------------------------------------------------
// Loading

namespace {

using Json = JsonReader::Json;
using Need = JsonReader::Need;

// A list of keys, each [t, v1 .. v(width-1)], times ascending and within [0, length]. Stops at
// the first bad key: the order check of every later one would only repeat it.
bool ReadKeys(JsonReader& r, const Json& list, const std::string& field, size_t width, float length,
              std::vector<std::array<float, 4>>& out) {
    if (!r.IsArray(list, field)) return false;
    float last = -1.0f;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string kf = JsonReader::Index(field, i);
        // Zero-filled, so a key of width 2 leaves the last two slots at zero.
        std::array<float, 4> v{};
        if (!r.Numbers(list[i], kf, v.data(), width, width == 2 ? "[time, value]" : "[time, x, y, z]")) return false;
        // The small tolerance lets through a last key that rounding has put just past the length.
        if (v[0] < 0.0f || v[0] > length + 1e-4f) {
            r.Error(kf, fmt::format("key time {} is outside the clip (0 to {})", v[0], length));
            return false;
        }
        // Equal times are refused as well as falling ones: the samplers divide by the gap between
        // neighbouring keys.
        if (i > 0 && v[0] <= last) {
            r.Error(kf, fmt::format("keys out of order: time {} after {}", v[0], last));
            return false;
        }
        last = v[0];
        out.push_back(v);
    }
    return true;
}

// Angles become quaternions once at load, so sampling never handles Euler angles. `out` is left
// untouched unless the whole list was good.
void ReadRotationKeys(JsonReader& r, const Json& list, const std::string& field, float length,
                      std::vector<RotationKey>& out) {
    std::vector<std::array<float, 4>> raw;
    if (!ReadKeys(r, list, field, 4, length, raw)) return;
    for (const auto& k : raw) out.push_back({k[0], RotationFromEulerDegrees({k[1], k[2], k[3]})});
}

void ReadPositionKeys(JsonReader& r, const Json& list, const std::string& field, float length,
                      std::vector<PositionKey>& out) {
    std::vector<std::array<float, 4>> raw;
    if (!ReadKeys(r, list, field, 4, length, raw)) return;
    for (const auto& k : raw) out.push_back({k[0], glm::vec3(k[1], k[2], k[3])});
}

// Returns the number of keys read.
int ReadBones(JsonReader& r, const Json& root, AnimationClip& clip) {
    const Json* bones = r.Object(root, "bones", "");
    if (!bones) return 0;
    int keyCount = 0;
    for (auto b = bones->begin(); b != bones->end(); ++b) {
        const std::string field = JsonReader::Field("bones", b.key());
        BoneTrack track;
        track.bone = b.key();
        if (clip.rig == ClipRig::Humanoid) {
            // Only humanoid clips resolve names to body bones, with LastBone as the mark for no
            // match. Generic clips keep LastBone and are matched by name alone.
            track.humanBone = HumanoidSkeleton::FindBone(track.bone);
            if (track.humanBone == HumanBone::LastBone) {
                r.Error(field, "unknown bone (not a humanoid bone)");
                // Skips just this bone and carries on, so one load reports the bad names of the
                // whole clip.
                continue;
            }
        }
        if (!r.IsObject(*b, field)) continue;
        r.RejectUnknown(*b, field, {"rotation", "position"});
        if (const Json* rot = r.Find(*b, "rotation", field))
            ReadRotationKeys(r, *rot, JsonReader::Field(field, "rotation"), clip.length, track.rotations);
        if (const Json* pos = r.Find(*b, "position", field))
            ReadPositionKeys(r, *pos, JsonReader::Field(field, "position"), clip.length, track.positions);
        // Counted before the track is moved into the clip, since its key lists cannot be relied on
        // afterwards.
        keyCount += static_cast<int>(track.rotations.size() + track.positions.size());
        if (!track.rotations.empty() || !track.positions.empty()) clip.tracks.push_back(std::move(track));
    }
    return keyCount;
}

// Needs the tracks that ReadBones has filled: fromBone searches them and rewrites the chosen one.
int ReadRootMotion(JsonReader& r, const Json& root, AnimationClip& clip) {
    const Json* rm = r.Object(root, "rootMotion", "");
    if (!rm) return 0;
    r.RejectUnknown(*rm, "rootMotion", {"position", "rotation", "fromBone"});
    if (const Json* pos = r.Find(*rm, "position", "rootMotion"))
        ReadPositionKeys(r, *pos, "rootMotion.position", clip.length, clip.rootPositions);
    if (const Json* rot = r.Find(*rm, "rotation", "rootMotion"))
        ReadRotationKeys(r, *rot, "rootMotion.rotation", clip.length, clip.rootRotations);
    std::string fromBone;
    if (r.String(*rm, "fromBone", "rootMotion", fromBone)) {
        BoneTrack* track = nullptr;
        for (BoneTrack& t : clip.tracks)
            if (t.bone == fromBone) track = &t;
        // Both sources fill rootPositions, so only one may be given. Root rotation keys can still
        // be combined with fromBone.
        if (!clip.rootPositions.empty()) {
            r.Error("rootMotion.fromBone", "cannot be used with rootMotion.position");
        } else if (!track || track->positions.empty()) {
            r.Error("rootMotion.fromBone", fmt::format("bone \"{}\" has no position keys", fromBone));
        } else {
            // The bone's travel over the ground becomes the root's; the bone keeps its height
            // and stays over the root.
            const glm::vec3 start = track->positions.front().value;
            for (PositionKey& k : track->positions) {
                // The root key is taken before the bone's x and z are pinned. Bone keys (0.1, 0.9,
                // 0) and (0.1, 0.95, 0.6) give root keys (0, 0, 0) and (0, 0, 0.6), and the bone
                // keeps (0.1, 0.9, 0) and (0.1, 0.95, 0).
                clip.rootPositions.push_back({k.time, glm::vec3(k.value.x - start.x, 0.0f, k.value.z - start.z)});
                k.value.x = start.x;
                k.value.z = start.z;
            }
        }
    }
    return static_cast<int>(clip.rootPositions.size() + clip.rootRotations.size());
}

void ReadEvents(JsonReader& r, const Json& root, AnimationClip& clip) {
    const Json* events = r.Array(root, "events", "");
    if (!events) return;
    for (size_t i = 0; i < events->size(); ++i) {
        const Json& e = (*events)[i];
        const std::string field = JsonReader::Index("events", i);
        if (!r.IsObject(e, field)) continue;
        r.RejectUnknown(e, field, {"time", "function", "value"});
        ClipEvent ev;
        // The reader is given the full float range so that the check against the clip's length,
        // with its own message, decides.
        if (r.Float(e, "time", field, ev.time, -FLT_MAX, FLT_MAX, Need::Required) &&
            !(ev.time >= 0.0f && ev.time <= clip.length + 1e-4f))
            r.Error(JsonReader::Field(field, "time"),
                    fmt::format("{} is outside the clip (0 to {})", ev.time, clip.length));
        r.NonEmptyString(e, "function", field, ev.function, Need::Required);
        if (const Json* v = r.Find(e, "value", field)) r.AsValue(*v, JsonReader::Field(field, "value"), ev.value);
        // An event with a bad field is still stored, but the recorded error makes Parse drop the
        // whole clip.
        clip.events.push_back(std::move(ev));
    }
    // A stable sort keeps events that share a time in the order the file lists them.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
}

int ReadCurves(JsonReader& r, const Json& root, AnimationClip& clip) {
    const Json* curves = r.Object(root, "curves", "");
    if (!curves) return 0;
    int keyCount = 0;
    for (auto c = curves->begin(); c != curves->end(); ++c) {
        const std::string field = JsonReader::Field("curves", c.key());
        if (!r.IsObject(*c, field)) continue;
        r.RejectUnknown(*c, field, {"interpolation", "keys"});
        FloatCurve curve;
        curve.name = c.key();
        curve.nameHash = AnimationHash(curve.name);
        // OneOf gives the index in the list, so 1 means "smooth" and any other result leaves the
        // curve linear.
        curve.smooth = r.OneOf(*c, "interpolation", field, {"linear", "smooth"}) == 1;
        std::vector<std::array<float, 4>> raw;
        if (const Json* keys = r.Find(*c, "keys", field, Need::Required))
            ReadKeys(r, *keys, JsonReader::Field(field, "keys"), 2, clip.length, raw);
        for (const auto& k : raw) curve.keys.push_back({k[0], k[1]});
        keyCount += static_cast<int>(curve.keys.size());
        // A curve without keys is left out, so FindCurve returns null for it.
        if (!curve.keys.empty()) clip.curves.push_back(std::move(curve));
    }
    return keyCount;
}

}  // namespace

LoadResult<std::optional<AnimationClip>> AnimationClip::Load(const std::filesystem::path& file) {
    return LoadAssetFile<std::optional<AnimationClip>>(
        file, [](const std::string& text, const std::string& fileName) { return Parse(text, fileName); });
}

LoadResult<std::optional<AnimationClip>> AnimationClip::Parse(std::string_view text, std::string_view source) {
    LoadResult<std::optional<AnimationClip>> result;
    JsonReader r{std::string(source), result.errors};
    Json root;
    if (!r.ParseObject(text, root)) return result;

    AnimationClip clip;
    r.RejectUnknown(root, "", {"name", "rig", "length", "loop", "bones", "rootMotion", "events", "curves"});
    r.NonEmptyString(root, "name", "", clip.name, Need::Required);
    // A negative index means no usable choice was read, and the clip keeps its default humanoid
    // rig.
    if (const int rig = r.OneOf(root, "rig", "", {"humanoid", "generic"}); rig >= 0)
        clip.rig = rig == 0 ? ClipRig::Humanoid : ClipRig::Generic;
    // The negated test refuses NaN as well as zero and negative lengths.
    if (r.Float(root, "length", "", clip.length, -FLT_MAX, FLT_MAX, Need::Required) && !(clip.length > 0.0f))
        r.Error("length", fmt::format("must be above 0 seconds (is {})", clip.length));
    r.Bool(root, "loop", "", clip.loop);
    // Keys are checked against the length and bones against the rig: past a bad header that
    // would only report what is not wrong.
    if (!result.Ok()) return result;

    int keyCount = ReadBones(r, root, clip);
    keyCount += ReadRootMotion(r, root, clip);
    ReadEvents(r, root, clip);
    keyCount += ReadCurves(r, root, clip);
    // Checked only after all four sections have been read, so a single load lists the errors of
    // each.
    if (!result.Ok()) return result;

    // Events do not count as keys: a clip holding nothing but events is skipped too. The result
    // then has neither a value nor an error.
    if (keyCount == 0) {
        r.Warning("bones", "the clip has no keys; skipped");
        return result;
    }
    result.value = std::move(clip);
    return result;
}

}  // namespace engine
