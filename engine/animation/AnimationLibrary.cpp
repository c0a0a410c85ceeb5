// Loading a game's animation folder: clips first, then the controllers that name them.
#include "engine/animation/AnimationLibrary.h"

#include <algorithm>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

int AnimationLibrary::LoadFolder(const std::filesystem::path& folder) {
    // Errors start afresh on each call, but controllers from an earlier call stay until one of the
    // same name replaces them.
    m_errors.clear();
    int loaded = m_clips.LoadFolder(folder / "clips");
    m_errors = m_clips.Errors();

    std::error_code ec;
    std::vector<std::filesystem::path> files;
    const std::filesystem::path controllers = folder / "controllers";
    // The error_code forms of the constructor and of increment report failure through `ec` instead
    // of throwing, and the loop ends as soon as it is set.
    for (std::filesystem::directory_iterator it(controllers, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    // Also reached when the controllers folder does not exist. The clips already loaded stay and
    // are counted.
    if (ec) {
        m_errors.push_back(fmt::format("{}: the controller folder cannot be read", controllers.string()));
        Log::Error("Animator controllers: {}", m_errors.back());
        return loaded;
    }
    // Directory order is unspecified. Sorting makes the result repeatable: if two files define the
    // same name, the later path wins.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        LoadResult<std::shared_ptr<AnimatorController>> r = AnimatorController::Load(file, m_clips);
        if (!r.value) {
            m_errors.insert(m_errors.end(), r.errors.begin(), r.errors.end());
            continue;
        }
        AddController(std::move(r.value));
        ++loaded;
    }
    return loaded;
}

void AnimationLibrary::AddController(std::shared_ptr<const AnimatorController> c) {
    if (!c || c->name.empty()) return;
    for (auto& existing : m_controllers)
        if (existing->name == c->name) {
            // Replaces the pointer only. An animator bound to the old controller keeps it alive
            // through its own shared_ptr.
            existing = std::move(c);
            return;
        }
    m_controllers.push_back(std::move(c));
}

std::shared_ptr<const AnimatorController> AnimationLibrary::FindController(std::string_view name) const {
    for (const auto& c : m_controllers)
        if (c->name == name) return c;
    return nullptr;
}

}  // namespace engine
