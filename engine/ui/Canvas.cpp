// Canvas: fitting the reference resolution to the screen, and registering with the UI system.
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::OnEnabled() {
    UiRect::OnEnabled();
    Ui().AddCanvas(this);
}

void Canvas::OnDisabled() {
    // Reverses OnEnabled: the canvas leaves the UI system before the base class shuts down.
    Ui().RemoveCanvas(this);
    UiRect::OnDisabled();
}

void Canvas::SetScaleMode(ScaleMode m) {
    if (m == m_settings.scaleMode) return;
    m_settings.scaleMode = m;
    MarkRectDirty();
}

void Canvas::SetReferenceResolution(glm::vec2 r) {
    if (!(r.x >= 1.0f && r.y >= 1.0f)) {
        Log::Warn("Canvas '{}': reference resolution {}x{} refused (both sides must be at least 1)", Name(), r.x, r.y);
        return;
    }
    if (r == m_settings.referenceResolution) return;
    m_settings.referenceResolution = r;
    MarkRectDirty();
}

void Canvas::SetMatchWidthOrHeight(float m) {
    m = std::clamp(m, 0.0f, 1.0f);
    if (m == m_settings.matchWidthOrHeight) return;
    m_settings.matchWidthOrHeight = m;
    MarkRectDirty();
}

void Canvas::SetConstantScaleFactor(float s) {
    if (!(s > 0.0f)) {
        Log::Warn("Canvas '{}': scale factor {} refused (must be above 0)", Name(), s);
        return;
    }
    if (s == m_settings.constantScaleFactor) return;
    m_settings.constantScaleFactor = s;
    MarkRectDirty();
}

void Canvas::SetSortOrder(int order) {
    if (order == m_settings.sortOrder) return;
    m_settings.sortOrder = order;
    Ui().MarkStructureDirty();
}

float Canvas::ScaleFactor() const {
    if (m_settings.scaleMode == ScaleMode::ConstantPixelSize) return m_settings.constantScaleFactor;
    const glm::vec2 screen = Ui().ScreenSize();
    // Blend in log space so that halving one side and doubling the other meets at 1.
    const float w = std::log2(screen.x / m_settings.referenceResolution.x);
    const float h = std::log2(screen.y / m_settings.referenceResolution.y);
    return std::exp2(w + (h - w) * m_settings.matchWidthOrHeight);
}

glm::vec2 Canvas::CanvasSize() const { return Ui().ScreenSize() / ScaleFactor(); }

UiRect::Frame Canvas::RootFrame() const {
    Frame f;
    f.rect = Rect2D{glm::vec2(0.0f), CanvasSize()};
    return f;
}

}  // namespace engine
