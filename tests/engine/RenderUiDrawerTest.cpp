// The UI drawer's sprite lookups, which need no GL: the game's resolver is asked once per
// name, unknown and empty names draw as a plain rectangle, and a new resolver starts afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/UiDrawer.h"

namespace {

using engine::UiDrawer;
using engine::UiSpriteLook;
using engine::UiSpriteShape;

TEST(RenderUiDrawerTest, SpriteLooksComeFromTheResolverOncePerName) {
    UiDrawer drawer;
    std::vector<std::string> asked;
    drawer.SetSpriteResolver([&](std::string_view name, UiSpriteLook& look) {
        asked.emplace_back(name);
        if (name == "coin") {
            look.color = {1.0f, 0.84f, 0.2f, 1.0f};
            look.texture = "atlas";
            look.atlasRect = {0, 0, 64, 64};
            return true;
        }
        if (name == "crosshair") {
            look.shape = UiSpriteShape::Crosshair;
            look.thickness = 3.0f;
            return true;
        }
        look.color = {9, 9, 9, 9};  // what a refusing resolver scribbled must not leak out
        return false;
    });
    const UiSpriteLook coin = drawer.LookOf("coin");
    EXPECT_EQ(coin.color, glm::vec4(1.0f, 0.84f, 0.2f, 1.0f));
    EXPECT_EQ(coin.texture, "atlas");
    EXPECT_EQ(coin.atlasRect, glm::vec4(0, 0, 64, 64));
    EXPECT_EQ(drawer.LookOf("crosshair").shape, UiSpriteShape::Crosshair);
    const UiSpriteLook unknown = drawer.LookOf("lost icon");
    EXPECT_EQ(unknown.color, glm::vec4(1.0f));
    EXPECT_EQ(unknown.shape, UiSpriteShape::Rect);
    EXPECT_EQ(unknown.texture, "");
    // An image without a sprite is just its colour; the resolver is never asked about it.
    EXPECT_EQ(drawer.LookOf("").shape, UiSpriteShape::Rect);
    for (int i = 0; i < 5; ++i) {
        drawer.LookOf("coin");
        drawer.LookOf("lost icon");
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"coin", "crosshair", "lost icon"}));

    // A new resolver (the configuration was reloaded) is asked again.
    drawer.SetSpriteResolver([&](std::string_view name, UiSpriteLook& look) {
        asked.emplace_back(std::string("new:") + std::string(name));
        look.shape = UiSpriteShape::Circle;
        return true;
    });
    EXPECT_EQ(drawer.LookOf("coin").shape, UiSpriteShape::Circle);
    EXPECT_EQ(asked.back(), "new:coin");
    // Without any resolver every sprite is a plain rectangle.
    drawer.SetSpriteResolver(nullptr);
    EXPECT_EQ(drawer.LookOf("coin").shape, UiSpriteShape::Rect);
    EXPECT_FALSE(drawer.IsReady());
}

}  // namespace
