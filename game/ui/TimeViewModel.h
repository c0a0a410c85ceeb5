// The HUD's day and time labels: "Day N" whenever the level clock's day changes, and the
// clock's time of day every frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class DayAndNightControl;

namespace engine {
class Text;
}

class TimeViewModel : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Text> dayText;   // may be missing
        engine::Ref<engine::Text> timeText;  // without it nothing is shown
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // Takes the level's clock.
    void OnStart() override;
    void OnFrame() override;

    int CurrentDay() const { return _currentDay; }

private:
    engine::Ref<DayAndNightControl> _timeController;
    int _currentDay = 0;
};
