// Names of the spawn field modes for log lines.
#include "game/level/SpawnField.h"

const char* ToString(SpawnField::Mode mode) {
    switch (mode) {
        case SpawnField::Mode::None: return "None";
        case SpawnField::Mode::Point: return "Point";
        case SpawnField::Mode::Area: return "Area";
        case SpawnField::Mode::Ring: return "Ring";
        case SpawnField::Mode::Sphere: return "Sphere";
    }
    return "Unknown";
}
