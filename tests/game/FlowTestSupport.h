// The game's own scenes in a test world with the services fixture, driven the way a player
// drives them: by pressing the buttons of the screens through the UI model, on the exact clock.
#pragma once

#include "GameTestSupport.h"

#include "tests/support/engine/TestWorld.h"
#include "engine/ui/Button.h"
#include "game/content/SceneBuilders.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingScreen.h"
#include "game/core/SceneLoader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace flow_test {

constexpr float kFrame = 1.0f / 60.0f;

class FlowWorld {
public:
    explicit FlowWorld(SceneOptions options = {}, uint64_t seed = 7) : world(seed) {
        Core::SceneLoader::ClearLoadedLevels();
        RegisterScenes(world, options);
    }
    ~FlowWorld() {
        Core::SceneLoader::ClearLoadedLevels();
        LoadingScreen::loadingSceneName = SceneNames::Loading;
    }

    const std::string& Active() { return world.GetScenes().ActiveScene(); }

    // The splash, then the menu it goes on to; returns the persistent game manager.
    Velmora::GameManager* Boot() {
        world.GetScenes().Load(SceneNames::Splash);
        world.Step(kFrame);
        EXPECT_EQ(Active(), SceneNames::Splash);
        world.Step(kFrame);
        EXPECT_EQ(Active(), SceneNames::MainMenu);
        return Velmora::GameManager::instance();
    }

    // Steps until `scene` is the active scene; false when it is not within maxFrames.
    bool StepUntilActive(const char* scene, int maxFrames = 120) {
        return world.StepUntil([&] { return Active() == scene; }, maxFrames, kFrame);
    }

    engine::Button* Button(const char* canvas, const char* path) { return FindButton(world, canvas, path); }

    // Presses a button as a player's tap would (only a shown, interactable button takes it);
    // returns whether it took the press.
    bool Press(const char* canvas, const char* path) {
        engine::Button* b = Button(canvas, path);
        if (!b) {
            ADD_FAILURE() << "no button " << path << " under " << canvas;
            return false;
        }
        return b->Click();
    }

    nlohmann::json SavedRecord() {
        const engine::SaveStore::Record r = services.SaveStore().Load("GameData");
        EXPECT_TRUE(r.Ok()) << r.error;
        return r.value;
    }

    // Declared first: the scenes read the services when they are registered.
    game_test::ServicesFixture services;
    engine::TestWorld world;
};

}  // namespace flow_test
