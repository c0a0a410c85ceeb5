// The repeating countdown.
#include "game/level/RepeatingTimer.h"

#include <fmt/format.h>

namespace VEZID {

// Fires through AssessTime, then resets the count; returning false tells the owner the timer is
// not finished.
bool RepeatingTimer::Tick(float deltaTime) {
    if (AssessTime(deltaTime)) Reset();
    return false;
}

std::string RepeatingTimer::ToString() const {
    return fmt::format("VEZID.RepeatingTimer ({:.2f} of {:.2f} s)", m_CurrentTime, m_Time);
}

}  // namespace VEZID
