// LootItem: a dropped pick-up. It spins and bobs between two heights above the floor below it
// (or, over no floor, above whatever solid is below; with nothing below it is removed at once)
// until the player shoots it; the hit hands its content to the shooter by name ("OnPickUp"),
// floats its amount up in red ("+10") and the pick-up goes away. Only a shooter whose root is
// tagged "Player" collects it, and it is collected once: the remaining rays of the same shot
// (a shotgun's pellets) find it already taken.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>

#include "game/core/Constant.h"
#include "game/core/Dispatcher.h"
#include "game/core/ItemType.h"

namespace engine {
struct CastHit;
class World;
}

class LootItem : public Dispatcher {
public:
    // The shortest motion step; frames shorter than this gather time first.
    static constexpr float kStepSeconds = 0.03f;

    struct Settings {
        ItemType itemType = ItemType::None;  // set by the loot manager on the copy
        float itemValue = 0.0f;              // health points, coins or rounds
        std::string productId;               // the ammunition item id for RandomBullets
        glm::vec3 rotationSpeed{0.0f, 45.0f, 0.0f};  // degrees per second about its own axes
        bool enableUpandDown = true;
        float moveSpeed = 0.2f;  // units per second
        float HighPos = Constant::ITEM_HIGHPOINT;
        float LowPos = Constant::ITEM_LOWPOINT;
        float floorY = Constant::FLOORHEIGHT;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // The bob as it runs.
    float deltaTime = 0.0f;  // time gathered since the last motion step
    bool moveUp = false;

    LootItem() = default;
    // The settings and where its bob stands (the time gathered and its direction).
    LootItem(const LootItem& o);

    void DeclareDispatch(DispatchTable& table) override;

    // The hit call of the weapons' rays; `dispatcher` is the shooter.
    void OnHit(Dispatcher* dispatcher, float damage, glm::vec3 force, const engine::CastHit* hit, glm::vec3 origin,
               glm::quat rotation, glm::vec3 direction);

    // Already handed to a player (it goes away at the end of the frame).
    bool IsCollected() const { return m_collected; }

    // Removes every pick-up lying in `world` (a restarted day starts with a clean yard).
    static void ClearAll(engine::World& world);

    void OnStart() override;
    void OnFrame() override;

private:
    bool m_collected = false;
};
