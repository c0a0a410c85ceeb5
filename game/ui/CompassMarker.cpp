// A compass marker's label.
#include "game/ui/CompassMarker.h"

#include "engine/ui/Text.h"

// Keeps the direction text even when there is no label to show it.
void CompassMarker::Init(const std::string& direction) {
    m_direction = direction;
    if (engine::Text* t = settings.label.Get()) t->SetText(direction);
}
