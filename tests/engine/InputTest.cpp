// The input module: the map asset and its defaults, axis smoothing and raw values, one-frame
// button and key edges, unknown names, mouse, wheel, scripted touches, acceleration, direct
// overrides and several sources.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InputMap.h"
#include "engine/input/Key.h"
#include "engine/input/ScriptedInputSource.h"
#include "tests/support/TempDir.h"

namespace {

using engine::AxisSource;
using engine::Input;
using engine::InputMap;
using engine::Key;
using engine::LogCapture;
using engine::ScriptedInputSource;
using engine::TouchPhase;

// With the default rates seen below, 3 per second up and down, one frame of 0.1 s moves a keys
// axis by 0.3. Most of the expected values in the axis tests are multiples of that step, so
// changing this constant changes them all.
constexpr float kDt = 0.1f;

// Three parent_path calls take off the file name, then "engine", then "tests". __FILE__ holds the
// path the compiler was given, so when that path is relative the result depends on the directory
// the test runs from.
std::filesystem::path ShippedMap() {
    // tests/engine/InputTest.cpp -> the repository root.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content" / "input" /
           "InputMap.json";
}

// Base for the tests that need a running world with one scripted source. A test queues actions on
// script, calls Frame so the input module takes them in, then reads the result through input;
// nothing read before Frame reflects the queued actions.
class InputTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, not in the order written here. The input
    // reference comes out of world and script comes out of input, so the three declarations below
    // must keep their order.
    InputTest() : input(world.Module<Input>()), script(input.AddSource<ScriptedInputSource>()) {}

    // Runs one whole world step. The default length keeps the 0.3 smoothing step; tests that count
    // fixed steps pass their own length.
    void Frame(float dt = kDt) { world.Step(dt); }

    engine::TestWorld world;
    // This and script are references to objects reached through world, so they are usable only as
    // long as world lives.
    Input& input;
    ScriptedInputSource& script;
};

// ---------------------------------------------------------------------------------------------
// The map

TEST(InputMapDefaults, NameEveryAxisAndButtonTheGameReads) {
    // These names are the contract between the map and the code that asks for them by text.
    // Renaming an entry in the defaults breaks this test before it turns into an unknown-name
    // warning at run time.
    const InputMap m = InputMap::Defaults();
    EXPECT_EQ(m.Validate(), "");
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"})
        EXPECT_NE(m.FindAxis(axis), nullptr) << axis;
    for (const char* button :
         {"Jump", "Fire1", "Aim", "Reload", "Change", "Grenade", "Melee", "ThrowGrenade", "Inventory", "Run", "Crouch",
          "Pause"})
        EXPECT_NE(m.FindButton(button), nullptr) << button;
    // A controller plays all of it: sticks walk and look, triggers fire and aim, Start pauses.
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"})
        EXPECT_TRUE(m.FindAxis(axis)->pad.has_value()) << axis;
    // A button passes with either list filled: the expectation fails only when padButtons and
    // padAxes are both empty. A trigger can therefore count through padAxes while a face button
    // counts through padButtons.
    for (const char* button : {"Jump", "Fire1", "Aim", "Reload", "Change", "Grenade", "Melee", "Run", "Crouch", "Pause"})
        EXPECT_FALSE(m.FindButton(button)->padButtons.empty() && m.FindButton(button)->padAxes.empty()) << button;
    EXPECT_EQ(m.FindAxis("Mouse ScrollWheel")->source, AxisSource::MouseWheel);
    EXPECT_EQ(m.FindAxis("Mouse Y")->source, AxisSource::MouseY);
}

TEST(InputMapAsset, ShippedMapLoadsWithoutErrorsAndMatchesTheBuiltInBindings) {
    // The capture has to exist before the load, because it can only count lines that are logged
    // while it is alive.
    LogCapture log;
    const engine::LoadResult<InputMap> r = InputMap::Load(ShippedMap());
    // An assertion and not an expectation, so a failed load stops here with its error lines
    // printed and is not followed by a comparison that says nothing about the cause.
    ASSERT_TRUE(r.Ok()) << testing::PrintToString(r.errors);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0);
    // The defaults stand in for a broken asset, so they must say the same as the asset.
    EXPECT_TRUE(r.value == InputMap::Defaults());
}

// One malformed map. The text is written to a real file, so the case goes through opening, parsing
// and checking just as the shipped asset does.
struct BadMap {
    // Used both as the file name and as the test name, so it must be unique in the table and hold
    // only letters, digits or underscores, as googletest asks of test names.
    const char* label;
    const char* text;
    // Matched as a prefix, which lets the NotJson case stop at "malformed JSON (" and leave the
    // parser's own wording open.
    const char* field;  // how the one error line goes on after the file name
};

class InputMapMalformed : public ::testing::TestWithParam<BadMap> {};

// Loads a bad file over a map that differs from the defaults, then checks three places: the
// returned errors, the log, and the map now in use. A failed LoadMap replaces the current map with
// the defaults, whereas a failed SetMap, tested further down, leaves the current map alone.
TEST_P(InputMapMalformed, NamesTheFileAndFieldAndTheDefaultsStandIn) {
    const BadMap& c = GetParam();
    const test_support::TempDir dir;
    const std::filesystem::path file = dir / (std::string(c.label) + ".json");
    test_support::WriteFile(file, c.text);
    engine::TestWorld world;
    Input& input = world.Module<Input>();
    // Something other than the defaults first, to see them come back.
    InputMap custom;
    // The smallest valid map, one button on one key. If the defaults were still in place, the last
    // check could not tell a reset from a load that did nothing.
    engine::InputButton only;
    only.name = "Only";
    only.keys = {Key::K};
    custom.buttons.push_back(only);
    ASSERT_TRUE(input.SetMap(custom));

    LogCapture log;
    const engine::LoadResult<InputMap> r = input.LoadMap(file);
    EXPECT_FALSE(r.Ok());
    // Exactly one line is wanted, so a fault must not set off follow-up errors for the same entry.
    // The assertion also protects the errors[0] reads below from an empty list.
    ASSERT_EQ(r.errors.size(), 1u) << testing::PrintToString(r.errors);
    EXPECT_THAT(r.errors[0], testing::StartsWith(file.filename().string() + ": " + c.field));
    // The line handed back to the caller and the line in the log must be the same text, logged
    // once and not again by a second layer.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, r.errors[0]), 1);
    EXPECT_TRUE(r.value == InputMap::Defaults()) << "a refused map gives the defaults";
    EXPECT_TRUE(input.Map() == InputMap::Defaults());
}

// Indices in the expected paths count from 0: in UnknownKey the list is "D", "Dee", so the bad
// entry is positive[1]. DuplicateName puts the same name on an axis and a button, since both kinds
// share one set of names. MouseButtonBeyondInt uses 4294967296, which is 2 to the power 32 and
// would become button 0 if cut down to 32 bits, so it must be refused as out of range before the 0
// to 4 check.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputMapMalformed,
    ::testing::Values(
        BadMap{"NotJson", "{\"axes\": [", "malformed JSON ("},
        BadMap{"NotAnObject", "[1, 2]", "expected an object at the top level"},
        BadMap{"UnknownTopField", "{\"axis\": []}", "axis: unknown field"},
        BadMap{"Empty", "{}", "names no axes and no buttons"},
        BadMap{"AxesNotAList", "{\"axes\": {}}", "axes: expected an array"},
        BadMap{"UnknownKey", "{\"axes\": [{\"name\": \"H\", \"positive\": [\"D\", \"Dee\"]}]}",
               "axes[0].positive[1]: unknown key \"Dee\""},
        BadMap{"KeyNotText", "{\"buttons\": [{\"name\": \"B\", \"keys\": [3]}]}", "buttons[0].keys[0]: expected a string"},
        BadMap{"MissingName", "{\"buttons\": [{\"keys\": [\"A\"]}]}", "buttons[0].name: required field missing"},
        BadMap{"EmptyName", "{\"buttons\": [{\"name\": \"\", \"keys\": [\"A\"]}]}", "buttons[0].name: must not be empty"},
        BadMap{"DuplicateName",
               "{\"axes\": [{\"name\": \"Fire1\", \"positive\": [\"A\"]}], \"buttons\": [{\"name\": \"Fire1\", "
               "\"keys\": [\"B\"]}]}",
               "buttons[0].name: \"Fire1\" is used twice"},
        BadMap{"BadSource", "{\"axes\": [{\"name\": \"M\", \"source\": \"Joystick\"}]}",
               "axes[0].source: must be \"Keys\", \"MouseX\", \"MouseY\" or \"MouseWheel\""},
        BadMap{"SensitivityZero", "{\"axes\": [{\"name\": \"H\", \"positive\": [\"D\"], \"sensitivity\": 0}]}",
               "axes[0].sensitivity: must be above 0"},
        BadMap{"SensitivityText", "{\"axes\": [{\"name\": \"H\", \"positive\": [\"D\"], \"sensitivity\": \"3\"}]}",
               "axes[0].sensitivity: expected a number"},
        BadMap{"NegativeGravity", "{\"axes\": [{\"name\": \"H\", \"positive\": [\"D\"], \"gravity\": -1}]}",
               "axes[0].gravity: must not be negative"},
        BadMap{"DeadZoneOne", "{\"axes\": [{\"name\": \"H\", \"positive\": [\"D\"], \"deadZone\": 1}]}",
               "axes[0].deadZone: must be at least 0 and below 1"},
        BadMap{"SnapNotFlag", "{\"axes\": [{\"name\": \"H\", \"positive\": [\"D\"], \"snap\": 1}]}",
               "axes[0].snap: expected true or false"},
        BadMap{"KeysAxisWithoutKeys", "{\"axes\": [{\"name\": \"H\"}]}",
               "axes[0]: a Keys axis needs positive or negative keys, or a pad stick"},
        BadMap{"PadNotAnObject", "{\"axes\": [{\"name\": \"H\", \"pad\": \"LeftX\"}]}",
               "axes[0].pad: expected an object"},
        BadMap{"PadWithoutAxis", "{\"axes\": [{\"name\": \"H\", \"pad\": {\"deadZone\": 0.2}}]}",
               "axes[0].pad.axis: required field missing"},
        BadMap{"PadUnknownAxis", "{\"axes\": [{\"name\": \"H\", \"pad\": {\"axis\": \"LeftZ\"}}]}",
               "axes[0].pad.axis: unknown controller axis \"LeftZ\""},
        BadMap{"PadUnknownField", "{\"axes\": [{\"name\": \"H\", \"pad\": {\"axis\": \"LeftX\", \"dz\": 1}}]}",
               "axes[0].pad.dz: unknown field"},
        BadMap{"PadDeadZoneOne", "{\"axes\": [{\"name\": \"H\", \"pad\": {\"axis\": \"LeftX\", \"deadZone\": 1}}]}",
               "axes[0].pad.deadZone: must be at least 0 and below 1"},
        BadMap{"PadScaleZero", "{\"axes\": [{\"name\": \"H\", \"pad\": {\"axis\": \"LeftX\", \"scale\": 0}}]}",
               "axes[0].pad.scale: must not be 0"},
        BadMap{"PadUnknownButton", "{\"buttons\": [{\"name\": \"B\", \"pad\": [\"South\", \"Middle\"]}]}",
               "buttons[0].pad[1]: unknown controller button or axis \"Middle\""},
        BadMap{"PadButtonNotText", "{\"buttons\": [{\"name\": \"B\", \"pad\": [2]}]}",
               "buttons[0].pad[0]: expected a string"},
        BadMap{"MouseAxisWithKeys", "{\"axes\": [{\"name\": \"M\", \"source\": \"MouseX\", \"positive\": [\"D\"]}]}",
               "axes[0]: only a Keys axis takes positive and negative keys"},
        BadMap{"ButtonWithoutBindings", "{\"buttons\": [{\"name\": \"B\"}]}",
               "buttons[0]: needs keys, mouseButtons or pad"},
        BadMap{"MouseButtonSeven", "{\"buttons\": [{\"name\": \"B\", \"mouseButtons\": [0, 7]}]}",
               "buttons[0].mouseButtons[1]: 7 is not a mouse button (0 to 4)"},
        BadMap{"MouseButtonBeyondInt", "{\"buttons\": [{\"name\": \"B\", \"mouseButtons\": [4294967296]}]}",
               "buttons[0].mouseButtons[0]: must be at most 2147483647"},
        BadMap{"UnknownButtonField", "{\"buttons\": [{\"name\": \"B\", \"keys\": [\"A\"], \"key\": \"A\"}]}",
               "buttons[0].key: unknown field"}),
    [](const ::testing::TestParamInfo<BadMap>& info) { return std::string(info.param.label); });

TEST(InputMapAsset, MissingFileIsAnErrorAndTheDefaultsStandIn) {
    engine::TestWorld world;
    Input& input = world.Module<Input>();
    LogCapture log;
    const auto r = input.LoadMap("/nonexistent/deadyard/InputMap.json");
    EXPECT_FALSE(r.Ok());
    // The prefix is the bare file name, as for the malformed files, and the full path appears only
    // inside the quotes. ElementsAre also fixes the number of errors at one.
    EXPECT_THAT(r.errors, testing::ElementsAre("InputMap.json: cannot open '/nonexistent/deadyard/InputMap.json'"));
    EXPECT_TRUE(input.Map() == InputMap::Defaults());
}

// A map built in code passes the same checks as one read from a file, and the error names the
// entry with the same kind of path, here axes[0].sensitivity.
TEST(InputMapAsset, InvalidMapIsRefusedAndTheCurrentOneStays) {
    engine::TestWorld world;
    Input& input = world.Module<Input>();
    InputMap bad;
    engine::InputAxis h;
    h.name = "H";
    h.positive = {Key::D};
    // The name and the key are valid, so the negative sensitivity is the only thing left to
    // refuse.
    h.sensitivity = -1.0f;
    bad.axes.push_back(h);
    LogCapture log;
    EXPECT_FALSE(input.SetMap(bad));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "axes[0].sensitivity"), 1);
    EXPECT_TRUE(input.Map() == InputMap::Defaults());
}

// Walks the enum by number, so a key added to it without a matching name is caught here. Map files
// and the by-name queries both depend on this round trip.
TEST(InputKeys, EveryKeyNameReadsBackAsItsKey) {
    for (int i = 0; i < engine::kKeyCount; ++i) {
        const Key k = static_cast<Key>(i);
        // Starts at Key::Count so that a lookup reporting success without writing its result would
        // fail the comparison below.
        Key back = Key::Count;
        ASSERT_TRUE(engine::KeyFromName(engine::KeyName(k), back)) << i;
        EXPECT_EQ(back, k);
    }
    // A failed lookup must leave the output alone; Q stands for whatever value the caller had
    // before.
    Key untouched = Key::Q;
    EXPECT_FALSE(engine::KeyFromName("space", untouched));  // names are case-sensitive
    EXPECT_EQ(untouched, Key::Q);
    EXPECT_EQ(engine::DigitKey(0), Key::Digit0);
    EXPECT_EQ(engine::DigitKey(9), Key::Digit9);
    // Digits run from 0 to 9, and 10 gives Key::None instead of the enum value that happens to
    // follow Digit9.
    EXPECT_EQ(engine::DigitKey(10), Key::None);
}

// ---------------------------------------------------------------------------------------------
// Axes

TEST_F(InputTest, KeysAxisRisesWithSensitivityAndFallsWithGravityWhileRawJumps) {
    script.PressKey(Key::D);
    // Three per second times 0.1 s adds 0.3 a frame. The fourth frame would reach 1.2 and is held
    // at 1, and the fifth shows that it stays there. Raw is 1 from the first frame on.
    const float rising[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    for (float expected : rising) {
        Frame();
        EXPECT_NEAR(input.Axis("Horizontal"), expected, 1e-5f);
        EXPECT_EQ(input.AxisRaw("Horizontal"), 1.0f);
    }
    script.ReleaseKey(Key::D);
    // The fall uses the same step: 1, 0.7, 0.4, 0.1. The next step would land on -0.2, so the
    // value has to stop at 0 and not swing past it to the other side.
    const float falling[] = {0.7f, 0.4f, 0.1f, 0.0f};
    for (float expected : falling) {
        Frame();
        EXPECT_NEAR(input.Axis("Horizontal"), expected, 1e-5f);
        EXPECT_EQ(input.AxisRaw("Horizontal"), 0.0f);
    }
}

TEST_F(InputTest, AlternateKeysDriveTheSameAxisAndOppositeKeysCancel) {
    script.PressKey(Key::LeftArrow);
    Frame();
    EXPECT_EQ(input.AxisRaw("Horizontal"), -1.0f);
    EXPECT_NEAR(input.Axis("Horizontal"), -0.3f, 1e-5f);
    // LeftArrow is still down, so +1 and -1 meet and raw reads 0, the same as with no key held.
    // Neither the newer nor the older key wins.
    script.PressKey(Key::D);
    Frame();
    EXPECT_EQ(input.AxisRaw("Horizontal"), 0.0f);
    script.ReleaseKey(Key::LeftArrow);
    script.ReleaseKey(Key::D);
    script.PressKey(Key::W);
    Frame();
    EXPECT_EQ(input.AxisRaw("Vertical"), 1.0f);
    EXPECT_EQ(input.AxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputTest, SnapJumpsToZeroWhenTheOppositeDirectionIsPressed) {
    script.PressKey(Key::D);
    // Four frames are enough to reach 1, since 4 times 0.3 is 1.2 before the limit; the fifth is
    // slack.
    world.StepFrames(5, kDt);
    ASSERT_NEAR(input.Axis("Horizontal"), 1.0f, 1e-6f);
    script.ReleaseKey(Key::D);
    script.PressKey(Key::A);
    Frame();
    EXPECT_NEAR(input.Axis("Horizontal"), -0.3f, 1e-5f);  // from 0, not from 1

    // Maps are changed by copying the defaults, editing the copy and handing it to SetMap, which
    // checks it again before it takes effect.
    InputMap m = InputMap::Defaults();
    for (auto& a : m.axes) a.snap = false;
    ASSERT_TRUE(input.SetMap(m));
    script.ReleaseKey(Key::A);
    script.PressKey(Key::D);
    // The axis was last at -0.3. Five frames add up to 1.5, more than the 1.3 needed, so it
    // reaches 1 whether or not the new map started it afresh.
    world.StepFrames(5, kDt);
    script.ReleaseKey(Key::D);
    script.PressKey(Key::A);
    Frame();
    EXPECT_NEAR(input.Axis("Horizontal"), 0.7f, 1e-5f);  // without snap it turns gradually
}

TEST_F(InputTest, DeadZoneAndInvertApplyToTheSmoothedValue) {
    InputMap m = InputMap::Defaults();
    // The two settings go on different axes so that one frame shows both effects separately: a
    // dead zone of 0.5 on Horizontal and a flipped sign on Vertical.
    for (auto& a : m.axes)
        if (a.name == "Horizontal") a.deadZone = 0.5f;
        else if (a.name == "Vertical") a.invert = true;
    ASSERT_TRUE(input.SetMap(m));
    script.PressKey(Key::D);
    script.PressKey(Key::W);
    Frame();
    EXPECT_EQ(input.Axis("Horizontal"), 0.0f);  // 0.3 is inside the dead zone
    // The dead zone touches only the smoothed value, so raw still reads 1 here. Inversion applies
    // to both, which is why Vertical expects -0.3 and -1 below.
    EXPECT_EQ(input.AxisRaw("Horizontal"), 1.0f);
    EXPECT_NEAR(input.Axis("Vertical"), -0.3f, 1e-5f);
    EXPECT_EQ(input.AxisRaw("Vertical"), -1.0f);
    // Smoothing carried on beneath the dead zone: the hidden 0.3 becomes 0.6, which is past 0.5
    // and is reported as 0.6. The value is not rescaled to start from 0 at the edge of the zone.
    Frame();
    EXPECT_NEAR(input.Axis("Horizontal"), 0.6f, 1e-5f);
}

TEST_F(InputTest, SmoothingRunsOnRealTimeWhileTheGameIsPaused) {
    // At time scale 0 the scaled frame time is 0, and smoothing based on it would leave the axis
    // stuck at 0. The expected 0.3 needs the unscaled 0.1 s.
    world.GetTime().SetTimeScale(0.0f);
    script.PressKey(Key::D);
    Frame();
    EXPECT_NEAR(input.Axis("Horizontal"), 0.3f, 1e-5f);
}

TEST_F(InputTest, MouseAxesAndWheelReadThisFramesMovementTimesSensitivity) {
    // Placing the pointer is not a movement: the delta below holds only the two MoveMouse calls,
    // while the position is the placed point plus both of them.
    script.SetMousePosition(100.0f, 50.0f);
    script.MoveMouse(10.0f, -4.0f);
    script.MoveMouse(2.0f, 0.0f);
    script.Scroll(1.0f);
    Frame();
    // Moves within a frame add up, so x is 10 + 2 = 12 and the default sensitivity of 0.1 makes it
    // 1.2. In the same way y is -4 and gives -0.4. No frame time enters, because a movement is
    // already an amount per frame.
    EXPECT_NEAR(input.Axis("Mouse X"), 1.2f, 1e-5f);
    EXPECT_NEAR(input.AxisRaw("Mouse Y"), -0.4f, 1e-5f);
    EXPECT_NEAR(input.Axis("Mouse ScrollWheel"), 0.1f, 1e-6f);
    EXPECT_EQ(input.MouseDelta(), glm::vec2(12.0f, -4.0f));
    EXPECT_EQ(input.MousePosition(), glm::vec2(112.0f, 46.0f));
    // With nothing new queued the deltas and the wheel drop to 0 at once. A movement carried over
    // from the frame before would keep the view turning.
    Frame();
    EXPECT_EQ(input.Axis("Mouse X"), 0.0f);
    EXPECT_EQ(input.Axis("Mouse ScrollWheel"), 0.0f);
    EXPECT_EQ(input.MousePosition(), glm::vec2(112.0f, 46.0f));  // the pointer stays where it was
}

// ---------------------------------------------------------------------------------------------
// Buttons, keys and mouse buttons: edges last exactly one frame

struct EdgeCase {
    // Becomes the test name, so it must be unique and made of letters, digits or underscores.
    const char* label;
    // Plain function pointers are enough, because the lambdas in the table capture nothing. Each
    // case is given the source to act on and the input to query as arguments.
    void (*press)(ScriptedInputSource&);
    void (*release)(ScriptedInputSource&);
    bool (*held)(const Input&);
    bool (*down)(const Input&);
    bool (*up)(const Input&);
};

class InputEdges : public ::testing::TestWithParam<EdgeCase> {};

// Runs one sequence over every way of asking for a press: idle, press, three frames of holding,
// release, then a press and release inside a single frame. The edges must agree with the held
// state throughout.
TEST_P(InputEdges, DownAndUpAreTrueForExactlyOneFrame) {
    const EdgeCase& c = GetParam();
    engine::TestWorld world;
    Input& input = world.Module<Input>();
    ScriptedInputSource& script = input.AddSource<ScriptedInputSource>();
    // An idle frame first, so the press that follows is a change from a known released state.
    world.Step(kDt);
    EXPECT_FALSE(c.held(input));

    c.press(script);
    world.Step(kDt);
    EXPECT_TRUE(c.held(input));
    EXPECT_TRUE(c.down(input));
    EXPECT_FALSE(c.up(input));
    // Held stays true while the edge is gone. An edge that lasted longer would make single-shot
    // actions repeat.
    for (int i = 0; i < 3; ++i) {
        world.Step(kDt);
        EXPECT_TRUE(c.held(input));
        EXPECT_FALSE(c.down(input));
    }
    c.release(script);
    world.Step(kDt);
    EXPECT_FALSE(c.held(input));
    EXPECT_TRUE(c.up(input));
    EXPECT_FALSE(c.down(input));
    // The release edge needs its own extra frame to show that it clears, just as the loop above
    // does for the press edge.
    world.Step(kDt);
    EXPECT_FALSE(c.up(input));

    // A press and its release before one frame: held for that frame, released the next.
    c.press(script);
    // The release is held back by one frame. If both calls simply cancelled out, a tap quicker
    // than a frame would never be seen by the code that polls once per frame.
    c.release(script);
    world.Step(kDt);
    EXPECT_TRUE(c.held(input));
    EXPECT_TRUE(c.down(input));
    world.Step(kDt);
    EXPECT_FALSE(c.held(input));
    EXPECT_TRUE(c.up(input));
}

// ButtonByItsKey and ButtonByMouseButton press hardware and ask for a name, so they rest on the
// default map binding Space to Jump and mouse button 0 to Fire1. KeyByName repeats the Key case
// through the text overloads. AxisReadAsButton asks for Vertical with the button calls, so axis
// names answer held, pressed and released too.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputEdges,
    ::testing::Values(
        EdgeCase{"NamedButton", [](ScriptedInputSource& s) { s.Press("Reload"); },
                 [](ScriptedInputSource& s) { s.Release("Reload"); },
                 [](const Input& i) { return i.Held("Reload"); },
                 [](const Input& i) { return i.Pressed("Reload"); },
                 [](const Input& i) { return i.Released("Reload"); }},
        EdgeCase{"ButtonByItsKey", [](ScriptedInputSource& s) { s.PressKey(Key::Space); },
                 [](ScriptedInputSource& s) { s.ReleaseKey(Key::Space); },
                 [](const Input& i) { return i.Held("Jump"); },
                 [](const Input& i) { return i.Pressed("Jump"); },
                 [](const Input& i) { return i.Released("Jump"); }},
        EdgeCase{"ButtonByMouseButton", [](ScriptedInputSource& s) { s.PressMouseButton(0); },
                 [](ScriptedInputSource& s) { s.ReleaseMouseButton(0); },
                 [](const Input& i) { return i.Held("Fire1"); },
                 [](const Input& i) { return i.Pressed("Fire1"); },
                 [](const Input& i) { return i.Released("Fire1"); }},
        EdgeCase{"Key", [](ScriptedInputSource& s) { s.PressKey(Key::Digit3); },
                 [](ScriptedInputSource& s) { s.ReleaseKey(Key::Digit3); },
                 [](const Input& i) { return i.KeyHeld(Key::Digit3); },
                 [](const Input& i) { return i.KeyPressed(Key::Digit3); },
                 [](const Input& i) { return i.KeyReleased(Key::Digit3); }},
        EdgeCase{"KeyByName", [](ScriptedInputSource& s) { s.PressKey(Key::Escape); },
                 [](ScriptedInputSource& s) { s.ReleaseKey(Key::Escape); },
                 [](const Input& i) { return i.KeyHeld("Escape"); },
                 [](const Input& i) { return i.KeyPressed("Escape"); },
                 [](const Input& i) { return i.KeyReleased("Escape"); }},
        EdgeCase{"MouseButton", [](ScriptedInputSource& s) { s.PressMouseButton(1); },
                 [](ScriptedInputSource& s) { s.ReleaseMouseButton(1); },
                 [](const Input& i) { return i.MouseHeld(1); },
                 [](const Input& i) { return i.MousePressed(1); },
                 [](const Input& i) { return i.MouseReleased(1); }},
        EdgeCase{"AxisReadAsButton", [](ScriptedInputSource& s) { s.PressKey(Key::S); },
                 [](ScriptedInputSource& s) { s.ReleaseKey(Key::S); },
                 [](const Input& i) { return i.Held("Vertical"); },
                 [](const Input& i) { return i.Pressed("Vertical"); },
                 [](const Input& i) { return i.Released("Vertical"); }}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.label); });

// Counts the frames (and fixed steps) in which a button's Down edge was seen.
struct EdgeCounter : engine::Component {
    // Counts frames, so a value above 1 after one press would mean that the edge outlived its
    // frame.
    int framesDown = 0;
    int fixedStepsDown = 0;
    bool heldAtStart = false;
    // Asks at the earliest moment a component runs. It would be false if input were taken in after
    // components start.
    void OnStart() override { heldAtStart = GetWorld().Module<Input>().Held("Fire1"); }
    // Can run several times within one frame, and the edge belongs to the frame as a whole, so
    // each of those steps sees it.
    void OnFixedStep() override {
        if (GetWorld().Module<Input>().Pressed("Fire1")) ++fixedStepsDown;
    }
    void OnFrame() override {
        if (GetWorld().Module<Input>().Pressed("Fire1")) ++framesDown;
    }
};

TEST_F(InputTest, ComponentsSeeTheFramesInputFromOnStartOnAndTheEdgeInOneFrameOnly) {
    // Created before the frame so that OnStart, the fixed steps and OnFrame all fall into the
    // frame with the press. The entity owns the component and c only points to it.
    EdgeCounter* c = world.CreateEntity("counter")->Add<EdgeCounter>();
    script.Press("Fire1");
    Frame(0.06f);  // three fixed steps in this frame
    EXPECT_TRUE(c->heldAtStart);  // input is ready before the first OnStart of the frame
    EXPECT_EQ(c->framesDown, 1);
    // One press is seen by all three fixed steps. Code in a fixed step that must act once per
    // press therefore has to remember that it already did.
    EXPECT_EQ(c->fixedStepsDown, 3);
    // The button is never released, so these ten frames are pure holding, and neither counter may
    // move.
    world.StepFrames(10, 0.06f);
    EXPECT_EQ(c->framesDown, 1);
    EXPECT_EQ(c->fixedStepsDown, 3);
}

// Reading a button through the axis calls skips the smoothing: it is 1 in the first frame and 0 in
// the first frame after the release, with no 0.3 steps between.
TEST_F(InputTest, ButtonReadAsAxisIsOneWhileHeld) {
    script.PressMouseButton(0);
    Frame();
    EXPECT_EQ(input.Axis("Fire1"), 1.0f);
    EXPECT_EQ(input.AxisRaw("Fire1"), 1.0f);
    script.ReleaseMouseButton(0);
    Frame();
    EXPECT_EQ(input.Axis("Fire1"), 0.0f);
}

TEST_F(InputTest, AnyKeyCoversKeysAndMouseButtons) {
    Frame();
    EXPECT_FALSE(input.AnyKeyHeld());
    // Button 2 is pressed directly, so the result does not depend on a name being looked up. Later
    // the held state stays on while the pressed edge lasts one frame, as for a single button.
    script.PressMouseButton(2);
    Frame();
    EXPECT_TRUE(input.AnyKeyHeld());
    EXPECT_TRUE(input.AnyKeyPressed());
    Frame();
    EXPECT_TRUE(input.AnyKeyHeld());
    EXPECT_FALSE(input.AnyKeyPressed());
}

// ---------------------------------------------------------------------------------------------
// Unknown names

TEST_F(InputTest, UnknownNamesWarnOncePerNameAndReadZeroOrFalse) {
    // Fire1 is held on purpose, so that the wrongly spelled "fire1" below is refused for its
    // spelling and not because nothing is pressed.
    script.Press("Fire1");
    Frame();
    LogCapture log;
    // Repeats the questions as code polling each frame would do. Four different calls ask for
    // "Fire2" in each round, 20 in all, yet one warning is allowed, so the memory of reported
    // names is shared between the kinds of call.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(input.Axis("Fire2"), 0.0f);
        EXPECT_EQ(input.AxisRaw("Fire2"), 0.0f);
        EXPECT_FALSE(input.Held("Fire2"));
        EXPECT_FALSE(input.Pressed("Fire2"));
        EXPECT_FALSE(input.Released("fire1"));  // names are exact
        EXPECT_FALSE(input.KeyHeld("Enter"));
        // Unlike names, bad mouse button numbers share a single warning: 9 and -1 are both wrong,
        // and the count below is still 1.
        EXPECT_FALSE(input.MouseHeld(9));
        EXPECT_FALSE(input.MousePressed(-1));
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "\"Fire2\""), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "\"fire1\""), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "no key named \"Enter\""), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "no mouse button"), 1);
    // The wrong questions have left the known name working.
    EXPECT_TRUE(input.Held("Fire1"));
}

TEST_F(InputTest, OverrideForAnUnknownNameWarnsOnceAndChangesNothing) {
    LogCapture log;
    script.SetAxis("Strafe", 1.0f);
    // The override stays set over all five frames and is met again in each, so the warning must be
    // remembered per name and not per frame.
    world.StepFrames(5, kDt);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "\"Strafe\""), 1);
    EXPECT_EQ(input.Axis("Horizontal"), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Overrides, touches, acceleration, sources

TEST_F(InputTest, DirectAxisValueReadsAsGivenAndEasesBackWhenCleared) {
    // A direct value bypasses smoothing: the first frame reads 0.5 and not 0.3. It also counts as
    // held when the axis is asked as a button.
    script.SetAxis("Horizontal", 0.5f);
    Frame();
    EXPECT_EQ(input.Axis("Horizontal"), 0.5f);
    EXPECT_EQ(input.AxisRaw("Horizontal"), 0.5f);
    EXPECT_TRUE(input.Held("Horizontal"));
    script.SetAxis("Horizontal", 4.0f);  // a Keys axis stays within -1 .. 1
    Frame();
    EXPECT_EQ(input.AxisRaw("Horizontal"), 1.0f);
    // Once cleared, the keys rule again with none down. Raw drops to 0, while the smoothed value
    // starts from the last given value, limited to 1, and falls by 0.3 to 0.7.
    script.ClearAxis("Horizontal");
    Frame();
    EXPECT_EQ(input.AxisRaw("Horizontal"), 0.0f);
    EXPECT_NEAR(input.Axis("Horizontal"), 0.7f, 1e-5f);
    script.SetAxis("Mouse X", 2.5f);  // mouse axes are not clamped
    Frame();
    EXPECT_EQ(input.Axis("Mouse X"), 2.5f);
}

// What a source gave by name can be told from what the keys, mouse and controllers drive:
// the facade lets a bot's names through where the keyboard is not heard.
TEST_F(InputTest, WhatWasGivenByNameIsToldApartFromTheBindings) {
    script.SetAxis("Mouse X", 1.5f);
    script.Press("Fire1");
    // R is the key bound to Reload, which gives a button that is held without having been given by
    // name.
    script.PressKey(Key::R);
    Frame();
    EXPECT_TRUE(input.Given("Mouse X"));
    // The given value is returned as set, with no sensitivity applied to it, although the name
    // belongs to a mouse axis.
    EXPECT_EQ(input.GivenValue("Mouse X"), 1.5f);
    EXPECT_TRUE(input.Given("Fire1"));
    EXPECT_EQ(input.GivenValue("Fire1"), 1.0f);
    EXPECT_TRUE(input.Held("Reload"));
    EXPECT_FALSE(input.Given("Reload")) << "held by its key, not given";
    EXPECT_EQ(input.GivenValue("Reload"), 0.0f);
    // Held and Axis warn about an unknown name, but Given must not: a false answer is a normal
    // result here. The capture starts late so that it covers just these two questions.
    LogCapture log;
    EXPECT_FALSE(input.Given("NoSuchName"));
    EXPECT_EQ(input.GivenValue("NoSuchName"), 0.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, ""), 0) << "asking whether a name was given is no mistake";
    script.ClearAxis("Mouse X");
    script.Release("Fire1");
    Frame();
    EXPECT_FALSE(input.Given("Mouse X"));
    EXPECT_FALSE(input.Given("Fire1"));
}

TEST_F(InputTest, ScriptedTouchesGoThroughTheirPhases) {
    // The 7 is a finger id chosen by the source. TouchAt takes a position in this frame's list, so
    // the finger is found at index 0 and its id is read from the entry.
    script.BeginTouch(7, {10.0f, 20.0f});
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.TouchAt(0).fingerId, 7);
    EXPECT_EQ(input.TouchAt(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.TouchAt(0).position, glm::vec2(10.0f, 20.0f));

    // No call was made for the finger, yet it stays in the list as Stationary with a zero delta,
    // so the earlier position is not reported as a movement.
    Frame();
    EXPECT_EQ(input.TouchAt(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.TouchAt(0).delta, glm::vec2(0.0f));

    // The delta is measured from the previous position: 15 - 10 = 5 and 18 - 20 = -2. The new
    // finger 8 joins behind finger 7, whose index does not change.
    script.MoveTouch(7, {15.0f, 18.0f});
    script.BeginTouch(8, {300.0f, 40.0f});
    Frame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.TouchAt(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.TouchAt(0).delta, glm::vec2(5.0f, -2.0f));
    EXPECT_EQ(input.TouchAt(1).fingerId, 8);
    EXPECT_EQ(input.TouchAt(1).phase, TouchPhase::Began);

    // Ended and canceled touches stay listed for one last frame so that readers can react to them,
    // with the final position kept. Only the frame after that drops them.
    script.EndTouch(7);
    script.CancelTouch(8);
    Frame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.TouchAt(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.TouchAt(0).position, glm::vec2(15.0f, 18.0f));
    EXPECT_EQ(input.TouchAt(1).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputTest, TapWithinOneFrameShowsBeganThenEnded) {
    script.BeginTouch(1, {5.0f, 5.0f});
    // As with a quick button press, the end waits a frame. Began and Ended are phases of one entry
    // and cannot show together, so reporting just one would lose the tap or its end.
    script.EndTouch(1);
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.TouchAt(0).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.TouchAt(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputTest, BadTouchCallsWarnAndChangeNothing) {
    LogCapture log;
    // Moving and ending a finger that is not down are both refused, and both warn, which makes the
    // two lines counted below. These warnings are per call.
    script.MoveTouch(3, {1.0f, 1.0f});
    script.EndTouch(3);
    script.BeginTouch(4, {1.0f, 1.0f});
    // The second begin for finger 4 is ignored, so the position checked below is still (1, 1) and
    // not (9, 9).
    script.BeginTouch(4, {9.0f, 9.0f});
    Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "finger 3 is not down"), 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "finger 4 is already down"), 1);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.TouchAt(0).position, glm::vec2(1.0f, 1.0f));
    // An index outside the list gives a touch whose fingerId is -1, and a caller can test for
    // that. The read at -1 behaves the same but adds no second warning.
    EXPECT_EQ(input.TouchAt(1).fingerId, -1);
    EXPECT_EQ(input.TouchAt(-1).fingerId, -1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "touch 1 asked for"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "asked for"), 1);  // once, not per call
}

TEST_F(InputTest, AccelerationKeepsTheLastValueGiven) {
    Frame();
    EXPECT_EQ(input.Acceleration(), glm::vec3(0.0f));
    script.SetAcceleration({0.0f, -1.0f, 0.2f});
    Frame();
    EXPECT_EQ(input.Acceleration(), glm::vec3(0.0f, -1.0f, 0.2f));
    // Nothing was set for this frame and the value stays. Acceleration is a state that holds until
    // it is replaced, while a mouse delta falls back to 0.
    Frame();
    EXPECT_EQ(input.Acceleration(), glm::vec3(0.0f, -1.0f, 0.2f));
}

TEST_F(InputTest, SeveralSourcesAddUpAndARemovedSourceLetsGo) {
    // The fixture has already added one source, so this makes two.
    ScriptedInputSource& second = input.AddSource<ScriptedInputSource>();
    EXPECT_EQ(input.SourceCount(), 2);
    script.PressKey(Key::D);
    second.PressKey(Key::W);
    script.MoveMouse(3.0f, 0.0f);
    second.MoveMouse(4.0f, 1.0f);
    Frame();
    EXPECT_EQ(input.AxisRaw("Horizontal"), 1.0f);
    EXPECT_EQ(input.AxisRaw("Vertical"), 1.0f);
    // Movements from the sources are summed for the frame: 3 + 4 = 7 across and 0 + 1 = 1 down.
    EXPECT_EQ(input.MouseDelta(), glm::vec2(7.0f, 1.0f));

    // The first call removes the source and the second finds nothing to remove, which is reported
    // as false.
    EXPECT_TRUE(input.RemoveSource(second));
    EXPECT_FALSE(input.RemoveSource(second));
    Frame();
    EXPECT_EQ(input.AxisRaw("Vertical"), 0.0f);
    // W was never released by its source. Removing the source has to produce an ordinary release
    // edge, or code waiting for one would go on as if the key were down, while D from the other
    // source stays held.
    EXPECT_TRUE(input.Released("Vertical"));
    EXPECT_EQ(input.AxisRaw("Horizontal"), 1.0f);
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverything) {
    script.PressKey(Key::A);
    script.Press("Jump");
    script.SetAxis("Vertical", 1.0f);
    script.BeginTouch(2, {1.0f, 1.0f});
    Frame();
    // One call covers a key, a named button, a direct axis value and a touch. Jump still gets its
    // release edge, but the touch is gone in the next frame, without the closing Ended frame that
    // EndTouch gives.
    script.ReleaseAll();
    Frame();
    EXPECT_EQ(input.AxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(input.AxisRaw("Vertical"), 0.0f);
    EXPECT_TRUE(input.Released("Jump"));
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST(InputModule, UpdatesOncePerFrameWithoutBeingAskedAndStopsWithTheWorld) {
    // Kept on the heap so that the test can end the world at a chosen point, before the test
    // itself returns.
    auto world = std::make_unique<engine::TestWorld>();
    Input& input = world->Module<Input>();
    ScriptedInputSource& script = input.AddSource<ScriptedInputSource>();
    script.PressKey(Key::D);
    world->Step(kDt);
    world->Step(kDt);
    // Two steps of 0.3 make 0.6. A module that never updated would leave 0, and one that updated
    // twice per frame would already be at 1.
    EXPECT_NEAR(input.Axis("Horizontal"), 0.6f, 1e-5f);  // one smoothing step per frame
    // From here on input and script refer to objects that went with the world, so nothing below
    // may use them.
    world.reset();  // the module's frame system goes with it
}

}  // namespace
