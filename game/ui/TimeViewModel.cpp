// The HUD's day and time labels.
#include "game/ui/TimeViewModel.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/environment/DayAndNightControl.h"
#include "game/level/LevelManager.h"

// Takes the level clock once at start and polls it every frame; without a clock or a time label
// the frame ends before either label is written.
void TimeViewModel::OnStart() {
    _timeController = VEZID::LevelManager::TimeController();
    if (!_timeController) engine::Log::Warn("[TimeViewModel] the level has no day and night clock: no time is shown");
}

void TimeViewModel::OnFrame() {
    const DayAndNightControl* clock = _timeController.Get();
    engine::Text* label = settings.timeText.Get();
    if (!clock || !label) return;
    // The day is recorded only after its label is written: from the initial 0, a clock on day 1
    // writes "Day 1" once.
    if (clock->settings.currentDay != _currentDay)
        if (engine::Text* day = settings.dayText.Get()) {
            day->SetText("Day " + std::to_string(clock->settings.currentDay));
            _currentDay = clock->settings.currentDay;
        }
    label->SetText(clock->timeOfDay());
}
