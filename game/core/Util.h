// Small text helpers shared by the level screens and the level clock.
#pragma once

#include <string>

class Util {
public:
    Util() = delete;

    // "--" for day ≤ 0, else "Day " and the number.
    static std::string DayString(int day);
    // "--" unless date > 0, else "Day " + the whole day (truncated towards zero) + " " + the
    // time-of-day name of the fraction left over.
    static std::string DayString(float date);
    // Name of the time of day for a day fraction t ("Morning", ...). Every bound is exclusive:
    // exactly 0, 0.1, 0.5, 0.6 and 0.8, and anything outside (0, 1), name nothing.
    static std::string TimeOfDay(float t);
};
