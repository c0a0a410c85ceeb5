// Small text helpers shared by the level screens.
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
};
