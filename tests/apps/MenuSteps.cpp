// The menu steps of the window tests.
#include "tests/apps/MenuSteps.h"

#include "engine/core/World.h"
#include "game/content/SceneBuilders.h"
#include "tests/apps/GameReads.h"
#include "tests/apps/WindowPlay.h"

namespace window_test {

std::string ActiveScene(WindowPlay& play) { return play.World().GetScenes().ActiveScene(); }

bool ReachMainMenu(WindowPlay& play, std::string& why) {
    // The limit is counted in frames: 5 * kSecond is 300 steps of 1/60 s. The scene must be active
    // before the button is looked for below.
    if (!play.StepUntil([&] { return ActiveScene(play) == SceneNames::MainMenu; }, 5 * kSecond)) {
        why = "the splash never gave way to the main menu";
        return false;
    }
    // The menu fades in: until its Story button is drawn.
    if (!play.StepUntil([&] { return play.FindText(std::string(MenuNames::Story) + "/Label").has_value(); },
                        5 * kSecond)) {
        why = "the main menu shows no Story button:\n" + play.Describe();
        return false;
    }
    play.Shot("main-menu");
    return true;
}

bool EnterStoryFromTheMenu(WindowPlay& play, std::string& why) {
    if (!ReachMainMenu(play, why)) return false;
    if (!play.ClickButton(SceneNames::MainMenu, MenuNames::Story)) {
        why = play.Error();
        return false;
    }
    // Leaving the main menu is enough here, whichever scene comes next. This short wait tells a
    // click without effect apart from a level that is slow to start, which gets its own 1800
    // frames below.
    if (!play.StepUntil([&] { return ActiveScene(play) != SceneNames::MainMenu; }, 5 * kSecond)) {
        why = "the click on Story did nothing";
        return false;
    }
    play.Shot("after-story-click");
    // LevelPlaying is false while there is no level manager, so it can be polled right through
    // loading.
    if (!play.StepUntil([] { return LevelPlaying(); }, 30 * kSecond)) {
        why = "the level never began; the screen shows:\n" + play.Describe();
        return false;
    }
    play.Shot("level-begins");
    return true;
}

}  // namespace window_test
