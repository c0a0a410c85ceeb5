// KillCounter: the HUD's figures of the run, each a number beside its caption: the kills, the
// score and, in Story, the zombies left (the living ones and those the day's swarm may still
// bring, so it reaches 0 exactly when the last one falls). The figures are read from the live
// level manager at the end of every frame and written only when they change; without a level manager the
// kills and score show 0. The zombies-left row is hidden while the count is not known: before
// the level has built its spawners (the intro), and in Survival, whose spawning has no end.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Entity;
class Text;
}  // namespace engine

class KillCounter : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Text> killsText;
        engine::Ref<engine::Text> scoreText;
        engine::Ref<engine::Text> zombiesLeftText;
        // Shown with the zombies left and hidden with them (their caption's row).
        engine::Ref<engine::Entity> zombiesLeftRow;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    KillCounter() = default;
    // The settings; the figures are read afresh.
    KillCounter(const KillCounter& o) : engine::Component(o), settings(o.settings) {}

    // What the figures show now (-1: the zombies left are not known, the row is hidden).
    int Kills() const { return m_kills; }
    int Score() const { return m_score; }
    int ZombiesLeft() const { return m_left; }

    // The enemies a level has left to fight: the living ones and every place its spawners may
    // still fill; -1 when that is not known (no level, no spawners yet, or one without an end).
    static int EnemiesLeft();

    void OnStart() override;
    // After the frame's updates: a kill made this frame shows in the picture of this frame.
    void OnAfterFrame() override;

private:
    void Refresh(bool force);

    int m_kills = -1;
    int m_score = -1;
    int m_left = -2;  // nothing shown yet
};
