// Entity: an empty marker component of the game (not the engine's scene object, which is
// engine::Entity). Objects carry it so authored content can find them; it has no state.
#pragma once

#include "engine/core/Component.h"

class Entity : public engine::Component {
public:
    // Kept for content that calls it; there is nothing to send.
    void DispatchMessage() {}
};
