// Levels for tests, on an exact clock, with the level's broadcasts recorded in order.
//
// LevelWorld: the persistent game manager as the splash makes it, and a "LevelAR" scene holding
// the level manager with its clock, optionally the spawn manager (with a ring of spawn points),
// the game UI manager (with its popup, or with the whole screen set) and a bare player, built
// from options; its enemies are test agents placed by hand.
//
// GameRun: the whole game as the program plays it, from the splash through the level scene,
// with the real zombies from the object pool. At the controls: the bot, the test's own scripted
// input, or nobody (the player just stands). Head shots along a real ray through the hit call
// serve tests that need a precise kill or score.
#pragma once

#include "GameTestSupport.h"

#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/bot/Bot.h"
#include "game/content/SceneBuilders.h"
#include "game/content/ScreenBuilders.h"
#include "game/content/ZombieTemplate.h"
#include "game/core/Binder.h"
#include "game/core/GameConfig.h"
#include "game/core/GameManager.h"
#include "game/core/GameUIManager.h"
#include "game/core/Input.h"
#include "game/core/MobileInput.h"
#include "game/core/PhysicsLayer.h"
#include "game/damage/Health.h"
#include "game/damage/HitRouting.h"
#include "game/enemies/ZombieHandler.h"
#include "game/environment/DayAndNightControl.h"
#include "game/level/IAgentManager.h"
#include "game/level/LevelManager.h"
#include "game/level/SpawnManager.h"
#include "game/level/SpawnPoint.h"
#include "tests/support/game/TestAgent.h"
#include "tests/support/game/ZombieReads.h"
#include "game/damage/Health.h"
#include "game/core/Input.h"
#include "game/core/MobileInput.h"
#include "game/player/PlayerHandler.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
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
            gm = e->Add<Velmora::GameManager>();
            auto config = std::make_shared<GameConfig>();
            config->ZombieCollection.collection = {VEZID::TestAgent::kTemplateName};
            gm->settings._gameConfig = config;
            gm->settings._levelList.resize(20);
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
        VEZID::TestAgent* a = e->Get<VEZID::TestAgent>();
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
        VEZID::LevelManager* manager = level->Add<VEZID::LevelManager>();
        manager->settings._debug_quickStart = options.quickStart;
        manager->settings.spawnerName = options.spawnerName;
        lm = manager;
        if (options.timeController) {
            DayAndNightControl* clock = level->Add<DayAndNightControl>();
            clock->settings.levelManager = manager;
            clock->settings._startDay = options.startDay;
            tc = clock;
        }
        if (options.spawnManager) {
            engine::Entity* e = w.CreateEntity("SpawnManager");
            VEZID::SpawnManager* spawner = e->Add<VEZID::SpawnManager>();
            spawner->settings.spawnerContainer = w.CreateEntity("Spawners", e);
            engine::Entity* fields = w.CreateEntity("SpawnFields");
            for (int i = 0; i < options.spawnFields; ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(options.spawnFields);
                engine::Entity* p = w.CreateEntity("SpawnPoint " + std::to_string(i), fields);
                p->GetTransform().SetPosition(
                    glm::vec3(std::cos(a) * options.spawnRadius, 0.0f, std::sin(a) * options.spawnRadius));
                spawner->settings.spawnFields.push_back(p->Add<VEZID::SpawnPoint>());
            }
            manager->settings.spawnManager = spawner;
            sm = spawner;
        }
        if (options.screens) {
            screens = Screens::BuildLevelScreens(w, options.screenOptions);
            ui = screens.manager;
        } else if (options.uiManager) {
            // With its popup screen, which shows the timed intro dialog.
            engine::Entity* e = w.CreateEntity("GameUIManager");
            ui = e->Add<Velmora::GameUIManager>();
            Screens::BuildPopup(w, e);
        }
        if (options.player) {
            engine::Entity* p = w.CreateEntity("Player");
            p->SetTag("Player");
            VEZID::Health* h = p->Add<VEZID::Health>();
            h->settings.m_HealthValue.m_Name = "Health";
            h->settings.m_HealthValue.m_Value = 100.0f;
            player = p->Add<VEZID::PlayerHandler>();
        }
    }

    engine::EventToken m_listener;
};

// A head shot of `damage` along a weapon's ray, as a firearm makes it: a real ray cast on the
// "Enemy" layer from 3 m in front of the zombie's head (a little above it) that must meet the
// head first; the hit goes out through the hit call with `shooter` as the one who fired.
// Returns whether the call was made.
inline bool HeadShot(engine::World& world, VEZID::ZombieHandler& zombie, Dispatcher* shooter, float damage = 100.0f) {
    engine::Entity* head =
        VEZID::ZombieTemplate::Bones(zombie.GetEntity())[static_cast<size_t>(engine::HumanBone::Head)].Get();
    if (!head || !head->Get<engine::Collider>()) return false;
    const glm::vec3 aim = head->Get<engine::Collider>()->Bounds().Center();
    const glm::vec3 from = aim + zombie.GetTransform().Forward() * 3.0f + glm::vec3(0.0f, 0.05f, 0.0f);
    const glm::vec3 dir = glm::normalize(aim - from);
    std::optional<engine::CastHit> hit = engine::Physics::CastRay(
        world, from, dir, 10.0f, engine::LayerBit(PhysicsLayer::ENEMY), engine::QueryTriggers::Ignore);
    if (!hit || !hit->rigidbody || hit->rigidbody->GetEntity().Tag() != "Head") return false;
    return VEZID::HitRouting::RouteBulletHit(*hit, shooter, damage, damage, dir * 5.0f, from, glm::quat(1, 0, 0, 0),
                                             dir) == VEZID::HitChannel::HitCall;
}

using test_support::LivingZombies;

class GameRun {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    // Twenty simulated minutes: far past any level played here.
    static constexpr int kFrameCap = 60 * 60 * 20;

    explicit GameRun(uint64_t seed = 7, const SceneOptions& options = {}) : world(seed) {
        VEZID::MobileInput::InputImpl = VEZID::MobileInputImpl{};
        RegisterScenes(world, options);
        m_listener = VEZID::LevelManager::LevelMessageListener.Subscribe([this](LevelMessage m) { heard.push_back(m); });
    }
    ~GameRun() { VEZID::Input::Detach(world); }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // The bot takes the controls (from the next frame on).
    VEZID::Bot* AddBot() {
        bot = VEZID::Bot::Create(world);
        return bot;
    }
    // A scripted input source of the test's own, pressed and moved by hand.
    engine::ScriptedInputSource* AddInput() {
        input = &world.Module<engine::Input>().AddSource<engine::ScriptedInputSource>();
        return input;
    }

    // The splash, then the manager's start; returns the persistent manager.
    Velmora::GameManager* Boot() {
        world.GetScenes().Load(SceneNames::Splash);
        world.StepFrames(2, kFrame);
        return Velmora::GameManager::instance();
    }

    // Boots when not yet booted, plays `mode` (Story: day `level`; 0 plays the day after the
    // last one completed) and steps until the level's player is there.
    bool Play(GamePlayMode mode, int level = 0) {
        Velmora::GameManager* gm = Velmora::GameManager::instance();
        if (!gm) gm = Boot();
        if (!gm) return false;
        if (level > 0)
            gm->PlayGame(mode, level);
        else
            gm->PlayGame(mode);
        return world.StepUntil([] { return LM() && VEZID::PlayerHandler::Current(); }, 200, kFrame);
    }
    // Runs the intro dialog out (2 s) so play has begun.
    void PassIntro() { world.StepSeconds(2.5f, kFrame); }

    static VEZID::LevelManager* LM() { return VEZID::LevelManager::instance(); }
    static VEZID::PlayerHandler* Player() { return VEZID::PlayerHandler::Current(); }
    static bool LevelOver() {
        const VEZID::LevelManager* lm = LM();
        return lm && (lm->GetLevelState() == LevelState::Win || lm->GetLevelState() == LevelState::Lose);
    }
    // Steps until the level is won or lost; false when it is neither within maxFrames. The
    // coin balance of the last frame before the end is kept (loot picked up in play changes
    // it; the end pays on top of it).
    bool PlayToTheEnd(int maxFrames = kFrameCap) {
        coinsBeforeTheEnd = Coins();
        return world.StepUntil(
            [this] {
                if (LevelOver()) return true;
                coinsBeforeTheEnd = Coins();
                return false;
            },
            maxFrames, kFrame);
    }

    // A head shot at `zombie` fired by the level's player (see HeadShot).
    bool ShootHead(VEZID::ZombieHandler& zombie) { return HeadShot(world, zombie, Player()); }
    // Head-shoots every living zombie that a shot can reach now; returns how many were hit.
    int ShootEveryZombie() {
        int hits = 0;
        for (VEZID::ZombieHandler* z : LivingZombies()) hits += ShootHead(*z) ? 1 : 0;
        return hits;
    }

    nlohmann::json SavedRecord() {
        const engine::SaveStore::Record r = services.SaveStore().Load("GameData");
        EXPECT_TRUE(r.Ok()) << r.error;
        return r.value;
    }
    int Coins() { return services.Ledger().GetFunds(engine::PurchaseLedger::kCoins); }
    int Heard(LevelMessage m) const { return static_cast<int>(std::count(heard.begin(), heard.end(), m)); }

    // Declared first: the scenes read the services when they are registered.
    game_test::ServicesFixture services;
    engine::TestWorld world;
    VEZID::Bot* bot = nullptr;
    engine::ScriptedInputSource* input = nullptr;
    std::vector<LevelMessage> heard;
    int coinsBeforeTheEnd = 0;

private:
    engine::EventToken m_listener;
};

}  // namespace level_test
