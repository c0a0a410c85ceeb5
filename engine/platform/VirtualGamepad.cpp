// SDL's virtual joystick as a standard game controller.
#include "engine/platform/VirtualGamepad.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Plays the part of a controller through SDL's virtual joystick. Attach() registers a device,
// opens it and puts it at rest; SetAxis() and SetButton() then turn engine elements and values
// into SDL indices and raw numbers and write them to the open joystick. SDL takes the values up
// when it next updates its joysticks, which polling for events does. The setters and ReleaseAll()
// have no effect while nothing is attached, and Detach() finds the device again by its instance
// id.
SDL_Joystick* Handle(void* p) { return static_cast<SDL_Joystick*>(p); }

// The engine's elements in SDL's controller order, which is the order the virtual joystick's
// axes and buttons take when every element is present.
int SdlAxis(GamepadAxis a) {
    switch (a) {
    case GamepadAxis::LeftX: return SDL_CONTROLLER_AXIS_LEFTX;
    case GamepadAxis::LeftY: return SDL_CONTROLLER_AXIS_LEFTY;
    case GamepadAxis::RightX: return SDL_CONTROLLER_AXIS_RIGHTX;
    case GamepadAxis::RightY: return SDL_CONTROLLER_AXIS_RIGHTY;
    case GamepadAxis::LeftTrigger: return SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    case GamepadAxis::RightTrigger: return SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    default: return -1;
    }
}

// Yields -1 for a button without an SDL counterpart, which SetButton() then ignores.
int SdlButton(GamepadButton b) {
    switch (b) {
    case GamepadButton::South: return SDL_CONTROLLER_BUTTON_A;
    case GamepadButton::East: return SDL_CONTROLLER_BUTTON_B;
    case GamepadButton::West: return SDL_CONTROLLER_BUTTON_X;
    case GamepadButton::North: return SDL_CONTROLLER_BUTTON_Y;
    case GamepadButton::Back: return SDL_CONTROLLER_BUTTON_BACK;
    case GamepadButton::Guide: return SDL_CONTROLLER_BUTTON_GUIDE;
    case GamepadButton::Start: return SDL_CONTROLLER_BUTTON_START;
    case GamepadButton::LeftStick: return SDL_CONTROLLER_BUTTON_LEFTSTICK;
    case GamepadButton::RightStick: return SDL_CONTROLLER_BUTTON_RIGHTSTICK;
    case GamepadButton::LeftShoulder: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case GamepadButton::RightShoulder: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case GamepadButton::DPadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case GamepadButton::DPadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case GamepadButton::DPadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case GamepadButton::DPadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    default: return -1;
    }
}

bool IsTrigger(GamepadAxis a) { return a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger; }

}  // namespace

VirtualGamepad::~VirtualGamepad() { Detach(); }

// Calling it again while attached keeps the existing joystick and returns true. Members are set
// after both the attach and the open have succeeded, so a failure leaves the object unplugged.
bool VirtualGamepad::Attach() {
    if (m_joystick) return true;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        Log::Warn("VirtualGamepad: game controllers are not running (open the window first)");
        return false;
    }
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit for each element, all set: 6 axes give (1 << 6) - 1 = 63. Leaving one out would
    // shift the indices SdlAxis() and SdlButton() rely on.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
    desc.name = "Deadyard virtual pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) {
        Log::Warn("VirtualGamepad: cannot attach a virtual joystick ({})", SDL_GetError());
        return false;
    }
    SDL_Joystick* j = SDL_JoystickOpen(device);
    if (!j) {
        Log::Warn("VirtualGamepad: cannot open the virtual joystick ({})", SDL_GetError());
        // The device is already registered at this point and would stay plugged in without a
        // handle to it.
        SDL_JoystickDetachVirtual(device);
        return false;
    }
    m_joystick = j;
    m_instanceId = SDL_JoystickInstanceID(j);
    // Needs m_joystick set, as the setters return early without it. It matters most for the
    // triggers, where a raw 0 means half pulled rather than let go.
    ReleaseAll();
    return true;
}

void VirtualGamepad::Detach() {
    if (!m_joystick) return;
    // The device index moves as other joysticks come and go; the instance id does not.
    int device = -1;
    // Looked up before the joystick is closed; device stays -1 when SDL no longer lists it, and
    // then there is nothing to detach.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == m_instanceId) device = i;
    SDL_JoystickClose(Handle(m_joystick));
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    m_joystick = nullptr;
    m_instanceId = -1;
}

void VirtualGamepad::SetAxis(GamepadAxis axis, float value) {
    const int a = SdlAxis(axis);
    if (!m_joystick || a < 0) return;
    // NaN and both infinities count as centred or let go, so an infinite value does not become a
    // full push.
    float v = std::isfinite(value) ? value : 0.0f;
    Sint16 raw = 0;
    if (IsTrigger(axis)) {
        // A trigger's travel is the axis's whole range on the virtual joystick.
        v = std::clamp(v, 0.0f, 1.0f);
        // 0 gives -32768, 1 gives 32767, and 0.5 gives -0.5, which rounds to -1.
        raw = static_cast<Sint16>(std::lround(-32768.0f + v * 65535.0f));
    } else {
        // SDL's sticks point down for positive y; the engine's point up.
        if (axis == GamepadAxis::LeftY || axis == GamepadAxis::RightY) v = -v;
        // Full deflection is 32767 either way: a stick pushed fully up (1) is negated and becomes
        // -32767.
        raw = static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
    SDL_JoystickSetVirtualAxis(Handle(m_joystick), a, raw);
}

void VirtualGamepad::SetButton(GamepadButton button, bool down) {
    const int b = SdlButton(button);
    if (!m_joystick || b < 0) return;
    SDL_JoystickSetVirtualButton(Handle(m_joystick), b, down ? SDL_PRESSED : SDL_RELEASED);
}

// Goes through the setters so that each element gets its own resting value: raw 0 for a stick,
// -32768 for a trigger.
void VirtualGamepad::ReleaseAll() {
    for (int a = 0; a < kGamepadAxisCount; ++a) SetAxis(static_cast<GamepadAxis>(a), 0.0f);
    for (int b = 0; b < kGamepadButtonCount; ++b) SetButton(static_cast<GamepadButton>(b), false);
}

}  // namespace engine
