// Loads the interface sprites (config/UIConfig.json), in authored order:
//   { "items": [ { "name": "coin",
//                  "sprite": { "name": "coin", "color": [1, 0.8, 0.2, 1],
//                              "rect": [0, 0, 64, 64] } }, ... ] }
// "name" is required; the sprite's name defaults to the entry's, its colour to white
// ([r, g, b] or [r, g, b, a], each 0..1), and "rect" ([x, y, width, height] in atlas pixels)
// is optional. The game asks for "coin" and "coins", so their absence is reported.
#pragma once

#include "engine/data/LoadResult.h"
#include "game/core/UIConfig.h"

#include <string>
#include <string_view>
#include <vector>

engine::LoadResult<UIConfig> LoadUIConfig();
engine::LoadResult<UIConfig> LoadUIConfig(const std::string& path);
engine::LoadResult<UIConfig> ParseUIConfig(std::string_view text, std::string_view fileName = "UIConfig.json");

// Loads the resource from the current content directory (after SetContentDir, say) and
// installs it as Config::UIConfig; a bad or missing file installs the defaults (no sprites).
// Returns the errors, which are logged as well.
std::vector<std::string> ReloadUIConfig();
