// Image files through stb_image and stb_image_write (libstb holds their implementations).
#include "engine/render/ImageFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <fmt/format.h>

#include <cstring>
#include <system_error>

namespace engine {

// Moves pixels between image files and ImageData, reporting failure as text instead of throwing on
// a bad image. Load forces four channels and hands back an empty image with the error set; SavePng
// checks the buffer before it touches the disk.
ImageLoadResult ImageFile::Load(const std::filesystem::path& file) {
    ImageLoadResult result;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        result.error = fmt::format("{}: cannot read the image ({})", file.string(), why ? why : "unknown reason");
        return result;
    }
    result.image.width = w;
    result.image.height = h;
    // Widening before the multiply keeps large sizes from overflowing int: 30000 x 30000 x 4 is
    // 3.6 billion. The pixels are copied because stb's buffer must be freed separately.
    result.image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return result;
}

std::string ImageFile::SavePng(const std::filesystem::path& file, const ImageData& image) {
    // The writer trusts the dimensions, so a 2x2 image must hold exactly 16 bytes.
    if (image.Empty() || image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return fmt::format("{}: no image to write ({}x{}, {} bytes)", file.string(), image.width, image.height,
                           image.rgba.size());
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return fmt::format("{}: cannot make its folder ({})", file.string(), ec.message());
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
        return fmt::format("{}: cannot write the PNG", file.string());
    return {};
}

}  // namespace engine
