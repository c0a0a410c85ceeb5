// The engine's exact-clock world for tests; the reusable class lives in the engine so the game's
// tests can use it too.
#pragma once

#include "engine/core/TestWorld.h"
