// The scrolling texture rectangle.
#include "game/ui/ImageClamp.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

void ImageClamp::OnCreate() {
    m_Image = Get<engine::Image>();
    if (!m_Image) engine::Log::Warn("[ImageClamp] {} has no image to scroll", GetEntity().Name());
}

void ImageClamp::OnFrame() {
    engine::Image* image = m_Image.Get();
    if (!image) return;
    const float step = settings.Speed * GetWorld().GetTime().DeltaTime();
    glm::vec2 move(0.0f);
    switch (settings.m_Direction) {
        case Direction::Left: move.x = step; break;
        case Direction::Right: move.x = -step; break;
        case Direction::Up: move.y = -step; break;
        case Direction::Down: move.y = step; break;
    }
    engine::Rect2D& uv = image->settings.uvRect;
    uv.min += move;
    uv.max += move;
    // The texture repeats every whole unit: keep the offset small so a long scroll keeps its
    // precision, without changing what shows.
    const glm::vec2 whole(std::floor(uv.min.x), std::floor(uv.min.y));
    uv.min -= whole;
    uv.max -= whole;
}
