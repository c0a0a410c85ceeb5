// The desktop input source fed with window events by hand (no window needed): keys and mouse
// buttons including taps inside one frame, mouse movement, position and wheel, focus loss,
// touches simulated from the mouse, the simulated accelerometer, game controllers through the
// input map's bindings (hand-made events here, SDL's virtual joystick through a real window at
// the end), and haptics that do nothing without a device.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/engine/TestWorld.h"
#include "engine/input/Input.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/SdlInputSource.h"
#include "engine/platform/WindowEvent.h"

namespace {

using namespace engine;
using T = WindowEvent::Type;

// Turns hand-made window events into input state and checks what game code would read from it,
// then checks haptic requests against a fake device. Small builders fill in only the event fields
// that matter for their type. The fixture registers an SdlInputSource with the world's Input
// module; events go to the source first and become visible through Input after Frame() steps the
// world. Down, up, movement and touch phases are tied to a single frame, so the order of events
// and Frame() calls is part of each test. The haptics tests use no window events at all.
WindowEvent KeyEvent(Key k, bool down) {
    WindowEvent e;
    e.type = down ? T::KeyDown : T::KeyUp;
    e.key = k;
    return e;
}
// Button events carry a position too, because a press or release may arrive without a move event
// before it.
WindowEvent MouseButtonEvent(int button, bool down, glm::vec2 at) {
    WindowEvent e;
    e.type = down ? T::MouseDown : T::MouseUp;
    e.mouseButton = button;
    e.position = at;
    return e;
}
// Position and delta are given separately and are not checked against each other, so a test has to
// keep them consistent itself.
WindowEvent MoveEvent(glm::vec2 at, glm::vec2 delta) {
    WindowEvent e;
    e.type = T::MouseMove;
    e.position = at;
    e.delta = delta;
    return e;
}
// Sets the pad id and type; the axis and button builders start from this and add their own fields.
WindowEvent PadEvent(T type, int pad) {
    WindowEvent e;
    e.type = type;
    e.gamepad = pad;
    return e;
}
WindowEvent AxisEvent(int pad, GamepadAxis axis, float v) {
    WindowEvent e = PadEvent(T::GamepadAxisMoved, pad);
    e.axis = axis;
    e.axisValue = v;
    return e;
}
WindowEvent PadButtonEvent(int pad, GamepadButton b, bool down) {
    WindowEvent e = PadEvent(down ? T::GamepadButtonDown : T::GamepadButtonUp, pad);
    e.button = b;
    return e;
}

// The world owns the Input module, and the source is added to that module; the fixture keeps
// references to both for the tests to use.
class SdlSourceTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so world must stay before input, and
    // input before source.
    SdlSourceTest() : input(world.Module<Input>()), source(input.AddSource<SdlInputSource>()) {}
    // Steps the world once, which is when events handed to the source since the last step reach
    // Input.
    void Frame() { world.Step(0.02f); }

    TestWorld world;
    Input& input;
    SdlInputSource& source;
};

TEST_F(SdlSourceTest, KeysAndMouseButtonsHoldAndTapsCountForOneFrame) {
    source.HandleEvent(KeyEvent(Key::W, true));
    Frame();
    EXPECT_TRUE(input.KeyHeld(Key::W));
    EXPECT_TRUE(input.KeyPressed(Key::W));
    EXPECT_GT(input.AxisRaw("Vertical"), 0.0f);
    Frame();
    EXPECT_TRUE(input.KeyHeld(Key::W));
    EXPECT_FALSE(input.KeyPressed(Key::W));
    source.HandleEvent(KeyEvent(Key::W, false));
    Frame();
    EXPECT_FALSE(input.KeyHeld(Key::W));
    EXPECT_TRUE(input.KeyReleased(Key::W));

    // Pressed and let go between two frames: still one frame held.
    source.HandleEvent(KeyEvent(Key::R, true));
    source.HandleEvent(KeyEvent(Key::R, false));
    source.HandleEvent(MouseButtonEvent(0, true, {10, 10}));
    source.HandleEvent(MouseButtonEvent(0, false, {10, 10}));
    Frame();
    EXPECT_TRUE(input.Pressed("Reload"));
    EXPECT_TRUE(input.Pressed("Fire1"));
    EXPECT_TRUE(input.MousePressed(0));
    Frame();
    EXPECT_FALSE(input.Held("Reload"));
    EXPECT_TRUE(input.MouseReleased(0));
    // Unknown keys and buttons never get that far.
    source.HandleEvent(KeyEvent(Key::None, true));
    source.HandleEvent(MouseButtonEvent(9, true, {0, 0}));
    Frame();
    EXPECT_FALSE(input.AnyKeyHeld());
}

TEST_F(SdlSourceTest, MouseMovementPositionAndWheel) {
    source.HandleEvent(MoveEvent({100, 50}, {4, -2}));
    source.HandleEvent(MoveEvent({106, 49}, {6, -1}));
    WindowEvent wheel;
    wheel.type = T::MouseWheel;
    wheel.wheel = 1.5f;
    source.HandleEvent(wheel);
    Frame();
    EXPECT_EQ(input.MousePosition(), glm::vec2(106, 49));
    EXPECT_EQ(input.MouseDelta(), glm::vec2(10, -3));
    EXPECT_FLOAT_EQ(input.MouseScrollDelta(), 1.5f);
    EXPECT_FLOAT_EQ(input.Axis("Mouse X"), 10.0f * 0.1f);
    Frame();  // movement is given once
    EXPECT_EQ(input.MouseDelta(), glm::vec2(0.0f));
    EXPECT_FLOAT_EQ(input.MouseScrollDelta(), 0.0f);
    EXPECT_EQ(input.MousePosition(), glm::vec2(106, 49));
}

TEST_F(SdlSourceTest, LosingFocusLetsGoOfEverything) {
    source.HandleEvent(KeyEvent(Key::D, true));
    source.HandleEvent(MouseButtonEvent(1, true, {0, 0}));
    Frame();
    ASSERT_TRUE(input.KeyHeld(Key::D));
    WindowEvent lost;
    lost.type = T::FocusLost;
    source.HandleEvent(lost);
    Frame();
    EXPECT_FALSE(input.KeyHeld(Key::D));
    EXPECT_FALSE(input.MouseHeld(1));
}

TEST_F(SdlSourceTest, TouchSimulationTurnsTheLeftButtonIntoAFinger) {
    source.SetTouchSimulation(true);
    source.HandleEvent(MouseButtonEvent(0, true, {200, 300}));
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.TouchAt(0).fingerId, 0);
    EXPECT_EQ(input.TouchAt(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.TouchAt(0).position, glm::vec2(200, 300));
    EXPECT_FALSE(input.MouseHeld(0));
    EXPECT_FALSE(input.Held("Fire1"));

    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.TouchAt(0).phase, TouchPhase::Stationary);
    source.HandleEvent(MoveEvent({230, 290}, {30, -10}));
    Frame();
    EXPECT_EQ(input.TouchAt(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.TouchAt(0).delta, glm::vec2(30, -10));
    source.HandleEvent(MouseButtonEvent(0, false, {240, 290}));
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.TouchAt(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.TouchAt(0).position, glm::vec2(240, 290));
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);

    // A tap inside one frame: Began, then Ended in the next.
    source.HandleEvent(MouseButtonEvent(0, true, {5, 5}));
    source.HandleEvent(MouseButtonEvent(0, false, {5, 5}));
    Frame();
    EXPECT_EQ(input.TouchAt(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(input.TouchAt(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);

    // Other buttons stay buttons; switching the mode off lifts a finger that is down.
    source.HandleEvent(MouseButtonEvent(1, true, {5, 5}));
    source.HandleEvent(MouseButtonEvent(0, true, {5, 5}));
    Frame();
    EXPECT_TRUE(input.MouseHeld(1));
    source.SetTouchSimulation(false);
    Frame();
    EXPECT_EQ(input.TouchAt(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(SdlSourceTest, TheAccelerometerIsSimulatedOnceAsked) {
    Frame();
    EXPECT_EQ(input.Acceleration(), glm::vec3(0.0f));
    // Even a tilt of zero switches the simulation on: before this the reading is all zero, and
    // after it gravity points down the device, along -y.
    source.SetTilt(0.0f, 0.0f);
    Frame();
    EXPECT_NEAR(input.Acceleration().y, -1.0f, 1e-6f);
    source.SetTilt(0.0f, 30.0f);  // rolled right
    Frame();
    // A roll of 30 degrees puts sin(30) = 0.5 of gravity on x. The length stays 1, since tilting
    // only turns the vector.
    EXPECT_NEAR(input.Acceleration().x, 0.5f, 1e-5f);
    EXPECT_NEAR(glm::length(input.Acceleration()), 1.0f, 1e-5f);
    source.SetTilt(90.0f, 0.0f);  // top tipped away: gravity along -z
    Frame();
    EXPECT_NEAR(input.Acceleration().z, -1.0f, 1e-5f);
    // A direct acceleration replaces the tilt and is passed on as given, without being scaled to
    // length 1.
    source.SetAcceleration({0.1f, 0.2f, 0.3f});
    Frame();
    EXPECT_EQ(input.Acceleration(), glm::vec3(0.1f, 0.2f, 0.3f));
}

TEST_F(SdlSourceTest, ControllersAnswerByTheMapsNames) {
    source.HandleEvent(PadEvent(T::GamepadAdded, 7));
    source.HandleEvent(PadEvent(T::GamepadAdded, 7));  // reported twice: still one pad
    EXPECT_EQ(source.GamepadCount(), 1);

    // A stick inside the dead zone leaves the keyboard's answer alone.
    source.HandleEvent(AxisEvent(7, GamepadAxis::LeftX, 0.1f));
    source.HandleEvent(KeyEvent(Key::A, true));
    Frame();
    EXPECT_FLOAT_EQ(input.AxisRaw("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(input.PadAxis(GamepadAxis::LeftX), 0.1f);  // the raw value is there
    source.HandleEvent(KeyEvent(Key::A, false));

    // Past it, the stick rises from 0 at its edge to 1 at full travel, y up, unsmoothed.
    struct StickCase {
        float raw;
        float read;
    };
    for (StickCase c : {StickCase{0.6f, 0.5f}, StickCase{1.0f, 1.0f}, StickCase{-0.6f, -0.5f}}) {
        source.HandleEvent(AxisEvent(7, GamepadAxis::LeftY, c.raw));
        Frame();
        EXPECT_NEAR(input.Axis("Vertical"), c.read, 1e-5f) << c.raw;
        EXPECT_NEAR(input.AxisRaw("Vertical"), c.read, 1e-5f) << c.raw;
    }
    source.HandleEvent(AxisEvent(7, GamepadAxis::LeftY, 0.0f));
    Frame();
    EXPECT_FLOAT_EQ(input.Axis("Vertical"), 0.0f) << "a stick let go stops at once, not eased like keys";

    // Triggers hold buttons from halfway; pad buttons hold the names bound to them.
    source.HandleEvent(AxisEvent(7, GamepadAxis::RightTrigger, 0.4f));
    Frame();
    EXPECT_FALSE(input.Held("Fire1"));
    source.HandleEvent(AxisEvent(7, GamepadAxis::RightTrigger, 0.9f));
    source.HandleEvent(AxisEvent(7, GamepadAxis::LeftTrigger, 1.0f));
    source.HandleEvent(PadButtonEvent(7, GamepadButton::South, true));
    source.HandleEvent(PadButtonEvent(7, GamepadButton::Start, true));
    source.HandleEvent(PadButtonEvent(7, GamepadButton::West, true));
    source.HandleEvent(PadButtonEvent(7, GamepadButton::West, false));  // a tap
    Frame();
    EXPECT_TRUE(input.Pressed("Fire1"));
    EXPECT_TRUE(input.Held("Aim"));
    EXPECT_TRUE(input.Pressed("Jump"));
    EXPECT_TRUE(input.Pressed("Pause"));
    EXPECT_TRUE(input.Pressed("Reload"));
    EXPECT_TRUE(input.PadButtonPressed(GamepadButton::South));
    EXPECT_TRUE(input.AnyKeyPressed());
    EXPECT_FALSE(input.Given("Fire1")) << "a controller is bound by the map, not given by name";
    Frame();
    EXPECT_FALSE(input.Held("Reload"));
    EXPECT_TRUE(input.Held("Jump"));
    EXPECT_FALSE(input.PadButtonPressed(GamepadButton::South));
    source.HandleEvent(PadButtonEvent(7, GamepadButton::South, false));
    Frame();
    EXPECT_TRUE(input.Released("Jump"));

    // The right stick looks like the mouse: a rate in axis units per second, added to the
    // mouse's movement.
    const float rate = input.Map().FindAxis("Mouse X")->pad->scale;
    source.HandleEvent(AxisEvent(7, GamepadAxis::RightX, 1.0f));
    source.HandleEvent(MoveEvent({0, 0}, {10, 0}));
    Frame();
    EXPECT_NEAR(input.Axis("Mouse X"), 10.0f * 0.1f + rate * 0.02f, 1e-4f);
    Frame();
    EXPECT_NEAR(input.Axis("Mouse X"), rate * 0.02f, 1e-4f) << "held: the same turn every frame";
    EXPECT_EQ(input.MouseDelta(), glm::vec2(0.0f)) << "the stick is no mouse movement";

    // Unplugged, it answers nothing any more.
    source.HandleEvent(PadEvent(T::GamepadRemoved, 7));
    Frame();
    EXPECT_EQ(source.GamepadCount(), 0);
    EXPECT_FALSE(input.Held("Fire1"));
    EXPECT_FLOAT_EQ(input.Axis("Mouse X"), 0.0f);
}

TEST_F(SdlSourceTest, ASecondPadAndACustomMap) {
    // An inverted stick with no dead zone, a trigger that is not bound and a pad button that is.
    InputMap m;
    InputAxis h;
    h.name = "Horizontal";
    h.positive = {Key::D};
    h.invert = true;
    h.pad = PadAxisBinding{GamepadAxis::LeftX, 0.0f, 1.0f};
    m.axes = {h};
    InputButton two;
    two.name = "Two";
    two.padButtons = {GamepadButton::DPadUp};
    m.buttons = {two};
    ASSERT_TRUE(input.SetMap(m));
    source.HandleEvent(PadEvent(T::GamepadAdded, 1));
    source.HandleEvent(PadEvent(T::GamepadAdded, 2));
    source.HandleEvent(AxisEvent(1, GamepadAxis::LeftX, 0.3f));
    source.HandleEvent(AxisEvent(2, GamepadAxis::LeftX, -0.8f));  // pushed further: wins
    source.HandleEvent(PadButtonEvent(2, GamepadButton::DPadUp, true));
    source.HandleEvent(AxisEvent(9, GamepadAxis::LeftX, 1.0f));  // a pad never added
    Frame();
    EXPECT_NEAR(input.Axis("Horizontal"), 0.8f, 1e-5f);
    EXPECT_TRUE(input.Held("Two"));
}

// Records the last request and how many came, and uses motors both for whether it can rumble and
// for whether a request is reported as played.
class FakeRumble : public HapticsDevice {
public:
    bool Rumble(float low, float high, int ms) override {
        last = {low, high, ms};
        ++count;
        return motors;
    }
    bool CanRumble() const override { return motors; }
    Haptics::Pattern last{0, 0, 0};
    int count = 0;
    bool motors = true;
};

TEST(HapticsTest, ImpactsRumbleTheDeviceWhenThereIsOne) {
    TestWorld world;
    Haptics& h = world.Module<Haptics>();
    EXPECT_FALSE(h.Available());
    h.Impact(HapticImpact::Heavy);  // no device: nothing happens, nothing breaks
    // Requests are counted even when nothing can play them; the played count goes up only when a
    // device accepts one.
    EXPECT_EQ(h.RequestCount(), 1);
    EXPECT_EQ(h.PlayedCount(), 0);

    FakeRumble pad;
    h.SetDevice(&pad);
    EXPECT_TRUE(h.Available());
    for (HapticImpact i : {HapticImpact::Light, HapticImpact::Medium, HapticImpact::Heavy}) {
        h.Impact(i);
        const Haptics::Pattern p = Haptics::PatternOf(i);
        // An impact is sent to the device exactly as its pattern says, with no scaling on the way.
        EXPECT_EQ(pad.last.low, p.low);
        EXPECT_EQ(pad.last.high, p.high);
        EXPECT_EQ(pad.last.milliseconds, p.milliseconds);
    }
    // Heavier impacts rumble harder and longer.
    EXPECT_LT(Haptics::PatternOf(HapticImpact::Light).high, Haptics::PatternOf(HapticImpact::Medium).high);
    EXPECT_LT(Haptics::PatternOf(HapticImpact::Medium).milliseconds, Haptics::PatternOf(HapticImpact::Heavy).milliseconds);
    EXPECT_EQ(h.PlayedCount(), 3);

    // Direct requests are brought into range before they reach the device: strength is limited to
    // 1, NaN becomes 0 and the time is cut to 5000 ms.
    h.Rumble(2.0f, NAN, 90000);
    EXPECT_EQ(pad.last.low, 1.0f);
    EXPECT_EQ(pad.last.high, 0.0f);
    EXPECT_EQ(pad.last.milliseconds, 5000);

    h.enabled = false;
    h.Impact(HapticImpact::Light);
    // Three impacts and one direct rumble make 4; while haptics are disabled, the request does not
    // reach the device.
    EXPECT_EQ(pad.count, 4);

    h.enabled = true;
    pad.motors = false;
    EXPECT_FALSE(h.Available());
    h.Impact(HapticImpact::Light);
    // A device is set but reports that it cannot rumble, so the played count stays at the 4 from
    // before.
    EXPECT_EQ(h.PlayedCount(), 4);
}

TEST(HapticsTest, TheSdlSourceWithoutAWindowCannotRumble) {
    // Built on its own, with no Input module and no pad events, the source has no controller to
    // rumble, so it has to refuse instead of fail.
    SdlInputSource source;
    EXPECT_FALSE(source.CanRumble());
    EXPECT_FALSE(source.Rumble(1.0f, 1.0f, 100));
}

}  // namespace
