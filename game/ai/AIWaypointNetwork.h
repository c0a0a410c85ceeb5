// An ordered list of patrol points for AI characters. Only the waypoints matter at run time;
// the display settings serve the authoring view.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Ref.h"

enum class PathDisplayMode { None = 0, Connections = 1, Paths = 2 };

class AIWaypointNetwork : public engine::Component {
public:
    struct Settings {
        PathDisplayMode DisplayMode = PathDisplayMode::Connections;
        int UIStart = 0;
        int UIEnd = 0;
        std::vector<engine::Ref<engine::Entity>> Waypoints;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }
};
