// The animation assets of a game: every clip and animator controller under one content
// folder (clips/*.json, then controllers/*.json, whose clip names resolve against the clips).
// Loaded once and shared read-only; the animation system hands it to animators and clip
// players that name their assets.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipLibrary.h"

namespace engine {

class AnimationLibrary {
public:
    // Loads `folder`/clips and `folder`/controllers. Bad assets are logged and skipped (their
    // lines are in Errors()); returns the number of assets loaded.
    int LoadFolder(const std::filesystem::path& folder);

    ClipLibrary& Clips() { return m_clips; }
    const ClipLibrary& Clips() const { return m_clips; }
    std::shared_ptr<const AnimationClip> FindClip(std::string_view name) const { return m_clips.Find(name); }

    // Adds or replaces the controller under its name.
    void AddController(std::shared_ptr<const AnimatorController> c);
    std::shared_ptr<const AnimatorController> FindController(std::string_view name) const;
    int ControllerCount() const { return static_cast<int>(m_controllers.size()); }

    const std::vector<std::string>& Errors() const { return m_errors; }

private:
    ClipLibrary m_clips;
    std::vector<std::shared_ptr<const AnimatorController>> m_controllers;
    std::vector<std::string> m_errors;
};

}  // namespace engine
