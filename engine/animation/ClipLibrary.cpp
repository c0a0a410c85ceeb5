// Clip sets by name, loaded from a folder.
#include "engine/animation/ClipLibrary.h"

#include <algorithm>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

// Keeps the clips in a plain list with one entry per name, searched from the front. LoadFolder
// gathers the json files, loads each and passes the good ones to Add, which swaps the pointer when
// the name is taken, so clips from earlier loads stay unless replaced. The error lines start
// afresh with each load.
int ClipLibrary::LoadFolder(const std::filesystem::path& folder) {
    m_errors.clear();
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    // Also covers a failure part way through the listing: the paths found so far are dropped.
    if (ec) {
        m_errors.push_back(fmt::format("{}: the clip folder cannot be read", folder.string()));
        Log::Error("Animation clips: {}", m_errors.back());
        return 0;
    }
    // Directory order is unspecified. Sorting settles which of two clips with the same name wins:
    // the one with the later path.
    std::sort(files.begin(), files.end());
    int added = 0;
    for (const auto& file : files) {
        LoadResult<std::optional<AnimationClip>> r = AnimationClip::Load(file);
        m_errors.insert(m_errors.end(), r.errors.begin(), r.errors.end());
        if (!r.value) continue;  // refused, or a clip without keys (a warning, not an error)
        if (Find(r.value->name))
            Log::Warn("Animation clips: {}: clip \"{}\" replaces one of the same name", file.string(), r.value->name);
        Add(std::move(*r.value));
        // Replacements count too, so the result can be larger than the growth of Count.
        ++added;
    }
    return added;
}

bool ClipLibrary::Add(std::shared_ptr<const AnimationClip> clip) {
    if (!clip || clip->name.empty()) return false;
    for (auto& c : m_clips)
        if (c->name == clip->name) {
            // Only the library's pointer changes; whoever holds the old clip goes on with it.
            c = std::move(clip);
            return true;
        }
    m_clips.push_back(std::move(clip));
    return true;
}

bool ClipLibrary::Add(AnimationClip clip) { return Add(std::make_shared<const AnimationClip>(std::move(clip))); }

std::shared_ptr<const AnimationClip> ClipLibrary::Find(std::string_view name) const {
    for (const auto& c : m_clips)
        if (c->name == name) return c;
    return nullptr;
}

}  // namespace engine
