// The desktop path end to end: a real window (SDL's offscreen driver through EGL when there is
// no display, so it runs on a build machine with Mesa's software GL), the renderer drawing a
// lit box on a ground plane, the UI drawer drawing a canvas with a button and its label, a
// screenshot read back from the PNG, and a click pushed into the platform's event queue that
// reaches the button through the UI's pointer path.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "tests/support/engine/TestWorld.h"
#include "engine/input/Input.h"
#include "engine/platform/Cursor.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/platform/SdlInputSource.h"
#include "engine/platform/VirtualGamepad.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshView.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "tests/support/GlLeakScope.h"
#include "tests/support/TempDir.h"

namespace {

using test_support::GlLeakScope;

using namespace engine;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
const glm::vec4 kSky{0.40f, 0.60f, 0.90f, 1.0f};
const glm::vec4 kButtonColor{0.10f, 0.80f, 0.20f, 1.0f};

// A display if there is one, else the offscreen driver; false when neither opens.
bool PickWindowSettings(WindowSettings& s, std::string& why) {
    s.width = kWidth;
    s.height = kHeight;
    s.vsync = false;
    s.msaaSamples = 0;
    s.resizable = false;
    for (bool offscreen : {false, true}) {
        if (!offscreen && !Window::HasDisplay()) continue;
        s.offscreen = offscreen;
        Window probe;
        if (probe.Open(s)) return true;
        why += probe.Error() + " ";
    }
    return false;
}

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const ImageData& img, glm::vec2 screen) {
    // Screen points count from the bottom; the image's rows from the top.
    const int x = std::clamp(static_cast<int>(screen.x), 0, img.width - 1);
    const int y = std::clamp(img.height - 1 - static_cast<int>(screen.y), 0, img.height - 1);
    const uint8_t* p = img.At(x, y);
    return {p[0], p[1], p[2]};
}

int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

Rgb ToRgb(const glm::vec4& c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

TEST(WindowTest, DrawsALitSceneAndAUiCanvasAndClicksTheButton) {
    GlLeakScope leaks;
    DesktopSettings settings;
    std::string why;
    if (!PickWindowSettings(settings.window, why)) GTEST_SKIP() << "no video driver can open a window: " << why;

    TestWorld world;
    DesktopLoop loop(world);
    ASSERT_TRUE(loop.Open(settings)) << loop.Error();
    ASSERT_NE(loop.GetRenderer(), nullptr);
    EXPECT_EQ(loop.GetWindow().DrawableSize(), glm::ivec2(kWidth, kHeight));

    // The scene: a camera above and behind the origin looking at a red box on a grey plane,
    // lit by a sun from above and to the side.
    Entity* camEntity = world.CreateEntity("Camera");
    camEntity->SetTag("MainCamera");
    Camera* cam = camEntity->Add<Camera>();
    cam->settings.backgroundColor = kSky;
    camEntity->GetTransform().SetPosition({0.0f, 2.5f, -6.0f});
    camEntity->GetTransform().LookAt({0.0f, 0.5f, 0.0f});

    Entity* sun = world.CreateEntity("Sun");
    sun->Add<Light>()->settings.intensity = 1.1f;
    sun->GetTransform().LookAt(glm::vec3(0.4f, -1.0f, 0.6f));

    Entity* ground = world.CreateEntity("Ground");
    ground->Add<MeshView>(Mesh::Plane({20.0f, 20.0f}), Material::Create("Standard", {0.45f, 0.45f, 0.42f, 1.0f}));

    Entity* box = world.CreateEntity("Box");
    box->GetTransform().SetPosition({0.0f, 0.75f, 0.0f});
    box->Add<MeshView>(Mesh::Box(glm::vec3(1.5f)), Material::Create("Standard", {0.85f, 0.1f, 0.08f, 1.0f}));

    // The UI: a green button with a label in the lower-left of a 1920x1080 canvas.
    Canvas* canvas = UiTree::CreateCanvas(world, "Canvas");
    Image* buttonImage = UiTree::Create<Image>(world, "Play", &canvas->GetEntity());
    buttonImage->Graphic::settings.color = kButtonColor;
    UiRect* buttonRect = buttonImage->GetEntity().Get<UiRect>();
    buttonRect->Pin({0.0f, 0.0f}, {480.0f, 180.0f}, {300.0f, 160.0f});
    Button* button = buttonImage->GetEntity().Add<Button>();
    int clicks = 0;
    EventToken clickToken = button->onClick.Subscribe([&] { ++clicks; });
    Text* label = UiTree::Create<Text>(world, "Label", &buttonImage->GetEntity());
    label->GetEntity().Get<UiRect>()->Stretch();
    label->SetText("Play <b>now</b>");
    label->settings.fontSize = 64;
    label->settings.alignment = Text::Alignment::MiddleCenter;
    label->Graphic::settings.pointerTarget = false;

    test_support::TempDir dir;
    const auto shot = dir / "frame.png";
    for (int i = 0; i < 30; ++i) {
        if (i == 29) loop.RequestScreenshot(shot);
        ASSERT_TRUE(loop.Frame(1.0f / 60.0f));
    }
    ASSERT_TRUE(loop.LastScreenshotOk());
    EXPECT_EQ(loop.GetRenderer()->LastFrame().cameras, 1);
    EXPECT_GE(loop.GetRenderer()->LastFrame().drawCalls, 2);
    EXPECT_GE(loop.Ui().LastElementCount(), 2);  // the button's image and its label

    const ImageLoadResult loaded = ImageFile::Load(shot);
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    const ImageData& img = loaded.image;
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);

    // Not blank: plenty of different colours.
    int changes = 0;
    for (int y = 0; y < img.height; y += 4)
        for (int x = 4; x < img.width; x += 4)
            if (Distance(PixelAt(img, {float(x), float(y)}), PixelAt(img, {float(x - 4), float(y)})) > 12) ++changes;
    EXPECT_GT(changes, 50);

    // The sky shows the camera's clear colour at the top of the view.
    const Rgb sky = PixelAt(img, {kWidth * 0.5f, kHeight - 3.0f});
    EXPECT_LT(Distance(sky, ToRgb(kSky)), 8) << sky.r << "," << sky.g << "," << sky.b;

    // The box, where the camera projects its centre, is lit red and clearly not sky.
    const glm::vec3 boxOnScreen = cam->WorldToScreen({0.0f, 0.75f, 0.0f});
    ASSERT_GT(boxOnScreen.z, 0.0f);
    const Rgb boxPx = PixelAt(img, glm::vec2(boxOnScreen));
    EXPECT_GT(Distance(boxPx, sky), 120) << boxPx.r << "," << boxPx.g << "," << boxPx.b;
    EXPECT_GT(boxPx.r, boxPx.g + 40);
    EXPECT_GT(boxPx.r, boxPx.b + 40);

    // The ground lies below the box and is grey, not sky and not red.
    const glm::vec3 groundOnScreen = cam->WorldToScreen({2.5f, 0.0f, -2.0f});
    const Rgb groundPx = PixelAt(img, glm::vec2(groundOnScreen));
    EXPECT_GT(Distance(groundPx, sky), 60);
    EXPECT_LT(std::abs(groundPx.r - groundPx.g), 30);

    // The button's face (left of its centred label) has the button's colour, and the label
    // puts light pixels in the middle of it.
    const Rect2D r = buttonRect->ScreenRect();
    const Rgb face = PixelAt(img, {r.min.x + r.Width() * 0.06f, r.Center().y});
    EXPECT_LT(Distance(face, ToRgb(kButtonColor)), 24) << face.r << "," << face.g << "," << face.b;
    int light = 0;
    for (float x = r.min.x + r.Width() * 0.25f; x < r.max.x - r.Width() * 0.25f; x += 1.0f)
        for (float y = r.min.y + r.Height() * 0.3f; y < r.max.y - r.Height() * 0.3f; y += 1.0f) {
            const Rgb p = PixelAt(img, {x, y});
            if (p.r > 200 && p.g > 200 && p.b > 200) ++light;
        }
    EXPECT_GT(light, 20);

    // A click on the sky presses nothing; a click on the button fires its onClick once.
    Window& window = loop.GetWindow();
    const glm::vec2 skyPoint(kWidth * 0.5f, kHeight - 10.0f);
    window.PushMouseMove(skyPoint);
    window.PushMouseButton(skyPoint, 0, true);
    window.PushMouseButton(skyPoint, 0, false);
    ASSERT_TRUE(loop.Frame(1.0f / 60.0f));
    EXPECT_EQ(clicks, 0);

    const glm::vec2 onButton = r.Center();
    window.PushMouseMove(onButton);
    window.PushMouseButton(onButton, 0, true);
    ASSERT_TRUE(loop.Frame(1.0f / 60.0f));
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(clicks, 0);
    window.PushMouseButton(onButton, 0, false);
    ASSERT_TRUE(loop.Frame(1.0f / 60.0f));
    EXPECT_EQ(clicks, 1);

    // With touches simulated the mouse is finger 0, and a tap still presses the button.
    world.Module<Cursor>().SetSimulatesTouches(true);
    window.PushMouseButton(onButton, 0, true);
    window.PushMouseButton(onButton, 0, false);
    ASSERT_TRUE(loop.Frame(1.0f / 60.0f));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(world.Module<engine::Input>().TouchCount(), 1);
    world.Module<Cursor>().SetSimulatesTouches(false);

    // The loop's keys: F3 shows the frame times, Escape frees a locked mouse (and a locked
    // mouse is not a UI pointer: its clicks are for the game).
    world.Module<Cursor>().SetLocked(true);
    ASSERT_TRUE(loop.Frame(1.0f / 60.0f));
    EXPECT_TRUE(window.IsMouseCaptured());
    window.PushMouseButton(onButton, 0, true);
    window.PushMouseButton(onButton, 0, false);
    window.PushKey(Key::F3, true);
    window.PushKey(Key::F3, false);
    ASSERT_TRUE(loop.Frame(1.0f / 60.0f));
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(loop.ShowsFrameTimes());
    window.PushKey(Key::Escape, true);
    window.PushKey(Key::Escape, false);
    ASSERT_TRUE(loop.Frame(1.0f / 60.0f));
    EXPECT_FALSE(world.Module<Cursor>().IsLocked());
    EXPECT_TRUE(world.Module<engine::Input>().KeyReleased(Key::Escape) ||
                world.Module<engine::Input>().KeyPressed(Key::Escape));  // the game sees it too
    ASSERT_TRUE(loop.Frame(1.0f / 60.0f));
    EXPECT_FALSE(window.IsMouseCaptured());

    // Closing the window ends the loop.
    window.PushQuit();
    EXPECT_FALSE(loop.Frame(1.0f / 60.0f));

    // Opened again, as the program does with --screenshot: Run() takes the shot after the
    // frames asked for and ends with status 0.
    settings.screenshotPath = (dir / "run/shot.png").string();
    settings.screenshotAfterFrames = 3;
    ASSERT_TRUE(loop.Open(settings)) << loop.Error();
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(loop.FramesRun(), 3u);
    const ImageLoadResult again = ImageFile::Load(dir / "run/shot.png");
    ASSERT_TRUE(again.Ok()) << again.error;
    EXPECT_LT(Distance(PixelAt(again.image, {kWidth * 0.5f, kHeight - 3.0f}), ToRgb(kSky)), 8);
    loop.Close();
    EXPECT_FALSE(loop.IsOpen());
    EXPECT_TRUE(loop.GetRenderer() == nullptr);
}

// A controller as SDL reports one: its virtual joystick with the standard layout, plugged in
// after the window opens, goes through SDL's game controller events, the window and the input
// source to the map's names; unplugged, it lets go of everything.
TEST(WindowTest, AVirtualControllerPlaysThroughSdlsControllerEvents) {
    GlLeakScope leaks;
    DesktopSettings settings;
    std::string why;
    if (!PickWindowSettings(settings.window, why)) GTEST_SKIP() << "no video driver can open a window: " << why;
    // Offscreen, where controllers are heard without the window having the focus (a test's
    // window on a desktop may well not have it).
    settings.window.offscreen = true;
    TestWorld world;
    DesktopLoop loop(world);
    if (!loop.Open(settings)) GTEST_SKIP() << "the offscreen driver does not open here: " << loop.Error();
    engine::Input& input = world.Module<engine::Input>();

    VirtualGamepad pad;
    ASSERT_TRUE(pad.Attach());
    ASSERT_TRUE(loop.Frame(1.0f / 60.0f));
    EXPECT_EQ(loop.GetWindow().GamepadCount(), 1);
    ASSERT_EQ(loop.Input()->GamepadCount(), 1);
    // At rest: nothing held, sticks centred, triggers let go.
    ASSERT_TRUE(loop.Frame(1.0f / 60.0f));
    EXPECT_FALSE(input.Held("Fire1"));
    EXPECT_FALSE(input.Held("Aim"));
    EXPECT_FLOAT_EQ(input.AxisRaw("Vertical"), 0.0f);
    EXPECT_NEAR(input.PadAxis(GamepadAxis::RightTrigger), 0.0f, 1e-3f);

    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool()> check;
    };
    const std::vector<Case> cases = {
        {"left stick forward walks", [&] { pad.SetAxis(GamepadAxis::LeftY, 1.0f); },
         [&] { return std::abs(input.AxisRaw("Vertical") - 1.0f) < 1e-3f; }},
        {"left stick left strafes", [&] { pad.SetAxis(GamepadAxis::LeftX, -0.6f); },
         [&] { return std::abs(input.Axis("Horizontal") + 0.5f) < 1e-3f; }},
        {"right stick turns", [&] { pad.SetAxis(GamepadAxis::RightX, 1.0f); },
         [&] { return input.Axis("Mouse X") > 0.5f; }},
        {"right stick up looks up", [&] { pad.SetAxis(GamepadAxis::RightY, 1.0f); },
         [&] { return input.Axis("Mouse Y") > 0.5f; }},
        {"right trigger fires", [&] { pad.SetAxis(GamepadAxis::RightTrigger, 1.0f); },
         [&] { return input.Held("Fire1"); }},
        {"left trigger aims", [&] { pad.SetAxis(GamepadAxis::LeftTrigger, 0.8f); }, [&] { return input.Held("Aim"); }},
        {"West reloads", [&] { pad.SetButton(GamepadButton::West, true); }, [&] { return input.Held("Reload"); }},
        {"North switches", [&] { pad.SetButton(GamepadButton::North, true); }, [&] { return input.Held("Change"); }},
        {"the right shoulder throws", [&] { pad.SetButton(GamepadButton::RightShoulder, true); },
         [&] { return input.Held("Grenade"); }},
        {"East strikes", [&] { pad.SetButton(GamepadButton::East, true); }, [&] { return input.Held("Melee"); }},
        {"Start pauses", [&] { pad.SetButton(GamepadButton::Start, true); }, [&] { return input.Pressed("Pause"); }},
    };
    for (const Case& c : cases) {
        pad.ReleaseAll();
        ASSERT_TRUE(loop.Frame(1.0f / 60.0f));
        ASSERT_TRUE(loop.Frame(1.0f / 60.0f));
        c.act();
        ASSERT_TRUE(loop.Frame(1.0f / 60.0f));
        EXPECT_TRUE(c.check()) << c.what;
    }

    pad.SetButton(GamepadButton::South, true);
    ASSERT_TRUE(loop.Frame(1.0f / 60.0f));
    ASSERT_TRUE(input.Held("Jump"));
    pad.Detach();
    ASSERT_TRUE(loop.Frame(1.0f / 60.0f));
    EXPECT_EQ(loop.Input()->GamepadCount(), 0);
    EXPECT_FALSE(input.Held("Jump"));
    loop.Close();
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

TEST(WindowTest, SaysWhatIsMissingWhenItCannotOpen) {
    GlLeakScope leaks;
    WindowSettings s;
    s.width = 320;
    s.height = 200;
    s.msaaSamples = 0;
    {
        // No display server and no offscreen drawing asked for.
        ScopedEnv display("DISPLAY", nullptr);
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
        Window w;
        EXPECT_FALSE(w.Open(s));
        EXPECT_FALSE(w.IsOpen());
        EXPECT_NE(w.Error().find("No display"), std::string::npos) << w.Error();
        EXPECT_NE(w.Error().find("--headless"), std::string::npos) << w.Error();
    }
    s.offscreen = true;
    {
        Window probe;
        if (!probe.Open(s)) GTEST_SKIP() << "the offscreen driver does not open here: " << probe.Error();
    }
    {
        // A driver that offers only OpenGL 3.0 (Mesa can be told to pretend).
        ScopedEnv old("MESA_GL_VERSION_OVERRIDE", "3.0");
        Window w;
        EXPECT_FALSE(w.Open(s));
        EXPECT_NE(w.Error().find("OpenGL 3.3 core is needed"), std::string::npos) << w.Error();
        EXPECT_NE(w.Error().find("3.0"), std::string::npos) << w.Error();
        EXPECT_NE(w.Error().find("--headless"), std::string::npos) << w.Error();
    }
    // Nothing is left behind: the next open works.
    Window w;
    EXPECT_TRUE(w.Open(s)) << w.Error();
}

}  // namespace
