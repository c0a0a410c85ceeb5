// Answers the input facade's names from the on-screen controls:
//   GetAxis("Horizontal")  joystick x
//   GetAxis("Vertical")    joystick z + runState (1 while the run button is held, running is
//                          allowed and not crouching); kept in inputZ
//   GetAxis("Mouse X"/"Mouse Y")  look pad + the fire button's drag, so aiming while firing
//                          turns the view; kept in inputX / inputY
//   GetAxisRaw             "Horizontal" and "Vertical" as above, anything else 0
//   GetButton("Jump"/"Fire1")  held; ("Reload"/"Change"/"Grenade") the finger just lifted
// Every other name reads 0 or false, and so does a missing control.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string_view>

#include "game/core/Inputs.h"

namespace VEZID {

class MobileInputImpl {
public:
    int runState = 0;
    bool airControl = true;
    bool canCrouch = true;
    bool canJump = true;
    bool canRun = true;
    bool UseMobileInput = false;
    bool playerControl = false;
    bool isCrouching = false;
    bool grounded = false;
    bool sliding = false;
    bool crouch = false;
    bool jump = false;
    bool run = false;
    float inputX = 0.0f;
    float inputY = 0.0f;
    float inputZ = 0.0f;
    Inputs mobileInputs;

    float GetAxis(std::string_view name);
    float GetAxisRaw(std::string_view name);
    bool GetButton(std::string_view name) const;

    glm::vec3 MoveInput() const;
    glm::vec2 LookInput() const;
    glm::vec2 ShotInput() const;
    bool Run() const;
    bool Jump() const;
    bool Shoot() const;
    bool Reload() const;
    bool Change() const;
    bool Grenade() const;
    bool Crouch() const;

    // Takes the controls; while UseMobileInput is set the look pad's object is switched on.
    void SetMobileInput(const Inputs& inputs);
};

}  // namespace VEZID
