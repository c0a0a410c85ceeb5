// Program-wide interface configuration. The UI sprites come from the resource "UIConfig"
// (config/UIConfig.json under the content directory) and are loaded once, on first use, which
// the program makes happen at start.
#pragma once

#include "game/core/UIConfig.h"

#include <string>
#include <vector>

class Config {
public:
    // The loaded sprites; loads them on the first call. A bad or missing file leaves the
    // defaults (no sprites) and logs why.
    static const ::UIConfig& UIConfig();

    // Loads the resource again from the current content directory (after SetContentDir, say).
    // Returns the errors, which are logged as well.
    static std::vector<std::string> Reload();

    // Replaces the sprites outright (tests, tools).
    static void Set(::UIConfig config);
};
