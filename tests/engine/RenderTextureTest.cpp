// Textures by name and image files: the built-ins made in code, adding and replacing with
// size checks, PNG round trips, and files that cannot be read.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/render/ImageFile.h"
#include "engine/render/TextureLibrary.h"
#include "tests/support/TempDir.h"

namespace {

using namespace engine;

// Checks textures and image files against small pictures with known pixels, which Checker builds.
// Red grows by 40 a column, green by 60 a row, blue alternates and alpha starts at 100, so
// mixed-up rows, columns or channels would show. Pictures stay small because the bytes wrap:
// column 7 would need a red of 280. The library tests follow a texture by address, id and version
// to tell new pixels in the same texture from a new texture.
ImageData Checker(int w, int h) {
    ImageData img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[static_cast<size_t>((y * w + x) * 4)];
            p[0] = static_cast<uint8_t>(x * 40);
            p[1] = static_cast<uint8_t>(y * 60);
            p[2] = (x + y) % 2 ? 255 : 0;
            p[3] = static_cast<uint8_t>(100 + x);
        }
    return img;
}

TEST(RenderTextureTest, BuiltInsAreMadeOnFirstUse) {
    TestWorld world;
    TextureLibrary& lib = world.Module<TextureLibrary>();
    // Nothing is stored up front: looking a built-in up is what makes it.
    EXPECT_EQ(lib.Count(), 0);
    for (std::string_view name : {TextureLibrary::kWhite, TextureLibrary::kBlack, TextureLibrary::kBloodSplatter,
                                  TextureLibrary::kBloodSplatterNormals, TextureLibrary::kSoftDot}) {
        const Texture* t = lib.Find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->name, name);
        EXPECT_FALSE(t->image.Empty());
        EXPECT_EQ(t->image.rgba.size(), static_cast<size_t>(t->image.width * t->image.height * 4));
        EXPECT_EQ(lib.Find(name), t);  // made once
    }
    // Ten lookups of five names leave five entries, so the second lookup of each name added
    // nothing.
    EXPECT_EQ(lib.Count(), 5);
    EXPECT_EQ(lib.Find("no such texture"), nullptr);
    EXPECT_EQ(lib.Find(TextureLibrary::kWhite)->image.At(1, 1)[0], 255);
    EXPECT_EQ(lib.Find(TextureLibrary::kBlack)->image.At(1, 1)[0], 0);
}

TEST(RenderTextureTest, TheBloodSplatterCoversTheEdgesFirst) {
    const ImageData blood = TextureLibrary::MakeBloodSplatter(128, 7);
    // Alpha is how early blood shows: on average far higher at the rim than in the middle.
    double rim = 0, middle = 0;
    int rimN = 0, middleN = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // This is the distance to the nearest side, 0 on the border and 63 at the centre;
            // pixel (10, 100) gives 10. Below 8 is a frame eight pixels wide, above 48 the inner
            // 30 by 30 square, and pixels in between count for neither.
            const int edge = std::min(std::min(x, 127 - x), std::min(y, 127 - y));
            const uint8_t a = blood.At(x, y)[3];
            if (edge < 8) {
                rim += a;
                ++rimN;
            } else if (edge > 48) {
                middle += a;
                ++middleN;
            }
            EXPECT_GT(blood.At(x, y)[0], blood.At(x, y)[1]);  // red
        }
    // Averages are compared because the areas differ: 3840 pixels in the rim against 900 in the
    // middle.
    EXPECT_GT(rim / rimN, middle / middleN + 100.0);
    // Same seed, same blood.
    EXPECT_EQ(TextureLibrary::MakeBloodSplatter(128, 7).rgba, blood.rgba);
    EXPECT_NE(TextureLibrary::MakeBloodSplatter(128, 8).rgba, blood.rgba);
}

TEST(RenderTextureTest, NormalMapsPointOutOfAFlatSurfaceAndLeanOnSlopes) {
    ImageData ramp;
    ramp.width = 8;
    ramp.height = 8;
    ramp.rgba.assign(8 * 8 * 4, 0);
    // Only alpha is filled, so the height must be read from there. Columns 0 to 3 are at 0, then
    // come 120, 150, 180 and 210.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ramp.rgba[static_cast<size_t>((y * 8 + x) * 4 + 3)] = static_cast<uint8_t>(x < 4 ? 0 : x * 30);
    const ImageData n = TextureLibrary::MakeNormalMap(ramp, 2.0f);
    ASSERT_EQ(n.width, 8);
    // Column 1 has level neighbours, so the normal does not lean: x and y sit at the middle of the
    // byte range, about 128, and z is full.
    const uint8_t* flat = n.At(1, 4);
    EXPECT_NEAR(flat[0], 128, 1);
    EXPECT_NEAR(flat[1], 128, 1);
    EXPECT_EQ(flat[2], 255);
    const uint8_t* slope = n.At(5, 4);  // height rises to the right: the normal leans left
    EXPECT_LT(slope[0], 120);
    // A normal of length one that leans sideways has less left to point outwards.
    EXPECT_LT(slope[2], 255);
    EXPECT_TRUE(TextureLibrary::MakeNormalMap(ImageData{}, 1.0f).Empty());
}

TEST(RenderTextureTest, AddReplacesAndRefusesPixelsThatDoNotFit) {
    TestWorld world;
    TextureLibrary& lib = world.Module<TextureLibrary>();
    ASSERT_TRUE(lib.Add("atlas", Checker(4, 2)));
    const Texture* t = lib.Find("atlas");
    ASSERT_NE(t, nullptr);
    // Version and id are copied out because t points at the live texture, whose fields the next
    // Add may change.
    const uint32_t v = t->version;
    const uint64_t id = t->id;
    // Adding under a taken name writes into the existing texture: its address and id hold, while
    // the version grows to mark the new pixels.
    ASSERT_TRUE(lib.Add("atlas", Checker(2, 2), false, false));
    EXPECT_EQ(lib.Find("atlas"), t);
    EXPECT_GT(t->version, v);
    EXPECT_EQ(t->id, id);
    EXPECT_EQ(t->image.width, 2);
    EXPECT_FALSE(t->repeat);
    EXPECT_FALSE(t->smooth);

    LogCapture log;
    ImageData bad = Checker(4, 4);
    // A 4 by 4 picture needs 64 bytes and this one now has 63, so it must be refused before the
    // old pixels are touched.
    bad.rgba.pop_back();
    EXPECT_FALSE(lib.Add("atlas", bad));
    EXPECT_FALSE(lib.Add("empty", ImageData{}));
    EXPECT_EQ(log.Count(LogLevel::Error, "refused"), 2);
    EXPECT_EQ(t->image.width, 2);  // the old pixels stay
    EXPECT_EQ(lib.Find("empty"), nullptr);
    EXPECT_TRUE(lib.Remove("atlas"));
    EXPECT_FALSE(lib.Remove("atlas"));
    EXPECT_EQ(lib.Find("atlas"), nullptr);
    // A texture made again under the same name is a new texture to the renderer.
    ASSERT_TRUE(lib.Add("atlas", Checker(2, 2)));
    // The id is compared and not the address, since a new texture could be given the address of
    // the removed one.
    EXPECT_NE(lib.Find("atlas")->id, id);
}

TEST(RenderTextureTest, PngFilesRoundTripAndBadFilesSaySo) {
    test_support::TempDir dir;
    const ImageData img = Checker(5, 3);
    // The test does not create these folders itself, so saving has to.
    const auto file = dir / "sub/dir/checker.png";
    EXPECT_EQ(ImageFile::SavePng(file, img), "");
    const ImageLoadResult back = ImageFile::Load(file);
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_EQ(back.image.width, 5);
    EXPECT_EQ(back.image.height, 3);
    // PNG is lossless, so even the partly transparent pixels must come back byte for byte.
    EXPECT_EQ(back.image.rgba, img.rgba);

    TestWorld world;
    TextureLibrary& lib = world.Module<TextureLibrary>();
    EXPECT_EQ(lib.Load("checker", file), "");
    ASSERT_NE(lib.Find("checker"), nullptr);
    EXPECT_EQ(lib.Find("checker")->image.rgba, img.rgba);

    LogCapture log;
    const auto missing = dir / "missing.png";
    const ImageLoadResult none = ImageFile::Load(missing);
    EXPECT_FALSE(none.Ok());
    EXPECT_NE(none.error.find("missing.png"), std::string::npos);
    test_support::WriteFile(dir / "junk.png", "this is not an image");
    // The failing load aims at a name already in use, to show that a bad file does not cost the
    // texture its pixels.
    EXPECT_NE(lib.Load("checker", dir / "junk.png"), "");
    EXPECT_EQ(lib.Find("checker")->image.rgba, img.rgba);  // kept
    EXPECT_EQ(log.Count(LogLevel::Error, "junk.png"), 1);

    EXPECT_NE(ImageFile::SavePng(dir / "empty.png", ImageData{}), "");
    ImageData wrong = Checker(2, 2);
    // The picture claims 2 by 2, which needs 16 bytes, but holds 3. Writing it by width and height
    // alone would read past the end.
    wrong.rgba.resize(3);
    EXPECT_NE(ImageFile::SavePng(dir / "wrong.png", wrong), "");
}

}  // namespace
