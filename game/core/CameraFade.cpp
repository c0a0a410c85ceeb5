// The camera fade: its overlay canvas and the real-time fade.
#include "game/core/CameraFade.h"

#include <algorithm>
#include <utility>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTree.h"

// A new fade replaces the one under way: the old routine is stopped before it reaches its end, so
// its onFaded is not called.
void CameraFade::FadeTo(const glm::vec4& color, float duration, std::function<void()> onFaded) {
    StopRoutine("CameraFade");
    m_color = color;
    EnsureOverlay();
    if (duration <= 0.0f) {
        // With no time to fade, the full colour and onFaded both come before this call returns.
        Apply(1.0f);
        if (onFaded) onFaded();
        return;
    }
    // The routine waits a frame before its first Apply, so without this the image would keep its
    // earlier colour until then.
    Apply(0.0f);
    StartRoutine(FadeRoutine(GetWorld().GetTime().RealTime(), duration, std::move(onFaded)), "CameraFade");
}

engine::Routine CameraFade::FadeRoutine(double start, float duration, std::function<void()> onFaded) {
    while (true) {
        co_await engine::NextFrame();
        const double elapsed = GetWorld().GetTime().RealTime() - start;
        // Frame deltas that add up to the duration may fall a hair short of it.
        if (elapsed + engine::Time::kTimeEpsilon >= duration) break;
        Apply(static_cast<float>(elapsed / duration));
    }
    Apply(1.0f);
    if (onFaded) onFaded();
}

// Builds the canvas on the first fade and reuses it for as long as the image exists.
void CameraFade::EnsureOverlay() {
    if (m_image) return;
    engine::World& world = GetWorld();
    engine::Canvas* canvas = engine::UiTree::CreateCanvas(world, "CameraFade", glm::vec2(1920.0f, 1080.0f), kSortOrder);
    engine::Image* image = engine::UiTree::Create<engine::Image>(world, "Fade", &canvas->GetEntity());
    image->GetEntity().Get<engine::UiRect>()->Stretch();
    // While it covers the view, presses stop at it.
    image->Graphic::settings.pointerTarget = true;
    m_overlay = canvas->GetEntity().RefThis();
    m_image = image->RefThis<engine::Image>();
}

// Scales only the alpha: halfway through a fade to alpha 0.8, the image is drawn at 0.4.
void CameraFade::Apply(float amount) {
    m_amount = std::clamp(amount, 0.0f, 1.0f);
    if (engine::Image* image = m_image.Get())
        image->Graphic::settings.color = glm::vec4(glm::vec3(m_color), m_color.a * m_amount);
}

engine::Image* CameraFade::Overlay() const { return m_image.Get(); }

// The canvas was created without naming a parent, so it is destroyed here explicitly; before any
// fade the reference is empty.
void CameraFade::OnDestroying() {
    if (engine::Entity* overlay = m_overlay.Get()) GetWorld().Destroy(overlay);
}
