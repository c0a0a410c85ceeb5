// DispatcherBehaviour: an empty marker component with no state, kept for authored objects
// that carry it.
#pragma once

#include "engine/core/Component.h"

class DispatcherBehaviour : public engine::Component {};
