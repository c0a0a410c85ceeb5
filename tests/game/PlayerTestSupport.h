// Shared pieces of the first-person, input-facade and HUD tests: a world with the game's input
// map, a scripted input source and a screen the size of the canvases' reference resolution (so
// canvas units are pixels), and the facade's static answerer put back to mouse-and-keys play
// around each test.
#pragma once

#include "tests/support/engine/TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/UiSystem.h"
#include "game/core/ContentDir.h"
#include "game/core/Input.h"
#include "game/core/MobileInput.h"

#include <gtest/gtest.h>

namespace player_test {

inline void ResetFacade() { VEZID::MobileInput::InputImpl = VEZID::MobileInputImpl{}; }

class PlayerWorld {
public:
    PlayerWorld() : input(world.Module<engine::Input>()), script(input.AddSource<engine::ScriptedInputSource>()) {
        ResetFacade();
        EXPECT_TRUE(input.LoadMap(ContentDir() + "/input/InputMap.json").Ok());
        world.Module<engine::UiSystem>().SetScreenSize(glm::vec2(1920.0f, 1080.0f));
        VEZID::Input::Attach(world);
    }
    ~PlayerWorld() { ResetFacade(); }

    void Step(int frames = 1) { world.StepFrames(frames); }
    engine::UiSystem& Ui() { return world.Module<engine::UiSystem>(); }

    engine::TestWorld world;
    engine::Input& input;
    engine::ScriptedInputSource& script;
};

}  // namespace player_test
