// A level scene for tests: the persistent game manager as the splash makes it, and a "LevelAR"
// scene holding the level manager with its clock, optionally the spawn manager (with a ring of
// spawn points), the game UI manager (with its popup, or with the whole screen set) and the
// player, built from options. Everything runs on an exact clock; the level's broadcasts are
// recorded in order.
#pragma once

#include "GameTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/TestWorld.h"
#include "game/core/GameConfig.h"
#include "game/core/GameManager.h"
#include "game/core/Binder.h"
#include "game/content/ScreenBuilders.h"
#include "game/core/GameUIManager.h"
#include "game/environment/DayAndNightControl.h"
#include "game/level/IAgentManager.h"
#include "game/level/LevelManager.h"
#include "game/level/SpawnManager.h"
#include "game/level/SpawnPoint.h"
#include "game/level/TestAgent.h"
#include "game/player/Health.h"
#include "game/player/PlayerHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace level_test {

using Velmora::GamePlayMode;
using VEZID::LevelMessage;
using VEZID::LevelState;

constexpr float kDt = engine::TestWorld::kDefaultDt;

struct LevelOptions {
    bool uiManager = true;
    bool timeController = true;
    bool spawnManager = false;
    // Spawn points the spawn manager gets, on a ring of spawnRadius metres around the origin.
    int spawnFields = 5;
    float spawnRadius = 10.0f;
    bool player = true;
    bool quickStart = false;
    bool autoPlay = false;
    float killInterval = 6.0f;
    bool startDay = false;
    std::string spawnerName = "Spawner";
    // The level's whole screen set (Screens::BuildLevelScreens) instead of the bare UI manager
    // with its popup.
    bool screens = false;
    Screens::LevelScreensOptions screenOptions;
};

class LevelWorld {
public:
    LevelWorld() {
        VEZID::TestAgent::RegisterTemplate(world.GetTemplates());
        world.GetScenes().Register("LevelAR", [this](engine::World& w) { BuildLevel(w); });
        m_listener = VEZID::LevelManager::LevelMessageListener.Subscribe(
            [this](LevelMessage m) { heard.push_back(m); });
    }

    // The persistent game manager with game tables whose zombie collection is the test agent.
    Velmora::GameManager* StartGame() {
        {
            engine::World::BuildScope build(world);
            engine::Entity* e = world.CreateEntity("GameManager");
            gm = e->AddComponent<Velmora::GameManager>();
            auto config = std::make_shared<GameConfig>();
            config->ZombieCollection.collection = {VEZID::TestAgent::kTemplateName};
            gm->_gameConfig = config;
            gm->_levelList.resize(20);
        }
        world.Step(kDt);
        return gm.Get();
    }

    // Loads "LevelAR" for `level` in `mode` and steps until the level manager has started.
    bool Play(GamePlayMode mode, int level) {
        if (!gm) StartGame();
        gm->PlayGame(mode, level);
        return world.StepUntil([this] { return lm && lm->GetLevelState() != LevelState::None; }, 100);
    }

    // Builds the level scene directly, without a game manager, and starts it.
    bool PlayWithoutGameManager() {
        {
            engine::World::BuildScope build(world);
            BuildLevel(world);
        }
        return world.StepUntil([this] { return lm && lm->GetLevelState() != LevelState::None; }, 10);
    }

    // A test agent taken from the pool at `pos` and initialised, as a spawner does.
    VEZID::TestAgent* Spawn(const glm::vec3& pos = glm::vec3(20.0f, 0.0f, 0.0f)) {
        engine::Entity* e = world.GetPool().Spawn(VEZID::TestAgent::kTemplateName, pos, glm::quat(1, 0, 0, 0));
        if (!e) return nullptr;
        VEZID::TestAgent* a = e->GetComponent<VEZID::TestAgent>();
        a->Initialize();
        return a;
    }

    void SendSpawner(const char* filter, const std::string& type = "Spawner") { world.Hub().Send(type, filter); }

    // Runs the intro dialog out (2 s) so play has begun.
    void PassIntro() { world.StepSeconds(2.1f); }

    int Heard(LevelMessage m) const { return static_cast<int>(std::count(heard.begin(), heard.end(), m)); }

    Velmora::PlayerData& Player() { return Velmora::GameManager::PlayerData(); }
    int Coins() { return services.Ledger().GetFunds("coins"); }

    game_test::ServicesFixture services;
    engine::TestWorld world;
    LevelOptions options;

    engine::Ref<Velmora::GameManager> gm;
    engine::Ref<VEZID::LevelManager> lm;
    engine::Ref<DayAndNightControl> tc;
    engine::Ref<VEZID::SpawnManager> sm;
    engine::Ref<Velmora::GameUIManager> ui;
    Screens::LevelScreens screens;  // with options.screens
    engine::Ref<VEZID::PlayerHandler> player;
    std::vector<LevelMessage> heard;

private:
    void BuildLevel(engine::World& w) {
        engine::Entity* level = w.CreateEntity("LevelManager");
        VEZID::LevelManager* manager = level->AddComponent<VEZID::LevelManager>();
        manager->_debug_quickStart = options.quickStart;
        manager->spawnerName = options.spawnerName;
        lm = manager;
        if (options.timeController) {
            DayAndNightControl* clock = level->AddComponent<DayAndNightControl>();
            clock->levelManager = manager;
            clock->_startDay = options.startDay;
            tc = clock;
        }
        if (options.spawnManager) {
            engine::Entity* e = w.CreateEntity("SpawnManager");
            VEZID::SpawnManager* spawner = e->AddComponent<VEZID::SpawnManager>();
            spawner->spawnerContainer = w.CreateEntity("Spawners", e);
            engine::Entity* fields = w.CreateEntity("SpawnFields");
            for (int i = 0; i < options.spawnFields; ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(options.spawnFields);
                engine::Entity* p = w.CreateEntity("SpawnPoint " + std::to_string(i), fields);
                p->GetTransform().SetPosition(
                    glm::vec3(std::cos(a) * options.spawnRadius, 0.0f, std::sin(a) * options.spawnRadius));
                spawner->spawnFields.push_back(p->AddComponent<VEZID::SpawnPoint>());
            }
            manager->spawnManager = spawner;
            sm = spawner;
        }
        if (options.screens) {
            screens = Screens::BuildLevelScreens(w, options.screenOptions);
            ui = screens.manager;
        } else if (options.uiManager) {
            // With its popup screen, which shows the timed intro dialog.
            engine::Entity* e = w.CreateEntity("GameUIManager");
            ui = e->AddComponent<Velmora::GameUIManager>();
            Screens::BuildPopup(w, e);
        }
        if (options.player) {
            engine::Entity* p = w.CreateEntity("Player");
            p->SetTag("Player");
            VEZID::Health* h = p->AddComponent<VEZID::Health>();
            h->m_HealthValue.m_Name = "Health";
            h->m_HealthValue.m_Value = 100.0f;
            VEZID::PlayerHandler* handler = p->AddComponent<VEZID::PlayerHandler>();
            handler->autoPlay = options.autoPlay;
            handler->killInterval = options.killInterval;
            player = handler;
        }
    }

    engine::EventToken m_listener;
};

}  // namespace level_test
