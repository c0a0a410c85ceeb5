// Drawing the UI model with ImGui's draw lists (ImGui's widgets are not used: the model has
// its own) and the frame-time overlay.
#include "engine/render/UiDrawer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldText.h"
#include "engine/render/TextureLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PageScroller.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
// Toggle.h reads its group through a Ref, which needs the whole class.
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSelectable.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Turns the laid-out UI nodes and the world's text labels into ImGui draw commands, then renders
// them through ImGui's OpenGL 3 backend. A frame runs BeginFrame, DrawUi and optionally
// DrawFrameTimes, then EndFrame; the last three do nothing unless a frame is open. DrawUi sets the
// draw list, the canvas scale and the renderer in the shared Impl state, and the per-widget
// helpers read them from there. Canvas coordinates run upwards from the bottom left while ImGui's
// run downwards from the top left, so positions pass through P or R on the way. Sprite looks are
// cached by name and fonts are baked once in Init, so drawing mostly looks things up.
constexpr int kStyles = 3;  // regular, bold, italic
constexpr int kSizes = 3;
// Must stay in ascending order: FontFor takes the first size that is large enough, so glyphs are
// normally shrunk rather than enlarged.
constexpr float kBakedSizes[kSizes] = {16.0f, 32.0f, 64.0f};
// Line height as a multiple of the text's pixel size: a 20 px run needs a 24 px line.
constexpr float kLineSpacing = 1.2f;

// Channels outside 0..1, which a state's colour multiplier can produce, are cut to the range
// before packing to 8 bits, so 1.4 becomes 255.
ImU32 ToColor(glm::vec4 c) {
    c = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// The first file of a list that exists.
const std::string* FirstExisting(const std::vector<std::string>& files) {
    for (const std::string& f : files) {
        // The error_code overload does not throw, so a path that cannot be examined counts as
        // missing and the search goes on.
        std::error_code ec;
        // Points into the caller's list, which must outlive the use of the result.
        if (std::filesystem::is_regular_file(f, ec)) return &f;
    }
    return nullptr;
}

}  // namespace

// Holds the ImGui context and all drawing state. ctx is non-null from Init until Shutdown; ready
// becomes true only after the fonts and the backend are both set up.
struct UiDrawer::Impl {
    ImGuiContext* ctx = nullptr;
    // Tracks the OpenGL backend apart from the context, so Shutdown does not stop a backend that
    // never started.
    bool backend = false;
    bool ready = false;
    bool fallbackFont = false;
    bool haveStyle[kStyles] = {false, false, false};
    // Owned by the ImGui context's font atlas: never delete them, and do not use them after the
    // atlas is cleared or the context destroyed. With the fallback font the three regular slots
    // hold the same pointer.
    ImFont* fonts[kStyles][kSizes] = {};
    std::string error;
    UiDrawerSettings settings;
    UiSpriteResolver resolver;

    // A failed lookup is stored too, with found false, so an unknown sprite name does not reach
    // the resolver again every frame.
    struct CachedLook {
        bool found = false;
        UiSpriteLook look;
    };
    // Entries stay until SetSpriteResolver clears them; a resolver whose answers change has to be
    // set again for the change to show.
    std::unordered_map<std::string, CachedLook> looks;

    // In pixels and at least 1 x 1 once BeginFrame has run; P, R and the world labels subtract
    // from its height to flip y.
    glm::vec2 screen{1.0f};
    bool inFrame = false;
    // Restarted by BeginFrame and left alone by EndFrame, so the count can still be read after the
    // frame is finished.
    int elements = 0;

    // Text layout scratch, kept between frames.
    struct Segment {
        // begin and end point into the Text's own plain string, so a segment is valid only during
        // the DrawText call that made it. x is measured from the left edge of its line, before
        // alignment.
        const char* begin;
        const char* end;
        ImFont* font;
        float px;
        ImU32 color;
        bool fakeBold;
        float x;
        float width;
    };
    // Refers to segments by index because the segment vector may reallocate while lines are still
    // being built.
    struct Line {
        int first = 0;
        int count = 0;
        float width = 0.0f;
        float height = 0.0f;
    };
    std::vector<Segment> segments;
    std::vector<Line> lines;

    // Current drawing state.
    ImDrawList* dl = nullptr;
    // Pixels per canvas unit, set for each node from its canvas before anything of that node is
    // converted or drawn.
    float scale = 1.0f;
    World* world = nullptr;
    // May be null; sprites then lose their texture and are drawn as flat shapes.
    Renderer* renderer = nullptr;

    // With a 1080 px high screen and scale 2, canvas point (100, 200) lands at (200, 680).
    ImVec2 P(glm::vec2 canvas) const { return ImVec2(canvas.x * scale, screen.y - canvas.y * scale); }
    // A canvas rect as ImGui's top-left min and bottom-right max.
    void R(const Rect2D& r, ImVec2& mn, ImVec2& mx) const {
        // Flipping y swaps the edges: the canvas top, r.max.y, gives the smaller ImGui y. On a
        // 1080 px screen at scale 1, canvas y 100 to 300 becomes 780 to 980.
        mn = ImVec2(r.min.x * scale, screen.y - r.max.y * scale);
        mx = ImVec2(r.max.x * scale, screen.y - r.min.y * scale);
    }

    // Picks the baked font to draw px-sized text with. 20 px uses the 32 px bake, and 80 px uses
    // the 64 px bake enlarged. fakeBold tells the caller to draw the text twice, slightly shifted.
    ImFont* FontFor(int style, float px, bool& fakeBold) {
        fakeBold = false;
        // A missing bold becomes regular with fakeBold set; a missing italic becomes plain
        // regular.
        if (!haveStyle[style]) {
            fakeBold = style == 1;
            style = 0;
        }
        for (int i = 0; i < kSizes; ++i)
            if (fonts[style][i] && px <= kBakedSizes[i]) return fonts[style][i];
        // Nothing baked is large enough, so take the largest there is.
        for (int i = kSizes - 1; i >= 0; --i)
            if (fonts[style][i]) return fonts[style][i];
        return ImGui::GetFont();
    }

    // Asks the resolver at most once per name. The returned reference survives later insertions,
    // since unordered_map does not move its elements, but not a call to SetSpriteResolver. An
    // empty name is stored as not found without asking.
    const CachedLook& Look(const std::string& name) {
        auto it = looks.find(name);
        if (it != looks.end()) return it->second;
        CachedLook c;
        if (resolver && !name.empty()) c.found = resolver(name, c.look);
        return looks.emplace(name, std::move(c)).first->second;
    }

    // Needs the GL context to be current, because the backend talks to it. Fonts go into the atlas
    // before the first frame, when their texture is made.
    bool Init(const UiDrawerSettings& s) {
        settings = s;
        IMGUI_CHECKVERSION();
        ctx = ImGui::CreateContext();
        // ImGui calls act on the current context, so it has to be selected before GetIO and before
        // the later entry points.
        ImGui::SetCurrentContext(ctx);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no imgui.ini next to the game
        io.LogFilename = nullptr;
        io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
        ImGui::StyleColorsDark();

        const std::vector<std::string>* lists[kStyles] = {&s.regularFonts, &s.boldFonts, &s.italicFonts};
        for (int style = 0; style < kStyles; ++style) {
            const std::string* file = FirstExisting(*lists[style]);
            // A missing bold or italic file is not an error; FontFor substitutes the regular
            // style.
            if (!file) continue;
            bool all = true;
            for (int i = 0; i < kSizes; ++i) {
                ImFontConfig cfg;
                // Two horizontal samples help the smallest bake, where a fraction of a pixel
                // shows; one sample keeps the larger bakes narrower in the atlas.
                cfg.OversampleH = i == 0 ? 2 : 1;
                cfg.OversampleV = 1;
                fonts[style][i] = io.Fonts->AddFontFromFileTTF(file->c_str(), kBakedSizes[i], &cfg,
                                                               io.Fonts->GetGlyphRangesDefault());
                // A style counts as present only when all three of its sizes loaded.
                all = all && fonts[style][i];
            }
            haveStyle[style] = all;
        }
        // Regular stands in for the other styles, so without it everything loaded so far is
        // dropped, even a good bold file.
        if (!haveStyle[0]) {
            fallbackFont = true;
            Log::Warn("UI: no TrueType font found (looked for {}); text uses the built-in pixel font",
                      s.regularFonts.empty() ? std::string("none") : s.regularFonts.front());
            // Clear destroys the ImFont objects, so each stored pointer has to be reset right
            // after it.
            io.Fonts->Clear();
            for (int style = 0; style < kStyles; ++style) {
                haveStyle[style] = false;
                for (int i = 0; i < kSizes; ++i) fonts[style][i] = nullptr;
            }
            ImFont* f = io.Fonts->AddFontDefault();
            // One font fills every size slot, so FontFor's search by size works unchanged and
            // ImGui scales the glyphs when drawing.
            for (int i = 0; i < kSizes; ++i) fonts[0][i] = f;
            haveStyle[0] = true;
        }
        if (!ImGui_ImplOpenGL3_Init(s.glslVersion.c_str())) {
            error = "ImGui's OpenGL 3 renderer did not start";
            // The backend flag is still false here, so only the context is destroyed. Clearing ctx
            // makes a later Shutdown return at once.
            ImGui::DestroyContext(ctx);
            ctx = nullptr;
            return false;
        }
        backend = true;
        segments.reserve(256);
        lines.reserve(32);
        ready = true;
        return true;
    }

    // Does nothing without a context, so it can follow a failed Init or an earlier Shutdown. The
    // GL context must still be current, as the backend deletes its GL objects here.
    void Shutdown() {
        if (!ctx) return;
        ImGui::SetCurrentContext(ctx);
        // A frame left open is closed without being drawn, before the context goes away.
        if (inFrame) ImGui::EndFrame();
        inFrame = false;
        // Has to come before DestroyContext, because the backend keeps its data in the ImGui
        // context.
        if (backend) ImGui_ImplOpenGL3_Shutdown();
        backend = false;
        ImGui::DestroyContext(ctx);
        ctx = nullptr;
        ready = false;
    }

    // --- images -------------------------------------------------------------------------

    // ImGui texture coordinates (top-left and bottom-right) of a sprite, after the image's
    // uvRect (bottom-left origin within the sprite).
    bool SpriteUv(const UiSpriteLook& look, const Image& img, ImTextureID& tex, ImVec2& uvMin, ImVec2& uvMax) {
        // False tells the caller to draw a plain filled shape; the output arguments are then left
        // untouched.
        if (look.texture.empty() || !renderer || !world) return false;
        const Texture* t = world->Module<TextureLibrary>().Find(look.texture);
        // May upload the texture on first use, so this needs the renderer's GL context to be
        // current.
        const unsigned id = t ? renderer->TextureHandle(look.texture) : 0;
        if (!id) return false;
        const float W = static_cast<float>(t->image.width), H = static_cast<float>(t->image.height);
        glm::vec4 a = look.atlasRect;
        // An atlas rect without a size stands for the whole texture.
        if (a.z <= 0.0f || a.w <= 0.0f) a = glm::vec4(0.0f, 0.0f, W, H);
        // Uploaded bottom row first, so GL's v runs up from the image's last row.
        const float u0 = a.x / W, u1 = (a.x + a.z) / W;
        // atlasRect.y counts down from the image's top while v counts up. With H = 256, y = 64 and
        // height 32, vTop is 0.75 and vBottom is 0.625.
        const float vTop = 1.0f - a.y / H, vBottom = 1.0f - (a.y + a.w) / H;
        const Rect2D& uv = img.settings.uvRect;
        // uvRect.max.y goes with uvMin because ImGui wants the top-left corner first. Continuing
        // the numbers above, a uvRect covering the upper half (y 0.5 to 1) gives v from 0.75 down
        // to 0.6875.
        uvMin = ImVec2(u0 + (u1 - u0) * uv.min.x, vBottom + (vTop - vBottom) * uv.max.y);
        uvMax = ImVec2(u0 + (u1 - u0) * uv.max.x, vBottom + (vTop - vBottom) * uv.min.y);
        // ImGui's OpenGL backend expects the GL texture name itself, widened to the size of
        // ImTextureID.
        tex = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id));
        return true;
    }

    // Resolves the active sprite's look, combines its colour with the image's and the node's
    // alpha, applies any partial fill, then draws the look's shape inside what is left of the
    // area.
    void DrawImage(const UiNode& n, const Image& img) {
        const CachedLook& cached = Look(img.ActiveSprite());
        // A named local, so that look can refer to it when the sprite is unknown; such an image
        // still draws, with the default look.
        const UiSpriteLook defaultLook;
        const UiSpriteLook& look = cached.found ? cached.look : defaultLook;
        glm::vec4 color = img.DrawColor() * look.color;
        color.a *= n.alpha;
        // 0.002 is about half of 1/255, the point below which an 8-bit alpha rounds to 0.
        if (color.a <= 0.002f) return;
        const ImU32 col = ToColor(color);
        Rect2D r = n.area;
        if (r.IsEmpty()) return;
        ++elements;

        // Horizontal and vertical fills remain rectangles, so they shrink r and continue to the
        // shape code below. The other methods give a polygon, which is filled with the plain
        // colour and ends the call.
        if (img.settings.type == Image::Type::Filled) {
            const Image::FillMethod method = img.settings.fillMethod;
            if (method == Image::FillMethod::Horizontal || method == Image::FillMethod::Vertical) {
                r = img.FilledRect(r);
                if (r.IsEmpty()) return;
            } else {
                glm::vec2 pts[Image::kMaxFillPoints];
                const int count = img.FillPolygon(r, pts);
                // Fewer than three points enclose no area, as when the fill amount leaves nothing
                // to show.
                if (count < 3) return;
                ImVec2 out[Image::kMaxFillPoints];
                for (int i = 0; i < count; ++i) out[i] = P(pts[i]);
                // ImGui fills convex polygons either way round, but anti-aliases the outside of
                // clockwise ones (in its y-down space); flipping y reversed the turn.
                dl->AddConvexPolyFilled(out, count, col);
                return;
            }
        }

        ImVec2 mn, mx;
        R(r, mn, mx);
        const float rotation = n.rect ? n.rect->Rotation() : 0.0f;
        // Stroke width for the ring and crosshair, kept to at least one pixel so it does not
        // vanish on small screens.
        const float t = std::max(look.thickness * scale, 1.0f);
        const ImVec2 c((mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f);
        // Half the shorter side, so round shapes fit inside a rect that is not square.
        const float radius = std::min(mx.x - mn.x, mx.y - mn.y) * 0.5f;
        switch (look.shape) {
        case UiSpriteShape::Rect: {
            ImTextureID tex{};
            ImVec2 uv0, uv1;
            const bool textured = SpriteUv(look, img, tex, uv0, uv1);
            // Shrinks the longer direction around the centre. A 400 x 100 area with a sprite
            // aspect of 2 has a ratio of 4, so the width becomes 100 * 2 = 200 and the height
            // stays. A 100 x 400 area instead keeps its width and gets height 50.
            if (textured && img.settings.preserveAspect) {
                const glm::vec4& a = look.atlasRect;
                const float aspect = a.w > 0.0f ? a.z / a.w : 1.0f;
                const float w = mx.x - mn.x, h = mx.y - mn.y;
                if (w / h > aspect) {
                    const float nw = h * aspect;
                    mn.x = c.x - nw * 0.5f;
                    mx.x = c.x + nw * 0.5f;
                } else {
                    const float nh = w / aspect;
                    mn.y = c.y - nh * 0.5f;
                    mx.y = c.y + nh * 0.5f;
                }
            }
            if (rotation != 0.0f) {
                // About the pivot; counter-clockwise in UI space is clockwise with y down.
                const glm::vec2 pivot = n.rect->Pivot();
                // The pivot is a 0..1 fraction with y up, so it is measured from mx.y, the bottom
                // edge: (0.5, 0) is the middle of the bottom. It uses the rect after any aspect
                // shrink.
                const ImVec2 o(mn.x + (mx.x - mn.x) * pivot.x, mx.y - (mx.y - mn.y) * pivot.y);
                const float a = -glm::radians(rotation);
                const float cs = std::cos(a), sn = std::sin(a);
                auto rot = [&](ImVec2 p) {
                    const float dx = p.x - o.x, dy = p.y - o.y;
                    return ImVec2(o.x + dx * cs - dy * sn, o.y + dx * sn + dy * cs);
                };
                // Top left, top right, bottom right, bottom left; the texture coordinates passed
                // to AddImageQuad follow the same order, and changing one without the other twists
                // the picture.
                const ImVec2 q[4] = {rot(mn), rot(ImVec2(mx.x, mn.y)), rot(mx), rot(ImVec2(mn.x, mx.y))};
                if (textured)
                    dl->AddImageQuad(tex, q[0], q[1], q[2], q[3], uv0, ImVec2(uv1.x, uv0.y), uv1, ImVec2(uv0.x, uv1.y),
                                     col);
                else
                    dl->AddQuadFilled(q[0], q[1], q[2], q[3], col);
            } else if (textured) {
                dl->AddImage(tex, mn, mx, uv0, uv1, col);
            } else {
                dl->AddRectFilled(mn, mx, col);
            }
            break;
        }
        case UiSpriteShape::RoundedRect:
            // Here thickness is the corner radius, so it is used without the one-pixel minimum of
            // the stroked shapes.
            dl->AddRectFilled(mn, mx, col, look.thickness * scale);
            break;
        case UiSpriteShape::Circle:
            dl->AddCircleFilled(c, radius, col);
            break;
        case UiSpriteShape::Ring:
            // ImGui centres the stroke on the given radius, so half the thickness is taken off to
            // stay inside the area: radius 20 with a 4 px stroke is drawn at 18 and reaches out to
            // 20. A segment count of 0 lets ImGui choose.
            dl->AddCircle(c, std::max(radius - t * 0.5f, 0.5f), col, 0, t);
            break;
        case UiSpriteShape::Crosshair: {
            // Leaves the middle open: with radius 20 each arm runs from 7 to 20 px from the
            // centre.
            const float gap = radius * 0.35f;
            dl->AddLine(ImVec2(c.x - radius, c.y), ImVec2(c.x - gap, c.y), col, t);
            dl->AddLine(ImVec2(c.x + gap, c.y), ImVec2(c.x + radius, c.y), col, t);
            dl->AddLine(ImVec2(c.x, c.y - radius), ImVec2(c.x, c.y - gap), col, t);
            dl->AddLine(ImVec2(c.x, c.y + gap), ImVec2(c.x, c.y + radius), col, t);
            break;
        }
        case UiSpriteShape::Triangle:
            dl->AddTriangleFilled(ImVec2(c.x, mn.y), ImVec2(mx.x, mx.y), ImVec2(mn.x, mx.y), col);
            break;
        }
    }

    // --- widgets without an image of their own -------------------------------------------

    static glm::vec4 StateColor(const UiSelectable& s) {
        const UiSelectable::ColorBlock& b = s.settings.colors;
        glm::vec4 c = b.normal;
        switch (s.CurrentState()) {
        case UiSelectable::State::Normal: c = b.normal; break;
        case UiSelectable::State::Highlighted: c = b.highlighted; break;
        case UiSelectable::State::Pressed: c = b.pressed; break;
        case UiSelectable::State::Disabled: c = b.disabled; break;
        }
        // The multiplier scales alpha as well as the colour; ToColor later cuts anything above 1.
        return c * b.colorMultiplier;
    }

    // Gives a selectable node without an Image a simple built-in look. The dynamic_cast chain
    // finds the kind of widget, and one that is not a toggle, slider or scroll bar gets a rounded
    // box.
    void DrawPlainWidget(const UiNode& n, UiSelectable& s) {
        if (n.area.IsEmpty()) return;
        ImVec2 mn, mx;
        R(n.area, mn, mx);
        const glm::vec4 state = StateColor(s);
        // Tints a part's own colour with the widget's state colour and the node's alpha, so every
        // part fades and highlights together.
        auto col = [&](glm::vec4 base) {
            glm::vec4 c = base * state;
            c.a *= n.alpha;
            return ToColor(c);
        };
        const float w = mx.x - mn.x, h = mx.y - mn.y;
        // Corner radius of 6 canvas units, limited to half the shorter side so that small widgets
        // do not over-round.
        const float round = std::min(6.0f * scale, std::min(w, h) * 0.5f);
        ++elements;
        if (auto* toggle = dynamic_cast<Toggle*>(&s)) {
            // In a 200 x 50 area the box is 40 px wide and sits 5 px in from the left, top and
            // bottom, leaving the rest of the width free for a label.
            const float side = std::min(h, w) * 0.8f;
            const ImVec2 b0(mn.x + (h - side) * 0.5f, mn.y + (h - side) * 0.5f);
            const ImVec2 b1(b0.x + side, b0.y + side);
            dl->AddRectFilled(b0, b1, col({0.16f, 0.16f, 0.18f, 0.95f}), round);
            dl->AddRect(b0, b1, col({0.8f, 0.8f, 0.82f, 1.0f}), round, 0, std::max(1.5f * scale, 1.0f));
            if (toggle->IsOn()) {
                const float in = side * 0.22f;
                dl->AddRectFilled(ImVec2(b0.x + in, b0.y + in), ImVec2(b1.x - in, b1.y - in),
                                  col({0.9f, 0.75f, 0.2f, 1.0f}), round * 0.5f);
            }
        } else if (auto* slider = dynamic_cast<Slider*>(&s)) {
            const bool vertical = slider->GetDirection() == Slider::Direction::BottomToTop ||
                                  slider->GetDirection() == Slider::Direction::TopToBottom;
            // Reversed means that value 0 sits at the right or the top end.
            const bool reversed = slider->GetDirection() == Slider::Direction::RightToLeft ||
                                  slider->GetDirection() == Slider::Direction::TopToBottom;
            const float v = std::clamp(slider->NormalizedValue(), 0.0f, 1.0f);
            if (!vertical) {
                const float cy = (mn.y + mx.y) * 0.5f, th = std::max(h * 0.3f, 2.0f);
                dl->AddRectFilled(ImVec2(mn.x, cy - th * 0.5f), ImVec2(mx.x, cy + th * 0.5f),
                                  col({0.16f, 0.16f, 0.18f, 0.95f}), th * 0.5f);
                // With the left edge at 100, w = 200 and v = 0.25 the knob is at 150; reversed, it
                // is at 250.
                const float hx = reversed ? mx.x - w * v : mn.x + w * v;
                // The fill runs from the value-0 end to the knob. min and max put the corners in
                // order, since in a reversed slider the knob lies to the left of that end.
                dl->AddRectFilled(ImVec2(std::min(reversed ? mx.x : mn.x, hx), cy - th * 0.5f),
                                  ImVec2(std::max(reversed ? mx.x : mn.x, hx), cy + th * 0.5f),
                                  col({0.85f, 0.2f, 0.18f, 1.0f}), th * 0.5f);
                dl->AddCircleFilled(ImVec2(hx, cy), h * 0.45f, col({0.92f, 0.92f, 0.94f, 1.0f}));
            } else {
                const float cx = (mn.x + mx.x) * 0.5f, tw = std::max(w * 0.3f, 2.0f);
                dl->AddRectFilled(ImVec2(cx - tw * 0.5f, mn.y), ImVec2(cx + tw * 0.5f, mx.y),
                                  col({0.16f, 0.16f, 0.18f, 0.95f}), tw * 0.5f);
                // Screen y grows downwards, so the ordinary bottom-to-top slider starts from mx.y
                // and subtracts.
                const float hy = reversed ? mn.y + h * v : mx.y - h * v;
                dl->AddRectFilled(ImVec2(cx - tw * 0.5f, std::min(reversed ? mn.y : mx.y, hy)),
                                  ImVec2(cx + tw * 0.5f, std::max(reversed ? mn.y : mx.y, hy)),
                                  col({0.85f, 0.2f, 0.18f, 1.0f}), tw * 0.5f);
                dl->AddCircleFilled(ImVec2(cx, hy), w * 0.45f, col({0.92f, 0.92f, 0.94f, 1.0f}));
            }
        } else if (auto* bar = dynamic_cast<ScrollBar*>(&s)) {
            dl->AddRectFilled(mn, mx, col({0.12f, 0.12f, 0.14f, 0.9f}), round);
            const bool vertical = bar->GetDirection() == ScrollBar::Direction::BottomToTop ||
                                  bar->GetDirection() == ScrollBar::Direction::TopToBottom;
            // The handle offset is measured from the top or left, so for a bar, unlike the slider,
            // it is bottom-to-top that counts as reversed.
            const bool reversed = bar->GetDirection() == ScrollBar::Direction::RightToLeft ||
                                  bar->GetDirection() == ScrollBar::Direction::BottomToTop;
            const float size = std::clamp(bar->Size(), 0.0f, 1.0f);
            // The value moves the handle only through the track it does not cover. With size 0.25,
            // value 1 gives 0.75, and the handle ends exactly at the track's end.
            float at = std::clamp(bar->Value(), 0.0f, 1.0f) * (1.0f - size);
            // Mirrors the offset: with size 0.25 and value 0 it becomes 0.75, which puts a
            // bottom-to-top handle at the bottom.
            if (reversed) at = 1.0f - size - at;
            ImVec2 h0 = mn, h1 = mx;
            if (vertical) {
                h0.y = mn.y + h * at;
                h1.y = h0.y + h * size;
            } else {
                h0.x = mn.x + w * at;
                h1.x = h0.x + w * size;
            }
            dl->AddRectFilled(h0, h1, col({0.8f, 0.8f, 0.82f, 1.0f}), round);
        } else {
            dl->AddRectFilled(mn, mx, col({0.22f, 0.22f, 0.25f, 0.92f}), round);
        }
    }

    void DrawPageDots(const UiNode& n, const PageScroller& ps) {
        const int pages = ps.PageCount();
        // A single page needs no indicator.
        if (pages < 2 || n.area.IsEmpty()) return;
        ImVec2 mn, mx;
        R(n.area, mn, mx);
        const float r = std::max(4.0f * scale, 2.0f);
        const float step = r * 3.5f;
        // Centres the row: three dots of radius 4 are 14 px apart, so the first lies 14 px left of
        // the middle.
        const float x0 = (mn.x + mx.x) * 0.5f - step * static_cast<float>(pages - 1) * 0.5f;
        const float y = mx.y - r * 2.5f;
        for (int i = 0; i < pages; ++i)
            dl->AddCircleFilled(ImVec2(x0 + step * static_cast<float>(i), y), r,
                                ToColor({1.0f, 1.0f, 1.0f, (i == ps.CurrentPage() ? 0.95f : 0.35f) * n.alpha}));
        ++elements;
    }

    // --- text ----------------------------------------------------------------------------

    void FinishLine(Line& line, float minHeight) {
        // Trailing spaces do not count for alignment.
        while (line.count > 0) {
            // DrawText makes each space a segment of its own, so testing for a single ' ' is
            // enough to find trailing ones.
            const Segment& s = segments[static_cast<size_t>(line.first + line.count - 1)];
            if (s.end - s.begin == 1 && *s.begin == ' ') {
                // The segment stays in the vector; it is only left out of the line's count, so it
                // is neither measured nor drawn.
                --line.count;
                continue;
            }
            line.width = s.x + s.width;
            break;
        }
        if (line.count == 0) line.width = 0.0f;
        // Gives a blank line its height, as it has no segment to take one from.
        line.height = std::max(line.height, minHeight);
        lines.push_back(line);
        line = Line{};
        // The next line starts after everything stored so far, including trimmed spaces. A line
        // must therefore be finished before the first segment of the next one is pushed.
        line.first = static_cast<int>(segments.size());
    }

    // Works in two passes: the runs are first cut into words and spaces and broken into lines,
    // then the lines are placed by alignment and drawn. The second pass needs the total height and
    // every line width from the first.
    void DrawText(const UiNode& n, const Text& text) {
        const std::string& plain = text.PlainText();
        if (plain.empty() || n.area.IsEmpty()) return;
        const glm::vec4 base = text.DrawColor();
        const glm::vec4 tint = text.Tint();
        ImVec2 mn, mx;
        R(n.area, mn, mx);
        const float maxWidth = std::max(mx.x - mn.x, 1.0f);
        const float basePx = std::max(static_cast<float>(text.settings.fontSize) * scale, settings.minTextPixels);
        const Text::FontStyle style = text.settings.fontStyle;
        const bool labelBold = style == Text::FontStyle::Bold || style == Text::FontStyle::BoldItalic;
        const bool labelItalic = style == Text::FontStyle::Italic || style == Text::FontStyle::BoldItalic;

        segments.clear();
        lines.clear();
        Line line;
        float x = 0.0f;
        // True when the current line began by wrapping rather than with a newline. Spaces at the
        // start are dropped after a wrap but kept after a newline, so deliberate indents survive.
        bool wrapped = false;
        for (const TextRun& run : text.Runs()) {
            // Keeps the run's start pointer inside the string; the run's end is limited to the
            // string further down.
            if (run.start >= plain.size()) continue;
            const float px =
                run.hasSize ? std::max(run.size * scale, settings.minTextPixels) : basePx;
            const bool bold = labelBold || run.bold;
            const bool italic = labelItalic || run.italic;
            bool fake = false;
            // Bold wins when both are set, because no bold italic font is loaded.
            ImFont* font = FontFor(bold ? 1 : italic ? 2 : 0, px, fake);
            glm::vec4 c = run.hasColor ? run.color * tint : base;
            c.a *= n.alpha;
            if (c.a <= 0.002f) {
                // Invisible runs still take their room.
                c.a = 0.0f;
            }
            const ImU32 col = ToColor(c);
            const char* p = plain.data() + run.start;
            const char* end = plain.data() + std::min<size_t>(plain.size(), run.start + run.length);
            while (p < end) {
                if (*p == '\n') {
                    FinishLine(line, px * kLineSpacing);
                    x = 0.0f;
                    wrapped = false;
                    ++p;
                    continue;
                }
                // One piece is either a single space or a word up to the next space, newline or
                // end of the run.
                const char* q = p + 1;
                if (*p != ' ')
                    while (q < end && *q != ' ' && *q != '\n') ++q;
                if (*p == ' ' && x == 0.0f && wrapped) {
                    p = q;
                    continue;
                }
                const float w = font->CalcTextSizeA(px, FLT_MAX, 0.0f, p, q).x;
                // A space never starts a new line, and a word alone on its line is not wrapped
                // even if it is too wide; without the x > 0 test, an overlong word would add an
                // empty line before itself. The half pixel absorbs rounding in the measured
                // widths.
                if (*p != ' ' && x > 0.0f && x + w > maxWidth + 0.5f) {
                    FinishLine(line, px * kLineSpacing);
                    x = 0.0f;
                    wrapped = true;
                }
                segments.push_back({p, q, font, px, col, fake, x, w});
                ++line.count;
                line.height = std::max(line.height, px * kLineSpacing);
                x += w;
                p = q;
            }
        }
        // Stores the last line, which no newline ended. Text ending in a newline gets no extra
        // blank line: "a" followed by a newline makes one line.
        if (line.count > 0 || lines.empty()) FinishLine(line, basePx * kLineSpacing);

        float total = 0.0f;
        for (const Line& l : lines) total += l.height;
        const float boxH = mx.y - mn.y;
        // Upper alignments keep this top edge. Text taller than its box runs out below it when
        // upper, above it when lower, and equally both ways when centred.
        float y = mn.y;
        switch (text.settings.alignment) {
        case Text::Alignment::MiddleLeft:
        case Text::Alignment::MiddleCenter:
        case Text::Alignment::MiddleRight: y = mn.y + (boxH - total) * 0.5f; break;
        case Text::Alignment::LowerLeft:
        case Text::Alignment::LowerCenter:
        case Text::Alignment::LowerRight: y = mx.y - total; break;
        default: break;
        }
        for (const Line& l : lines) {
            float lx = mn.x;
            switch (text.settings.alignment) {
            case Text::Alignment::UpperCenter:
            case Text::Alignment::MiddleCenter:
            case Text::Alignment::LowerCenter: lx = mn.x + (maxWidth - l.width) * 0.5f; break;
            case Text::Alignment::UpperRight:
            case Text::Alignment::MiddleRight:
            case Text::Alignment::LowerRight: lx = mx.x - l.width; break;
            default: break;
            }
            // For mixed sizes, a 20 px run in a 48 px line made by a 40 px run is lowered by (48 -
            // 24) * 0.8 + 2 = 21.2 px, while the 40 px run is lowered by 4.
            for (int i = 0; i < l.count; ++i) {
                const Segment& s = segments[static_cast<size_t>(l.first + i)];
                // Nothing to draw, but the segment's width is already part of the x positions
                // after it.
                if ((s.color >> IM_COL32_A_SHIFT) == 0) continue;
                // Smaller runs sit on the line's baseline rather than its top.
                const float yoff = (l.height - s.px * kLineSpacing) * 0.8f + s.px * (kLineSpacing - 1.0f) * 0.5f;
                // Whole pixels keep glyph edges sharp.
                const ImVec2 at(std::round(lx + s.x), std::round(y + yoff));
                dl->AddText(s.font, s.px, at, s.color, s.begin, s.end);
                // Imitates bold with a second copy shifted right by px / 24, at least one pixel: 2
                // px at size 48.
                if (s.fakeBold)
                    dl->AddText(s.font, s.px, ImVec2(at.x + std::max(1.0f, s.px / 24.0f), at.y), s.color, s.begin,
                                s.end);
            }
            y += l.height;
        }
        ++elements;
    }

    // --- world labels --------------------------------------------------------------------

    // One line centred on the label's point, with a dark shadow so it reads over sky and blood.
    void DrawWorldText(const Camera& cam, const WorldText& label) {
        const std::string& plain = label.PlainText();
        if (plain.empty() || label.settings.color.a <= 0.002f) return;
        glm::vec2 at(0.0f);
        float px = 0.0f;
        // No placement for this camera means the label is not drawn.
        if (!label.ScreenPlacement(cam, at, px)) return;
        const float least = std::max(settings.minTextPixels, label.settings.minPixels);
        // The upper limit is raised to at least the lower one, as std::clamp requires; when they
        // conflict, the readable minimum wins.
        px = std::clamp(px, least, std::max(label.settings.maxPixels, least));
        bool fake = false;
        ImFont* font = FontFor(label.settings.bold ? 1 : 0, px, fake);
        // The whole width has to be known before the first glyph is placed, so the runs are
        // measured here and drawn in a second loop. Both loops must skip the same runs, or the
        // label goes off centre.
        float width = 0.0f;
        for (const TextRun& run : label.Runs()) {
            if (run.start >= plain.size()) continue;
            const char* b = plain.data() + run.start;
            const char* e = plain.data() + std::min<size_t>(plain.size(), run.start + run.length);
            width += font->CalcTextSizeA(px, FLT_MAX, 0.0f, b, e).x;
        }
        float x = std::round(at.x - width * 0.5f);
        // The placement's y counts up from the bottom of the screen, so it is flipped; half the
        // text size then centres the line on the point.
        const float y = std::round(screen.y - at.y - px * 0.5f);
        const float shadow = std::max(1.0f, px / 16.0f);
        for (const TextRun& run : label.Runs()) {
            if (run.start >= plain.size()) continue;
            const char* b = plain.data() + run.start;
            const char* e = plain.data() + std::min<size_t>(plain.size(), run.start + run.length);
            glm::vec4 c = (run.hasColor ? run.color : glm::vec4(1.0f)) * label.settings.color;
            const ImU32 col = ToColor(c);
            const ImU32 dark = ToColor(glm::vec4(0.0f, 0.0f, 0.0f, c.a * 0.8f));
            // The shadow goes first so that the text covers it.
            dl->AddText(font, px, ImVec2(x + shadow, y + shadow), dark, b, e);
            dl->AddText(font, px, ImVec2(x, y), col, b, e);
            if (fake) dl->AddText(font, px, ImVec2(x + shadow * 0.5f, y), col, b, e);
            x += font->CalcTextSizeA(px, FLT_MAX, 0.0f, b, e).x;
        }
        ++elements;
    }

    // Draws nothing without a RenderScene, labels or a main camera. It sets the draw list itself
    // because it runs before DrawUi does so for the canvases.
    void DrawWorldTexts(World& w) {
        const RenderScene* scene = w.FindModule<RenderScene>();
        if (!scene || scene->WorldTexts().empty()) return;
        const Camera* cam = Camera::Main(w);
        if (!cam) return;
        dl = ImGui::GetBackgroundDrawList();
        for (const WorldText* label : scene->WorldTexts())
            if (label && label->GetEntity().IsActiveInTree()) DrawWorldText(*cam, *label);
    }

    // --- the frame -----------------------------------------------------------------------

    void DrawUi(World& w) {
        // May be null; the world labels are still drawn in that case.
        UiSystem* ui = w.FindModule<UiSystem>();
        world = &w;
        renderer = w.FindModule<Renderer>();
        // Under every canvas: the labels belong to the world.
        DrawWorldTexts(w);
        if (!ui) return;
        // Brings the node areas up to date before they are read below.
        ui->UpdateLayout();
        dl = ImGui::GetBackgroundDrawList();
        const auto nodes = ui->Nodes();
        // Later nodes paint over earlier ones, as they all go into the same background draw list.
        for (const UiNode& n : nodes) {
            Entity* e = n.entity.Get();
            if (!e || !e->IsActiveInTree() || n.alpha <= 0.002f) continue;
            // A node without a valid canvas has no scale to be drawn with.
            if (n.canvas < 0 || n.canvas >= ui->CanvasCount()) continue;
            scale = ui->CanvasAt(n.canvas).scaleFactor;
            // What ancestors clip away stays hidden; an unclipped node keeps to the screen.
            ImVec2 cmn(0.0f, 0.0f), cmx(screen.x, screen.y);
            if (std::isfinite(n.clip.min.x) && std::isfinite(n.clip.max.x) && std::isfinite(n.clip.min.y) &&
                std::isfinite(n.clip.max.y)) {
                if (n.clip.IsEmpty()) continue;
                R(n.clip, cmn, cmx);
                // Cuts the clip to the screen; if nothing remains, the node is skipped before any
                // clip rect is pushed.
                cmn = ImVec2(std::max(cmn.x, 0.0f), std::max(cmn.y, 0.0f));
                cmx = ImVec2(std::min(cmx.x, screen.x), std::min(cmx.y, screen.y));
                if (cmx.x <= cmn.x || cmx.y <= cmn.y) continue;
            }
            // The false makes this rect replace the current one instead of intersecting with it,
            // which is why the screen limits were applied by hand above. From here to PopClipRect
            // there must be no continue, or the clip stack becomes unbalanced.
            dl->PushClipRect(cmn, cmx, false);
            // An Image that exists but is disabled hides the widget's look entirely: the built-in
            // look is used only when there is no Image at all. Text and page dots go on top.
            const Image* img = n.image.Get();
            if (img && img->Enabled()) DrawImage(n, *img);
            if (!img)
                if (UiSelectable* s = n.selectable.Get(); s && s->Enabled()) DrawPlainWidget(n, *s);
            if (const Text* t = n.text.Get(); t && t->Enabled()) DrawText(n, *t);
            if (auto* ps = dynamic_cast<const PageScroller*>(n.handler.Get()); ps && ps->Enabled()) DrawPageDots(n, *ps);
            dl->PopClipRect();
        }
    }
};

UiDrawer::UiDrawer() : m_impl(std::make_unique<Impl>()) {}

UiDrawer::~UiDrawer() { m_impl->Shutdown(); }

// Can be called again: the old context and backend are shut down first. On failure the reason is
// logged and stays readable through Error().
bool UiDrawer::Init(const UiDrawerSettings& settings) {
    m_impl->Shutdown();
    m_impl->error.clear();
    if (!m_impl->Init(settings)) {
        Log::Error("UI: {}", m_impl->error);
        return false;
    }
    return true;
}

void UiDrawer::Shutdown() { m_impl->Shutdown(); }

bool UiDrawer::IsReady() const { return m_impl->ready; }

const std::string& UiDrawer::Error() const { return m_impl->error; }

bool UiDrawer::UsesFallbackFont() const { return m_impl->fallbackFont; }

void UiDrawer::SetSpriteResolver(UiSpriteResolver resolver) {
    m_impl->resolver = std::move(resolver);
    // Cached looks came from the previous resolver, misses included.
    m_impl->looks.clear();
}

// Returns a copy, so the result stays valid after the cache is cleared. It shares the cache that
// drawing uses.
UiSpriteLook UiDrawer::LookOf(std::string_view sprite) {
    const auto& c = m_impl->Look(std::string(sprite));
    return c.found ? c.look : UiSpriteLook{};
}

// Opens the ImGui frame and selects the context that DrawUi and DrawFrameTimes then rely on.
void UiDrawer::BeginFrame(glm::vec2 screenPixels, float realDt) {
    Impl& d = *m_impl;
    if (!d.ready) return;
    ImGui::SetCurrentContext(d.ctx);
    // A frame that was begun but never ended is dropped, since ImGui does not allow two NewFrame
    // calls in a row.
    if (d.inFrame) ImGui::EndFrame();
    d.screen = glm::max(screenPixels, glm::vec2(1.0f));
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(d.screen.x, d.screen.y);
    // ImGui requires a positive time step, so a zero or negative one becomes 1/60 s.
    io.DeltaTime = realDt > 0.0f ? realDt : 1.0f / 60.0f;
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);  // ImGui's own widgets take no input here
    // The backend goes first because it creates its GL objects, which the frame depends on.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    d.inFrame = true;
    d.elements = 0;
}

void UiDrawer::DrawUi(World& world) {
    if (!m_impl->inFrame) return;
    m_impl->DrawUi(world);
}

// Shown in a real ImGui window, which ImGui draws above the background list, so the overlay covers
// the UI whatever order the two are called in.
void UiDrawer::DrawFrameTimes(const FrameTimes& times, std::string_view extra) {
    Impl& d = *m_impl;
    if (!d.inFrame) return;
    // Grows with the screen height and never drops below 1: 1 up to 720 px, 1.5 at 1080 and 2 at
    // 1440.
    const float k = std::max(d.screen.y / 720.0f, 1.0f);
    const float margin = 10.0f * k;
    const glm::vec2 a = glm::clamp(d.settings.frameTimesAnchor, glm::vec2(0.0f), glm::vec2(1.0f));
    // Edge points move in by the margin; the pivot's x follows the anchor's.
    const ImVec2 at(a.x * d.screen.x + margin * (1.0f - 2.0f * a.x), a.y * d.screen.y + (a.y < 1.0f ? margin : -margin));
    // The pivot keeps the window on screen. Anchor (1, 0) on a 1280 x 720 screen gives position
    // (1270, 10) with the window's top-right corner there.
    ImGui::SetNextWindowPos(at, ImGuiCond_Always, ImVec2(a.x, a.y < 1.0f ? 0.0f : 1.0f));
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("##frametimes", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    bool fake = false;
    ImFont* font = d.FontFor(0, 16.0f * k, fake);
    ImGui::PushFont(font);
    // Scales the chosen bake to the exact size: at 1080 px the text is 24 px, the 32 px bake is
    // picked and the scale is 0.75.
    ImGui::SetWindowFontScale(16.0f * k / font->FontSize);
    ImGui::Text("frame %6.2f ms  (%.0f fps)", times.frameMs, times.fps);
    ImGui::Text("simulation %6.2f ms", times.simulationMs);
    ImGui::Text("render %6.2f ms", times.renderMs);
    // A string_view need not end in a zero, so the end is passed explicitly; percent signs in it
    // are not read as formats either.
    if (!extra.empty()) ImGui::TextUnformatted(extra.data(), extra.data() + extra.size());
    ImGui::PopFont();
    ImGui::End();
}

// Renders into the framebuffer bound at the time, so the GL context must be current and the world
// already drawn.
void UiDrawer::EndFrame() {
    Impl& d = *m_impl;
    if (!d.inFrame) return;
    ImGui::SetCurrentContext(d.ctx);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    d.inFrame = false;
}

int UiDrawer::LastElementCount() const { return m_impl->elements; }

}  // namespace engine
