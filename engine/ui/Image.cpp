// Image fill: the clamped amount and the visible part of a filled rect.
#include "engine/ui/Image.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// Works out which part of a rect a fill amount leaves visible. Bars are cut by FilledRect, and
// FillPolygon turns that rect into four points; for radial fills it instead casts rays from a
// pivot to the border and adds the corners swept between them. SetFillAmount keeps the amount
// within 0..1, which the geometry relies on.
void Image::SetFillAmount(float amount) {
    if (!(amount >= 0.0f)) amount = 0.0f;  // NaN too
    m_fillAmount = std::min(amount, 1.0f);
}

Rect2D Image::FilledRect(const Rect2D& r) const {
    if (settings.type != Type::Filled) return r;
    Rect2D f = r;
    const float a = m_fillAmount;
    if (settings.fillMethod == FillMethod::Horizontal) {
        if (settings.fillOrigin == OriginRight)
            f.min.x = r.max.x - r.Width() * a;
        else
            f.max.x = r.min.x + r.Width() * a;
    } else if (settings.fillMethod == FillMethod::Vertical) {
        if (settings.fillOrigin == OriginTop)
            f.min.y = r.max.y - r.Height() * a;
        else
            f.max.y = r.min.y + r.Height() * a;
    }
    return f;
}

namespace {

constexpr float kPi = 3.14159265358979f;
// The cosine of 90 degrees rarely comes out as exactly 0 in floats. Left in place, a tiny
// component pointing out of the side the pivot lies on would make Exit stop at distance 0.
constexpr float kDirEpsilon = 1e-6f;

glm::vec2 Direction(float degrees) {
    const float rad = degrees * kPi / 180.0f;
    glm::vec2 d(std::cos(rad), std::sin(rad));
    // Snap the axis-aligned cases, so a ray along an edge is seen as parallel to it.
    if (std::fabs(d.x) < kDirEpsilon) d.x = 0.0f;
    if (std::fabs(d.y) < kDirEpsilon) d.y = 0.0f;
    return d;
}

// Where a ray from p (inside r or on its border) along d leaves r.
glm::vec2 Exit(const Rect2D& r, glm::vec2 p, glm::vec2 d) {
    // The nearest side ahead decides the distance. Zero components are skipped, which avoids
    // dividing by zero; a zero direction leaves infinity, which becomes 0 and returns p.
    float t = std::numeric_limits<float>::infinity();
    if (d.x > 0.0f) t = std::min(t, (r.max.x - p.x) / d.x);
    if (d.x < 0.0f) t = std::min(t, (r.min.x - p.x) / d.x);
    if (d.y > 0.0f) t = std::min(t, (r.max.y - p.y) / d.y);
    if (d.y < 0.0f) t = std::min(t, (r.min.y - p.y) / d.y);
    if (!std::isfinite(t) || t < 0.0f) t = 0.0f;
    return p + d * t;
}

// Angle in degrees of v, counter-clockwise from +x.
float AngleOf(glm::vec2 v) { return std::atan2(v.y, v.x) * 180.0f / kPi; }

}  // namespace

int Image::FillPolygon(const Rect2D& r, glm::vec2 (&out)[kMaxFillPoints]) const {
    const bool radial = settings.type == Type::Filled && (settings.fillMethod == FillMethod::Radial90 ||
                                                          settings.fillMethod == FillMethod::Radial180 ||
                                                          settings.fillMethod == FillMethod::Radial360);
    if (!radial) {
        const Rect2D f = FilledRect(r);
        if (f.Width() <= 0.0f || f.Height() <= 0.0f) return 0;
        out[0] = f.min;
        out[1] = glm::vec2(f.max.x, f.min.y);
        out[2] = f.max;
        out[3] = glm::vec2(f.min.x, f.max.y);
        return 4;
    }
    if (m_fillAmount <= 0.0f || r.Width() <= 0.0f || r.Height() <= 0.0f) return 0;

    const int origin = settings.fillOrigin & 3;
    const float dir = settings.fillClockwise ? -1.0f : 1.0f;  // clockwise on a y-up screen: angles fall
    glm::vec2 pivot;
    float start = 0.0f;
    float total = 360.0f;
    if (settings.fillMethod == FillMethod::Radial90) {
        static const float kDiagonal[4] = {45.0f, -45.0f, -135.0f, 135.0f};
        const glm::vec2 corners[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
        pivot = corners[origin];
        total = 90.0f;
        start = kDiagonal[origin] - dir * 45.0f;
    } else if (settings.fillMethod == FillMethod::Radial180) {
        static const float kInward[4] = {90.0f, 0.0f, -90.0f, 180.0f};
        const glm::vec2 c = r.Center();
        const glm::vec2 mids[4] = {{c.x, r.min.y}, {r.min.x, c.y}, {c.x, r.max.y}, {r.max.x, c.y}};
        pivot = mids[origin];
        total = 180.0f;
        start = kInward[origin] - dir * 90.0f;
    } else {
        static const float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
        pivot = r.Center();
        start = kStart[origin];
    }
    const float sweep = total * m_fillAmount;

    int n = 0;
    out[n++] = pivot;
    out[n++] = Exit(r, pivot, Direction(start));
    // Corners the sweep passes, in the order it passes them.
    const glm::vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    glm::vec2 passed[4];
    float along[4];
    int count = 0;
    const float eps = 1e-3f;
    for (const glm::vec2& c : corners) {
        if (glm::length(c - pivot) < 1e-4f) continue;
        float rel = std::fmod((AngleOf(c - pivot) - start) * dir, 360.0f);
        if (rel < 0.0f) rel += 360.0f;
        if (rel <= eps || rel >= sweep - eps) continue;
        int k = count++;
        while (k > 0 && along[k - 1] > rel) {
            along[k] = along[k - 1];
            passed[k] = passed[k - 1];
            --k;
        }
        along[k] = rel;
        passed[k] = c;
    }
    for (int i = 0; i < count; ++i) out[n++] = passed[i];
    out[n++] = Exit(r, pivot, Direction(start + dir * sweep));
    return n;
}

}  // namespace engine
