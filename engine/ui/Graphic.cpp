// Graphic base: every drawn element needs a rect.
#include "engine/ui/Graphic.h"

namespace engine {

Graphic::Graphic() { RequireRect(); }

}  // namespace engine
