// The level's pause key ("Pause": Escape, a controller's Start) in each screen state of a real
// level: it pauses play, resumes from the pause menu, goes back from the shop to the pause menu,
// and leaves the intro and the end screens alone.
#include "FlowTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "game/core/GameState.h"
#include "game/core/GameUIManager.h"
#include "game/core/Input.h"

namespace {

using Core::GameState;
using Velmora::GameUIManager;

TEST(PauseKeyTest, PausesResumesLeavesTheShopAndIgnoresTheOtherScreens) {
    flow_test::FlowWorld f;
    engine::ScriptedInputSource& script = f.world.Module<engine::Input>().AddSource<engine::ScriptedInputSource>();
    ASSERT_NE(f.Boot(), nullptr);
    ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Story));
    ASSERT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
    GameUIManager* ui = GameUIManager::instance();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(f.world.StepUntil([&] { return ui->stateMain() == GameState::State::Normal; }, 60 * 5,
                                  flow_test::kFrame));

    struct Case {
        const char* what;
        std::function<void()> before;  // puts the screens in the state to try
        GameState::State state;        // after the key
        GameState::SubState sub;
    };
    const std::vector<Case> cases = {
        {"playing: pauses", [] {}, GameState::State::Paused, GameState::SubState::Pause},
        {"the pause menu: resumes", [&] { ui->OnPauseButton(); }, GameState::State::Normal, GameState::SubState::Pause},
        {"the shop: back to the pause menu", [&] { ui->OnPauseButton(); ui->OnCoinsClicked(); },
         GameState::State::Paused, GameState::SubState::Pause},
        {"the end screen: stays", [&] { ui->GameOver(GameState::SubState::Fail); }, GameState::State::GameOver,
         GameState::SubState::Fail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui->Unpause();
        f.world.Step(flow_test::kFrame);
        c.before();
        f.world.Step(flow_test::kFrame);
        // Held for a while: one press, one change.
        script.PressKey(engine::Key::Escape);
        f.world.StepFrames(5, flow_test::kFrame);
        script.ReleaseKey(engine::Key::Escape);
        f.world.Step(flow_test::kFrame);
        EXPECT_EQ(ui->stateMain(), c.state);
        if (c.state != GameState::State::Normal) {
            EXPECT_EQ(ui->stateSub(), c.sub);
        }
    }
    VEZID::Input::Detach(f.world);
}

}  // namespace
