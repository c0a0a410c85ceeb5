// The SDL2 window, its GL context and its events.
#include "engine/platform/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/render/GlContextInfo.h"

namespace engine {
namespace {

// Opens an SDL window with an OpenGL 3.3 core context and turns SDL's event queue into the
// engine's WindowEvents. Open() starts the SDL subsystems, the window, the context and the
// controllers in that order, and a failure on the way goes through Fail(), which keeps the reason
// and has Close() undo what was started. PumpEvents() drains the queue once per call, converting
// positions from SDL's window units with y down to drawable pixels with y up. The Push functions
// do the reverse and put made-up input into the same queue, so it comes back through PumpEvents()
// like real input.
constexpr const char* kHeadlessHint = "Run `deadyard --headless` to play without a window.";

// Letters, digits 1 to 9 and F1 to F12 are mapped by their distance from the first of the run, so
// Key must keep each of those runs consecutive and in this order: SDL_SCANCODE_C is A + 2. A
// scancode without a match gives Key::None, which PumpEvents() drops.
Key KeyFromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
    // SDL places 0 after 9, so it cannot be part of the run that starts at 1.
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    default: return Key::None;
    }
}

// Searches KeyFromScancode() for the first scancode that gives the key, so there is no second
// table to keep in step. Where two scancodes share a key the lower one wins: Key::Return gives the
// main Return key, not the keypad's Enter.
SDL_Scancode ScancodeFromKey(Key k) {
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        if (KeyFromScancode(static_cast<SDL_Scancode>(s)) == k) return static_cast<SDL_Scancode>(s);
    return SDL_SCANCODE_UNKNOWN;
}

// The engine counts left, right, middle from 0 while SDL counts left, middle, right from 1, so
// this is more than a subtraction. An unknown button gives -1 and its event is dropped.
int MouseButtonFromSdl(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

// The reverse of MouseButtonFromSdl() for 0 to 4; 4 is handled by the default case.
Uint8 SdlMouseButton(int b) {
    switch (b) {
    case 0: return SDL_BUTTON_LEFT;
    case 1: return SDL_BUTTON_RIGHT;
    case 2: return SDL_BUTTON_MIDDLE;
    case 3: return SDL_BUTTON_X1;
    default: return SDL_BUTTON_X2;
    }
}

// Returns false and leaves out untouched for an axis the engine has no name for, so the caller can
// skip the event.
bool PadAxis(Uint8 a, GamepadAxis& out) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: out = GamepadAxis::LeftX; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: out = GamepadAxis::LeftY; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: out = GamepadAxis::RightX; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: out = GamepadAxis::RightY; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = GamepadAxis::LeftTrigger; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = GamepadAxis::RightTrigger; return true;
    default: return false;
    }
}

// Same contract as PadAxis(): false means that SDL reported a button the engine does not know.
bool PadButton(Uint8 b, GamepadButton& out) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; return true;
    case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; return true;
    case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_GUIDE: out = GamepadButton::Guide; return true;
    case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = GamepadButton::LeftStick; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = GamepadButton::RightStick; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DPadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DPadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DPadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DPadRight; return true;
    default: return false;
    }
}

// Video drivers that open windows nobody can see.
bool IsHeadlessDriver(const std::string& d) { return d == "offscreen" || d == "dummy"; }

}  // namespace

// PumpEvents() clears this vector but keeps its storage, so up to 256 events in one pump need no
// allocation.
Window::Window() { m_events.reserve(256); }

Window::~Window() { Close(); }

// Reads the environment only and connects to nothing; a variable that is set but empty counts as
// not set.
bool Window::HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Callers build the message, SDL_GetError() included, before Close() makes further SDL calls that
// could replace the error. Close() leaves m_error alone, so the reason outlives the cleanup. The
// result is false so that Open() can return it directly.
bool Window::Fail(std::string message) {
    m_error = std::move(message);
    Log::Error("Window: {}", m_error);
    Close();
    return false;
}

// May be called on a window that is already open: the old one is closed first, and the error and
// quit state start afresh.
bool Window::Open(const WindowSettings& settings) {
    Close();
    m_error.clear();
    m_quit = false;

    const char* forcedDriver = std::getenv("SDL_VIDEODRIVER");
    // A driver named in the environment is taken as deliberate, so both the display check here and
    // the headless check further down are skipped for it.
    const bool driverChosen = forcedDriver && *forcedDriver;
    if (!settings.offscreen && !driverChosen && !HasDisplay())
        return Fail(std::string("No display to open a window on: neither X11 nor Wayland is running (DISPLAY and "
                                "WAYLAND_DISPLAY are not set). ") + kHeadlessHint);

    // Override priority beats SDL_VIDEODRIVER, so an offscreen window stays offscreen whatever the
    // environment says. The reset in the other case removes the hint an earlier offscreen Open()
    // left behind.
    if (settings.offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Fail(fmt::format("Cannot start the video system ({}). {}", SDL_GetError(), kHeadlessHint));
    // Set only after the start succeeded, so that Close() stops no subsystem that was not started
    // here.
    m_sdlStarted = true;
    m_driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL can fall back to a driver without a screen when the real ones fail. Without this check
    // the game would run in a window the player cannot see.
    if (!settings.offscreen && !driverChosen && IsHeadlessDriver(m_driver))
        return Fail(fmt::format("No display to open a window on (only the \"{}\" video driver started). {}", m_driver,
                                kHeadlessHint));

    // Controllers are a nicety: a machine without joystick support still plays. SDL drops
    // controller events while none of its windows has the focus; an offscreen window never
    // gets it, so there they are always heard.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, IsHeadlessDriver(m_driver) ? "1" : "0");
    // Started apart from the video system so that its failure costs the controllers and not the
    // window. m_padsStarted tells Close() whether there is something to stop.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        m_padsStarted = true;
    else
        Log::Warn("Window: game controllers are not available ({})", SDL_GetError());

    // These attributes are global to SDL and outlast a window, so they start from the defaults.
    // They must be set before SDL_CreateWindow(), which may already choose the pixel format by
    // them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // Below 2 means no multisampling and 8 is the ceiling: 1 gives 0, 4 stays 4, 16 gives 8.
    const int samples = settings.msaaSamples >= 2 ? std::min(settings.msaaSamples, 8) : 0;
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Keeps absurd settings from reaching SDL: a width of 0 opens 64 wide.
    const int w = std::clamp(settings.width, 64, 16384);
    const int h = std::clamp(settings.height, 64, 16384);
    m_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    // Multisampling is optional, so a window refused with it is tried once more without.
    if (!m_window && samples > 0) {
        Log::Warn("Window: no {}x multisampling ({}); trying without", samples, SDL_GetError());
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        m_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    }
    if (!m_window) return Fail(fmt::format("Cannot open a {}x{} window ({}). {}", w, h, SDL_GetError(), kHeadlessHint));

    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        // Copied now because the probe below makes more SDL calls, which can overwrite the error
        // text.
        const std::string why = SDL_GetError();
        // Learn what the driver does offer, so the message can say it.
        SDL_GL_ResetAttributes();
        std::string offered = "no OpenGL context at all";
        // A context made with default attributes becomes current, which is what lets
        // QueryGlContext() read the driver's version. It is deleted before Fail() destroys the
        // window.
        if (SDL_GLContext probe = SDL_GL_CreateContext(m_window)) {
            const GlContextInfo info = QueryGlContext();
            offered = fmt::format("OpenGL {} ({})", info.version, info.renderer);
            SDL_GL_DeleteContext(probe);
        }
        return Fail(fmt::format("OpenGL 3.3 core is needed, but the driver offers {} ({}). Update the graphics driver, "
                                "or {}",
                                offered, why, "run `deadyard --headless` to play without a window."));
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    const GlContextInfo info = QueryGlContext();
    m_glVersion = info.version;
    m_glRenderer = info.renderer;
    // Checks what was really granted rather than trusting the request made through the attributes.
    if (!info.AtLeast(3, 3))
        return Fail(fmt::format("OpenGL 3.3 core is needed, but the driver offers OpenGL {} ({}). Update the graphics "
                                "driver, or run `deadyard --headless` to play without a window.",
                                info.version, info.renderer));

    // Comes after the context because the swap interval applies to the current one. A refusal is
    // logged by SetVsync() and does not stop the window from opening.
    SetVsync(settings.vsync);
    // Opens the controllers already plugged in, so that Rumble() and CanRumble() can reach them
    // before the first pump.
    if (m_padsStarted)
        for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenPad(i);
    const glm::ivec2 d = DrawableSize();
    Log::Info("Window: {}x{} pixels on the \"{}\" video driver, OpenGL {} on {}", d.x, d.y, m_driver, m_glVersion,
              m_glRenderer);
    return true;
}

// Works on a window that is half open or already closed: each step depends on its own handle or
// flag, which is then reset. The order is the reverse of Open(): controllers go before their
// subsystem, the context before its window, and the video system last.
void Window::Close() {
    if (m_captured && m_window) SDL_SetRelativeMouseMode(SDL_FALSE);
    m_captured = false;
    for (PadHandle& p : m_pads)
        if (p.controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(p.controller));
    m_pads.clear();
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    m_context = nullptr;
    if (m_window) SDL_DestroyWindow(m_window);
    m_window = nullptr;
    if (m_padsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_padsStarted = false;
    if (m_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    m_sdlStarted = false;
}

// Takes a device index, which shifts as devices come and go, and returns the instance id that
// later events carry. Joysticks SDL has no controller layout for, and ones that fail to open, give
// -1.
int Window::OpenPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return -1;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warn("Window: cannot open game controller {} ({})", deviceIndex, SDL_GetError());
        return -1;
    }
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // A controller opened by Open() is also announced by an added event. Finding its id here
    // leaves one entry in m_pads, so the single close in ClosePad() or Close() is enough.
    for (const PadHandle& p : m_pads)
        if (p.id == id) {
            SDL_GameControllerClose(c);  // already open: SDL counts opens, keep one
            return id;
        }
    m_pads.push_back({c, id});
    const char* name = SDL_GameControllerName(c);
    Log::Info("Window: game controller \"{}\" connected{}", name ? name : "?",
              SDL_GameControllerHasRumble(c) ? " (rumbles)" : "");
    return id;
}

// Takes an instance id, not a device index. An id that was never opened, such as that of a plain
// joystick, matches nothing and is ignored.
void Window::ClosePad(int instanceId) {
    for (size_t i = 0; i < m_pads.size(); ++i)
        if (m_pads[i].id == instanceId) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(m_pads[i].controller));
            m_pads.erase(m_pads.begin() + static_cast<std::ptrdiff_t>(i));
            Log::Info("Window: game controller disconnected");
            return;
        }
}

// Scales to pixels, then measures y from the bottom edge. With an 800x600 window and a 1600x1200
// drawable, (100, 150) becomes (200, 1200 - 300) = (200, 900). A window size of 0 uses a scale of
// 1 instead of dividing by it.
glm::vec2 Window::ToDrawable(int x, int y) const {
    const glm::ivec2 ws = WindowSize();
    const glm::ivec2 ds = DrawableSize();
    const float sx = ws.x > 0 ? static_cast<float>(ds.x) / static_cast<float>(ws.x) : 1.0f;
    const float sy = ws.y > 0 ? static_cast<float>(ds.y) / static_cast<float>(ws.y) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(ds.y) - static_cast<float>(y) * sy};
}

// For movements, which have no origin: y only changes sign and is not measured from the bottom. At
// a scale of 2, (10, 5) becomes (20, -10).
glm::vec2 Window::ScaleToDrawable(float dx, float dy) const {
    const glm::ivec2 ws = WindowSize();
    const glm::ivec2 ds = DrawableSize();
    const float sx = ws.x > 0 ? static_cast<float>(ds.x) / static_cast<float>(ws.x) : 1.0f;
    const float sy = ws.y > 0 ? static_cast<float>(ds.y) / static_cast<float>(ws.y) : 1.0f;
    return {dx * sx, -dy * sy};
}

// The span returned looks into m_events, so it holds until the next call, which clears the vector.
// Inside the switch, break leads on to the push at the bottom, while continue drops the event and
// fetches the next.
std::span<const WindowEvent> Window::PumpEvents() {
    m_events.clear();
    if (!m_sdlStarted) return {};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        WindowEvent out;
        using T = WindowEvent::Type;
        switch (e.type) {
        case SDL_QUIT:
            // Remembered as well as reported; Open() clears it.
            m_quit = true;
            out.type = T::Quit;
            break;
        case SDL_WINDOWEVENT:
            // SDL sends this one for changes made by the program too, such as SetFullscreen(), not
            // just for the user's resizing. The size is read now in pixels, so several resizes
            // waiting in the queue all report the latest size.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                out.type = T::Resized;
                out.size = DrawableSize();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                out.type = T::FocusGained;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                out.type = T::FocusLost;
            } else {
                continue;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
            // Scancodes name the key's place on the keyboard, so bindings stay put whatever layout
            // is active. Repeats are passed on with a flag, leaving the choice to the receiver.
            out.key = KeyFromScancode(e.key.keysym.scancode);
            out.repeat = e.key.repeat != 0;
            if (out.key == Key::None) continue;
            break;
        case SDL_MOUSEMOTION:
            out.type = T::MouseMove;
            out.position = ToDrawable(e.motion.x, e.motion.y);
            // Uses SDL's own relative movement rather than the difference of two positions,
            // because the cursor stays put while the mouse is captured.
            out.delta = ScaleToDrawable(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
            out.mouseButton = MouseButtonFromSdl(e.button.button);
            out.position = ToDrawable(e.button.x, e.button.y);
            if (out.mouseButton < 0) continue;
            break;
        case SDL_MOUSEWHEEL:
            out.type = T::MouseWheel;
            // A flipped wheel reports the opposite sign; undoing that gives one direction on every
            // setup. preciseY keeps the fractions of smooth scrolling.
            out.wheel = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Controllers present at start arrive this way too; OpenPad keeps one handle each.
            out.gamepad = OpenPad(e.cdevice.which);
            if (out.gamepad < 0) continue;
            out.type = T::GamepadAdded;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(e.cdevice.which);
            out.type = T::GamepadRemoved;
            out.gamepad = e.cdevice.which;
            break;
        case SDL_CONTROLLERAXISMOTION: {
            if (!PadAxis(e.caxis.axis, out.axis)) continue;
            out.type = T::GamepadAxisMoved;
            out.gamepad = e.caxis.which;
            // 32767 becomes 1, and -32768 becomes slightly less than -1, which is why the clamp
            // follows, after the sign of y has been settled.
            float v = static_cast<float>(e.caxis.value) / 32767.0f;
            // SDL's sticks point down for positive y; the engine's point up.
            if (out.axis == GamepadAxis::LeftY || out.axis == GamepadAxis::RightY) v = -v;
            out.axisValue = std::clamp(v, -1.0f, 1.0f);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (!PadButton(e.cbutton.button, out.button)) continue;
            out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? T::GamepadButtonDown : T::GamepadButtonUp;
            out.gamepad = e.cbutton.which;
            break;
        default:
            continue;
        }
        m_events.push_back(out);
    }
    return {m_events.data(), m_events.size()};
}

void Window::SwapBuffers() {
    if (m_window) SDL_GL_SwapWindow(m_window);
}

// In pixels, which can exceed WindowSize() on high-density screens. Both give 0x0 without a
// window, and the conversions check for that before dividing.
glm::ivec2 Window::DrawableSize() const {
    if (!m_window) return {0, 0};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {w, h};
}

glm::ivec2 Window::WindowSize() const {
    if (!m_window) return {0, 0};
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {w, h};
}

void Window::SetTitle(std::string_view title) {
    // The copy adds the terminating null that a string_view need not have.
    if (m_window) SDL_SetWindowTitle(m_window, std::string(title).c_str());
}

bool Window::IsFullscreen() const {
    return m_window && (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

// Uses the desktop's resolution instead of switching the display mode. The new size reaches the
// engine as a Resized event from PumpEvents().
void Window::SetFullscreen(bool fullscreen) {
    if (!m_window) return;
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warn("Window: cannot switch fullscreen {} ({})", fullscreen ? "on" : "off", SDL_GetError());
}

// Asking for the state already recorded does nothing. Relative mode hides the cursor and reports
// bare movement; Close() ends it if it is still on.
void Window::SetMouseCaptured(bool captured) {
    if (!m_window || captured == m_captured) return;
    m_captured = captured;
    if (SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE) != 0)
        Log::Debug(fmt::format("Window: relative mouse mode not available ({})", SDL_GetError()));
}

// False means there is no context or the driver refused, so a caller can tell that the setting did
// not take.
bool Window::SetVsync(bool on) {
    if (!m_context) return false;
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) {
        Log::Debug(fmt::format("Window: swap interval {} refused ({})", on ? 1 : 0, SDL_GetError()));
        return false;
    }
    return true;
}

// Strengths are cut to 0..1 and spread over 16 bits, so 0.5 gives 32767; a negative duration
// counts as 0. Each open controller is tried, and one that accepts is enough for true.
bool Window::Rumble(float low, float high, int milliseconds) {
    bool any = false;
    const auto lo = static_cast<Uint16>(std::clamp(low, 0.0f, 1.0f) * 65535.0f);
    const auto hi = static_cast<Uint16>(std::clamp(high, 0.0f, 1.0f) * 65535.0f);
    for (const PadHandle& p : m_pads)
        if (SDL_GameControllerRumble(static_cast<SDL_GameController*>(p.controller), lo, hi,
                                     static_cast<Uint32>(std::max(milliseconds, 0))) == 0)
            any = true;
    return any;
}

bool Window::CanRumble() const {
    for (const PadHandle& p : m_pads)
        if (SDL_GameControllerHasRumble(static_cast<SDL_GameController*>(p.controller))) return true;
    return false;
}

// Undoes ToDrawable(): with an 800x600 window and a 1600x1200 drawable, (200, 900) goes back to
// (100, 150). This queues an event and does not move the real cursor. Fractions of a position are
// cut off.
void Window::PushMouseMove(glm::vec2 position, glm::vec2 delta) {
    if (!m_sdlStarted) return;
    const glm::ivec2 ws = WindowSize();
    const glm::ivec2 ds = DrawableSize();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = m_window ? SDL_GetWindowID(m_window) : 0;
    e.motion.x = ds.x > 0 ? static_cast<Sint32>(position.x * static_cast<float>(ws.x) / static_cast<float>(ds.x)) : 0;
    e.motion.y = ds.y > 0 ? static_cast<Sint32>((static_cast<float>(ds.y) - position.y) * static_cast<float>(ws.y) /
                                                 static_cast<float>(ds.y))
                          : 0;
    // Window units, y down, as SDL reports a movement.
    const float sx = ds.x > 0 ? static_cast<float>(ws.x) / static_cast<float>(ds.x) : 0.0f;
    const float sy = ds.y > 0 ? static_cast<float>(ws.y) / static_cast<float>(ds.y) : 0.0f;
    // Rounded to whole window units, so at a scale of 0.5 a movement of 3 pixels becomes 1.5 and
    // is sent as 2.
    e.motion.xrel = static_cast<Sint32>(std::lround(delta.x * sx));
    e.motion.yrel = static_cast<Sint32>(std::lround(-delta.y * sy));
    SDL_PushEvent(&e);
}

// Converts the position as PushMouseMove() does. A click takes two calls, one down and one up.
void Window::PushMouseButton(glm::vec2 position, int button, bool down) {
    if (!m_sdlStarted) return;
    const glm::ivec2 ws = WindowSize();
    const glm::ivec2 ds = DrawableSize();
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = m_window ? SDL_GetWindowID(m_window) : 0;
    e.button.button = SdlMouseButton(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = ds.x > 0 ? static_cast<Sint32>(position.x * static_cast<float>(ws.x) / static_cast<float>(ds.x)) : 0;
    e.button.y = ds.y > 0 ? static_cast<Sint32>((static_cast<float>(ds.y) - position.y) * static_cast<float>(ws.y) /
                                                 static_cast<float>(ds.y))
                          : 0;
    SDL_PushEvent(&e);
}

// The zeroed event leaves repeat at 0, so this reads as a fresh press. A key without a scancode is
// queued as unknown and then dropped by PumpEvents().
void Window::PushKey(Key key, bool down) {
    if (!m_sdlStarted) return;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = m_window ? SDL_GetWindowID(m_window) : 0;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = ScancodeFromKey(key);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    SDL_PushEvent(&e);
}

// Goes through the queue, so m_quit changes at the next PumpEvents() and not here.
void Window::PushQuit() {
    if (!m_sdlStarted) return;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

}  // namespace engine
