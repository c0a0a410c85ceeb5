// The set of on-screen controls the touch input reads: the move joystick, the look pad and the
// touch buttons. Held as weak handles, so a control destroyed with its scene reads as missing
// (zero or false) instead of being read after it is gone.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/TouchButton.h"
#include "engine/ui/TouchJoystick.h"
#include "engine/ui/TouchLookPad.h"

namespace VEZID {

struct Inputs {
    engine::Ref<engine::TouchJoystick> moveJoystick;
    engine::Ref<engine::TouchLookPad> lookPad;
    engine::Ref<engine::TouchButton> runButton;
    engine::Ref<engine::TouchButton> jumpButton;
    engine::Ref<engine::TouchButton> crouchButton;
    engine::Ref<engine::TouchButton> shotButton;
    engine::Ref<engine::TouchButton> reloadButton;
    engine::Ref<engine::TouchButton> changeButton;
    engine::Ref<engine::TouchButton> grenadeButton;
    bool operator==(const Inputs&) const = default;
};

}  // namespace VEZID

// The same controls without the fire, reload, change and grenade buttons; kept for layouts
// that name it, nothing reads it.
struct Inputs {
    engine::Ref<engine::TouchJoystick> moveJoystick;
    engine::Ref<engine::TouchLookPad> lookPad;
    engine::Ref<engine::TouchButton> runButton;
    engine::Ref<engine::TouchButton> jumpButton;
    engine::Ref<engine::TouchButton> crouchButton;
    engine::Ref<engine::TouchButton> shotButton;
    engine::Ref<engine::TouchButton> reloadButton;
    bool operator==(const Inputs&) const = default;
};
