// The hurt feedback as the window draws it: a real window (SDL's offscreen driver and Mesa's
// software GL when there is no display or GPU), the player's camera with its blood overlay,
// the feedback screen as the level builds it (pain flash, hit marks) and a
// floating number, read back from screenshots. A clean view is the scene's own colour; a hit
// reddens the whole view, blood covers the edges and leaves the middle clear, the marks light
// on the side of an unseen hit and the number shows where its point is; once the flash and
// marks have faded only the blood's stain is left.
#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/DesktopLoop.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/WorldText.h"
#include "engine/ui/UiTree.h"
#include "game/content/DamageFeedbackBuilder.h"
#include "game/damage/CameraBloodEffect.h"
#include "game/damage/HitDirectionIndicator.h"
#include "game/damage/PainFader.h"
#include "tests/support/GlLeakScope.h"
#include "tests/support/TempDir.h"
#include "tests/support/engine/TestWorld.h"

namespace {

using test_support::GlLeakScope;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr float kFrame = 1.0f / 60.0f;
const glm::vec4 kScene{0.35f, 0.45f, 0.55f, 1.0f};

bool PickWindowSettings(engine::WindowSettings& s, std::string& why) {
    s.width = kWidth;
    s.height = kHeight;
    s.vsync = false;
    s.msaaSamples = 0;
    s.resizable = false;
    for (bool offscreen : {false, true}) {
        if (!offscreen && !engine::Window::HasDisplay()) continue;
        s.offscreen = offscreen;
        engine::Window probe;
        if (probe.Open(s)) return true;
        why += probe.Error() + " ";
    }
    return false;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Screen points count from the bottom, image rows from the top.
Rgb PixelAt(const engine::ImageData& img, float x, float y) {
    const int px = std::clamp(static_cast<int>(x), 0, img.width - 1);
    const int py = std::clamp(img.height - 1 - static_cast<int>(y), 0, img.height - 1);
    const uint8_t* p = img.At(px, py);
    return {p[0], p[1], p[2]};
}

// How much redder than it is green and blue.
int Redness(const Rgb& c) { return c.r - (c.g + c.b) / 2; }

// Mean redness along the screen's edges and over its middle third.
struct Looks {
    float edges = 0.0f;
    float middle = 0.0f;
};
Looks Measure(const engine::ImageData& img) {
    Looks l;
    int n = 0;
    for (int x = 4; x < kWidth; x += 16) {
        l.edges += static_cast<float>(Redness(PixelAt(img, x, 3)) + Redness(PixelAt(img, x, kHeight - 4)));
        n += 2;
    }
    l.edges /= static_cast<float>(n);
    n = 0;
    for (int y = kHeight / 3; y < kHeight * 2 / 3; y += 8)
        for (int x = kWidth / 3; x < kWidth * 2 / 3; x += 8) {
            l.middle += static_cast<float>(Redness(PixelAt(img, x, y)));
            ++n;
        }
    l.middle /= static_cast<float>(n);
    return l;
}

int LightPixelsAround(const engine::ImageData& img, glm::vec2 at, float half) {
    int light = 0;
    for (float y = at.y - half; y <= at.y + half; y += 1.0f)
        for (float x = at.x - half * 2.0f; x <= at.x + half * 2.0f; x += 1.0f) {
            const Rgb p = PixelAt(img, x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) ++light;
        }
    return light;
}

TEST(DamageFeedbackWindowTest, AHitReddensTheViewBloodiesItsEdgesAndShowsItsSide) {
    GlLeakScope leaks;
    engine::DesktopSettings settings;
    std::string why;
    if (!PickWindowSettings(settings.window, why)) GTEST_SKIP() << "no video driver can open a window: " << why;

    engine::TestWorld world;
    engine::DesktopLoop loop(world);
    ASSERT_TRUE(loop.Open(settings)) << loop.Error();

    // The player: its camera looking along +Z at a scene of one colour, and the feedback built
    // around it as the level builds it.
    engine::Entity* player = world.CreateEntity("Player");
    engine::Entity* eye = world.CreateEntity("Eye", player);
    eye->SetTag("MainCamera");
    eye->GetTransform().SetLocalPosition(glm::vec3(0.0f, 1.6f, 0.0f));
    engine::Camera* camera = eye->Add<engine::Camera>();
    camera->settings.backgroundColor = kScene;
    const DamageFeedback feedback = BuildDamageFeedback(world, *player, *eye);
    RegisterDamageTemplates(world);
    CameraBloodEffect* blood = feedback.blood.Get();
    ASSERT_NE(blood, nullptr);
    blood->SetAutoFade(false);

    // A floating number three metres ahead, hidden until the hit.
    engine::Entity* popup = world.CreateEntity("Number");
    popup->GetTransform().SetPosition(glm::vec3(0.0f, 1.6f, 3.0f));
    engine::WorldText* number = popup->Add<engine::WorldText>();
    number->SetText("88");
    number->settings.size = 0.5f;
    number->SetEnabled(false);

    test_support::TempDir dir;
    auto shoot = [&](const char* name, int frames) {
        const auto path = dir / name;
        for (int i = 0; i < frames; ++i) {
            if (i == frames - 1) loop.RequestScreenshot(path);
            EXPECT_TRUE(loop.Frame(kFrame));
        }
        EXPECT_TRUE(loop.LastScreenshotOk()) << name;
        engine::ImageLoadResult loaded = engine::ImageFile::Load(path);
        EXPECT_TRUE(loaded.Ok()) << loaded.error;
        return loaded.image;
    };

    const engine::ImageData clean = shoot("clean.png", 5);
    ASSERT_EQ(clean.width, kWidth);
    const Looks before = Measure(clean);
    // The scene's own colour is bluish: no red anywhere.
    EXPECT_LT(before.edges, 0.0f);
    EXPECT_LT(before.middle, 0.0f);

    // The hit of a zombie from behind that leaves 20 health.
    blood->SetMinBloodAmount(0.4f);
    blood->SetBloodAmount(0.7f);
    world.Hub().Send(PainFader::kMessage);
    world.Hub().Send(HitDirectionIndicator::kMessage, {}, glm::vec3(0.0f, 0.0f, -1.5f));
    number->SetEnabled(true);
    const engine::ImageData hit = shoot("hit.png", 2);
    const Looks during = Measure(hit);
    EXPECT_GT(during.edges, before.edges + 60.0f) << "blood on the edges";
    EXPECT_GT(during.middle, before.middle + 25.0f) << "the flash reddens the whole view";
    EXPECT_LT(during.middle, during.edges);
    // The marks of a hit from behind sit below the middle, on the ring.
    ASSERT_TRUE(feedback.hitDirection->IsShowing());
    const float below = feedback.hitDirection->settings.radius * (static_cast<float>(kHeight) / 1080.0f);
    const Rgb mark = PixelAt(hit, kWidth * 0.5f, kHeight * 0.5f - below);
    EXPECT_GT(Redness(mark), 120) << mark.r << "," << mark.g << "," << mark.b;

    // A second and a half later the flash and the marks are gone; the stain stays. The number
    // stands where its point is, white and readable.
    const engine::ImageData after = shoot("after.png", 90);
    const glm::vec3 at = camera->WorldToScreen(popup->GetTransform().Position());
    EXPECT_GT(LightPixelsAround(after, glm::vec2(at), 14.0f), 30);
    EXPECT_LT(LightPixelsAround(clean, glm::vec2(at), 14.0f), 5);
    number->SetEnabled(false);
    const Looks later = Measure(after);
    EXPECT_FALSE(feedback.hitDirection->IsShowing());
    EXPECT_LT(std::fabs(later.middle - before.middle), 6.0f) << "the middle is clear again";
    EXPECT_GT(later.edges, before.edges + 40.0f) << "the stain of lost health stays";
    EXPECT_LT(Redness(PixelAt(after, kWidth * 0.5f, kHeight * 0.5f - below)), 20);

    // A restart cleans the view.
    blood->Reset();
    const engine::ImageData restart = shoot("restart.png", 2);
    const Looks restarted = Measure(restart);
    EXPECT_LT(LightPixelsAround(restart, glm::vec2(at), 14.0f), 5) << "the number is gone";
    EXPECT_LT(std::fabs(restarted.edges - before.edges), 6.0f);
    loop.Close();
}

}  // namespace
