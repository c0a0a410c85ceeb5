// The screen-size module.
#include "engine/render/Screen.h"

#include "engine/core/Log.h"

namespace engine {

// Replaces both dimensions together or neither, so the height stays at least 1 and the aspect
// ratio never divides by zero.
bool Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Warn("Screen: size {}x{} refused; keeping {}x{}", width, height, m_width, m_height);
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

}  // namespace engine
