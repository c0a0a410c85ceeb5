// Graphic base: every drawn element needs a rect.
#include "engine/ui/Graphic.h"

namespace engine {

Graphic::Graphic() { RequireRect(); }

Graphic::Graphic(const Graphic& o) : UiComponent(o), color(o.color), pointerTarget(o.pointerTarget), m_tint(o.m_tint) {}

}  // namespace engine
