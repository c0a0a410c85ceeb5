// BotShopper: the bot's shopping, through the shop's own screens. Once a day, when the level
// has begun and something is worth buying, it taps the pause button, the pause screen's Shop
// tab, the entries and their Buy buttons, Back and Resume, one tap at a time, as a player
// would; and again whenever the gun in hand has run dry. What it buys, in this order: rounds for the best weapon it owns until they cover the
// day's zombies, a better weapon (made primary) once it can pay for it and a pack of its
// rounds, then grenades for the groups. It lives beside the Bot on its persistent object.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Button;
class PurchaseLedger;
}  // namespace engine

namespace VEZID {

class PlayerInventory;

class BotShopper : public engine::Component {
public:
    struct Settings {
        // Rounds wanted for each of the day's zombies (a miss, a limb, a second shot).
        int roundsPerZombie = 4;
        // Grenades wanted in hand for the groups.
        int grenadesWanted = 3;
        // Real seconds between two taps (the screens fade in between).
        float tapSeconds = 0.3f;
        // Gives up a trip whose next tap finds no button this long (real seconds).
        float giveUpSeconds = 5.0f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    BotShopper() = default;
    // The settings; the trips start afresh.
    BotShopper(const BotShopper& o) : engine::Component(o), settings(o.settings) {}

    // What is worth buying now (a product id), or empty: the plan the trips follow.
    std::string NextPurchase() const;

    int Trips() const { return m_trips; }
    int Purchases() const { return m_purchases; }
    bool Shopping() const { return m_step != Step::Idle; }

    void OnFrame() override;

private:
    enum class Step { Idle, Pause, OpenShop, Choose, Buy, SetPrimary, Back, Resume };

    bool Tap(engine::Button* button);
    // The weapon in hand has no round left, in the magazine or the reserve.
    bool Dry() const;
    void Next(Step step);
    void Abandon(const char* why);

    Step m_step = Step::Idle;
    int m_shoppedLevel = 0;  // the last level a trip was made in
    const void* m_shoppedRun = nullptr;  // ...and its level manager (compared, never read)
    float m_levelTime = 0.0f;  // the level's clock last frame (a restart sets it back)
    std::string m_buying;
    float m_nextTap = 0.0f;
    float m_stepSince = 0.0f;
    int m_trips = 0;
    int m_purchases = 0;
};

}  // namespace VEZID
