// Day strings for the level screens, and the time-of-day names they and the level clock use.
#include "game/core/Util.h"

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
    return fmt::format("Day {:.0f} {}", whole, TimeOfDay(fraction));
}

std::string Util::TimeOfDay(float t) {
    if (t > 0.0f && t < 0.1f) return "Midnight";
    if (t > 0.1f && t < 0.5f) return "Morning";
    if (t > 0.5f && t < 0.6f) return "Mid Noon";
    if (t > 0.6f && t < 0.8f) return "Evening";
    if (t > 0.8f && t < 1.0f) return "Night";
    return {};
}
