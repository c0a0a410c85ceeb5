// A marker component of the screen-state family; it carries no data or behaviour.
#pragma once

#include "engine/core/Component.h"

namespace Core {

class CoreState : public engine::Component {};

}  // namespace Core
