// Clip sampling (keys, curves, root motion across loop boundaries) and the clip asset loader.
// The loader checks every field and names the first bad one with its file; it never throws.
#include "engine/animation/AnimationClip.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/animation/AnimationHash.h"
#include "engine/core/Log.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Sampling

namespace {

// Index i of the key pair (i - 1, i) around `time`; keys.size() > 1 and time strictly inside.
template <class K>
size_t UpperKey(const std::vector<K>& keys, float time) {
    const auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.time; });
    return static_cast<size_t>(it - keys.begin());
}

RootDelta Compose(const RootDelta& a, const RootDelta& b) {
    RootDelta r;
    r.position = a.position + a.rotation * b.position;
    r.rotation = glm::normalize(a.rotation * b.rotation);
    return r;
}

}  // namespace

glm::quat SampleRotation(const std::vector<RotationKey>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const size_t i = UpperKey(keys, time);
    const RotationKey& a = keys[i - 1];
    const RotationKey& b = keys[i];
    const float u = (time - a.time) / (b.time - a.time);
    // Keys less than about 50 degrees apart blend as a normalised sum: the same path as the
    // slerp to within a third of a degree, without its acos and sines (the hot spot of
    // sampling). Wider gaps take the slerp.
    float d = glm::dot(a.value, b.value);
    const glm::quat to = d < 0.0f ? -b.value : b.value;
    d = std::abs(d);
    if (d > 0.9f) return glm::normalize(a.value * (1.0f - u) + to * u);
    return glm::slerp(a.value, to, u);
}

glm::vec3 NearestPoint(const std::vector<PositionKey>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const size_t i = UpperKey(keys, time);
    const PositionKey& a = keys[i - 1];
    const PositionKey& b = keys[i];
    const float u = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * u;
}

glm::quat RotationFromEulerDegrees(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat yaw = glm::angleAxis(r.y, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat pitch = glm::angleAxis(r.x, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat roll = glm::angleAxis(r.z, glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::normalize(yaw * pitch * roll);
}

float FloatCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const size_t i = UpperKey(keys, time);
    const CurveKey& a = keys[i - 1];
    const CurveKey& b = keys[i];
    float u = (time - a.time) / (b.time - a.time);
    if (smooth) u = u * u * (3.0f - 2.0f * u);
    return a.value + (b.value - a.value) * u;
}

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
        const double f = normalizedTime - std::floor(normalizedTime);
        return static_cast<float>(f) * length;
    }
    return static_cast<float>(std::clamp(normalizedTime, 0.0, 1.0)) * length;
}

RootDelta AnimationClip::SampleRootDelta(double fromNormalized, double toNormalized) const {
    RootDelta none;
    if (!HasRootMotion() || !(toNormalized > fromNormalized)) return none;
    const auto segment = [&](float t0, float t1) {
        RootDelta d;
        const glm::quat r0 = rootRotations.empty() ? glm::quat(1, 0, 0, 0) : SampleRotation(rootRotations, t0);
        const glm::quat inv0 = glm::inverse(r0);
        if (!rootPositions.empty())
            d.position = inv0 * (NearestPoint(rootPositions, t1) - NearestPoint(rootPositions, t0));
        if (!rootRotations.empty()) d.rotation = glm::normalize(inv0 * SampleRotation(rootRotations, t1));
        return d;
    };
    if (!loop) {
        const float a = static_cast<float>(std::clamp(fromNormalized, 0.0, 1.0)) * length;
        const float b = static_cast<float>(std::clamp(toNormalized, 0.0, 1.0)) * length;
        return segment(a, b);
    }
    const double la = std::floor(fromNormalized);
    const double lb = std::floor(toNormalized);
    const float fa = static_cast<float>(fromNormalized - la) * length;
    const float fb = static_cast<float>(toNormalized - lb) * length;
    if (la == lb) return segment(fa, fb);
    RootDelta acc = segment(fa, length);
    // Whole passes in between; a frame never spans more than a few, so a cap costs nothing.
    const int whole = static_cast<int>(std::min(lb - la - 1.0, 8.0));
    if (whole > 0) {
        const RootDelta full = segment(0.0f, length);
        for (int i = 0; i < whole; ++i) acc = Compose(acc, full);
    }
    return Compose(acc, segment(0.0f, fb));
}

// ---------------------------------------------------------------------------------------------
// Loading

namespace {

using nlohmann::json;

struct Reader {
    std::string_view source;
    std::string error;

    bool Fail(const std::string& field, const std::string& what) {
        if (error.empty()) error = fmt::format("{}: {}: {}", source, field, what);
        return false;
    }

    bool OnlyKnown(const json& object, const std::string& field, std::initializer_list<std::string_view> known) {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                return Fail(field.empty() ? it.key() : field + "." + it.key(), "unknown field");
        return true;
    }

    // A list of keys, each [t, v1 .. v(width-1)], times ascending and within [0, length].
    bool Keys(const json& list, const std::string& field, size_t width, float length,
              std::vector<std::array<float, 4>>& out) {
        if (!list.is_array()) return Fail(field, "must be a list of keys");
        float last = -1.0f;
        for (size_t i = 0; i < list.size(); ++i) {
            const json& k = list[i];
            const std::string kf = fmt::format("{}[{}]", field, i);
            if (!k.is_array() || k.size() != width)
                return Fail(kf, fmt::format("a key must be a list of {} numbers (time first)", width));
            std::array<float, 4> v{};
            for (size_t j = 0; j < width; ++j) {
                if (!k[j].is_number()) return Fail(kf, "a key must hold numbers only");
                v[j] = k[j].get<float>();
                if (!std::isfinite(v[j])) return Fail(kf, "not a finite number");
            }
            if (v[0] < 0.0f || v[0] > length + 1e-4f)
                return Fail(kf, fmt::format("key time {} is outside the clip (0 to {})", v[0], length));
            if (i > 0 && v[0] <= last)
                return Fail(kf, fmt::format("keys out of order: time {} after {}", v[0], last));
            last = v[0];
            out.push_back(v);
        }
        return true;
    }

    bool RotationKeys(const json& list, const std::string& field, float length, std::vector<RotationKey>& out) {
        std::vector<std::array<float, 4>> raw;
        if (!Keys(list, field, 4, length, raw)) return false;
        for (const auto& k : raw) out.push_back({k[0], RotationFromEulerDegrees({k[1], k[2], k[3]})});
        return true;
    }

    bool PositionKeys(const json& list, const std::string& field, float length, std::vector<PositionKey>& out) {
        std::vector<std::array<float, 4>> raw;
        if (!Keys(list, field, 4, length, raw)) return false;
        for (const auto& k : raw) out.push_back({k[0], glm::vec3(k[1], k[2], k[3])});
        return true;
    }
};

}  // namespace

AnimationClip::LoadResult AnimationClip::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        LoadResult result;
        result.error = fmt::format("{}: cannot be read", file.string());
        Log::Error("Animation clip {}", result.error);
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

AnimationClip::LoadResult AnimationClip::Parse(std::string_view text, std::string_view source) {
    LoadResult result;
    Reader r{source, {}};
    AnimationClip clip;
    const auto fail = [&]() {
        result.error = r.error;
        result.clip.reset();
        Log::Error("Animation clip {}", result.error);
        return result;
    };

    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        r.Fail("(file)", "not valid JSON");
        return fail();
    }
    if (!root.is_object()) {
        r.Fail("(file)", "must be a JSON object");
        return fail();
    }
    if (!r.OnlyKnown(root, "", {"name", "rig", "length", "loop", "bones", "rootMotion", "events", "curves"}))
        return fail();

    const auto nameIt = root.find("name");
    if (nameIt == root.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
        r.Fail("name", "missing or not a text");
        return fail();
    }
    clip.name = nameIt->get<std::string>();

    if (const auto it = root.find("rig"); it != root.end()) {
        const std::string rig = it->is_string() ? it->get<std::string>() : std::string();
        if (rig == "humanoid")
            clip.rig = ClipRig::Humanoid;
        else if (rig == "generic")
            clip.rig = ClipRig::Generic;
        else {
            r.Fail("rig", "must be \"humanoid\" or \"generic\"");
            return fail();
        }
    }

    const auto lenIt = root.find("length");
    if (lenIt == root.end() || !lenIt->is_number()) {
        r.Fail("length", "missing or not a number (seconds)");
        return fail();
    }
    clip.length = lenIt->get<float>();
    if (!(clip.length > 0.0f) || !std::isfinite(clip.length)) {
        r.Fail("length", fmt::format("must be above 0 seconds (is {})", clip.length));
        return fail();
    }

    if (const auto it = root.find("loop"); it != root.end()) {
        if (!it->is_boolean()) {
            r.Fail("loop", "must be true or false");
            return fail();
        }
        clip.loop = it->get<bool>();
    }

    int keyCount = 0;
    if (const auto it = root.find("bones"); it != root.end()) {
        if (!it->is_object()) {
            r.Fail("bones", "must be an object of bone name to tracks");
            return fail();
        }
        for (auto b = it->begin(); b != it->end(); ++b) {
            const std::string field = "bones." + b.key();
            BoneTrack track;
            track.bone = b.key();
            if (clip.rig == ClipRig::Humanoid) {
                track.humanBone = HumanoidSkeleton::FindBone(track.bone);
                if (track.humanBone == HumanBone::LastBone) {
                    r.Fail(field, "unknown bone (not a humanoid bone)");
                    return fail();
                }
            }
            if (!b->is_object()) {
                r.Fail(field, "must be an object with \"rotation\" and/or \"position\" keys");
                return fail();
            }
            if (!r.OnlyKnown(*b, field, {"rotation", "position"})) return fail();
            if (const auto rot = b->find("rotation"); rot != b->end())
                if (!r.RotationKeys(*rot, field + ".rotation", clip.length, track.rotations)) return fail();
            if (const auto pos = b->find("position"); pos != b->end())
                if (!r.PositionKeys(*pos, field + ".position", clip.length, track.positions)) return fail();
            keyCount += static_cast<int>(track.rotations.size() + track.positions.size());
            if (!track.rotations.empty() || !track.positions.empty()) clip.tracks.push_back(std::move(track));
        }
    }

    if (const auto it = root.find("rootMotion"); it != root.end()) {
        if (!it->is_object()) {
            r.Fail("rootMotion", "must be an object");
            return fail();
        }
        if (!r.OnlyKnown(*it, "rootMotion", {"position", "rotation", "fromBone"})) return fail();
        if (const auto pos = it->find("position"); pos != it->end())
            if (!r.PositionKeys(*pos, "rootMotion.position", clip.length, clip.rootPositions)) return fail();
        if (const auto rot = it->find("rotation"); rot != it->end())
            if (!r.RotationKeys(*rot, "rootMotion.rotation", clip.length, clip.rootRotations)) return fail();
        if (const auto from = it->find("fromBone"); from != it->end()) {
            if (!from->is_string()) {
                r.Fail("rootMotion.fromBone", "must be a bone name");
                return fail();
            }
            if (!clip.rootPositions.empty()) {
                r.Fail("rootMotion.fromBone", "cannot be used with rootMotion.position");
                return fail();
            }
            BoneTrack* track = nullptr;
            for (BoneTrack& t : clip.tracks)
                if (t.bone == from->get<std::string>()) track = &t;
            if (!track || track->positions.empty()) {
                r.Fail("rootMotion.fromBone", fmt::format("bone \"{}\" has no position keys", from->get<std::string>()));
                return fail();
            }
            // The bone's travel over the ground becomes the root's; the bone keeps its height
            // and stays over the root.
            const glm::vec3 start = track->positions.front().value;
            for (PositionKey& k : track->positions) {
                clip.rootPositions.push_back({k.time, glm::vec3(k.value.x - start.x, 0.0f, k.value.z - start.z)});
                k.value.x = start.x;
                k.value.z = start.z;
            }
        }
        keyCount += static_cast<int>(clip.rootPositions.size() + clip.rootRotations.size());
    }

    if (const auto it = root.find("events"); it != root.end()) {
        if (!it->is_array()) {
            r.Fail("events", "must be a list");
            return fail();
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const json& e = (*it)[i];
            const std::string field = fmt::format("events[{}]", i);
            if (!e.is_object()) {
                r.Fail(field, "must be an object with time and function");
                return fail();
            }
            if (!r.OnlyKnown(e, field, {"time", "function", "value"})) return fail();
            ClipEvent ev;
            const auto t = e.find("time");
            if (t == e.end() || !t->is_number()) {
                r.Fail(field + ".time", "missing or not a number");
                return fail();
            }
            ev.time = t->get<float>();
            if (!(ev.time >= 0.0f && ev.time <= clip.length + 1e-4f)) {
                r.Fail(field + ".time", fmt::format("{} is outside the clip (0 to {})", ev.time, clip.length));
                return fail();
            }
            const auto fn = e.find("function");
            if (fn == e.end() || !fn->is_string() || fn->get<std::string>().empty()) {
                r.Fail(field + ".function", "missing or not a text");
                return fail();
            }
            ev.function = fn->get<std::string>();
            if (const auto v = e.find("value"); v != e.end()) {
                if (v->is_boolean())
                    ev.value = Value(v->get<bool>());
                else if (v->is_number_integer())
                    ev.value = Value(v->get<int>());
                else if (v->is_number())
                    ev.value = Value(v->get<float>());
                else if (v->is_string())
                    ev.value = Value(v->get<std::string>());
                else {
                    r.Fail(field + ".value", "must be a bool, a number or a text");
                    return fail();
                }
            }
            clip.events.push_back(std::move(ev));
        }
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }

    if (const auto it = root.find("curves"); it != root.end()) {
        if (!it->is_object()) {
            r.Fail("curves", "must be an object of curve name to keys");
            return fail();
        }
        for (auto c = it->begin(); c != it->end(); ++c) {
            const std::string field = "curves." + c.key();
            if (!c->is_object()) {
                r.Fail(field, "must be an object with keys");
                return fail();
            }
            if (!r.OnlyKnown(*c, field, {"interpolation", "keys"})) return fail();
            FloatCurve curve;
            curve.name = c.key();
            curve.nameHash = AnimationHash(curve.name);
            if (const auto in = c->find("interpolation"); in != c->end()) {
                const std::string mode = in->is_string() ? in->get<std::string>() : std::string();
                if (mode == "smooth")
                    curve.smooth = true;
                else if (mode != "linear") {
                    r.Fail(field + ".interpolation", "must be \"linear\" or \"smooth\"");
                    return fail();
                }
            }
            const auto keys = c->find("keys");
            if (keys == c->end()) {
                r.Fail(field + ".keys", "missing");
                return fail();
            }
            std::vector<std::array<float, 4>> raw;
            if (!r.Keys(*keys, field + ".keys", 2, clip.length, raw)) return fail();
            for (const auto& k : raw) curve.keys.push_back({k[0], k[1]});
            keyCount += static_cast<int>(curve.keys.size());
            if (!curve.keys.empty()) clip.curves.push_back(std::move(curve));
        }
    }

    if (keyCount == 0) {
        result.error = fmt::format("{}: bones: the clip has no keys", source);
        result.empty = true;
        Log::Warn("Animation clip {}; skipped", result.error);
        return result;
    }
    result.clip = std::move(clip);
    return result;
}

}  // namespace engine
