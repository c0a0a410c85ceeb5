// Named textures and the built-in ones made in code.
#include "engine/render/TextureLibrary.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Keeps textures by name and makes a handful of built-in ones from code the first time they are
// asked for. A lookup searches the stored list first and falls back to the generators, whose
// pixels go through the same Add as loaded files. Add is where size checks, ids and version bumps
// happen, so a changed image can be told from an unchanged one. The generators depend only on
// their arguments and touch no library state.
ImageData Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    ImageData img;
    img.width = img.height = 4;
    img.rgba.resize(4 * 4 * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = a;
    }
    return img;
}

// Shared by all libraries in the process and starting at 1, so 0 is never handed out at first; an
// id is not reused after its texture is removed.
uint64_t g_nextTextureId = 1;

// Clamps before scaling, so noise sums outside 0..1 saturate instead of wrapping; 0.5 gives 127.5,
// rounded to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Texture* TextureLibrary::FindExisting(std::string_view name) {
    for (auto& t : m_textures)
        if (t->name == name) return t.get();
    return nullptr;
}

// Stored names win, so a texture added under a built-in name replaces the generated one. The
// pointer survives later additions, because each texture has its own allocation, but not Remove of
// that name.
const Texture* TextureLibrary::Find(std::string_view name) {
    if (Texture* t = FindExisting(name)) return t;
    return MakeBuiltIn(name);
}

const Texture* TextureLibrary::MakeBuiltIn(std::string_view name) {
    if (name == kWhite) {
        Add(std::string(name), Solid(255, 255, 255, 255));
    } else if (name == kBlack) {
        Add(std::string(name), Solid(0, 0, 0, 255));
    } else if (name == kBloodSplatter) {
        Add(std::string(name), MakeBloodSplatter(256, 7));
    } else if (name == kBloodSplatterNormals) {
        // Same size and seed as the splatter above, so the bumps line up with its stains; change
        // both together.
        Add(std::string(name), MakeNormalMap(MakeBloodSplatter(256, 7), 6.0f));
    } else if (name == kSoftDot) {
        Add(std::string(name), MakeSoftDot(64), false);
    } else {
        return nullptr;
    }
    return FindExisting(name);
}

bool TextureLibrary::Add(std::string name, ImageData image, bool repeat, bool smooth) {
    // Widening before the multiplication keeps large dimensions from overflowing int.
    if (image.Empty() ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        Log::Error("Texture \"{}\": {}x{} with {} bytes of pixels is refused", name, image.width, image.height,
                   image.rgba.size());
        return false;
    }
    // An existing name is updated in place: its id and address stay, and only the version tells
    // holders that the pixels changed.
    Texture* t = FindExisting(name);
    if (!t) {
        m_textures.push_back(std::make_unique<Texture>());
        t = m_textures.back().get();
        t->name = std::move(name);
        t->version = 0;
        t->id = g_nextTextureId++;
    }
    t->image = std::move(image);
    t->repeat = repeat;
    t->smooth = smooth;
    ++t->version;
    return true;
}

std::string TextureLibrary::Load(std::string name, const std::filesystem::path& file) {
    ImageLoadResult r = ImageFile::Load(file);
    if (!r.Ok()) {
        Log::Error("Texture \"{}\": {}", name, r.error);
        return r.error;
    }
    Add(std::move(name), std::move(r.image));
    return {};
}

// A removed built-in is generated again by the next Find, with a new id.
bool TextureLibrary::Remove(std::string_view name) {
    for (size_t i = 0; i < m_textures.size(); ++i)
        if (m_textures[i]->name == name) {
            m_textures.erase(m_textures.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

// Blood that creeps in from the screen's edges: alpha is high at the border and falls towards
// the middle, broken up by fractal noise, so a rising threshold first stains the rim and then
// reaches inwards in ragged tongues. Colour varies from dark to bright red.
ImageData TextureLibrary::MakeBloodSplatter(int size, uint32_t seed) {
    ImageData img;
    size = std::clamp(size, 8, 2048);
    img.width = img.height = size;
    img.rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    // The seed picks a slice along the noise's third axis, so each seed gives a different pattern.
    const float s = static_cast<float>(seed) * 17.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v)) * 2.0f;  // 0 rim, 1 centre
            const float n = stb_perlin_fbm_noise3(u * 6.0f, v * 6.0f, s, 2.0f, 0.5f, 5);             // about -1..1
            const float blots = stb_perlin_ridge_noise3(u * 3.0f, v * 3.0f, s + 3.0f, 2.0f, 0.5f, 1.0f, 4);
            // With neutral noise (n = 0, blots = 0.5) alpha is about 0.85 at the rim, 0.425
            // halfway in and 0 at the centre; the noise terms shift that boundary locally.
            const float coverage = (1.0f - edge) * 0.85f + n * 0.25f + (blots - 0.5f) * 0.2f;
            const float shade = 0.55f + 0.45f * (0.5f + 0.5f * stb_perlin_noise3(u * 12.0f, v * 12.0f, s + 7.0f, 0, 0, 0));
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            p[0] = ToByte(0.55f * shade);
            p[1] = ToByte(0.02f * shade);
            p[2] = ToByte(0.03f * shade);
            p[3] = ToByte(coverage);
        }
    return img;
}

// Treats alpha as height and tilts each normal away from the rise; an empty source gives an empty
// image.
ImageData TextureLibrary::MakeNormalMap(const ImageData& src, float strength) {
    ImageData img;
    if (src.Empty()) return img;
    img.width = src.width;
    img.height = src.height;
    img.rgba.resize(src.rgba.size());
    auto h = [&](int x, int y) {
        // Border pixels reuse their own height for the neighbour outside the image, so nothing is
        // read out of bounds.
        x = std::clamp(x, 0, src.width - 1);
        y = std::clamp(y, 0, src.height - 1);
        return static_cast<float>(src.At(x, y)[3]) / 255.0f;
    };
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            // A height difference of 0.5 at strength 6 gives dx = 3; with dy = 0, len is about
            // 3.16, red 7 and blue 168. Flat areas give 128, 128, 255.
            const float dx = (h(x + 1, y) - h(x - 1, y)) * strength;
            const float dy = (h(x, y + 1) - h(x, y - 1)) * strength;
            const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(src.width) + static_cast<size_t>(x)) * 4];
            p[0] = ToByte(0.5f - 0.5f * dx / len);
            p[1] = ToByte(0.5f - 0.5f * dy / len);
            p[2] = ToByte(0.5f + 0.5f / len);
            p[3] = 255;
        }
    return img;
}

ImageData TextureLibrary::MakeSoftDot(int size) {
    ImageData img;
    size = std::clamp(size, 4, 1024);
    img.width = img.height = size;
    img.rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Maps pixel centres to -1..1, keeping the dot symmetric for even and odd sizes.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float d = std::sqrt(u * u + v * v);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            // Squaring softens the falloff: halfway out, alpha is 0.25 rather than 0.5, and it
            // reaches 0 before the corners. Colour stays white even there, so filtering brings in
            // no dark fringe.
            p[3] = ToByte(a * a);
        }
    return img;
}

}  // namespace engine
