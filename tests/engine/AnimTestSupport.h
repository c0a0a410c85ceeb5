// Shared helpers for the animation tests: the content folder, clips and controllers from JSON
// text, and a character with the humanoid skeleton and an animator.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipLibrary.h"
#include "engine/animation/Skeleton.h"
#include "tests/support/engine/TestWorld.h"

namespace animtest {

inline std::filesystem::path ContentAnimationDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content" / "animation";
}

// A clip from JSON text; fails the test when it does not load.
inline std::shared_ptr<const engine::AnimationClip> Clip(const std::string& json) {
    engine::LoadResult<std::optional<engine::AnimationClip>> r = engine::AnimationClip::Parse(json, "test-clip.json");
    EXPECT_TRUE(r.value) << testing::PrintToString(r.errors);
    if (!r.value) return nullptr;
    return std::make_shared<const engine::AnimationClip>(std::move(*r.value));
}

inline std::shared_ptr<const engine::AnimatorController> Controller(const std::string& json,
                                                                    const engine::ClipLibrary& clips) {
    engine::LoadResult<std::shared_ptr<engine::AnimatorController>> r =
        engine::AnimatorController::Parse(json, "test-controller.json", clips);
    EXPECT_TRUE(r.value) << testing::PrintToString(r.errors);
    return r.value;
}

// An entity with the humanoid bone entities below it and an animator running `controller`.
struct Character {
    engine::Entity* entity = nullptr;
    engine::Animator* animator = nullptr;
    engine::BoneEntityTable bones;

    engine::Transform& Bone(engine::HumanBone b) const { return bones[static_cast<size_t>(b)]->GetTransform(); }
};

inline Character MakeCharacter(engine::World& world, std::shared_ptr<const engine::AnimatorController> controller,
                               const char* name = "zombie") {
    Character c;
    c.entity = world.CreateEntity(name);
    c.bones = engine::BuildSkeletonEntities(world, c.entity);
    c.animator = c.entity->Add<engine::Animator>();
    c.animator->controller = std::move(controller);
    return c;
}

}  // namespace animtest
