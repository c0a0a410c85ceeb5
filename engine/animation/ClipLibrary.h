// A set of clips by name, loaded from a folder of clip assets. Clips are shared read-only, so
// controllers and clip players keep them alive with shared pointers.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace engine {

class ClipLibrary {
public:
    // Loads every *.json in `folder` (sorted by file name). Bad files are logged and skipped;
    // a clip with no keys is skipped with a log line. Returns the number of clips added.
    int LoadFolder(const std::filesystem::path& folder);
    // Adds or replaces the clip under its name; false for a null clip or an empty name.
    bool Add(std::shared_ptr<const AnimationClip> clip);
    bool Add(AnimationClip clip);

    std::shared_ptr<const AnimationClip> Find(std::string_view name) const;
    int Count() const { return static_cast<int>(m_clips.size()); }
    const std::vector<std::shared_ptr<const AnimationClip>>& All() const { return m_clips; }
    // The error lines of the last LoadFolder (one per refused file).
    const std::vector<std::string>& Errors() const { return m_errors; }

private:
    std::vector<std::shared_ptr<const AnimationClip>> m_clips;
    std::vector<std::string> m_errors;
};

}  // namespace engine
