// What tests read of the level's zombies and do to them: the living ones, whether one is
// knocked over, and a group of them gathered in front of the player.
#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <vector>

#include "engine/navigation/NavAgent.h"
#include "engine/render/Camera.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/enemies/ZombieHandler.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerHandler.h"
#include "game/player/VEZIDController.h"

namespace test_support {

// The level's zombies that are out and not yet dead, oldest first.
inline std::vector<VEZID::ZombieHandler*> LivingZombies() {
    std::vector<VEZID::ZombieHandler*> out;
    if (const VEZID::LevelManager* lm = VEZID::LevelManager::instance())
        for (const engine::Ref<VEZID::Agent>& ref : lm->Agents())
            if (auto* z = dynamic_cast<VEZID::ZombieHandler*>(ref.Get()); z && !z->_deathHandled) out.push_back(z);
    return out;
}

// Dead, or fallen out of its animation (a ragdoll).
inline bool KnockedOver(const VEZID::ZombieHandler& z) {
    const Morvane::AIZombieStateMachine* m = z.Get<Morvane::AIZombieStateMachine>();
    return z._deathHandled || (m && m->boneControlType() != Morvane::AIBoneControlType::Animated);
}

// Puts the zombies side by side across the view, `distance` metres ahead of the player and
// `spacing` apart, where a grenade thrown along the view lands.
inline void GatherAhead(const VEZID::PlayerHandler& player, const std::vector<VEZID::ZombieHandler*>& zombies,
                        float distance, float spacing) {
    const engine::Transform& eye = player.Get<VEZID::VEZIDController>()->GetCamera()->GetTransform();
    glm::vec3 ahead = eye.Forward();
    ahead.y = 0.0f;
    ahead = glm::normalize(ahead);
    const glm::vec3 side(ahead.z, 0.0f, -ahead.x);
    const glm::vec3 base = player.GetTransform().Position() + ahead * distance;
    const float first = -0.5f * spacing * static_cast<float>(zombies.size() - 1);
    for (size_t i = 0; i < zombies.size(); ++i) {
        const glm::vec3 at = base + side * (first + spacing * static_cast<float>(i));
        if (engine::NavAgent* agent = zombies[i]->Get<engine::NavAgent>()) agent->Teleport(at);
        zombies[i]->GetTransform().SetPosition(at);
    }
}

}  // namespace test_support
