// Steps through the menus every window test begins with, taken the way a person takes them:
// wait for the screen, click the button where it is drawn, wait for what it leads to, with a
// screenshot of each screen. Each returns false with the reason (and what the screen showed).
#pragma once

#include <string>

namespace window_test {

class WindowPlay;

inline constexpr int kSecond = 60;  // frames of 1/60 s

// The active scene's name.
std::string ActiveScene(WindowPlay& play);
// From the splash until the main menu's Story button can be read.
bool ReachMainMenu(WindowPlay& play, std::string& why);
// From the splash through a click on the main menu's Story button and the loading screen into
// the level, until its zombies come.
bool EnterStoryFromTheMenu(WindowPlay& play, std::string& why);

}  // namespace window_test
