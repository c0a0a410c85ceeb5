// The HUD's kill, score and zombies-left figures.
#include "game/ui/KillCounter.h"

#include "engine/core/Entity.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/level/SpawnManager.h"
#include "game/level/Spawner.h"

namespace {

void Write(const engine::Ref<engine::Text>& label, int value) {
    if (engine::Text* t = label.Get()) t->SetInt(value);
}

}  // namespace

// The sum of living enemies and open spawner places: 4 alive with 3 and 5 places left gives 12.
// One spawner reporting a negative number makes the whole total unknown.
int KillCounter::EnemiesLeft() {
    const VEZID::LevelManager* lm = VEZID::LevelManager::instance();
    if (!lm) return -1;
    int left = lm->NumberOfEnemies();
    const VEZID::SpawnManager* spawns = lm->settings.spawnManager.Get();
    // Without spawners the living count alone could read 0 before the fight begins, so the answer
    // is unknown instead.
    if (!spawns || spawns->spawners.empty()) return -1;
    for (const engine::Ref<Spawner>& s : spawns->spawners) {
        const Spawner* spawner = s.Get();
        if (!spawner) continue;
        const int places = spawner->PlacesLeft();
        if (places < 0) return -1;
        left += places;
    }
    return left;
}

void KillCounter::OnStart() { Refresh(true); }

void KillCounter::OnAfterFrame() { Refresh(false); }

void KillCounter::Refresh(bool force) {
    const VEZID::LevelManager* lm = VEZID::LevelManager::instance();
    const int kills = lm ? lm->LevelKilled() : 0;
    const int score = lm ? lm->LevelScore() : 0;
    // PlayMode is asked only once a game manager exists; without one the run is not treated as
    // survival.
    const bool survival =
        Velmora::GameManager::instance() && Velmora::GameManager::PlayMode() == Velmora::GamePlayMode::Survival;
    const int left = survival ? -1 : EnemiesLeft();
    // The assignment inside the argument stores the new figure as it is written, so the next frame
    // compares against it.
    if (force || kills != m_kills) Write(settings.killsText, m_kills = kills);
    if (force || score != m_score) Write(settings.scoreText, m_score = score);
    if (!force && left == m_left) return;
    const bool known = left >= 0;
    if (engine::Entity* row = settings.zombiesLeftRow.Get()) row->Activate(known);
    if (known) Write(settings.zombiesLeftText, left);
    // Stored even when unknown, so the row is switched only when the value changes.
    m_left = left;
}
