// The root of a UI tree: a screen-space rectangle that the UI system fits to the screen, and
// the order in which screens are drawn and hit (higher sort order on top).
//
// Canvas units: with ScaleWithScreenSize the canvas keeps a reference resolution (1920x1080
// by default) and is scaled to the screen by a factor between the width ratio and the height
// ratio (matchWidthOrHeight 0 follows the width, 1 the height, geometrically in between), so
// a layout made for the reference fits any screen. With ConstantPixelSize one canvas unit is
// `constantScaleFactor` screen pixels.
//
// A Canvas is a UiRect: as a root it covers the whole canvas; inside another canvas's tree it
// is laid out as an ordinary rect and follows its parent's order. Disabling it hides its tree.
#pragma once

#include <glm/vec2.hpp>

#include "engine/ui/UiRect.h"

namespace engine {

class Canvas : public UiRect {
public:
    enum class RenderMode { ScreenSpaceOverlay };
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    // Read and set through the methods below.
    struct Settings {
        ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
        glm::vec2 referenceResolution{1920.0f, 1080.0f};
        float matchWidthOrHeight = 0.5f;
        float constantScaleFactor = 1.0f;
        int sortOrder = 0;
        bool operator==(const Settings&) const = default;
    };

    Canvas() = default;
    // The settings of both levels.
    Canvas(const Canvas& o) : UiRect(o), m_settings(o.m_settings) {}

    // The canvas's own; its placement is UiRect::GetSettings().
    const Settings& GetSettings() const { return m_settings; }
    bool SameSettings(const Component& other) const override {
        return UiRect::SameSettings(other) && SettingsMatch(*this, other);
    }

    void OnEnabled() override;
    void OnDisabled() override;

    RenderMode GetRenderMode() const { return RenderMode::ScreenSpaceOverlay; }

    ScaleMode GetScaleMode() const { return m_settings.scaleMode; }
    void SetScaleMode(ScaleMode m);
    glm::vec2 ReferenceResolution() const { return m_settings.referenceResolution; }
    // Sizes below 1 are refused with a warning.
    void SetReferenceResolution(glm::vec2 r);
    float MatchWidthOrHeight() const { return m_settings.matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m);  // clamped to 0..1
    float ConstantScaleFactor() const { return m_settings.constantScaleFactor; }
    void SetConstantScaleFactor(float s);  // values <= 0 are refused with a warning
    int SortOrder() const { return m_settings.sortOrder; }
    void SetSortOrder(int order);

    // Screen pixels per canvas unit for the UI system's current screen size.
    float ScaleFactor() const;
    // The canvas's extent in canvas units (the screen size over the scale factor).
    glm::vec2 CanvasSize() const;
    glm::vec2 ScreenToCanvas(glm::vec2 screen) const { return screen / ScaleFactor(); }
    glm::vec2 CanvasToScreen(glm::vec2 canvas) const { return canvas * ScaleFactor(); }

    // No ancestor entity carries a UiRect: it is the root of a UI tree.
    bool IsRootCanvas() const { return LayoutParent() == nullptr; }
    // Engine use: the frame a root canvas covers.
    Frame RootFrame() const;

private:
    Settings m_settings;
};

}  // namespace engine
