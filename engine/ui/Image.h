// A sprite drawn in its rect. Sprites are named entries of the game's UI configuration; the
// engine keeps only the name and leaves looking it up to the drawer.
//
// A Filled image shows the part given by fillAmount (0..1): a horizontal or vertical bar from
// one edge, or a radial sweep about a corner (Radial90), an edge's middle (Radial180) or the
// centre (Radial360). FillPolygon gives the visible part as a convex polygon, so the drawer
// and tests need no fill maths of their own.
#pragma once

#include <glm/vec2.hpp>

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect2D.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin values per method.
    enum OriginHorizontal { OriginLeft = 0, OriginRight = 1 };
    enum OriginVertical { OriginBottom = 0, OriginTop = 1 };
    enum Origin90 { Origin90BottomLeft = 0, Origin90TopLeft = 1, Origin90TopRight = 2, Origin90BottomRight = 3 };
    enum Origin180 { Origin180Bottom = 0, Origin180Left = 1, Origin180Top = 2, Origin180Right = 3 };
    enum Origin360 { Origin360Bottom = 0, Origin360Right = 1, Origin360Top = 2, Origin360Left = 3 };

    static constexpr int kMaxFillPoints = 8;

    struct Settings {
        std::string sprite;
        // Shown instead of `sprite` while not empty.
        std::string overrideSprite;
        Type type = Type::Simple;
        FillMethod fillMethod = FillMethod::Radial360;
        int fillOrigin = 0;
        bool fillClockwise = true;
        bool preserveAspect = false;
        // The part of the sprite shown, in 0..1 texture coordinates; moving it scrolls a tiled
        // background.
        Rect2D uvRect{{0.0f, 0.0f}, {1.0f, 1.0f}};
        bool operator==(const Settings&) const = default;
    };

    Image() = default;
    // The settings of both levels and the fill amount (state the game sets as it plays).
    Image(const Image& o) = default;

    Settings settings;
    bool SameSettings(const Component& other) const override {
        return Graphic::SameSettings(other) && SettingsMatch(*this, other);
    }

    const std::string& ActiveSprite() const {
        return settings.overrideSprite.empty() ? settings.sprite : settings.overrideSprite;
    }

    float FillAmount() const { return m_fillAmount; }
    // Clamped to 0..1 (NaN reads 0).
    void SetFillAmount(float amount);

    // The visible part of r: for a Filled horizontal or vertical image the bar, for any other
    // non-radial set-up the whole rect (a radial fill is not a rect: use FillPolygon).
    Rect2D FilledRect(const Rect2D& r) const;
    // The visible part of r as a convex polygon, counter-clockwise or clockwise as the sweep
    // goes; returns the number of points written (0 when nothing shows).
    int FillPolygon(const Rect2D& r, glm::vec2 (&out)[kMaxFillPoints]) const;

private:
    float m_fillAmount = 1.0f;
};

}  // namespace engine
