// The window test harness: the desktop game stepped exactly, SDL events pushed, the UI read.
#include "tests/apps/WindowPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <system_error>

#include "apps/deadyard/DesktopRun.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/content/SceneBuilders.h"

namespace window_test {
namespace {

// Texts fainter than this are fading in or out: a player cannot read them yet.
constexpr float kReadableAlpha = 0.5f;

// Builds the path from the leaf upwards by putting each parent's name in front, so the root comes
// first: Funds under MobileInputUI under GameUIManager gives "GameUIManager/MobileInputUI/Funds".
std::string PathOf(const engine::Entity& e) {
    std::string path = e.Name();
    for (const engine::Entity* p = e.ParentEntity(); p; p = p->ParentEntity()) path = p->Name() + "/" + path;
    return path;
}

// `path` ends with `suffix`, which starts at a name boundary.
bool EndsWithPath(std::string_view path, std::string_view suffix) {
    // Has to come first: the lengths are unsigned, so the subtraction below would wrap for a
    // suffix longer than the path.
    if (suffix.size() > path.size()) return false;
    if (path.substr(path.size() - suffix.size()) != suffix) return false;
    // "UI/Funds" ends with "Funds", but "UI/OldFunds" does not, as the character before the match
    // is no slash. A suffix equal to the whole path has no character before it, so the size test
    // short-circuits that read.
    return path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/';
}

}  // namespace

// ---- ShotFolder ----

ShotFolder::ShotFolder() {
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer and not the temporary
    // string. When it fails, m_path stays empty, which the destructor takes as nothing to list or
    // remove.
    std::string pattern = (std::filesystem::temp_directory_path() / "deadyard-window-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) m_path = made;
}

ShotFolder::~ShotFolder() {
    if (m_path.empty()) return;
    const char* keep = std::getenv("DEADYARD_KEEP_SHOTS");
    // The failure state is read here, at destruction, so only failures recorded before the folder
    // object goes out of scope keep it. The variable counts as off when it is unset, empty or
    // exactly "0"; any other value keeps the folder.
    if (::testing::Test::HasFailure() || (keep && *keep && std::string(keep) != "0")) {
        std::cout << "[window test] kept " << m_path.string() << " (the pictures and the game's log):\n";
        std::vector<std::filesystem::path> pictures;
        std::error_code ec;
        // With the error code, a folder that cannot be opened gives an empty listing instead of an
        // exception out of a destructor.
        for (const auto& e : std::filesystem::directory_iterator(m_path, ec))
            if (e.path().extension() == ".png") pictures.push_back(e.path());
        // Directory order is unspecified. Shot() starts each name with a two-digit number, so
        // sorting by name restores the order of taking for up to 99 pictures.
        std::sort(pictures.begin(), pictures.end());
        for (const auto& p : pictures) std::cout << "  " << p.string() << "\n";
        return;
    }
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

// ---- WindowPlay ----

WindowPlay::WindowPlay(const std::filesystem::path& folder, const Options& options) : m_folder(folder) {
    // No sound card needed: OpenAL's null device keeps the timing.
    setenv("ALSOFT_DRIVERS", "null", 0);
    RunOptions run;
    run.seed = options.seed;
    run.dataDir = (folder / "data").string();
    run.bot = options.bot;
    m_game = std::make_unique<DesktopGame>(run);
    // The settings are changed between construction and Open(), because the window is created from
    // them there.
    engine::DesktopSettings& ds = m_game->Settings();
    ds.window.offscreen = !engine::Window::HasDisplay();
    ds.window.width = options.width;
    ds.window.height = options.height;
    // Game time comes from the fixed step in Step(), so frames have no need to wait for a
    // monitor's refresh.
    ds.window.vsync = false;
    ds.window.msaaSamples = 0;
    ds.window.resizable = false;
    m_ok = m_game->Open();
    // ClickButton() later writes its own reason into the same string, so Error() holds the latest
    // failure of either kind.
    if (!m_ok) m_error = m_game->Error();
}

WindowPlay::~WindowPlay() {
    // Must run before the reset below, since each release event asks the game's window for its id.
    // It is skipped when Open() failed.
    if (m_ok) ReleaseAll();
    m_game.reset();
}

engine::World& WindowPlay::World() { return m_game->World(); }

bool WindowPlay::Step(int frames) {
    // m_running never goes back to true, so after the frame that ends the run further calls leave
    // the game alone. That last frame is still counted in m_frames.
    for (int i = 0; i < frames && m_running; ++i) {
        m_running = m_game->Frame(kFrameSeconds);
        ++m_frames;
    }
    return m_running;
}

// The condition is first checked after one frame, so a condition that already holds still costs a
// frame, and maxFrames of 0 returns false without asking.
bool WindowPlay::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // When the run ends during this frame, the condition gets one last look, so what the final
        // frame brought about still counts.
        if (!Step()) return done();
        if (done()) return true;
    }
    return false;
}

Uint32 WindowPlay::WindowId() const {
    SDL_Window* w = m_game->Loop().GetWindow().Handle();
    // SDL never gives a window the id 0, so it stands for no window.
    return w ? SDL_GetWindowID(w) : 0;
}

glm::vec2 WindowPlay::ToWindow(glm::vec2 screen) const {
    const engine::Window& w = m_game->Loop().GetWindow();
    const glm::vec2 ws(w.WindowSize());
    const glm::vec2 ds(w.DrawableSize());
    if (ds.x <= 0.0f || ds.y <= 0.0f) return screen;
    // Scales from drawable to window pixels and flips y. With a 1280x720 window and a 2560x1440
    // drawable, (640, 1080) becomes x = 640 * 1280 / 2560 = 320 and y = (1440 - 1080) * 720 / 1440
    // = 180.
    return {screen.x * ws.x / ds.x, (ds.y - screen.y) * ws.y / ds.y};
}

void WindowPlay::KeyDown(SDL_Scancode key) {
    // A key already held sends no second press, so m_keysDown holds a key at most once and the
    // single erase in KeyUp() is enough.
    if (IsKeyDown(key)) return;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = WindowId();
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = key;
    e.key.keysym.sym = SDL_GetKeyFromScancode(key);
    SDL_PushEvent(&e);
    m_keysDown.push_back(key);
}

void WindowPlay::KeyUp(SDL_Scancode key) {
    const auto it = std::find(m_keysDown.begin(), m_keysDown.end(), key);
    if (it == m_keysDown.end()) return;
    // The key was passed by value, so ReleaseAll() can hand over m_keysDown.back() and this erase
    // does not disturb it. Removing the entry is also what brings that loop to its end.
    m_keysDown.erase(it);
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.windowID = WindowId();
    e.key.state = SDL_RELEASED;
    e.key.keysym.scancode = key;
    e.key.keysym.sym = SDL_GetKeyFromScancode(key);
    SDL_PushEvent(&e);
}

bool WindowPlay::IsKeyDown(SDL_Scancode key) const {
    return std::find(m_keysDown.begin(), m_keysDown.end(), key) != m_keysDown.end();
}

void WindowPlay::TapKey(SDL_Scancode key, int frames) {
    KeyDown(key);
    // The steps keep press and release in different frames; with `frames` at 0 both would be read
    // at the start of the same one.
    Step(frames);
    KeyUp(key);
    Step();
}

void WindowPlay::MoveMouseBy(float dx, float dy) {
    // SDL motion is in whole pixels, so 0.5 becomes 1 and 0.4 becomes 0. The remainder is not
    // carried to the next call: ten moves of 0.4 send nothing.
    const int x = static_cast<int>(std::lround(dx));
    const int y = static_cast<int>(std::lround(dy));
    if (x == 0 && y == 0) return;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId();
    e.motion.state = m_buttonsDown;
    e.motion.x = static_cast<Sint32>(m_pointer.x);
    e.motion.y = static_cast<Sint32>(m_pointer.y);
    e.motion.xrel = x;
    e.motion.yrel = y;
    SDL_PushEvent(&e);
}

void WindowPlay::MoveMouseTo(glm::vec2 screen) {
    const glm::vec2 to = ToWindow(screen);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId();
    e.motion.state = m_buttonsDown;
    e.motion.x = static_cast<Sint32>(std::lround(to.x));
    e.motion.y = static_cast<Sint32>(std::lround(to.y));
    // The relative part is measured from the old pointer, so it has to be worked out before
    // m_pointer changes. From (100, 50) to (130, 40) it is (30, -10).
    e.motion.xrel = e.motion.x - static_cast<Sint32>(m_pointer.x);
    e.motion.yrel = e.motion.y - static_cast<Sint32>(m_pointer.y);
    m_pointer = glm::vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
    SDL_PushEvent(&e);
}

void WindowPlay::MouseButton(uint8_t button, bool down) {
    const uint32_t bit = SDL_BUTTON(button);
    // Asking for the state the button already has sends nothing, so presses and releases stay
    // paired.
    if (down == ((m_buttonsDown & bit) != 0)) return;
    m_buttonsDown = down ? (m_buttonsDown | bit) : (m_buttonsDown & ~bit);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId();
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(m_pointer.x);
    e.button.y = static_cast<Sint32>(m_pointer.y);
    SDL_PushEvent(&e);
}

bool WindowPlay::IsMouseDown(uint8_t button) const { return (m_buttonsDown & SDL_BUTTON(button)) != 0; }

void WindowPlay::ClickAt(glm::vec2 screen) {
    // Each event gets a frame of its own, three in all: the pointer is in place before the press,
    // and the press is read before the release.
    MoveMouseTo(screen);
    Step();
    MouseButton(SDL_BUTTON_LEFT, true);
    Step();
    MouseButton(SDL_BUTTON_LEFT, false);
    Step();
}

bool WindowPlay::ClickButton(std::string_view canvas, std::string_view path) {
    engine::Button* button = FindButton(World(), canvas, path);
    if (!button) {
        m_error = std::string("no button ") + std::string(canvas) + "/" + std::string(path);
        return false;
    }
    const std::optional<engine::Rect2D> rect = ScreenRect(button->GetEntity());
    if (!rect) {
        m_error = std::string("the button ") + std::string(canvas) + "/" + std::string(path) + " is not on the screen";
        return false;
    }
    // ScreenRect() returns only the visible part, so a button half cut off by its clip area is
    // clicked in the middle of what can be seen. True means the click was sent, not that the
    // button reacted.
    ClickAt(rect->Center());
    return true;
}

void WindowPlay::ReleaseAll() {
    while (!m_keysDown.empty()) KeyUp(m_keysDown.back());
    // Buttons that are not held are skipped by MouseButton(), so the loop can run over the whole
    // range.
    for (uint8_t b = SDL_BUTTON_LEFT; b <= SDL_BUTTON_X2; ++b) MouseButton(b, false);
}

std::optional<engine::Rect2D> WindowPlay::ScreenRect(const engine::Entity& entity) {
    engine::UiSystem& ui = World().Module<engine::UiSystem>();
    // Brings the nodes up to date with changes made since the last frame before they are read.
    ui.UpdateLayout();
    const std::span<const engine::UiNode> nodes = ui.Nodes();
    for (const engine::UiNode& n : nodes) {
        // Nodes are matched by address. The first node of the entity decides: if it is faded or
        // outside the screen, no later one is tried.
        if (n.entity.Get() != &entity) continue;
        if (n.alpha < kReadableAlpha) return std::nullopt;
        const float scale = ui.CanvasAt(n.canvas).scaleFactor;
        engine::Rect2D r = n.area.Intersect(n.clip);
        // The area and its clip are in canvas units and the screen is in pixels, so the scaling
        // has to sit between the two intersections. With a scale factor of 2, a corner at (100,
        // 50) lands on pixel (200, 100).
        r.min *= scale;
        r.max *= scale;
        const engine::Rect2D screen{glm::vec2(0.0f), ui.ScreenSize()};
        r = r.Intersect(screen);
        if (r.IsEmpty()) return std::nullopt;
        return r;
    }
    return std::nullopt;
}

std::vector<ShownText> WindowPlay::ShownTexts() {
    std::vector<ShownText> out;
    engine::UiSystem& ui = World().Module<engine::UiSystem>();
    ui.UpdateLayout();
    const engine::Rect2D screen{glm::vec2(0.0f), ui.ScreenSize()};
    for (const engine::UiNode& n : ui.Nodes()) {
        const engine::Text* text = n.text.Get();
        const engine::Entity* e = n.entity.Get();
        if (!text || !e || !text->Enabled()) continue;
        // The node's fade and the text's own colour both count: 0.8 * 0.6 = 0.48 falls below the
        // limit although neither does alone.
        if (n.alpha * text->Graphic::settings.color.a < kReadableAlpha) continue;
        // Leaving out empty texts lets Text() use "" to mean that nothing is shown at the path.
        if (text->PlainText().empty()) continue;
        const float scale = ui.CanvasAt(n.canvas).scaleFactor;
        engine::Rect2D r = n.area.Intersect(n.clip);
        r.min *= scale;
        r.max *= scale;
        r = r.Intersect(screen);
        if (r.IsEmpty()) continue;
        out.push_back({PathOf(*e), text->PlainText(), r});
    }
    return out;
}

std::optional<ShownText> WindowPlay::FindText(std::string_view path) {
    // When several shown texts end with the path, the first in node order wins, so a longer path
    // is needed to tell them apart.
    for (ShownText& t : ShownTexts())
        if (EndsWithPath(t.path, path)) return t;
    return std::nullopt;
}

std::optional<ShownImage> WindowPlay::FindImage(std::string_view path) {
    engine::UiSystem& ui = World().Module<engine::UiSystem>();
    ui.UpdateLayout();
    const engine::Rect2D screen{glm::vec2(0.0f), ui.ScreenSize()};
    for (const engine::UiNode& n : ui.Nodes()) {
        const engine::Image* image = n.image.Get();
        const engine::Entity* e = n.entity.Get();
        if (!image || !e || !image->Enabled() || !EndsWithPath(PathOf(*e), path)) continue;
        const glm::vec4 color = image->DrawColor();
        if (n.alpha * color.a < kReadableAlpha) continue;
        const float scale = ui.CanvasAt(n.canvas).scaleFactor;
        engine::Rect2D r = n.area.Intersect(n.clip);
        r.min *= scale;
        r.max *= scale;
        r = r.Intersect(screen);
        if (r.IsEmpty()) continue;
        const bool filled = image->settings.type == engine::Image::Type::Filled;
        // The fill amount only applies to the Filled type; other images are drawn whole and report
        // 1.
        return ShownImage{PathOf(*e), filled ? image->FillAmount() : 1.0f, color, r};
    }
    return std::nullopt;
}

std::string WindowPlay::Text(std::string_view path) {
    const std::optional<ShownText> t = FindText(path);
    return t ? t->text : std::string();
}

bool WindowPlay::Shows(std::string_view needle) {
    for (const ShownText& t : ShownTexts())
        if (t.text.find(needle) != std::string::npos) return true;
    return false;
}

std::string WindowPlay::Describe() {
    std::string out;
    for (const ShownText& t : ShownTexts()) out += "  " + t.path + ": " + t.text + "\n";
    return out;
}

std::filesystem::path WindowPlay::Shot(const std::string& name) {
    char index[16];
    // The number comes from the list before this picture joins it, so the first one is "01".
    std::snprintf(index, sizeof index, "%02d", static_cast<int>(m_shots.size()) + 1);
    const std::filesystem::path file = m_folder / (std::string(index) + "-" + name + ".png");
    // The request is met by the next frame drawn, so the Step() belongs to it.
    m_game->Loop().RequestScreenshot(file);
    Step();
    m_shots.push_back(file);
    return file;
}

}  // namespace window_test
