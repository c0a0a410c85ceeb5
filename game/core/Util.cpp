// Day strings for the level screens; the time-of-day names come from the level clock.
#include "game/core/Util.h"

#include "game/environment/DayAndNightControl.h"

#include <fmt/format.h>

#include <cmath>

std::string Util::DayString(int day) {
    if (day <= 0) return "--";
    return "Day " + std::to_string(day);
}

std::string Util::DayString(float date) {
    if (!(date > 0.0f)) return "--";
    // Truncated in double so a huge (corrupt) date still prints instead of overflowing an int.
    const double whole = std::trunc(static_cast<double>(date));
    const float fraction = static_cast<float>(static_cast<double>(date) - whole);
    return fmt::format("Day {:.0f} {}", whole, DayAndNightControl::TimeOfDay(fraction));
}
