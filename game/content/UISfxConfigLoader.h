// Loads the interface sounds (config/UISfxConfig.json):
//   { "hoverSound": "UIHover", "clickSound": "UIClick", "notificationSound": "UINotify" }
// Each is a clip name; all are optional (an unset sound is skipped when played).
#pragma once

#include "engine/data/LoadResult.h"
#include "game/core/UISfxConfig.h"

#include <string>
#include <string_view>

engine::LoadResult<UISfxConfig> LoadUISfxConfig();
engine::LoadResult<UISfxConfig> LoadUISfxConfig(const std::string& path);
engine::LoadResult<UISfxConfig> ParseUISfxConfig(std::string_view text, std::string_view fileName = "UISfxConfig.json");
