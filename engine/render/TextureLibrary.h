// The world's textures by name (world.Module<engine::TextureLibrary>()): 8-bit RGBA pixels
// that materials, decals, particles and UI sprites name. The renderer uploads each the first
// time it is drawn and again when its version changes.
//
// Built-in textures are made in code the first time they are asked for, so the game needs no
// image files: "white", "black", "BloodSplatter" (red blotches; alpha says how early a pixel
// is covered as the amount rises, edges first), "BloodSplatterNormals" (its normal map) and
// "SoftDot" (a round particle).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/ImageFile.h"

namespace engine {

struct Texture {
    std::string name;
    ImageData image;
    bool repeat = true;   // wrap (true) or clamp at the edges
    bool smooth = true;   // linear filtering with mipmaps (true) or nearest pixels
    uint32_t version = 1;  // bumped by every change of the pixels or the sampling
    uint64_t id = 0;       // unique for the life of the program (the renderer keys its copies on it)
};

class TextureLibrary : public WorldModule {
public:
    static constexpr std::string_view kWhite = "white";
    static constexpr std::string_view kBlack = "black";
    static constexpr std::string_view kBloodSplatter = "BloodSplatter";
    static constexpr std::string_view kBloodSplatterNormals = "BloodSplatterNormals";
    static constexpr std::string_view kSoftDot = "SoftDot";

    explicit TextureLibrary(World&) {}

    // The texture of that name (a built-in is made on first use), or null.
    const Texture* Find(std::string_view name);
    // Adds or replaces; refuses (error log line, false) pixels that do not match the size.
    bool Add(std::string name, ImageData image, bool repeat = true, bool smooth = true);
    // Reads an image file under that name; on failure logs the error, keeps any texture of
    // that name and returns the error.
    std::string Load(std::string name, const std::filesystem::path& file);
    bool Remove(std::string_view name);
    int Count() const { return static_cast<int>(m_textures.size()); }

    // The built-in generators (also for tests and tools).
    static ImageData MakeBloodSplatter(int size, uint32_t seed);
    // A tangent-space normal map from an image's alpha as height.
    static ImageData MakeNormalMap(const ImageData& heightInAlpha, float strength);
    static ImageData MakeSoftDot(int size);

private:
    Texture* FindExisting(std::string_view name);
    const Texture* MakeBuiltIn(std::string_view name);

    std::vector<std::unique_ptr<Texture>> m_textures;
};

}  // namespace engine
