// One named entry of the UI configuration.
#pragma once

#include "game/core/UISprite.h"

struct UIItem {
    UISprite sprite;
};
