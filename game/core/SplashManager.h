// The splash scene's one job: go on to the main menu as soon as it has started.
#pragma once

#include "engine/core/Component.h"

class SplashManager : public engine::Component {
public:
    // Loads "MainMenu" (single).
    void OnStart() override;
};
