// The level's clock: a fraction of a day that advances with game time while the level runs.
// It names the time of day, formats a 24-hour clock and tells the level manager when a day
// is over; the level manager owns the day count, restarts the clock for the next day and sets
// it back to the day's start for each new run.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace VEZID {
class ILevelManager;
}

class DayAndNightControl : public engine::Component {
public:
    struct Settings {
        // Template defaults.
        bool _startDay = false;          // start the first day at morning (0.3)
        int currentDay = 1;              // set and advanced by the level manager
        float SecondsInAFullDay = 360.0f;
        float currentTime = 0.0f;        // 0 is midnight, 1 the next midnight
        float timeMultiplier = 1.0f;
        engine::Ref<VEZID::ILevelManager> levelManager;  // told when a day ends; may be empty
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    void StartDay() { _start = true; }
    // Back to the start of a day, stopped: morning (0.3) with _startDay, midnight without. A
    // new run (a restart, the next day) starts here, not where the last run left the clock.
    void ResetDay();
    void StopDay() { _start = false; }
    bool start() const { return _start; }

    // Name of the current time of day ("Morning", ...), empty on the boundaries.
    std::string timeOfDay() const { return TimeOfDay(settings.currentTime); }
    // Clock time of currentTime as "HH:MM".
    std::string ToString() const;

    // Name of the time of day for a day fraction t (Util::TimeOfDay: every bound exclusive).
    static std::string TimeOfDay(float t);

    void OnStart() override;
    void OnFrame() override;

private:
    bool _start = false;
};
