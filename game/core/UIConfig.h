// Named sprites for the interface (coin icons, item icons, HUD pieces).
#pragma once

#include "game/core/UIDic.h"
#include "game/core/UISprite.h"

#include <string>

class UIConfig {
public:
    UIDic items;

    // The sprite stored under `name`. An unknown name logs an error and yields an empty
    // sprite, so a missing icon shows as nothing rather than stopping the game.
    const UISprite& Get(const std::string& name) const;

    const UISprite& coin() const { return Get("coin"); }
    const UISprite& coins() const { return Get("coins"); }
};
