// AnimatorControllers: a list of animator controllers to dress enemies from (data asset).
#pragma once

#include <memory>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Random.h"

namespace VEZID {

class AnimatorControllers {
public:
    // Editor-set.
    std::vector<std::shared_ptr<const engine::AnimatorController>> controllers;

    const std::vector<std::shared_ptr<const engine::AnimatorController>>& Controllers() const { return controllers; }
    // A uniformly drawn entry; none when the list is empty.
    std::shared_ptr<const engine::AnimatorController> GetRandomController(engine::Random& random) const {
        if (controllers.empty()) return nullptr;
        return controllers[static_cast<size_t>(random.Range(0, static_cast<int>(controllers.size())))];
    }
};

}  // namespace VEZID
