// The audio mixer's state: a tree of named groups, each with a volume in decibels, and exposed
// parameters that scripts set by name. A parameter adds its value to its group's volume, so
// two parameters on one group (a settings slider and a track fade) combine instead of
// overwriting each other. The playback backends read EffectiveGain; this object plays nothing.
#pragma once

#include "engine/data/LoadResult.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer {
public:
    static constexpr int kNoGroup = -1;
    // The fader range. At the floor a group is silent, so a volume of 0 on the settings
    // screen (which maps to -80 dB) really mutes.
    static constexpr float kMinDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;

    struct Group {
        std::string name;
        int parent = kNoGroup;
        float volumeDb = 0.0f;  // the authored fader; parameters add to it
        std::vector<int> children;
    };

    struct Parameter {
        std::string name;
        int group = kNoGroup;
        float valueDb = 0.0f;
        float defaultDb = 0.0f;
    };

    // Reads a mixer asset (JSON). A bad asset logs its errors (naming the file and the field)
    // and gives no mixer: there is one only when the asset had no problem at all.
    static LoadResult<std::optional<AudioMixer>> Load(const std::filesystem::path& file);
    // The same from text; `source` names the asset in errors.
    static LoadResult<std::optional<AudioMixer>> Parse(std::string_view text, std::string_view source);

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // Adds a group under `parent` (empty: a root) and returns its index, or kNoGroup when the
    // name is empty or taken, the parent is unknown, or the volume is not a number.
    int AddGroup(std::string name, std::string_view parent = {}, float volumeDb = 0.0f);
    // Exposes a parameter on a group. False when the name is empty or taken or the group unknown.
    bool ExposeParameter(std::string name, std::string_view group, float defaultDb = 0.0f);

    int FindGroup(std::string_view name) const;
    // `index` must come from AddGroup or FindGroup (not kNoGroup).
    const Group& GetGroup(int index) const { return m_groups[static_cast<size_t>(index)]; }
    int GroupCount() const { return static_cast<int>(m_groups.size()); }
    const std::vector<Group>& Groups() const { return m_groups; }
    const std::vector<Parameter>& Parameters() const { return m_parameters; }

    // Sets an exposed parameter, clamped to [kMinDb, kMaxDb]. False for an unknown name or NaN.
    bool SetFloat(std::string_view param, float dB);
    bool GetFloat(std::string_view param, float& dB) const;
    // Puts a parameter back to its default value.
    bool ClearFloat(std::string_view param);

    // The group's own volume: its fader plus every parameter on it (not its parents).
    float GroupVolumeDb(int group) const;
    // Linear gain of a group after every group above it: the product of 10^(dB/20) from the
    // root down, 0 when any of them is at or below kMinDb. An unknown group is 1 (a source
    // routed to no group plays straight to the output).
    float EffectiveGain(std::string_view group) const;
    float EffectiveGain(int group) const;

    static float DbToGain(float dB);

private:
    Parameter* FindParameter(std::string_view name);
    const Parameter* FindParameter(std::string_view name) const;

    std::string m_name;
    std::vector<Group> m_groups;
    std::vector<Parameter> m_parameters;
};

}  // namespace engine
