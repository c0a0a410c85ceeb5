// Temporary forwarder: scenes, templates and the object pool belong to the world and live in
// engine/core now. Only the test stand-in TestPlayer still includes this path, and it is
// leaving the game library for tests/support; delete this file (and the folder) when it has.
#pragma once

#include "engine/core/Templates.h"
