// Key names: one table in enum order, searched linearly (a map asset is read once).
#include "engine/input/Key.h"

namespace engine {
namespace {

// KeyName indexes this table by enum value and KeyFromName turns an index back into a Key, so a
// key added to the enum needs its name at the same position here.
constexpr std::string_view kNames[kKeyCount] = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

}  // namespace

std::string_view KeyName(Key key) {
    const int i = static_cast<int>(key);
    // Key::Count itself, or a larger cast value, would index past the table.
    if (i < 0 || i >= kKeyCount) return {};
    return kNames[i];
}

// "None" is a match too: it returns true with Key::None.
bool KeyFromName(std::string_view name, Key& out) {
    for (int i = 0; i < kKeyCount; ++i)
        if (kNames[i] == name) {
            out = static_cast<Key>(i);
            return true;
        }
    return false;
}

Key DigitKey(int digit) {
    if (digit < 0 || digit > 9) return Key::None;
    // Relies on the digit keys being consecutive in the enum: Digit0 is 27, so digit 3 gives 30,
    // Digit3.
    return static_cast<Key>(static_cast<int>(Key::Digit0) + digit);
}

}  // namespace engine
