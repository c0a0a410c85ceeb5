// Interface sounds by clip name (names the audio collections know).
#pragma once

#include <string>

class UISfxConfig {
public:
    std::string hoverSound;
    std::string clickSound;
    std::string notificationSound;
};
