// The input facade: its answers by name from the on-screen controls (pressed through the UI
// as fingers) and from the engine's input (scripted keys, buttons and axes), as one table; the
// frame timing of a lifted finger; walking and turning the first-person controller from the
// controls; and a level reload, after which the facade reads no control of the old scene.
#include "PlayerTestSupport.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/platform/Cursor.h"
#include "engine/render/Camera.h"
#include "engine/ui/TouchButton.h"
#include "engine/ui/UiTree.h"
#include "game/content/PlayerBuilder.h"
#include "game/player/VEZIDController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using player_test::PlayerWorld;
using VEZID::Input;
using VEZID::MobileInput;

// Screen points of the controls as BuildPlayerControls lays them out on a 1920x1080 screen.
constexpr glm::vec2 kStick{260.0f, 260.0f};
// The points must follow the layout if it changes. RUN lies 250 pixels above the stick's centre,
// well outside the stick's radius of 120, so the two fingers press different controls.
constexpr glm::vec2 kRun{260.0f, 510.0f};
constexpr glm::vec2 kFire{1720.0f, 260.0f};
constexpr glm::vec2 kReload{1500.0f, 160.0f};
constexpr glm::vec2 kChange{1500.0f, 320.0f};
constexpr glm::vec2 kGrenade{1720.0f, 470.0f};
constexpr glm::vec2 kJump{1360.0f, 100.0f};
// A spot on the look pad away from the buttons, with room for the drags of up to 100 pixels that
// the tests make.
constexpr glm::vec2 kLook{1400.0f, 800.0f};
// A drag this long from the centre reads as a full 1. Half of it, 60 pixels, reads 0.5, and
// anything longer stays at 1.
constexpr float kStickRadius = 120.0f;

// Finger ids, one per control, so several can be held at once.
enum Finger { StickFinger = 1, RunFinger, FireFinger, ReloadFinger, ChangeFinger, GrenadeFinger, JumpFinger, LookFinger };

// A world with the on-screen controls built into it, plus short calls for pressing them. Pointer
// calls only queue up a situation; a test has to step the world before it reads the facade.
class Rig {
public:
    // The first step with these controls and no game manager leaves the facade on touch input, so
    // the wanted mode is written after that step.
    explicit Rig(bool touch) {
        canvas = BuildPlayerControls(w.world);  // no game manager: the controls answer
        w.Step();
        MobileInput::InputImpl.UseMobileInput = touch;
    }
    engine::UiSystem& Ui() { return w.Ui(); }
    // The finger stays down until Lift is called with the same id, so several controls can be held
    // across frames.
    void Hold(Finger f, glm::vec2 at) { Ui().PointerDown(at, f); }
    void Drag(Finger f, glm::vec2 to) { Ui().PointerMove(to, f); }
    void Lift(Finger f, glm::vec2 at) { Ui().PointerUp(at, f); }
    void Step(int n = 1) { w.Step(n); }

    PlayerWorld w;
    engine::Entity* canvas = nullptr;
};

enum class Ask { Axis, AxisRaw, Button };

struct Case {
    const char* what;
    bool touch;                      // the facade answers from the on-screen controls
    // The last step decides what is read. A lifted reload button reads pressed when the action
    // ends with one step after the lift, and not pressed when it ends with two.
    std::function<void(Rig&)> act;   // ends with the frame in which the answer is read
    Ask ask;
    const char* name;
    float expected;  // buttons: 1 true, 0 false
};

// Presses the centre and drags up by the full radius, which gives a forward value of 1. It does
// not step the world, so the caller can add more fingers to the same frame.
void StickForward(Rig& r) {
    r.Hold(StickFinger, kStick);
    r.Drag(StickFinger, kStick + glm::vec2(0.0f, kStickRadius));
}

TEST(InputFacadeTest, AnswersEachNameFromTheControlsOrTheEngine) {
    // Running adds 1 to the vertical axis: full stick with RUN reads 1 + 1 = 2, and RUN alone
    // reads 1. While crouching, or with canRun off, RUN adds nothing and the stick's 1 remains.
    // Look drags count a tenth per pixel, so 100 pixels give 10 and -40 give -4, and only in the
    // frame of the movement. Fire and jump answer while held, but reload, change and grenade
    // answer for one frame after the lift. In mouse and key mode the controls are ignored.
    const std::vector<Case> cases = {
        // On-screen controls.
        {"stick forward", true, [](Rig& r) { StickForward(r); r.Step(); }, Ask::Axis, "Vertical", 1.0f},
        {"stick forward, sideways reads 0", true, [](Rig& r) { StickForward(r); r.Step(); }, Ask::Axis, "Horizontal", 0.0f},
        {"stick half right", true,
         [](Rig& r) { r.Hold(StickFinger, kStick); r.Drag(StickFinger, kStick + glm::vec2(60.0f, 0.0f)); r.Step(); },
         Ask::Axis, "Horizontal", 0.5f},
        {"stick past its rim reads 1", true,
         [](Rig& r) { r.Hold(StickFinger, kStick); r.Drag(StickFinger, kStick + glm::vec2(400.0f, 0.0f)); r.Step(); },
         Ask::AxisRaw, "Horizontal", 1.0f},
        {"stick let go", true, [](Rig& r) { StickForward(r); r.Step(); r.Lift(StickFinger, kStick); r.Step(); },
         Ask::Axis, "Vertical", 0.0f},
        {"stick forward with run held", true, [](Rig& r) { StickForward(r); r.Hold(RunFinger, kRun); r.Step(); },
         Ask::Axis, "Vertical", 2.0f},
        {"raw vertical runs too", true, [](Rig& r) { StickForward(r); r.Hold(RunFinger, kRun); r.Step(); },
         Ask::AxisRaw, "Vertical", 2.0f},
        {"run while crouching", true,
         [](Rig& r) { MobileInput::InputImpl.isCrouching = true; StickForward(r); r.Hold(RunFinger, kRun); r.Step(); },
         Ask::Axis, "Vertical", 1.0f},
        {"run not allowed", true,
         [](Rig& r) { MobileInput::InputImpl.canRun = false; StickForward(r); r.Hold(RunFinger, kRun); r.Step(); },
         Ask::Axis, "Vertical", 1.0f},
        {"run alone", true, [](Rig& r) { r.Hold(RunFinger, kRun); r.Step(); }, Ask::Axis, "Vertical", 1.0f},
        {"fire held", true, [](Rig& r) { r.Hold(FireFinger, kFire); r.Step(); }, Ask::Button, "Fire1", 1.0f},
        {"fire lifted", true, [](Rig& r) { r.Hold(FireFinger, kFire); r.Step(); r.Lift(FireFinger, kFire); r.Step(); },
         Ask::Button, "Fire1", 0.0f},
        {"jump held", true, [](Rig& r) { r.Hold(JumpFinger, kJump); r.Step(); }, Ask::Button, "Jump", 1.0f},
        {"reload held is not yet a reload", true, [](Rig& r) { r.Hold(ReloadFinger, kReload); r.Step(); },
         Ask::Button, "Reload", 0.0f},
        {"reload lifted", true,
         [](Rig& r) { r.Hold(ReloadFinger, kReload); r.Step(); r.Lift(ReloadFinger, kReload); r.Step(); },
         Ask::Button, "Reload", 1.0f},
        {"reload lifted, a frame later", true,
         [](Rig& r) { r.Hold(ReloadFinger, kReload); r.Step(); r.Lift(ReloadFinger, kReload); r.Step(2); },
         Ask::Button, "Reload", 0.0f},
        {"change lifted", true,
         [](Rig& r) { r.Hold(ChangeFinger, kChange); r.Step(); r.Lift(ChangeFinger, kChange); r.Step(); },
         Ask::Button, "Change", 1.0f},
        {"grenade tapped within a frame", true,
         [](Rig& r) { r.Hold(GrenadeFinger, kGrenade); r.Lift(GrenadeFinger, kGrenade); r.Step(); },
         Ask::Button, "Grenade", 1.0f},
        {"look pad drag", true,
         [](Rig& r) { r.Hold(LookFinger, kLook); r.Drag(LookFinger, kLook + glm::vec2(100.0f, -40.0f)); r.Step(); },
         Ask::Axis, "Mouse X", 10.0f},
        {"look pad drag up", true,
         [](Rig& r) { r.Hold(LookFinger, kLook); r.Drag(LookFinger, kLook + glm::vec2(100.0f, -40.0f)); r.Step(); },
         Ask::Axis, "Mouse Y", -4.0f},
        {"look pad still: no look", true,
         [](Rig& r) { r.Hold(LookFinger, kLook); r.Drag(LookFinger, kLook + glm::vec2(100.0f, 0.0f)); r.Step(2); },
         Ask::Axis, "Mouse X", 0.0f},
        {"fire button drag adds to the look pad", true,
         [](Rig& r) {
             // Two fingers drag in the same frame and their movements add up: 100 pixels on the
             // pad give 10 and 50 on the fire button give 5, so 15 in all.
             r.Hold(LookFinger, kLook);
             r.Drag(LookFinger, kLook + glm::vec2(100.0f, 0.0f));
             r.Hold(FireFinger, kFire);
             r.Drag(FireFinger, kFire + glm::vec2(50.0f, 0.0f));
             r.Step();
         },
         Ask::Axis, "Mouse X", 15.0f},
        {"fire button drag aims while it fires", true,
         [](Rig& r) { r.Hold(FireFinger, kFire); r.Drag(FireFinger, kFire + glm::vec2(-30.0f, 0.0f)); r.Step(); },
         Ask::Button, "Fire1", 1.0f},
        {"aim has no control", true, [](Rig& r) { r.Hold(FireFinger, kFire); r.Step(); }, Ask::Button, "Aim", 0.0f},
        {"melee has no control", true, [](Rig& r) { r.Step(); }, Ask::Button, "Melee", 0.0f},
        {"throw grenade has no control", true,
         [](Rig& r) { r.Hold(GrenadeFinger, kGrenade); r.Lift(GrenadeFinger, kGrenade); r.Step(); },
         Ask::Button, "ThrowGrenade", 0.0f},
        {"fire read as an axis", true, [](Rig& r) { r.Hold(FireFinger, kFire); r.Step(); }, Ask::Axis, "Fire1", 0.0f},
        {"keys are not heard", true, [](Rig& r) { r.w.script.PressKey(engine::Key::W); r.Step(); },
         Ask::AxisRaw, "Vertical", 0.0f},
        {"mouse is not heard", true, [](Rig& r) { r.w.script.MoveMouse(40.0f, 0.0f); r.Step(); },
         Ask::Axis, "Mouse X", 0.0f},
        // What a scripted source gives by name (the bot) reaches the game in touch play too.
        {"a scripted look is heard", true, [](Rig& r) { r.w.script.SetAxis("Mouse X", 3.0f); r.Step(); },
         Ask::Axis, "Mouse X", 3.0f},
        {"a scripted look adds to the look pad", true,
         [](Rig& r) {
             // The scripted axis is set in the same frame as the drag. It is added as it stands,
             // without the tenth that pixels get: 10 + 2 = 12.
             r.Hold(LookFinger, kLook);
             r.Drag(LookFinger, kLook + glm::vec2(100.0f, 0.0f));
             r.w.script.SetAxis("Mouse X", 2.0f);
             r.Step();
         },
         Ask::Axis, "Mouse X", 12.0f},
        {"a scripted trigger is heard", true, [](Rig& r) { r.w.script.Press("Fire1"); r.Step(); },
         Ask::Button, "Fire1", 1.0f},
        {"a scripted reload is heard", true, [](Rig& r) { r.w.script.Press("Reload"); r.Step(); },
         Ask::Button, "Reload", 1.0f},
        {"a scripted walk is heard raw", true, [](Rig& r) { r.w.script.SetAxis("Vertical", -0.5f); r.Step(); },
         Ask::AxisRaw, "Vertical", -0.5f},
        {"a scripted release is no press", true,
         [](Rig& r) { r.w.script.Press("Fire1"); r.Step(); r.w.script.Release("Fire1"); r.Step(); },
         Ask::Button, "Fire1", 0.0f},
        {"raw look reads 0", true,
         [](Rig& r) { r.Hold(LookFinger, kLook); r.Drag(LookFinger, kLook + glm::vec2(100.0f, 0.0f)); r.Step(); },
         Ask::AxisRaw, "Mouse X", 0.0f},

        // Mouse and keys: the engine's input.
        {"W held", false, [](Rig& r) { r.w.script.PressKey(engine::Key::W); r.Step(); }, Ask::AxisRaw, "Vertical", 1.0f},
        {"W held eases in", false, [](Rig& r) { r.w.script.PressKey(engine::Key::W); r.Step(); },
         Ask::Axis, "Vertical", 0.06f},
        {"A held", false, [](Rig& r) { r.w.script.PressKey(engine::Key::A); r.Step(); }, Ask::AxisRaw, "Horizontal", -1.0f},
        {"mouse moved", false, [](Rig& r) { r.w.script.MoveMouse(40.0f, 0.0f); r.Step(); }, Ask::Axis, "Mouse X", 4.0f},
        {"left button fires", false, [](Rig& r) { r.w.script.PressMouseButton(0); r.Step(); }, Ask::Button, "Fire1", 1.0f},
        {"left button let go", false,
         [](Rig& r) { r.w.script.PressMouseButton(0); r.Step(); r.w.script.ReleaseMouseButton(0); r.Step(); },
         Ask::Button, "Fire1", 0.0f},
        {"right button aims", false, [](Rig& r) { r.w.script.PressMouseButton(1); r.Step(); }, Ask::Button, "Aim", 1.0f},
        {"R held reloads", false, [](Rig& r) { r.w.script.PressKey(engine::Key::R); r.Step(); }, Ask::Button, "Reload", 1.0f},
        {"V strikes", false, [](Rig& r) { r.w.script.PressKey(engine::Key::V); r.Step(); }, Ask::Button, "Melee", 1.0f},
        {"G throws", false, [](Rig& r) { r.w.script.PressKey(engine::Key::G); r.Step(); },
         Ask::Button, "ThrowGrenade", 1.0f},
        {"space jumps", false, [](Rig& r) { r.w.script.PressKey(engine::Key::Space); r.Step(); }, Ask::Button, "Jump", 1.0f},
        {"a scripted button", false, [](Rig& r) { r.w.script.Press("Change"); r.Step(); }, Ask::Button, "Change", 1.0f},
        {"fire read as an axis", false, [](Rig& r) { r.w.script.PressMouseButton(0); r.Step(); }, Ask::Axis, "Fire1", 1.0f},
        {"the controls are not heard", false, [](Rig& r) { r.Hold(FireFinger, kFire); r.Step(); },
         Ask::Button, "Fire1", 0.0f},
        {"the stick is not heard", false, [](Rig& r) { StickForward(r); r.Hold(RunFinger, kRun); r.Step(); },
         Ask::Axis, "Vertical", 0.0f},
    };

    // Each case gets a fresh rig, so no held finger or key carries over from the one before. The
    // trace names the mode and the case, since a failing line number alone would be the same for
    // the whole table.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.touch ? "touch: " : "keys: ") + c.what);
        Rig rig(c.touch);
        c.act(rig);
        switch (c.ask) {
        case Ask::Axis:
            EXPECT_NEAR(Input::GetAxis(c.name), c.expected, 1e-5f);
            break;
        case Ask::AxisRaw:
            EXPECT_NEAR(Input::GetAxisRaw(c.name), c.expected, 1e-5f);
            break;
        case Ask::Button:
            // The expected number serves as a flag here: anything but 0 means the button must read
            // as pressed.
            EXPECT_EQ(Input::GetButton(c.name), c.expected != 0.0f);
            break;
        }
    }
}

TEST(InputFacadeTest, TheAnswererKeepsWhatItLastReturned) {
    Rig r(true);
    StickForward(r);
    r.Hold(RunFinger, kRun);
    r.Hold(LookFinger, kLook);
    r.Drag(LookFinger, kLook + glm::vec2(30.0f, 20.0f));
    r.Step();
    // The results are dropped on purpose. Reading an axis also stores the answer in the shared
    // answerer, and those stored fields are what the test looks at next.
    Input::GetAxis("Vertical");
    Input::GetAxis("Mouse X");
    Input::GetAxis("Mouse Y");
    EXPECT_EQ(MobileInput::InputImpl.runState, 1);
    // Full stick plus the run button, 1 + 1. The drag of 30 by 20 pixels gives 3 and 2 by the
    // tenth per pixel.
    EXPECT_FLOAT_EQ(MobileInput::InputImpl.inputZ, 2.0f);
    EXPECT_FLOAT_EQ(MobileInput::InputImpl.inputX, 3.0f);
    EXPECT_FLOAT_EQ(MobileInput::InputImpl.inputY, 2.0f);
    EXPECT_TRUE(MobileInput::InputImpl.Run());
    // The move input is the stick alone. It stays at 1 with RUN held, while the vertical axis
    // above reads 2.
    EXPECT_EQ(MobileInput::InputImpl.MoveInput(), glm::vec3(0.0f, 0.0f, 1.0f));
    // The component answers from its own controls the same way.
    const MobileInput* own = r.canvas->Get<MobileInput>();
    EXPECT_TRUE(own->Run());
    EXPECT_EQ(own->MoveInput(), glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(own->LookInput(), glm::vec2(3.0f, 2.0f));
}

// Each tap is a press and a lift followed by one frame, and the state flips each time: off, on,
// off.
TEST(InputFacadeTest, CrouchButtonTogglesWithEachPress) {
    Rig r(true);
    const glm::vec2 crouch{1360.0f, 240.0f};
    EXPECT_FALSE(MobileInput::InputImpl.Crouch());
    // Finger 9 is the first id after the eight in the Finger list, so it cannot clash with a
    // finger held on another control.
    r.Ui().Tap(crouch, 9);
    r.Step();
    EXPECT_TRUE(MobileInput::InputImpl.Crouch());
    r.Ui().Tap(crouch, 9);
    r.Step();
    EXPECT_FALSE(MobileInput::InputImpl.Crouch());
}

TEST(InputFacadeTest, WithTheControlsAnsweringTheLookPadIsShownAndTheCursorPlaysAFinger) {
    // Uses a plain world and not a Rig, because the Rig would overwrite UseMobileInput and here
    // the value the controls choose by themselves is being tested.
    PlayerWorld w;
    engine::Entity* canvas = BuildPlayerControls(w.world);
    w.Step();
    EXPECT_TRUE(MobileInput::InputImpl.UseMobileInput);  // no game manager taking mouse input
    EXPECT_TRUE(engine::UiTree::Find(*canvas, PlayerNames::LookPad)->IsActive());
    EXPECT_TRUE(engine::UiTree::Find(*canvas, PlayerNames::Controls)->IsActive());
    EXPECT_TRUE(w.world.Module<engine::Cursor>().SimulatesTouches());
}

// A finger lifted late in a frame (the UI reads real touches in its animation pass, after the
// game's per-frame code) is seen by the next frame's game code, exactly once.
TEST(InputFacadeTest, AReleaseLateInAFrameIsSeenByTheNextFrame) {
    Rig r(true);
    engine::TouchButton* reload =
        engine::UiTree::FindComponent<engine::TouchButton>(*r.canvas, PlayerNames::ReloadButton);
    ASSERT_NE(reload, nullptr);
    r.Hold(ReloadFinger, kReload);
    std::vector<bool> seen;
    int frame = 0;
    // Counts frames and lifts the finger in the third one. The animation phase comes after the
    // components' per-frame code, so that frame's game code has already read the button.
    const int system = r.w.world.AddSystem(engine::SystemPhase::Animation, [&](engine::World&) {
        if (++frame == 3) r.Lift(ReloadFinger, kReload);
    });
    // Reads the button once a frame from inside a component, as game code does, and writes each
    // answer to the test's list.
    struct Probe : engine::Component {
        std::vector<bool>* seen = nullptr;
        void OnFrame() override { seen->push_back(Input::GetButton("Reload")); }
    };
    r.w.world.CreateEntity("Probe")->Add<Probe>()->seen = &seen;
    r.Step(6);
    // The system's function refers to this test's local variables, so it is taken out of the world
    // before they go out of scope.
    r.w.world.RemoveSystem(system);
    // The lift happens late in the third frame, whose answer is already false. The fourth frame
    // reads true and the fifth false again, so the release is neither lost nor seen twice.
    EXPECT_EQ(seen, (std::vector<bool>{false, false, false, true, false, false}));
}

TEST(InputFacadeTest, TheControllerWalksAndTurnsFromTheControls) {
    Rig r(true);
    engine::Entity* player = r.w.world.CreateEntity("Player");
    // The controller gets a child entity carrying a camera tagged as the main one, which stands
    // for the player's eye.
    engine::Entity* eye = r.w.world.CreateEntity("Eye", player);
    eye->SetTag("MainCamera");
    eye->Add<engine::Camera>();
    VEZID::VEZIDController* controller = player->Add<VEZID::VEZIDController>();
    // With this off, the turn is a plain product of drag and sensitivity, so the expected angle
    // can be worked out by hand.
    controller->settings.m_MouseLook.useAccelerator = false;
    r.Step();

    StickForward(r);
    r.Hold(RunFinger, kRun);
    r.Step(10);  // running: 10 m/s for 0.2 s
    EXPECT_NEAR(player->GetTransform().Position().z, 2.0f, 1e-4f);

    // Both movement fingers go up before the look begins. The position check at the end can then
    // demand that turning leaves the player at z 2.
    r.Lift(RunFinger, kRun);
    r.Lift(StickFinger, kStick);
    r.Hold(LookFinger, kLook);
    for (int i = 0; i < 5; ++i) {
        // The targets are absolute, so each one lies 10 pixels beyond the last. That reads 1 on
        // the axis each frame, or 2 degrees, and five frames make 10 degrees.
        r.Drag(LookFinger, kLook + glm::vec2(10.0f * static_cast<float>(i + 1), 0.0f));  // 1 x 2 degrees a frame
        r.Step();
    }
    const glm::vec3 f = player->GetTransform().Forward();
    // The heading measured from +z toward +x, so dragging to the right must give a positive angle.
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 10.0f, 1e-3f);
    EXPECT_NEAR(player->GetTransform().Position().z, 2.0f, 1e-4f);
}

// The on-screen C crouches the controller (its toggle), and crouched the RUN button does not
// run: the stick walks at half speed.
TEST(InputFacadeTest, TheCrouchButtonCrouchesTheControllerAndStopsTheRun) {
    Rig r(true);
    engine::Entity* player = r.w.world.CreateEntity("Player");
    engine::Entity* eye = r.w.world.CreateEntity("Eye", player);
    eye->SetTag("MainCamera");
    eye->Add<engine::Camera>();
    VEZID::VEZIDController* controller = player->Add<VEZID::VEZIDController>();
    controller->settings.m_MouseLook.useAccelerator = false;
    r.Step();
    const glm::vec2 crouch{1360.0f, 240.0f};
    r.Ui().Tap(crouch, 9);
    r.Step();
    // The toggle reaches the controller, and the shared answerer's isCrouching follows it. That
    // flag is what stops RUN from adding to the stick, as the table's crouching case shows.
    EXPECT_TRUE(controller->IsCrouching());
    EXPECT_TRUE(MobileInput::InputImpl.isCrouching);

    StickForward(r);
    r.Hold(RunFinger, kRun);
    r.Step(10);  // crouched: 2.5 m/s for 0.2 s, the run button held for nothing
    EXPECT_NEAR(player->GetTransform().Position().z, 0.5f, 1e-4f);
    EXPECT_FALSE(controller->IsRunning());

    // The stick and RUN are still held during this tap, so standing up alone has to bring the run
    // back, without a new press.
    r.Ui().Tap(crouch, 9);
    r.Step();
    EXPECT_FALSE(controller->IsCrouching());
    EXPECT_FALSE(MobileInput::InputImpl.isCrouching);
    // Taken after the step that stands the player up, so the distance covers just the ten standing
    // frames: 10 m/s for 0.2 s is 2 m.
    const float z = player->GetTransform().Position().z;
    r.Step(10);  // standing: the run is back, 10 m/s
    EXPECT_NEAR(player->GetTransform().Position().z - z, 2.0f, 1e-4f);
    EXPECT_TRUE(controller->IsRunning());
}

// The level's controls go with their scene. The facade's answerer holds them weakly: after
// the scene is gone it reads nothing from them (no destroyed control is touched), and a
// reload hands it the new scene's controls.
TEST(InputFacadeTest, AfterASceneReloadTheFacadeReadsNoDestroyedControl) {
    PlayerWorld w;
    // Both scenes are registered by name, so the test can leave the controls and come back to them
    // as a level reload does.
    w.world.GetScenes().Register("Controls", [](engine::World& world) { BuildPlayerControls(world); });
    w.world.GetScenes().Register("Empty", [](engine::World& world) { world.CreateEntity("Nothing"); });
    w.world.GetScenes().Load("Controls");
    w.Step();
    ASSERT_TRUE(MobileInput::InputImpl.UseMobileInput);
    // A reference that turns false once its button is destroyed. It is kept to show that the first
    // scene's button is gone and to compare ids with the new one.
    engine::Ref<engine::TouchButton> oldFire = MobileInput::InputImpl.mobileInputs.shotButton;
    ASSERT_TRUE(oldFire);

    // These two fingers are never lifted, so the scene goes away while its fire button and stick
    // are in use. That is the hardest moment for the facade to let go of them.
    w.Ui().PointerDown(kFire, FireFinger);
    w.Ui().PointerDown(kStick, StickFinger);
    w.Ui().PointerMove(kStick + glm::vec2(0.0f, kStickRadius), StickFinger);
    w.Step();
    EXPECT_TRUE(Input::GetButton("Fire1"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);

    w.world.GetScenes().Load("Empty");
    w.Step(2);
    // The old button is gone and the shared answerer's own references are empty too. Every read
    // after this must fall back to zero or false instead of reaching a destroyed control.
    EXPECT_FALSE(oldFire);
    EXPECT_FALSE(MobileInput::InputImpl.mobileInputs.shotButton);
    EXPECT_FALSE(MobileInput::InputImpl.mobileInputs.moveJoystick);
    EXPECT_FALSE(Input::GetButton("Fire1"));
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Reload"));
    EXPECT_FALSE(MobileInput::InputImpl.Crouch());

    w.world.GetScenes().Load("Controls");
    w.Step();
    ASSERT_TRUE(MobileInput::InputImpl.mobileInputs.shotButton);
    // The old reference still gives its id though its button is gone. A different id shows that
    // the answerer holds the new scene's button.
    EXPECT_NE(MobileInput::InputImpl.mobileInputs.shotButton.Id(), oldFire.Id());
    // The first fire finger, id 3, was never lifted, so the new press uses id 23 to count as a
    // finger of its own.
    w.Ui().PointerDown(kFire, FireFinger + 20);
    w.Step();
    EXPECT_TRUE(Input::GetButton("Fire1"));
}

TEST(InputFacadeTest, WithoutAWorldEverythingReadsZero) {
    // The facade is shared by all tests in the program, so anything an earlier test left in it is
    // cleared first.
    player_test::ResetFacade();
    {
        PlayerWorld w;
        w.script.PressKey(engine::Key::W);
        w.Step();
        // Shows that the facade was really reading this world. Without it, the zeros below could
        // pass with a facade that was never connected.
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    }
    // The world is gone: the facade forgot it.
    EXPECT_EQ(Input::EngineInput(), nullptr);
    // With no engine input to ask, each kind of read gives its neutral answer: 0 for an axis,
    // false for a button or key, and a zero vector for the acceleration.
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Fire1"));
    EXPECT_FALSE(Input::GetKey(engine::Key::W));
    EXPECT_EQ(Input::acceleration(), glm::vec3(0.0f));
}

}  // namespace
