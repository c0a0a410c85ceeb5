// Shared set-up of the UI suites: a test world with its UI module, one canvas at the reference
// resolution on a screen of the same size (so screen pixels and canvas units agree), and
// builders that pin elements at canvas positions.
#pragma once

#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include <string>

#include "tests/support/engine/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTree.h"

namespace enginetest {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() : ui(world.Module<engine::UiSystem>()), canvas(engine::UiTree::CreateCanvas(world, "Canvas")) {}

    engine::Entity& Root() { return canvas->GetEntity(); }

    // A rect whose centre sits at `center` of its parent's lower-left corner, `size` large.
    engine::UiRect* Box(const std::string& name, engine::Entity* parent, glm::vec2 center, glm::vec2 size) {
        engine::UiRect* r = engine::UiTree::CreateRect(world, name, parent ? parent : &Root());
        r->Pin(glm::vec2(0.0f), size, center);
        return r;
    }
    // The same with an Image (a raycast target) on it.
    engine::Image* Picture(const std::string& name, engine::Entity* parent, glm::vec2 center, glm::vec2 size) {
        return Box(name, parent, center, size)->GetEntity().Add<engine::Image>();
    }
    // A widget T with an Image on the same entity.
    template <class T>
    T* Widget(const std::string& name, engine::Entity* parent, glm::vec2 center, glm::vec2 size) {
        engine::Image* img = Picture(name, parent, center, size);
        return img->GetEntity().Add<T>();
    }

    engine::TestWorld world;
    engine::UiSystem& ui;
    engine::Canvas* canvas;
};

inline void ExpectRect(const engine::Rect2D& r, glm::vec2 min, glm::vec2 max, const std::string& what = "") {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

}  // namespace enginetest
