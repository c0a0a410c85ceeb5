// The level's clock (see DayAndNightControl.h).
#include "game/environment/DayAndNightControl.h"

#include <fmt/format.h>

#include "engine/core/World.h"
#include "game/core/ILevelManager.h"
#include "game/core/Util.h"

void DayAndNightControl::OnStart() {
    if (settings._startDay) settings.currentTime = 0.3f;
}

void DayAndNightControl::ResetDay() {
    _start = false;
    settings.currentTime = settings._startDay ? 0.3f : 0.0f;
}

// Advances with game time, so the clock stands still while the game is paused. The end of a
// day stops the clock; the level manager decides whether another day starts.
void DayAndNightControl::OnFrame() {
    if (!_start) return;
    settings.currentTime += GetWorld().GetTime().DeltaTime() / settings.SecondsInAFullDay * settings.timeMultiplier;
    if (settings.currentTime >= 1.0f) {
        settings.currentTime = 0.0f;
        _start = false;
        if (VEZID::ILevelManager* lm = settings.levelManager.Get()) lm->OnDayPassed(settings.currentDay);
    }
}

std::string DayAndNightControl::ToString() const {
    const int minutes = static_cast<int>(settings.currentTime * 1440.0f);
    return fmt::format("{:02}:{:02}", minutes / 60, minutes % 60);
}

std::string DayAndNightControl::TimeOfDay(float t) { return Util::TimeOfDay(t); }
