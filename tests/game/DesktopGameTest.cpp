// The desktop game end to end: the built program opens its window (SDL's offscreen driver
// through EGL when the machine has no display, Mesa's software GL when it has no GPU), plays
// 120 frames into the level, writes a screenshot and exits. The picture is judged by pixel
// statistics, not against a stored image: something is drawn, the lower part is the yard's
// ground and not the sky, the yard has its pieces, and the interface's text is on top.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/render/ImageFile.h"
#include "tests/support/TempDir.h"

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

ProgramRun RunDeadyard(const std::string& args, const std::string& env = "") {
    ProgramRun r;
    // No sound card needed; Mesa's and dbus's own leaks kept out of a sanitizer build's verdict.
    const std::string command = "env " + env + " ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 " +
                                std::string(DEADYARD_BIN_DIR) +
                                "/deadyard " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    const int status = pclose(pipe);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb At(const engine::ImageData& img, int x, int y) {
    const uint8_t* p = img.At(x, y);
    return {p[0], p[1], p[2]};
}

int Distance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Mean colour of rows [y0, y1) sampled every `step` pixels.
Rgb Mean(const engine::ImageData& img, int y0, int y1, int step = 4) {
    long long r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; y += step)
        for (int x = 0; x < img.width; x += step) {
            const Rgb c = At(img, x, y);
            r += c.r;
            g += c.g;
            b += c.b;
            ++n;
        }
    if (n == 0) return {};
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

// Colours (5 bits a channel) found in rows [y0, y1).
int DistinctColours(const engine::ImageData& img, int y0, int y1) {
    std::set<int> seen;
    for (int y = y0; y < y1; y += 2)
        for (int x = 0; x < img.width; x += 2) {
            const Rgb c = At(img, x, y);
            seen.insert(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
        }
    return static_cast<int>(seen.size());
}

class DesktopGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(DEADYARD_BIN_DIR) + "/deadyard"))
            GTEST_SKIP() << "the deadyard program is not built";
    }
    test_support::TempDir dir;
};

TEST_F(DesktopGameTest, HundredAndTwentyFramesDrawTheYardWithTheInterfaceOnTop) {
    const std::filesystem::path shot = dir.Path() / "shot.png";
    const ProgramRun run =
        RunDeadyard("--frames 120 --screenshot " + shot.string() + " --data-dir " + (dir.Path() / "data").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(std::filesystem::exists(shot)) << run.output;
    const engine::ImageLoadResult loaded = engine::ImageFile::Load(shot);
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    const engine::ImageData& img = loaded.image;
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);

    // Not blank: a whole picture's worth of colours.
    EXPECT_GT(DistinctColours(img, 0, img.height), 100);

    // The sky along the top; the lower fifth is the yard's ground, not more sky.
    const Rgb sky = Mean(img, 0, 12);
    int ground = 0, samples = 0;
    for (int y = img.height * 4 / 5; y < img.height; y += 4)
        for (int x = 0; x < img.width; x += 4, ++samples)
            if (Distance(At(img, x, y), sky) > 30) ++ground;
    EXPECT_GT(ground, samples * 3 / 4) << "ground pixels in the lower fifth: " << ground << " of " << samples;
    const Rgb low = Mean(img, img.height * 4 / 5, img.height);
    EXPECT_GT(low.r + low.g + low.b, sky.r + sky.g + sky.b + 30) << "the ground is lit";
    EXPECT_GE(low.r, low.b) << "earth, not sky: the ground is no bluer than it is red";

    // The band at the horizon holds the yard's pieces (walls, crates, car, trees).
    EXPECT_GT(DistinctColours(img, img.height * 2 / 5, img.height * 3 / 5), DistinctColours(img, 0, img.height / 10) + 20);

    // The interface: light, neutral text pixels, which the night yard itself never has.
    int text = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Rgb c = At(img, x, y);
            const int lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
            if (lo > 200 && hi - lo < 40) ++text;
        }
    EXPECT_GT(text, 100) << "no interface text drawn";
}

// The overlay's numbers sit at the left edge's middle, under the HUD's day, health and counts,
// over the same picture: with the exact clock two runs draw the same frame, so the overlay is
// all that differs. The HUD's top band stays as it was.
TEST_F(DesktopGameTest, TheFrameTimeOverlayIsDrawnOnlyWhenAskedFor) {
    const auto shoot = [&](const std::string& name, const std::string& extra) {
        const std::filesystem::path shot = dir.Path() / (name + ".png");
        const ProgramRun run = RunDeadyard("--frames 30 --screenshot " + shot.string() + " --data-dir " +
                                           (dir.Path() / name).string() + " " + extra);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return engine::ImageFile::Load(shot);
    };
    const engine::ImageLoadResult plain = shoot("plain", "");
    const engine::ImageLoadResult again = shoot("again", "");
    const engine::ImageLoadResult timed = shoot("timed", "--frame-times");
    ASSERT_TRUE(plain.Ok() && again.Ok() && timed.Ok());
    const auto differing = [](const engine::ImageData& a, const engine::ImageData& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Distance(At(a, x, y), At(b, x, y)) > 24) ++n;
        return n;
    };
    const int w = plain.image.width, h = plain.image.height;
    EXPECT_LT(differing(plain.image, again.image, 0, 0, w, h), w * h / 1000) << "the same moment drawn twice";
    EXPECT_GT(differing(plain.image, timed.image, 0, h / 2, w / 4, h / 2 + h / 6), 300) << "the overlay at the left";
    EXPECT_LT(differing(plain.image, timed.image, 0, 0, w, h * 2 / 5), w * h / 1000) << "clear of the HUD's top band";
    EXPECT_LT(differing(plain.image, timed.image, w / 3, 0, w, h), w * h / 1000) << "and nowhere else";
}

// (A windowed run without any display is checked with the other program tests: it points to
// --headless and exits 1.)

TEST_F(DesktopGameTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    // A file where the folder should be.
    const std::filesystem::path blocker = dir.Path() / "blocker";
    test_support::WriteFile(blocker, "not a folder");
    const ProgramRun run = RunDeadyard("--frames 3 --screenshot " + (blocker / "shot.png").string() + " --data-dir " +
                                       (dir.Path() / "data").string());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("screenshot"), std::string::npos) << run.output;
}

TEST_F(DesktopGameTest, ADriverWithoutOpenGl33SaysSoAndPointsToHeadless) {
    // Mesa's software driver made to offer no more than OpenGL 3.0.
    const std::filesystem::path shot = dir.Path() / "never.png";
    const ProgramRun run = RunDeadyard("--frames 3 --screenshot " + shot.string() + " --data-dir " + dir.Path().string(),
                                       "MESA_GL_VERSION_OVERRIDE=3.0");
    if (run.exitCode == 0) GTEST_SKIP() << "this GL driver is not Mesa and ignores the override";
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("OpenGL 3.3"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST_F(DesktopGameTest, AScreenshotNeedsTheWindow) {
    const ProgramRun run = RunDeadyard("--headless --frames 3 --screenshot " + (dir.Path() / "x.png").string() +
                                       " --data-dir " + dir.Path().string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "x.png"));
}

// A pose track that is not there is named in the log and the AR room is played with the
// mouse and keys instead: the run goes on to its end.
TEST_F(DesktopGameTest, AMissingPoseTrackIsLoggedAndTheRoomFallsBackToTheMouse) {
    const std::filesystem::path track = dir.Path() / "no-such-track.json";
    const ProgramRun run = RunDeadyard("--headless --ar-sim --ar-track " + track.string() +
                                       " --frames 600 --data-dir " + dir.Path().string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("no-such-track.json"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("the device pose follows the mouse and keys"), std::string::npos) << run.output;
}

}  // namespace
