// A game controller that exists only in software: SDL's virtual joystick with the standard
// controller layout. It is plugged in, moved and pressed from code (tests, recorded input,
// demos), and the window's event pump reports it exactly as it reports a real pad: connected,
// axes moved, buttons pressed. It needs the window open (SDL's controller subsystem running)
// and must be unplugged before the window closes.
#pragma once

#include "engine/input/Gamepad.h"

namespace engine {

class VirtualGamepad {
public:
    VirtualGamepad() = default;
    ~VirtualGamepad();
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    // False (with the reason logged) when SDL cannot make one, e.g. with no window open.
    bool Attach();
    void Detach();
    bool IsAttached() const { return m_joystick != nullptr; }
    // The instance id the window reports it under (-1 while unplugged).
    int InstanceId() const { return m_instanceId; }

    // Sticks -1..1 with x right and y up; triggers 0 (let go) to 1 (pulled).
    void SetAxis(GamepadAxis axis, float value);
    void SetButton(GamepadButton button, bool down);
    // Centres the sticks, lets go of the triggers and every button.
    void ReleaseAll();

private:
    void* m_joystick = nullptr;  // SDL_Joystick*
    int m_instanceId = -1;
};

}  // namespace engine
