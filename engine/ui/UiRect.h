// The layout rectangle of a UI element, placed inside its parent's rectangle the usual way:
//
//   anchorMin / anchorMax   fractions (0..1) of the parent rect; equal anchors pin a point,
//                           different ones stretch the element with its parent
//   pivot                   fraction of this rect that anchoredPosition places (and that scale
//                           and rotation turn about)
//   sizeDelta               size beyond the anchors' span (the whole size for pinned anchors)
//   anchoredPosition        pivot offset from the anchors' reference point
//   offsetMin / offsetMax   the same placement seen as edge distances from the anchor corners
//
// UI space: canvas units, origin at the canvas's bottom-left corner, y up. The entity's
// Transform supplies only the hierarchy; position, scale and rotation of UI elements live here.
// The layout parent is the nearest ancestor entity with a UiRect (entities without one are
// passed through); a root canvas lays itself out over the whole screen.
//
// Results are cached: a rect is recomputed only when one of its own values changed or the
// rect or scale it was computed against did. Rect() and friends are always current: they
// bring the parent chain up to date first when it changed since the last layout pass.
#pragma once

#include <glm/vec2.hpp>

#include "engine/ui/Rect2D.h"
#include "engine/ui/UiComponent.h"

namespace engine {

class Canvas;

class UiRect : public UiComponent {
public:
    // The placement (see the top of the file), read and set through the methods below.
    struct Settings {
        glm::vec2 anchorMin{0.5f};
        glm::vec2 anchorMax{0.5f};
        glm::vec2 pivot{0.5f};
        glm::vec2 sizeDelta{100.0f};
        glm::vec2 anchoredPosition{0.0f};
        glm::vec2 scale{1.0f};
        float rotation = 0.0f;
        bool clipChildren = false;
        bool operator==(const Settings&) const = default;
    };

    UiRect() = default;
    // The placement; the layout is worked out afresh.
    UiRect(const UiRect& o);

    const Settings& GetSettings() const { return m_settings; }
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    glm::vec2 AnchorMin() const { return m_settings.anchorMin; }
    glm::vec2 AnchorMax() const { return m_settings.anchorMax; }
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    glm::vec2 Pivot() const { return m_settings.pivot; }
    void SetPivot(glm::vec2 v);
    glm::vec2 SizeDelta() const { return m_settings.sizeDelta; }
    void SetSizeDelta(glm::vec2 v);
    glm::vec2 AnchoredPosition() const { return m_settings.anchoredPosition; }
    void SetAnchoredPosition(glm::vec2 v);
    // Edge distances: offsetMin from the lower-left anchor to the lower-left corner, offsetMax
    // from the upper-right anchor to the upper-right corner. Setting one keeps the other edge.
    glm::vec2 OffsetMin() const;
    glm::vec2 OffsetMax() const;
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    // Shorthands for the two common set-ups: stretched over the parent with edge insets
    // (left/bottom, right/top), and pinned at one anchor point with a size.
    void Stretch(glm::vec2 insetMin = glm::vec2(0.0f), glm::vec2 insetMax = glm::vec2(0.0f));
    void Pin(glm::vec2 anchor, glm::vec2 size, glm::vec2 position = glm::vec2(0.0f), glm::vec2 pivot = glm::vec2(0.5f));

    // Scale about the pivot; applies to the children too. Rotation (degrees, counter-clockwise)
    // is for drawing only: hit tests use the unrotated rect.
    glm::vec2 Scale() const { return m_settings.scale; }
    void SetScale(glm::vec2 s);
    float Rotation() const { return m_settings.rotation; }
    void SetRotation(float degrees);
    // Children are clipped to this rect (drawn and hit only inside it), as a scroll view needs.
    bool ClipChildren() const { return m_settings.clipChildren; }
    void SetClipChildren(bool clip);

    // The rect on its canvas (canvas units), after the scales of this rect and its ancestors.
    Rect2D Rect() const;
    // The rect in its layout parent's space, before scaling: Size() is the laid-out size.
    Rect2D LocalRect() const;
    glm::vec2 Size() const { return LocalRect().Size(); }
    // The rect in screen pixels (bottom-left origin, y up), for pointer input at its place.
    Rect2D ScreenRect() const;
    glm::vec2 ScreenCenter() const { return ScreenRect().Center(); }
    // The canvas this rect is drawn on (its root canvas), or null outside any canvas.
    Canvas* GetCanvas() const;

    // Engine use. A frame is what a child is laid out against: the parent's local rect and
    // the mapping from the parent's local space to canvas space (canvas = offset + scale * p).
    struct Frame {
        Rect2D rect;
        glm::vec2 offset{0.0f};
        glm::vec2 scale{1.0f};
        friend bool operator==(const Frame& a, const Frame& b) {
            return a.rect == b.rect && a.offset == b.offset && a.scale == b.scale;
        }
    };
    // Brings this rect in line with the parent frame (recomputes when needed); returns the
    // frame its children are laid out against. A root canvas covers its frame whatever its
    // own anchors say.
    const Frame& Resolve(const Frame& parent, bool asCanvasRoot) const;
    // Own frame, with the whole parent chain brought up to date first.
    const Frame& EnsureFrame() const;
    // Nearest ancestor entity's UiRect (the layout parent), or null.
    UiRect* LayoutParent() const;
    const Frame& ChildFrame() const { return m_frame; }
    Rect2D CachedCanvasRect() const { return m_canvasRect; }

protected:
    void MarkRectDirty();

private:
    Settings m_settings;

    mutable bool m_dirty = true;
    mutable bool m_resolvedOnce = false;
    mutable bool m_wasRoot = false;
    mutable Frame m_parentSeen;  // the parent frame of the last computation
    mutable Frame m_frame;       // own local rect and local-to-canvas mapping
    mutable Rect2D m_canvasRect;
};

}  // namespace engine
