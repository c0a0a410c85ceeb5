// Loads the interface sounds (config/UISfxConfig.json):
//   { "hoverSound": "UIHover", "clickSound": "UIClick", "notificationSound": "UINotify" }
// Each is a clip name; all are optional (an unset sound is skipped when played).
#pragma once

#include "game/content/LoadResult.h"
#include "game/core/UISfxConfig.h"

#include <string>
#include <string_view>

LoadResult<UISfxConfig> LoadUISfxConfig();
LoadResult<UISfxConfig> LoadUISfxConfig(const std::string& path);
LoadResult<UISfxConfig> ParseUISfxConfig(std::string_view text, std::string_view fileName = "UISfxConfig.json");
