// The show/hide requests the shop's tab switchers send to the weapon and item lists: hub
// messages "WeaponShop" and "ItemShop" with the filter "OnShow" and a bool payload. A show is
// delayed so that it follows the panel's fade-in; before every send the pending request of the
// same type is withdrawn, so leaving a tab within the delay cancels its show. Delays run on
// real time: the shop is open while the game is frozen. One per world (world.Module<...>()), so
// both switchers share the pending requests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/World.h"

class ShopPanelMessages : public engine::WorldModule {
public:
    static constexpr const char* kWeaponShop = "WeaponShop";
    static constexpr const char* kItemShop = "ItemShop";
    static constexpr const char* kFilter = "OnShow";

    explicit ShopPanelMessages(engine::World& world) : m_world(world) {}

    // Withdraws the pending request of `type`, then sends `show` at once (delay <= 0) or after
    // `delay` real seconds.
    void Send(std::string_view type, bool show, float delay = 0.0f);

private:
    uint64_t* Slot(std::string_view type);

    engine::World& m_world;
    std::vector<std::pair<std::string, uint64_t>> m_pending;  // type -> delayed message id (0: none)
};
