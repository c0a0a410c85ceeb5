// The main menu's play buttons: 0 plays Story, 1 plays Survival.
#pragma once

#include "engine/core/Component.h"

class MainMenuManager : public engine::Component {
public:
    // The game manager's PlayGame(mode), which enters "LevelAR" behind the loading screen. A
    // mode that is neither 0 nor 1, or no game manager, logs an error and nothing happens.
    void OnPlayGameClicked(int mode);
};
