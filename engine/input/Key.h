// Keyboard keys by the engine's own names, so game code and input maps never see a platform's
// key codes. A desktop source translates its codes into these; the names are the ones the
// input map asset uses ("W", "Digit1", "LeftShift", "F5").
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

enum class Key : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

constexpr int kKeyCount = static_cast<int>(Key::Count);

// The key's name ("None" for Key::None, "" for a value out of range).
std::string_view KeyName(Key key);
// Exact, case-sensitive name lookup; false (and `out` untouched) for an unknown name.
bool KeyFromName(std::string_view name, Key& out);
// Digit0..Digit9 for 0..9, Key::None otherwise (the weapon bar walks the digit keys).
Key DigitKey(int digit);

}  // namespace engine
