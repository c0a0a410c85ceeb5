// Mixer maths and the mixer asset loader. The loader reports every bad field, naming the file
// and the field, and refuses the asset if there was any; it never throws.
#include "engine/audio/AudioMixer.h"

#include "engine/data/JsonReader.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Reads a mixer asset into a tree of groups and a list of parameters, lets parameters be changed
// by name, and turns decibels into linear gain. Groups refer to each other by their index in one
// vector; they are only ever appended, and a parent must exist before its child, so a parent's
// index is always the lower one and the walk up to the root ends. Loading passes the file's text
// to Parse, which adds groups before the parameters that name them, using the same two adding
// methods that code can call directly.
LoadResult<std::optional<AudioMixer>> AudioMixer::Load(const std::filesystem::path& file) {
    return LoadAssetFile<std::optional<AudioMixer>>(
        file, [](const std::string& text, const std::string& fileName) { return Parse(text, fileName); });
}

// The mixer is built on the side and moved into the result only at the end, so a caller never sees
// a half-read one. Past the top-level object, a bad entry is reported and skipped instead of
// ending the read, so one pass lists as many problems as it can.
LoadResult<std::optional<AudioMixer>> AudioMixer::Parse(std::string_view text, std::string_view source) {
    using Json = JsonReader::Json;
    using Need = JsonReader::Need;
    LoadResult<std::optional<AudioMixer>> result;
    JsonReader r{std::string(source), result.errors};
    Json root;
    if (!r.ParseObject(text, root)) return result;
    r.RejectUnknown(root, "", {"name", "groups", "parameters"});

    AudioMixer mixer;
    std::string name;
    r.NonEmptyString(root, "name", "", name);
    // Without a name in the asset, the source's file name without its extension is used:
    // "audio/Main.json" gives "Main".
    mixer.m_name = name.empty() ? std::filesystem::path(source).stem().string() : name;

    if (const Json* groups = r.Array(root, "groups", "", Need::Required)) {
        if (groups->empty()) r.Error("groups", "must hold at least one group");
        for (size_t i = 0; i < groups->size(); ++i) {
            const Json& g = (*groups)[i];
            const std::string field = JsonReader::Index("groups", i);
            if (!r.IsObject(g, field)) continue;
            // Comparing the error count before and after tells whether this entry had a bad field.
            // Such an entry is left out whole, so later entries that name it as parent are
            // reported too.
            const size_t before = r.ErrorCount();
            r.RejectUnknown(g, field, {"name", "parent", "volume"});
            std::string groupName, parent;
            float volume = 0.0f;
            r.NonEmptyString(g, "name", field, groupName, Need::Required);
            r.NonEmptyString(g, "parent", field, parent);
            r.Float(g, "volume", field, volume, kMinDb, kMaxDb);
            if (r.ErrorCount() != before) continue;
            // AddGroup would refuse a taken name as well, but its kNoGroup does not say why;
            // testing here gives each cause its own message.
            if (mixer.FindGroup(groupName) != kNoGroup) {
                r.Error(JsonReader::Field(field, "name"), fmt::format("\"{}\" is already a group", groupName));
                continue;
            }
            // One root, first, and parents before children: the tree can be read top-down.
            if (i == 0 && !parent.empty()) {
                r.Error(JsonReader::Field(field, "parent"), "the first group is the root and has no parent");
                continue;
            }
            // i is the place in the array, not the number of groups accepted. If entry 0 was
            // refused, entry 1 still needs a parent and will find none.
            if (i > 0 && parent.empty()) {
                r.Error(JsonReader::Field(field, "parent"), "missing (only the first group is the root)");
                continue;
            }
            if (i > 0 && mixer.FindGroup(parent) == kNoGroup) {
                r.Error(JsonReader::Field(field, "parent"), fmt::format("no group named \"{}\" before this one", parent));
                continue;
            }
            mixer.AddGroup(std::move(groupName), parent, volume);
        }
    }

    if (const Json* params = r.Array(root, "parameters", "")) {
        for (size_t i = 0; i < params->size(); ++i) {
            const Json& p = (*params)[i];
            const std::string field = JsonReader::Index("parameters", i);
            if (!r.IsObject(p, field)) continue;
            const size_t before = r.ErrorCount();
            r.RejectUnknown(p, field, {"name", "group", "value"});
            std::string paramName, group;
            float value = 0.0f;
            r.NonEmptyString(p, "name", field, paramName, Need::Required);
            r.NonEmptyString(p, "group", field, group, Need::Required);
            r.Float(p, "value", field, value, kMinDb, kMaxDb);
            if (r.ErrorCount() != before) continue;
            if (mixer.FindParameter(paramName)) {
                r.Error(JsonReader::Field(field, "name"), fmt::format("\"{}\" is already exposed", paramName));
                continue;
            }
            if (mixer.FindGroup(group) == kNoGroup) {
                r.Error(JsonReader::Field(field, "group"), fmt::format("no group named \"{}\"", group));
                continue;
            }
            // The asset's value becomes both the current value and the one ClearFloat returns to.
            mixer.ExposeParameter(std::move(paramName), group, value);
        }
    }
    if (result.Ok()) result.value = std::move(mixer);
    return result;
}

// Unlike Parse, this accepts more than one root. NaN is refused up front because std::clamp would
// let it through.
int AudioMixer::AddGroup(std::string name, std::string_view parent, float volumeDb) {
    if (name.empty() || FindGroup(name) != kNoGroup || std::isnan(volumeDb)) return kNoGroup;
    int parentIndex = kNoGroup;
    if (!parent.empty()) {
        parentIndex = FindGroup(parent);
        if (parentIndex == kNoGroup) return kNoGroup;
    }
    const int index = static_cast<int>(m_groups.size());
    m_groups.push_back({std::move(name), parentIndex, std::clamp(volumeDb, kMinDb, kMaxDb), {}});
    // The parent is reached by index only after the push, which may have moved every group in
    // memory. For the same reason, a reference from GetGroup does not outlast the next AddGroup.
    if (parentIndex != kNoGroup) m_groups[static_cast<size_t>(parentIndex)].children.push_back(index);
    return index;
}

bool AudioMixer::ExposeParameter(std::string name, std::string_view group, float defaultDb) {
    if (name.empty() || FindParameter(name) || std::isnan(defaultDb)) return false;
    const int g = FindGroup(group);
    if (g == kNoGroup) return false;
    const float value = std::clamp(defaultDb, kMinDb, kMaxDb);
    m_parameters.push_back({std::move(name), g, value, value});
    return true;
}

// An exact, case-sensitive search from the front. Groups are never removed, so a found index stays
// valid for this mixer.
int AudioMixer::FindGroup(std::string_view name) const {
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].name == name) return static_cast<int>(i);
    return kNoGroup;
}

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

// Replaces the previous value instead of adding to it; 35 is stored as 20.
bool AudioMixer::SetFloat(std::string_view param, float dB) {
    Parameter* p = FindParameter(param);
    if (!p || std::isnan(dB)) return false;
    p->valueDb = std::clamp(dB, kMinDb, kMaxDb);
    return true;
}

// For an unknown name, dB is left untouched.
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

// The sum is not clamped, so it can leave the fader range: a fader at 0 with parameters at -50 and
// -40 gives -90. An index out of range counts as 0 dB, no change.
float AudioMixer::GroupVolumeDb(int group) const {
    if (group < 0 || group >= GroupCount()) return 0.0f;
    float dB = m_groups[static_cast<size_t>(group)].volumeDb;
    for (const Parameter& p : m_parameters)
        if (p.group == group) dB += p.valueDb;
    return dB;
}

float AudioMixer::DbToGain(float dB) {
    // The formula would still give 0.0001 at -80 dB; the cut makes it true silence. Above it, -20
    // dB gives 0.1 and 0 dB gives 1.
    if (dB <= kMinDb) return 0.0f;
    return std::pow(10.0f, dB / 20.0f);
}

// Adding decibels up the tree equals multiplying the gains, and needs one pow at the end. Groups
// at -6 and -14 total -20, a gain of 0.1.
float AudioMixer::EffectiveGain(int group) const {
    if (group < 0 || group >= GroupCount()) return 1.0f;
    float total = 0.0f;
    for (int g = group; g != kNoGroup; g = m_groups[static_cast<size_t>(g)].parent) {
        const float dB = GroupVolumeDb(g);
        // Silence is tested per group, not on the total. A group at -80 under a parent at +20
        // would otherwise come through at -60 dB, while two groups at -50 each are not cut and
        // give 0.00001.
        if (dB <= kMinDb) return 0.0f;
        total += dB;
    }
    return std::pow(10.0f, total / 20.0f);
}

float AudioMixer::EffectiveGain(std::string_view group) const {
    // An unknown name becomes kNoGroup, which the index version answers with 1.
    return EffectiveGain(FindGroup(group));
}

}  // namespace engine
