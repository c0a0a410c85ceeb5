// World labels: their markup, where a camera shows them and how tall, and that the render
// scene lists only the enabled ones.
#include <gtest/gtest.h>

#include <glm/trigonometric.hpp>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/render/WorldText.h"
#include "tests/support/engine/TestWorld.h"

namespace {

struct LabelRig {
    engine::TestWorld world;
    engine::Camera* camera = world.CreateEntity("Eye")->Add<engine::Camera>();
    engine::WorldText* label = world.CreateEntity("Label")->Add<engine::WorldText>();
};

TEST(RenderWorldTextTest, ParsesItsMarkup) {
    LabelRig r;
    r.label->SetText("<color=red>+10</color> coins");
    EXPECT_EQ(r.label->PlainText(), "+10 coins");
    ASSERT_EQ(r.label->Runs().size(), 2u);
    EXPECT_TRUE(r.label->Runs()[0].hasColor);
    EXPECT_EQ(r.label->GetText(), "<color=red>+10</color> coins");
}

// A label straight ahead sits in the middle of the screen; twice as far it is half as tall;
// behind the camera it is not shown.
TEST(RenderWorldTextTest, PlacedWhereTheCameraSeesItAndShrinkingWithDistance) {
    LabelRig r;
    r.label->settings.size = 0.5f;
    struct Case {
        float distance;
        bool shown;
    };
    const float h = r.camera->PixelHeight();
    const float focal = h * 0.5f / std::tan(glm::radians(r.camera->settings.fieldOfView) * 0.5f);
    for (const Case c : {Case{2.0f, true}, Case{4.0f, true}, Case{-3.0f, false}}) {
        r.label->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, c.distance));
        glm::vec2 at(0.0f);
        float px = 0.0f;
        EXPECT_EQ(r.label->ScreenPlacement(*r.camera, at, px), c.shown) << c.distance;
        if (!c.shown) continue;
        EXPECT_NEAR(at.x, r.camera->PixelWidth() * 0.5f, 0.5f);
        EXPECT_NEAR(at.y, h * 0.5f, 0.5f);
        EXPECT_NEAR(px, 0.5f * focal / c.distance, 0.5f) << c.distance;
    }
}

TEST(RenderWorldTextTest, TheSceneListsTheEnabledLabels) {
    LabelRig r;
    const auto& listed = r.world.Module<engine::RenderScene>().WorldTexts();
    ASSERT_EQ(listed.size(), 1u);
    r.label->SetEnabled(false);
    EXPECT_TRUE(listed.empty());
    r.label->SetEnabled(true);
    r.label->GetEntity().Activate(false);
    EXPECT_TRUE(listed.empty());
}

}  // namespace
