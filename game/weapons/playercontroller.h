// playercontroller: the flags of the stand-alone player controller that the stand-alone weapon
// scheme shares with it. The weapon bar reads `climbladder` (no weapon change on a ladder);
// the stand-alone weapons read `running` and write `canclimb`. How the controller moves the
// player is its own matter; the managed scheme of the game's player does not use it.
#pragma once

#include "engine/core/Component.h"

class playercontroller : public engine::Component {
public:
    bool climbladder = false;  // on a ladder
    bool running = false;      // sprinting
    bool canclimb = true;      // the weapon in hand allows climbing
};
