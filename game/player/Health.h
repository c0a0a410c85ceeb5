// Temporary forwarder: Health lives on the damage floor now (game/damage/Health.h). Only the
// test stand-ins (TestAgent, TestWalker, TestPlayer) still include this path, and they are
// leaving the game library for tests/support; delete this file when they have.
#pragma once

#include "game/damage/Health.h"
