// The OpenGL 3.3 forward renderer (world.Module<engine::Renderer>()), made only by the desktop
// loop (or a test) once a GL context is current; headless runs never make one. In the world's
// Render phase it draws every enabled camera of the RenderScene in depth order:
//
//   clear (per the camera's flags) -> opaque meshes, grouped by shader and material ->
//   decals -> transparent meshes, back to front -> particles -> the camera's image effects
//
// Lighting: hemisphere ambient, the brightest directional light and the kMaxLocalLights spot
// and point lights nearest the camera; fog from RenderSettings. Meshes and textures are
// uploaded on first use and refreshed when their version changes. Meshes outside a camera's
// view are skipped.
//
// Screenshot() and ReadPixels() read what has been drawn into the back buffer so far: call
// them after the UI is drawn and before the window swaps.
//
// GL objects belong to the context. Destroying the world while the context is current frees
// them; a loop that closes its window first calls ReleaseGpu(), after which the renderer draws
// nothing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/render/ImageFile.h"

namespace engine {

class Renderer : public WorldModule {
public:
    static constexpr int kMaxLocalLights = 4;

    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;
        int triangles = 0;
        int culled = 0;  // mesh renderers and decals outside the view
        int decals = 0;
        int particles = 0;
        int imageEffects = 0;
    };

    explicit Renderer(World& world);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False when the shaders could not be built (Error() says why); such a renderer only
    // clears the screen.
    bool Ok() const;
    const std::string& Error() const;

    // While set, the world's Render phase calls Render().
    bool autoRender = true;
    void Render();

    // Waits until the GPU has finished everything submitted (benchmarks time whole frames).
    void WaitForGpu();

    // The back buffer as drawn so far, top row first.
    bool ReadPixels(ImageData& out);
    // Writes it as a PNG; false (with an error log line) when that fails.
    bool Screenshot(const std::filesystem::path& file);

    void ReleaseGpu();
    bool Released() const;
    // Builds the GL objects again in the context now current (after ReleaseGpu and a new
    // window); returns Ok().
    bool RestoreGpu();

    const FrameStats& LastFrame() const;
    // The GL texture name of a TextureLibrary texture (uploaded now if needed), 0 for an
    // unknown name. For the UI drawer's sprite atlases.
    unsigned TextureHandle(std::string_view name);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    World& m_world;
    int m_system = 0;
};

}  // namespace engine
