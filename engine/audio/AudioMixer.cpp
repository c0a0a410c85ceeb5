// Mixer maths and the mixer asset loader. The loader checks every field and names the first
// bad one with its file; it never throws.
#include "engine/audio/AudioMixer.h"

#include "engine/core/Log.h"
#include "engine/core/TextFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using nlohmann::json;

// Fails with "<source>: <field>: <what>".
struct Reader {
    // Only a view: the text naming the asset must outlive the reader, as Parse's own argument
    // does.
    std::string_view source;
    std::string error;

    // Returning false lets a check report and give up in one statement, and lets callers chain
    // checks with ||. A message reads like "mixer.json: groups[2].volume: must be a number (dB)".
    bool Fail(const std::string& field, const std::string& what) {
        error = fmt::format("{}: {}: {}", source, field, what);
        return false;
    }

    // Turns a misspelt key into an error. Without it, "volum" in a group would be skipped and the
    // group would quietly stay at 0 dB.
    bool OnlyKnownFields(const json& object, const std::string& field, std::initializer_list<std::string_view> known) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                return Fail(field, fmt::format("unknown field \"{}\"", it.key()));
        }
        return true;
    }

    // A missing optional key succeeds and leaves `out` untouched. Because text that is present but
    // empty fails, an `out` that is still empty afterwards can only mean the key was absent.
    bool Text(const json& object, const std::string& field, const char* key, bool required, std::string& out) {
        const auto it = object.find(key);
        if (it == object.end()) return required ? Fail(field + "." + key, "missing") : true;
        if (!it->is_string()) return Fail(field + "." + key, "must be text");
        out = it->get<std::string>();
        if (out.empty()) return Fail(field + "." + key, "must not be empty");
        return true;
    }

    // A missing key succeeds and keeps the caller's preset value, which is 0 dB in both places
    // Parse uses this.
    bool Decibels(const json& object, const std::string& field, const char* key, float& out) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_number()) return Fail(field + "." + key, "must be a number (dB)");
        const double v = it->get<double>();
        // Both bounds are accepted. The test is negated so that a NaN, which fails every
        // comparison, would be refused too.
        if (!(v >= AudioMixer::kMinDb && v <= AudioMixer::kMaxDb))
            return Fail(field + "." + key, fmt::format("{} dB is outside {} to {} dB", v, AudioMixer::kMinDb, AudioMixer::kMaxDb));
        out = static_cast<float>(v);
        return true;
    }
};

}  // namespace

// Logs only read failures; Parse logs its own, so a bad asset gives one log line either way.
AudioMixer::LoadResult AudioMixer::Load(const std::filesystem::path& file) {
    std::string text;
    LoadResult result;
    if (!ReadTextFile(file, text, result.error)) {
        Log::Error("Audio mixer asset {}", result.error);
        return result;
    }
    return Parse(text, file.string());
}

AudioMixer::LoadResult AudioMixer::Parse(std::string_view text, std::string_view source) {
    LoadResult result;
    Reader r{source, {}};
    // Copies the reader's message into the result and logs it. The result's mixer is assigned only
    // at the very end, so a failed parse never hands out a half-built one.
    const auto fail = [&] {
        result.error = r.error;
        Log::Error("Audio mixer asset {}", result.error);
        return result;
    };

    // The last argument turns exceptions off: a syntax error comes back as a discarded value,
    // tested next.
    const json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        r.Fail("(file)", "not valid JSON");
        return fail();
    }
    if (!root.is_object()) {
        r.Fail("(file)", "must be a JSON object");
        return fail();
    }
    if (!r.OnlyKnownFields(root, "(file)", {"name", "groups", "parameters"})) return fail();

    AudioMixer mixer;
    std::string name;
    if (!r.Text(root, "(file)", "name", false, name)) return fail();
    // Without a name in the asset, "audio/main.json" yields "main".
    mixer.m_name = name.empty() ? std::filesystem::path(source).stem().string() : name;

    const auto groups = root.find("groups");
    if (groups == root.end()) {
        r.Fail("groups", "missing");
        return fail();
    }
    if (!groups->is_array() || groups->empty()) {
        r.Fail("groups", "must be a list with at least one group");
        return fail();
    }
    for (size_t i = 0; i < groups->size(); ++i) {
        const json& g = (*groups)[i];
        const std::string field = fmt::format("groups[{}]", i);
        if (!g.is_object()) {
            r.Fail(field, "must be an object");
            return fail();
        }
        if (!r.OnlyKnownFields(g, field, {"name", "parent", "volume"})) return fail();
        std::string groupName, parent;
        float volume = 0.0f;
        // The || chain stops at the first failure, so the error kept is that of the first bad
        // field in this order.
        if (!r.Text(g, field, "name", true, groupName) || !r.Text(g, field, "parent", false, parent) ||
            !r.Decibels(g, field, "volume", volume))
            return fail();
        // AddGroup would refuse a duplicate as well, but only with kNoGroup; checking here gives
        // the error its field and name.
        if (mixer.FindGroup(groupName) != kNoGroup) {
            r.Fail(field + ".name", fmt::format("\"{}\" is already a group", groupName));
            return fail();
        }
        // One root, first, and parents before children: the tree can be read top-down.
        if (i == 0 && !parent.empty()) {
            r.Fail(field + ".parent", "the first group is the root and has no parent");
            return fail();
        }
        if (i > 0 && parent.empty()) {
            r.Fail(field + ".parent", "missing (only the first group is the root)");
            return fail();
        }
        // Only groups already added are found, so a group can name neither itself nor a later one
        // as its parent. This rules out cycles, which would keep EffectiveGain climbing forever.
        if (i > 0 && mixer.FindGroup(parent) == kNoGroup) {
            r.Fail(field + ".parent", fmt::format("no group named \"{}\" before this one", parent));
            return fail();
        }
        // The result can be ignored: name, parent and volume have passed every check AddGroup
        // makes.
        mixer.AddGroup(std::move(groupName), parent, volume);
    }

    // Handled after the groups wherever it stands in the file, so a parameter may refer to any
    // group.
    const auto params = root.find("parameters");
    if (params != root.end()) {
        if (!params->is_array()) {
            r.Fail("parameters", "must be a list");
            return fail();
        }
        for (size_t i = 0; i < params->size(); ++i) {
            const json& p = (*params)[i];
            const std::string field = fmt::format("parameters[{}]", i);
            if (!p.is_object()) {
                r.Fail(field, "must be an object");
                return fail();
            }
            if (!r.OnlyKnownFields(p, field, {"name", "group", "value"})) return fail();
            std::string paramName, group;
            float value = 0.0f;
            if (!r.Text(p, field, "name", true, paramName) || !r.Text(p, field, "group", true, group) ||
                !r.Decibels(p, field, "value", value))
                return fail();
            if (mixer.FindParameter(paramName)) {
                r.Fail(field + ".name", fmt::format("\"{}\" is already exposed", paramName));
                return fail();
            }
            if (mixer.FindGroup(group) == kNoGroup) {
                r.Fail(field + ".group", fmt::format("no group named \"{}\"", group));
                return fail();
            }
            mixer.ExposeParameter(std::move(paramName), group, value);
        }
    }
    result.mixer = std::move(mixer);
    return result;
}

int AudioMixer::AddGroup(std::string name, std::string_view parent, float volumeDb) {
    // NaN has to be caught here, since std::clamp would pass it through.
    if (name.empty() || FindGroup(name) != kNoGroup || std::isnan(volumeDb)) return kNoGroup;
    int parentIndex = kNoGroup;
    if (!parent.empty()) {
        parentIndex = FindGroup(parent);
        if (parentIndex == kNoGroup) return kNoGroup;
    }
    const int index = static_cast<int>(m_groups.size());
    // Groups are only ever appended, so an index stays valid and a parent's index is always lower
    // than its child's.
    m_groups.push_back({std::move(name), parentIndex, std::clamp(volumeDb, kMinDb, kMaxDb), {}});
    // The parent is reached by index after the append, because push_back may have moved the whole
    // array.
    if (parentIndex != kNoGroup) m_groups[static_cast<size_t>(parentIndex)].children.push_back(index);
    return index;
}

bool AudioMixer::ExposeParameter(std::string name, std::string_view group, float defaultDb) {
    if (name.empty() || FindParameter(name) || std::isnan(defaultDb)) return false;
    const int g = FindGroup(group);
    if (g == kNoGroup) return false;
    const float value = std::clamp(defaultDb, kMinDb, kMaxDb);
    // The value is stored twice: as the current setting and as the default that ClearFloat
    // restores.
    m_parameters.push_back({std::move(name), g, value, value});
    return true;
}

int AudioMixer::FindGroup(std::string_view name) const {
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].name == name) return static_cast<int>(i);
    return kNoGroup;
}

// The pointer lasts only until the next ExposeParameter, which may move the array.
AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) {
    for (Parameter& p : m_parameters)
        if (p.name == name) return &p;
    return nullptr;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
    for (const Parameter& p : m_parameters)
        if (p.name == name) return &p;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view param, float dB) {
    Parameter* p = FindParameter(param);
    if (!p || std::isnan(dB)) return false;
    p->valueDb = std::clamp(dB, kMinDb, kMaxDb);
    return true;
}

bool AudioMixer::GetFloat(std::string_view param, float& dB) const {
    const Parameter* p = FindParameter(param);
    if (!p) return false;
    dB = p->valueDb;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view param) {
    Parameter* p = FindParameter(param);
    if (!p) return false;
    p->valueDb = p->defaultDb;
    return true;
}

// The sum is not clamped: a fader at -6 dB with parameters at -10 and +3 dB gives -13 dB, and
// several parameters together may leave the fader range. An index outside the list counts as 0 dB.
float AudioMixer::GroupVolumeDb(int group) const {
    if (group < 0 || group >= GroupCount()) return 0.0f;
    float dB = m_groups[static_cast<size_t>(group)].volumeDb;
    for (const Parameter& p : m_parameters)
        if (p.group == group) dB += p.valueDb;
    return dB;
}

// 0 dB gives 1, 20 dB gives 10 and -20 dB gives 0.1. At -80 dB the formula would still leave
// 0.0001, hence the cut to exact silence.
float AudioMixer::DbToGain(float dB) {
    if (dB <= kMinDb) return 0.0f;
    return std::pow(10.0f, dB / 20.0f);
}

// Adds decibels on the way up to the root and converts once, which equals multiplying the gains. A
// group at -14 dB under a root at -6 dB totals -20 dB, a gain of 0.1.
float AudioMixer::EffectiveGain(int group) const {
    if (group < 0 || group >= GroupCount()) return 1.0f;
    float total = 0.0f;
    for (int g = group; g != kNoGroup; g = m_groups[static_cast<size_t>(g)].parent) {
        const float dB = GroupVolumeDb(g);
        // The floor applies to each group by itself, not to the running total: two nested groups
        // at -50 dB each give a tiny gain of 0.00001, but not zero.
        if (dB <= kMinDb) return 0.0f;
        total += dB;
    }
    return std::pow(10.0f, total / 20.0f);
}

float AudioMixer::EffectiveGain(std::string_view group) const {
    // An unknown name becomes kNoGroup, which the index overload answers with 1.
    return EffectiveGain(FindGroup(group));
}

}  // namespace engine
