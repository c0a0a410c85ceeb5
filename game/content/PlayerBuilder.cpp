// The level's player object.
#include "game/content/PlayerBuilder.h"

#include "engine/core/World.h"
#include "game/content/ArenaBuilder.h"
#include "game/content/SceneData.h"
#include "game/core/PhysicsLayer.h"
#include "game/player/Health.h"
#include "game/player/PlayerHandler.h"

engine::Entity* BuildPlayer(engine::World& world, const Arena& arena, const SceneData& data) {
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
    handler->autoPlay = data.options.autoPlayer;
    return player;
}
