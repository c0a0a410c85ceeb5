// Camera matrices for the left-handed, Y-up world: what lies ahead, right and up lands where a
// player expects on the screen, the view follows the entity (not its scale), screen points and
// rays agree, and the main camera and drawing order are picked as documented.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <vector>

#include "tests/support/engine/TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"

namespace {

using namespace engine;

// Each test gets a new world with one enabled camera that has no tag. The default screen is 1920 x
// 1080, which is where the expected centre of (960, 540) in the tests comes from.
class CameraTest : public ::testing::Test {
protected:
    CameraTest() : entity(world.CreateEntity("Camera")), cam(entity->Add<Camera>()) {}

    glm::vec3 Ndc(const glm::vec3& world) const {
        const glm::vec4 clip = cam->ViewProjectionMatrix() * glm::vec4(world, 1.0f);
        return glm::vec3(clip) / clip.w;
    }

    // Has to stay declared before entity and cam: members are initialised in this order, and the
    // other two are created from the world.
    TestWorld world;
    Entity* entity;
    Camera* cam;
};

// Points ahead of the camera have positive z, and depth runs from -1 at the near plane to 1 at the
// far plane.
TEST_F(CameraTest, ProjectionIsLeftHandedWithGlDepth) {
    cam->fieldOfView = 60.0f;
    cam->nearClip = 0.5f;
    cam->farClip = 100.0f;
    const float aspect = 1920.0f / 1080.0f;
    EXPECT_FLOAT_EQ(cam->Aspect(), aspect);

    struct Case {
        const char* what;
        glm::vec3 point;
        glm::vec3 ndc;
    };
    // Half of the 60 degree field of view, about 0.577. At distance 10 the top edge is thus at y =
    // 5.77 and, with the 16:9 aspect, the right edge at x = 10.26.
    const float t = std::tan(glm::radians(30.0f));
    // NAN as the expected depth means that the exact value does not matter; the loop then only
    // checks that the point lies between the two planes.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, {0, 0, NAN}},
        {"top edge", {0, t * 10.0f, 10}, {0, 1, NAN}},
        {"bottom edge", {0, -t * 5.0f, 5}, {0, -1, NAN}},
        {"right edge", {t * aspect * 10.0f, 0, 10}, {1, 0, NAN}},
        {"left edge", {-t * aspect * 20.0f, 0, 20}, {-1, 0, NAN}},
        {"near plane", {0, 0, 0.5f}, {0, 0, -1}},
        {"far plane", {0, 0, 100.0f}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::vec4 clip = cam->ProjectionMatrix() * glm::vec4(c.point, 1.0f);
        // A positive w for points at +Z is what makes the projection left-handed.
        EXPECT_GT(clip.w, 0.0f);
        const glm::vec3 n = glm::vec3(clip) / clip.w;
        EXPECT_NEAR(n.x, c.ndc.x, 1e-4f);
        EXPECT_NEAR(n.y, c.ndc.y, 1e-4f);
        if (std::isnan(c.ndc.z)) {
            EXPECT_GT(n.z, -1.0f);
            EXPECT_LT(n.z, 1.0f);
        } else {
            EXPECT_NEAR(n.z, c.ndc.z, 1e-4f);
        }
    }
    // Behind the camera the clip w turns negative, so nothing there is drawn.
    EXPECT_LT((cam->ProjectionMatrix() * glm::vec4(0, 0, -3, 1)).w, 0.0f);
}

// Checks the view matrix with points at known offsets from a camera that is moved, turned and
// scaled.
TEST_F(CameraTest, ViewFollowsPositionAndRotationButNotScale) {
    // Turned 90 degrees about Y, a camera looks along world +X (left-handed: +Z turns to +X).
    entity->GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    entity->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // The three factors differ and none is 1, so scale leaking into the view would show on every
    // axis. The point 10 units ahead, for example, would come out at 10 / 2 = 5.
    entity->GetTransform().SetLocalScale({3.0f, 0.5f, 2.0f});
    const glm::mat4 view = cam->ViewMatrix();
    auto inView = [&](glm::vec3 p) { return glm::vec3(view * glm::vec4(p, 1.0f)); };
    const glm::vec3 ahead = inView({11.0f, 2.0f, 3.0f});
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    // Its right is world -Z now, its up still world +Y.
    const glm::vec3 right = inView({1.0f, 2.0f, 1.0f});
    EXPECT_NEAR(right.x, 2.0f, 1e-4f);
    const glm::vec3 up = inView({1.0f, 5.0f, 3.0f});
    EXPECT_NEAR(up.y, 3.0f, 1e-4f);
    // The camera itself sits at the view's origin.
    const glm::vec3 self = inView({1.0f, 2.0f, 3.0f});
    EXPECT_NEAR(glm::length(self), 0.0f, 1e-5f);
}

// The target must land on the centre of the screen whatever the direction. The z of a screen point
// is its distance along the view direction, here the full distance, as the target is straight
// ahead.
TEST_F(CameraTest, LookAtPutsTheTargetInTheMiddleOfTheScreen) {
    entity->GetTransform().SetPosition({0.0f, 2.5f, -6.0f});
    entity->GetTransform().LookAt({0.0f, 0.5f, 0.0f});
    const glm::vec3 s = cam->WorldToScreen({0.0f, 0.5f, 0.0f});
    EXPECT_NEAR(s.x, 960.0f, 1e-2f);
    EXPECT_NEAR(s.y, 540.0f, 1e-2f);
    // The target is 2 below and 6 in front of the camera: sqrt(4 + 36), about 6.32.
    EXPECT_NEAR(s.z, std::sqrt(4.0f + 36.0f), 1e-4f);
    // Something higher up shows higher on the screen, something to the right further right.
    EXPECT_GT(cam->WorldToScreen({0.0f, 1.5f, 0.0f}).y, 540.0f);
    EXPECT_GT(cam->WorldToScreen({1.0f, 0.5f, 0.0f}).x, 960.0f);
    // The camera stands at z = -6 and looks towards +Z, so this point is behind it and its screen
    // z is negative.
    EXPECT_LT(cam->WorldToScreen({0.0f, 0.5f, -20.0f}).z, 0.0f);
}

// ScreenRay and WorldToScreen have to be inverses of each other, also for a camera that is both
// turned and tilted.
TEST_F(CameraTest, ScreenPointsAndRaysAgree) {
    entity->GetTransform().SetPosition({2.0f, 1.0f, -4.0f});
    entity->GetTransform().SetRotation(glm::angleAxis(glm::radians(25.0f), glm::vec3(0, 1, 0)) *
                                       glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0)));
    const Ray centre = cam->ViewportRay({0.5f, 0.5f});
    EXPECT_NEAR(glm::length(centre.direction - entity->GetTransform().Forward()), 0.0f, 1e-4f);
    // Rays start on the near plane and not at the camera itself, so the centre ray's origin lies
    // nearClip ahead.
    EXPECT_NEAR(glm::dot(centre.origin - entity->GetTransform().Position(), centre.direction), cam->nearClip, 1e-3f);
    for (glm::vec2 px : {glm::vec2(0.0f, 0.0f), glm::vec2(1919.0f, 1079.0f), glm::vec2(300.0f, 800.0f)}) {
        const Ray r = cam->ScreenRay(px);
        EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
        // Projecting a point 25 units along the ray has to lead back to the pixel it came from.
        // Two opposite corners and a point inside are tried.
        const glm::vec3 back = cam->WorldToScreen(r.GetPoint(25.0f));
        EXPECT_NEAR(back.x, px.x, 0.05f);
        EXPECT_NEAR(back.y, px.y, 0.05f);
    }
}

// The rect holds x, y, width and height as fractions of the screen, and the aspect follows from
// the resulting pixels, not from the whole screen.
TEST_F(CameraTest, ViewportRectSetsPixelsAndAspect) {
    world.Module<Screen>().SetSize(1280, 720);
    cam->viewportRect = {0.5f, 0.0f, 0.5f, 1.0f};
    EXPECT_EQ(cam->PixelRect(), glm::vec4(640.0f, 0.0f, 640.0f, 720.0f));
    EXPECT_FLOAT_EQ(cam->Aspect(), 640.0f / 720.0f);
    // Screen points count from the corner of the screen, not of the rect: the middle of the right
    // half is 640 + 320 = 960.
    EXPECT_NEAR(cam->WorldToScreen({0.0f, 0.0f, 5.0f}).x, 960.0f, 1e-3f);
    // A rect hanging over the edge is cut at the screen.
    cam->viewportRect = {0.75f, 0.5f, 0.5f, 1.0f};
    // The rect starts at 0.75 * 1280 = 960 and asks for 640 pixels, but only 320 are left. The
    // height is cut from 720 to 360 in the same way.
    EXPECT_EQ(cam->PixelRect(), glm::vec4(960.0f, 360.0f, 320.0f, 360.0f));
}

// While a custom matrix is set, the camera's own lens values are ignored. Changing the field of
// view has no effect on the result until the reset.
TEST_F(CameraTest, AProjectionSetByHandWinsUntilReset) {
    // Not a usable projection, just a matrix that is easy to tell from a computed one.
    const glm::mat4 ar(2.0f);
    cam->SetProjectionMatrix(ar);
    EXPECT_TRUE(cam->HasCustomProjection());
    EXPECT_EQ(cam->ProjectionMatrix(), ar);
    cam->fieldOfView = 20.0f;
    EXPECT_EQ(cam->ProjectionMatrix(), ar);
    cam->ResetProjectionMatrix();
    EXPECT_FALSE(cam->HasCustomProjection());
    EXPECT_NE(cam->ProjectionMatrix(), ar);
}

// Covers a field of view of zero and one above 180 degrees, a near plane at or behind the camera,
// a far plane closer than the near one, and NAN throughout. Only finite entries are required, not
// any particular matrix.
TEST_F(CameraTest, MistypedValuesStillGiveAFiniteProjection) {
    struct Bad {
        float fov, nearClip, farClip;
    };
    for (const Bad& b : {Bad{0.0f, 0.3f, 100.0f}, Bad{200.0f, 0.3f, 100.0f}, Bad{60.0f, 0.0f, 100.0f},
                         Bad{60.0f, 1.0f, 0.5f}, Bad{NAN, NAN, NAN}, Bad{60.0f, -1.0f, -5.0f}}) {
        cam->fieldOfView = b.fov;
        cam->nearClip = b.nearClip;
        cam->farClip = b.farClip;
        const glm::mat4 p = cam->ProjectionMatrix();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(p[c][r])) << b.fov << " " << b.nearClip << " " << b.farClip;
    }
}

// Disabled cameras do not count. Among the enabled ones the tag decides, then the order of
// enabling, and with none left the result is null.
TEST_F(CameraTest, MainCameraPrefersTheTaggedOne) {
    EXPECT_EQ(Camera::Main(world), cam);
    Entity* other = world.CreateEntity("Player Camera");
    Camera* tagged = other->Add<Camera>();
    EXPECT_EQ(Camera::Main(world), cam);  // untagged: the first one enabled
    other->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(world), tagged);
    // A disabled camera loses its claim even though its entity keeps the tag.
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
    other->Activate(true);
    tagged->SetEnabled(true);
    world.Destroy(other);
    // The destroy is carried out during this frame. The fixture's camera is still disabled, so no
    // candidate is left.
    world.StepFrames(1);
    EXPECT_EQ(Camera::Main(world), nullptr);
}

// Lower depth draws first. The fixture's camera and "Same" both keep the default depth, so their
// order depends on which was enabled first.
TEST_F(CameraTest, CamerasDrawByDepthThenInTheOrderTheyWereEnabled) {
    Camera* weapon = world.CreateEntity("Weapon")->Add<Camera>();
    Camera* back = world.CreateEntity("Back")->Add<Camera>();
    Camera* same = world.CreateEntity("Same")->Add<Camera>();
    weapon->depth = 1.0f;
    back->depth = -1.0f;
    std::vector<Camera*> order;
    world.Module<RenderScene>().SortedCameras(order);
    EXPECT_EQ(order, (std::vector<Camera*>{back, cam, same, weapon}));
    // Re-enabled, a camera goes after the others of its depth.
    cam->SetEnabled(false);
    cam->SetEnabled(true);
    // The vector still holds the first result. The call replaces it, as the check below expects
    // four cameras and not eight.
    world.Module<RenderScene>().SortedCameras(order);
    EXPECT_EQ(order, (std::vector<Camera*>{back, same, cam, weapon}));
}

}  // namespace
