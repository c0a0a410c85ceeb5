// Builders of the game's scenes and the enemy templates. The scenes hold only what exists so
// far: the menus are empty until their screens are built, and the level (the yard, its spawn
// fields and spawners) runs on the interim UI manager and player controller against walking
// test enemies.
#include "game/content/SceneBuilders.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/PurchaseLedger.h"
#include "game/content/ArenaBuilder.h"
#include "game/content/GameContent.h"
#include "game/core/GameManager.h"
#include "game/core/GameServices.h"
#include "game/core/GameUIManager.h"
#include "game/core/PhysicsLayer.h"
#include "game/environment/DayAndNightControl.h"
#include "game/level/LevelManager.h"
#include "game/level/SpawnManager.h"
#include "game/level/TestAgent.h"
#include "game/level/TestWalker.h"
#include "game/player/Health.h"
#include "game/player/PlayerHandler.h"

#include <memory>
#include <string>

namespace {

// The mixer's exposed volume parameters.
constexpr const char* kMasterVolumeParameter = "MasterVolume";
constexpr const char* kSfxVolumeParameter = "SFXVolume";
constexpr const char* kMusicVolumeParameter = "MusicVolume";

void BuildSplash(engine::World& world, const GameContent& content) {
    engine::Entity* e = world.CreateEntity("GameManager");
    Velmora::GameManager* gm = e->AddComponent<Velmora::GameManager>();
    gm->m_IsAR = false;  // the desktop and headless runs play in plain 3D
    gm->gameMixer = GameServices::Current().audioMixer;
    if (!gm->gameMixer) engine::Log::Info("[Splash] no audio mixer: volumes are not applied");
    gm->masterVolumeParameter = kMasterVolumeParameter;
    gm->sfxVolumeParameter = kSfxVolumeParameter;
    gm->musicVolumeParameter = kMusicVolumeParameter;
    gm->_gameConfig = content.config;
    gm->_levelList = content.levels;
}

void BuildMainMenu(engine::World& world) { world.CreateEntity("MainMenu"); }

void BuildSelectLevel(engine::World& world) { world.CreateEntity("SelectLevel"); }

void BuildLevel(engine::World& world, const SceneOptions& options) {
    const Arena arena = ArenaBuilder::Build(world);

    engine::Entity* level = world.CreateEntity("LevelManager");
    VEZID::LevelManager* lm = level->AddComponent<VEZID::LevelManager>();
    DayAndNightControl* clock = level->AddComponent<DayAndNightControl>();
    VEZID::SpawnManager* spawner = level->AddComponent<VEZID::SpawnManager>();
    lm->LevelName = "LevelAR";
    lm->spawnerName = "Spawner";
    lm->spawnManager = spawner;
    clock->levelManager = lm;
    spawner->spawnFields = arena.spawnFields;
    spawner->spawnerContainer = world.CreateEntity("Spawners", level);

    world.CreateEntity("GameUIManager")->AddComponent<Velmora::GameUIManager>();

    engine::Entity* player = world.CreateEntity("Player");
    player->SetTag("Player");
    player->SetLayer(PhysicsLayer::PLAYER);
    player->GetTransform().SetPosition(arena.playerStart);
    VEZID::Health* health = player->AddComponent<VEZID::Health>();
    health->m_HealthValue.Initialize("PlayerHealth");
    health->m_HealthValue.m_Value = 100.0f;
    health->m_HealthValue.m_MaxValue = 100.0f;
    health->m_HealthValue.m_MinValue = 0.0f;
    VEZID::PlayerHandler* handler = player->AddComponent<VEZID::PlayerHandler>();
    handler->autoPlay = options.autoPlayer;
}

}  // namespace

void RegisterTemplates(engine::World& world, const GameConfig& config) {
    engine::Templates& templates = world.GetTemplates();
    VEZID::TestAgent::RegisterTemplate(templates);

    // The spawners draw the zombie collection's names; until those zombies are built, each
    // name without a template of its own is a walking test enemy.
    for (const std::string& name : config.ZombieCollection.Collection()) {
        if (name.empty() || templates.Has(name)) continue;
        VEZID::TestWalker::RegisterTemplate(templates, name);
    }
}

void RegisterScenes(engine::World& world, const SceneOptions& options) {
    // Read once here: the loaders log every problem and fall back to defaults, so play goes on.
    auto content = std::make_shared<const GameContent>(LoadGameContent());
    if (engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger)
        DefineProducts(*content->config, *ledger);

    engine::Scenes& scenes = world.GetScenes();
    scenes.Register(SceneNames::Splash, [content](engine::World& w) { BuildSplash(w, *content); });
    scenes.Register(SceneNames::MainMenu, BuildMainMenu);
    scenes.Register(SceneNames::LevelAR, [options](engine::World& w) { BuildLevel(w, options); });
    scenes.Register(SceneNames::SelectLevel, BuildSelectLevel);
    RegisterTemplates(world, *content->config);
}
