// Program-wide interface configuration: the UI sprites. Core only holds them; the content
// floor loads the resource "UIConfig" into it (ReloadUIConfig in game/content/UIConfigLoader.h,
// which the game's content load runs at start, before the first scene). Until then it holds
// the built-in default, no sprites.
#pragma once

#include "game/core/UIConfig.h"

class Config {
public:
    // The sprites last set (the built-in default, no sprites, before any).
    static const ::UIConfig& UIConfig();

    // Replaces the sprites outright (the content load, tests, tools).
    static void Set(::UIConfig config);
};
