// Draws the world's retained UI model (see engine/ui) with Dear ImGui on top of the rendered
// frame: canvases scaled to the screen, images (coloured shapes, atlas sprites, the fill
// methods), labels with their rich-text runs (colour, size, bold, italic) wrapped in their
// rects, and plain looks for widgets that carry no image of their own (buttons, toggles,
// sliders, scroll bars) plus the page dots of page scrollers, and under them all the world's
// labels (WorldText) where the main camera sees them. ImGui only draws here: the model
// keeps all state, and pointer input reaches it through UiSystem's pointer calls.
//
// Sprite names mean nothing to the engine; a resolver that the game provides turns a name
// into a look (a colour times the image's own, a shape, and optionally an atlas texture of the
// TextureLibrary with the sprite's rectangle in it). Without a resolver, or for a name it does
// not know, the image is a plain rectangle of its colour. Results are cached per name until the
// resolver is set again.
//
// Text sizes are canvas units, so they scale with the canvas; fonts are baked at a few sizes
// and the nearest larger one is scaled down, and no text is drawn smaller than minTextPixels so
// labels stay readable on a 1280x720 window.
//
// Needs a current GL context (Init); one per window.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

enum class UiSpriteShape {
    Rect,
    RoundedRect,  // corners rounded by `thickness` canvas units
    Circle,       // the largest circle in the rect
    Ring,         // a circle's outline `thickness` canvas units wide
    Crosshair,    // four strokes `thickness` wide around an open centre: the aiming mark
    Triangle,     // pointing up (rotate the rect for other directions)
};

struct UiSpriteLook {
    glm::vec4 color{1.0f};  // multiplies the image's own colour
    UiSpriteShape shape = UiSpriteShape::Rect;
    float thickness = 0.0f;
    std::string texture;         // TextureLibrary name of the atlas; empty draws plain colour
    glm::vec4 atlasRect{0.0f};   // x, y, width, height in atlas pixels from its top-left
};

// Fills `out` for a sprite name; false when the name is unknown.
using UiSpriteResolver = std::function<bool(std::string_view name, UiSpriteLook& out)>;

struct UiDrawerSettings {
    // The first file of each list that exists is used; with none the built-in pixel font
    // stands in (and bold is drawn twice, slightly offset).
    std::vector<std::string> regularFonts{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    std::vector<std::string> boldFonts{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    std::vector<std::string> italicFonts{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"};
    float minTextPixels = 12.0f;
    // Where the frame-time overlay goes: a point of the screen as fractions of its width and
    // height from the top-left corner. The overlay hangs from it by its top edge, centred on it
    // as far as the point is from the left (0: its left edge there, 0.5: centred on it); a
    // point on the screen's edge keeps a small margin. The game puts it where its HUD is not.
    glm::vec2 frameTimesAnchor{0.0f, 0.0f};
    // The GLSL version line for ImGui's own shaders ("#version 300 es" on WebGL 2).
    std::string glslVersion = "#version 330 core";
};

// Milliseconds of one frame, as the frame-time overlay shows them.
struct FrameTimes {
    float frameMs = 0.0f;
    float simulationMs = 0.0f;
    float renderMs = 0.0f;
    float fps = 0.0f;
};

class UiDrawer {
public:
    UiDrawer();
    ~UiDrawer();
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;

    // Makes ImGui's context, fonts and GL objects; false with Error() on failure.
    bool Init(const UiDrawerSettings& settings = {});
    // Frees the GL objects (while the context is still current).
    void Shutdown();
    bool IsReady() const;
    const std::string& Error() const;
    // Fonts that could not be loaded from a file (the stand-in is used instead).
    bool UsesFallbackFont() const;

    void SetSpriteResolver(UiSpriteResolver resolver);
    // The look a sprite name gets (cached as drawing caches it); for tests and tools.
    UiSpriteLook LookOf(std::string_view sprite);

    // One frame: BeginFrame, then any of the Draw calls, then EndFrame (which renders).
    void BeginFrame(glm::vec2 screenPixels, float realDt);
    // The world's UI (nothing when the world has no UI module).
    void DrawUi(World& world);
    // The frame-time overlay in the top-left corner; `extra` lines below the numbers.
    void DrawFrameTimes(const FrameTimes& times, std::string_view extra = {});
    void EndFrame();

    // Elements drawn by the last DrawUi (images, labels and plain widget looks).
    int LastElementCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
