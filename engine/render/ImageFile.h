// Reading and writing image files (PNG screenshots, textures) as 8-bit RGBA pixels, rows from
// the top down. stb_image does the decoding; this is the only place that knows it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width x height x 4, top row first

    bool Empty() const { return width <= 0 || height <= 0; }
    // Pixel (x, y) from the top-left; no bounds check beyond the caller's.
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]; }
};

struct ImageLoadResult {
    ImageData image;
    std::string error;  // names the file; empty on success
    bool Ok() const { return error.empty(); }
};

namespace ImageFile {

// PNG, JPEG, BMP, TGA (whatever stb_image reads), converted to RGBA.
ImageLoadResult Load(const std::filesystem::path& file);
// Writes a PNG; returns the error (naming the file), empty on success. Missing parent folders
// are made.
std::string SavePng(const std::filesystem::path& file, const ImageData& image);

}  // namespace ImageFile

}  // namespace engine
