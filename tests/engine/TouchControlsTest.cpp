// The touch controls: the stick's vector (dead zone, rim, knob, lift), a button's held,
// released and toggle states and its drag, the look pad's per-frame delta, fingers that stay
// with the control they pressed, and hiding a control while it is held.
#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include "engine/ui/TouchButton.h"
#include "engine/ui/TouchJoystick.h"
#include "engine/ui/TouchLookPad.h"
#include "tests/engine/UiTestSupport.h"

namespace {

using engine::TouchButton;
using engine::TouchJoystick;
using engine::TouchLookPad;

class TouchControls : public enginetest::UiFixture {
protected:
    TouchControls() {
        stick = Widget<TouchJoystick>("Stick", nullptr, glm::vec2(300.0f, 300.0f), glm::vec2(300.0f));
        stick->settings.radius = 100.0f;
        knob = Box("Knob", &stick->GetEntity(), glm::vec2(150.0f), glm::vec2(50.0f));
        knob->Pin(glm::vec2(0.5f), glm::vec2(50.0f));
        stick->settings.knob = knob;
        pad = Widget<TouchLookPad>("Pad", nullptr, glm::vec2(1400.0f, 600.0f), glm::vec2(800.0f, 600.0f));
        button = Widget<TouchButton>("Button", nullptr, glm::vec2(1700.0f, 200.0f), glm::vec2(200.0f));
        world.Step(0.02f);
    }
    void Step(int n = 1) { world.StepFrames(n); }

    TouchJoystick* stick = nullptr;
    engine::UiRect* knob = nullptr;
    TouchLookPad* pad = nullptr;
    TouchButton* button = nullptr;
};

TEST_F(TouchControls, StickReadsTheFingersOffsetFromWhereItPressed) {
    const glm::vec2 press(320.0f, 280.0f);  // off centre: the press point is the stick's rest
    ui.PointerDown(press, 1);
    EXPECT_TRUE(stick->IsTouched());
    EXPECT_EQ(stick->MoveInput(), glm::vec3(0.0f));
    ui.PointerMove(press + glm::vec2(30.0f, -40.0f), 1);
    EXPECT_NEAR(stick->MoveInput().x, 0.3f, 1e-5f);
    EXPECT_NEAR(stick->MoveInput().z, -0.4f, 1e-5f);
    EXPECT_EQ(stick->MoveInput().y, 0.0f);
    EXPECT_NEAR(knob->AnchoredPosition().x, 30.0f, 1e-4f);
    EXPECT_NEAR(knob->AnchoredPosition().y, -40.0f, 1e-4f);
    // It holds while the finger stays, over frames.
    Step(3);
    EXPECT_NEAR(stick->MoveInput().x, 0.3f, 1e-5f);

    // Past the rim: a unit vector in the finger's direction; the knob stops at the rim.
    ui.PointerMove(press + glm::vec2(300.0f, 400.0f), 1);
    EXPECT_NEAR(stick->MoveInput().x, 0.6f, 1e-5f);
    EXPECT_NEAR(stick->MoveInput().z, 0.8f, 1e-5f);
    EXPECT_NEAR(knob->AnchoredPosition().x, 60.0f, 1e-3f);

    // Inside the dead zone: nothing.
    ui.PointerMove(press + glm::vec2(3.0f, 0.0f), 1);
    EXPECT_EQ(stick->MoveInput(), glm::vec3(0.0f));

    ui.PointerMove(press + glm::vec2(0.0f, 100.0f), 1);
    ui.PointerUp(press + glm::vec2(0.0f, 100.0f), 1);
    EXPECT_FALSE(stick->IsTouched());
    EXPECT_EQ(stick->MoveInput(), glm::vec3(0.0f));
    EXPECT_EQ(knob->AnchoredPosition(), glm::vec2(0.0f));
}

TEST_F(TouchControls, ASecondFingerDoesNotTakeOverTheStick) {
    ui.PointerDown(glm::vec2(300.0f), 1);
    ui.PointerMove(glm::vec2(300.0f, 400.0f), 1);
    ui.PointerDown(glm::vec2(250.0f), 2);
    ui.PointerMove(glm::vec2(150.0f, 250.0f), 2);
    EXPECT_NEAR(stick->MoveInput().z, 1.0f, 1e-5f);
    EXPECT_NEAR(stick->MoveInput().x, 0.0f, 1e-5f);
    ui.PointerUp(glm::vec2(150.0f, 250.0f), 2);
    EXPECT_TRUE(stick->IsTouched());
    EXPECT_NEAR(stick->MoveInput().z, 1.0f, 1e-5f);
}

TEST_F(TouchControls, ButtonIsHeldWhileTouchedAndReleasedForTheFrameAfterTheLift) {
    EXPECT_FALSE(button->Pressed());
    ui.PointerDown(glm::vec2(1700.0f, 200.0f), 3);
    EXPECT_TRUE(button->Pressed());
    EXPECT_TRUE(button->Toggle());
    Step();
    EXPECT_TRUE(button->Pressed());
    EXPECT_FALSE(button->Released());
    ui.PointerUp(glm::vec2(1700.0f, 200.0f), 3);
    EXPECT_FALSE(button->Pressed());
    EXPECT_FALSE(button->Released());  // this frame's code has run; the next one sees it
    Step();
    EXPECT_TRUE(button->Released());
    Step();
    EXPECT_FALSE(button->Released());
    // The toggle flips on each press.
    ui.Tap(glm::vec2(1700.0f, 200.0f), 3);
    EXPECT_FALSE(button->Toggle());
}

TEST_F(TouchControls, ButtonDragAndLookPadDeltaAreOneFramesMovement) {
    button->settings.dragSensitivity = 1.0f;
    pad->settings.sensitivity = 0.5f;
    ui.PointerDown(glm::vec2(1700.0f, 200.0f), 3);
    ui.PointerMove(glm::vec2(1710.0f, 205.0f), 3);
    ui.PointerMove(glm::vec2(1720.0f, 195.0f), 3);
    ui.PointerDown(glm::vec2(1400.0f, 600.0f), 4);
    ui.PointerMove(glm::vec2(1440.0f, 620.0f), 4);
    Step();
    EXPECT_EQ(button->DragDelta(), glm::vec2(20.0f, -5.0f));
    EXPECT_EQ(pad->LookDelta(), glm::vec2(20.0f, 10.0f));
    EXPECT_TRUE(pad->IsTouched());
    // A still finger looks nowhere.
    Step();
    EXPECT_EQ(button->DragDelta(), glm::vec2(0.0f));
    EXPECT_EQ(pad->LookDelta(), glm::vec2(0.0f));
    // Dragged off the button, the finger still aims with it and holds it.
    ui.PointerMove(glm::vec2(1200.0f, 195.0f), 3);
    Step();
    EXPECT_EQ(button->DragDelta(), glm::vec2(-520.0f, 0.0f));
    EXPECT_TRUE(button->Pressed());
}

TEST_F(TouchControls, AFingerFromElsewhereDoesNotPressTheButton) {
    ui.PointerDown(glm::vec2(1400.0f, 600.0f), 5);  // on the pad
    ui.PointerMove(glm::vec2(1700.0f, 200.0f), 5);  // slides onto the button
    EXPECT_FALSE(button->Pressed());
    ui.PointerUp(glm::vec2(1700.0f, 200.0f), 5);
    Step();
    EXPECT_FALSE(button->Released());
}

TEST_F(TouchControls, HidingAHeldControlLetsGoWithoutARelease) {
    ui.PointerDown(glm::vec2(1700.0f, 200.0f), 3);
    ui.PointerDown(glm::vec2(300.0f), 1);
    ui.PointerMove(glm::vec2(300.0f, 400.0f), 1);
    button->GetEntity().Activate(false);
    stick->GetEntity().Activate(false);
    EXPECT_FALSE(button->Pressed());
    EXPECT_EQ(stick->MoveInput(), glm::vec3(0.0f));
    Step();
    EXPECT_FALSE(button->Released());
}

}  // namespace
