// The level manager: runs one level's state machine from the intro to a win or a loss, keeps
// the run's score, kills, play time and coin reward, counts the living enemies that announce
// themselves through the shared IAgentManager, and broadcasts what happens as LevelMessages.
// At the end of a run it records the result in the player statistics and the save record.
// The same scene serves every Story level and Survival; the level number comes from the game
// manager. Without a game manager (tests) the steps that need it are skipped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/ILevelManager.h"
#include "game/core/LevelState.h"
#include "game/core/Singleton.h"

class DayAndNightControl;

namespace Velmora {
class GameManager;
}

namespace VEZID {

class Agent;
class IAgentManager;
class PlayerHandler;
class SpawnManager;

class LevelManager : public Singleton<LevelManager>, public ILevelManager {
public:
    // The broadcast, LevelMessageListener, comes from ILevelManager.
    // Run score and kill count after every scored kill.
    static inline engine::Event<float, int> OnScoreChanged;

    struct Settings {
        std::string LevelName = "Level";
        std::string spawnerName = "Spawner";  // hub message type of the spawners' start/completion
        engine::Ref<SpawnManager> spawnManager;  // may be empty
        bool _debug_quickStart = false;          // skip the intro dialog
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    LevelManager() = default;
    // The settings; the level's state starts afresh.
    LevelManager(const LevelManager& o);

    // ---- Read-only properties ----
    // The day-and-night clock of the live level manager (null without one).
    static DayAndNightControl* TimeController();
    int NumberOfEnemies() const { return _NumberOfEnemies; }
    void SetNumberOfEnemies(int n) { _NumberOfEnemies = n; }
    int CurrentLevel() const { return _currentLevel; }
    int LevelScore() const { return _levelScore; }
    float LevelTime() const { return _levelTime; }
    int LevelCoins() const { return _levelCoins; }
    int LevelKilled() const { return _levelKilled; }
    // The coin price of a continue (the game tables' ContinueFunds); 0 without a game manager.
    int ContinueFunds() const;
    // "Day " + the clock's day + " " + its time-of-day name; "" without a clock.
    std::string GetLevelDate() const;

    LevelState GetLevelState() const override { return _levelState; }
    LevelState OldState() const { return oldState; }
    float StartTime() const { return startTime; }
    float EndTime() const { return endTime; }
    // Registered living agents in registration order (entries read null once destroyed).
    const std::vector<engine::Ref<Agent>>& Agents() const { return _agents; }
    // True while the 1.5 s wrap-up before a win is pending.
    bool WrapUpPending() const;

    // ---- Calls into the level manager ----
    // Resets the run and enters Intro.
    void StartLevel();
    // The player controller's death sequence is over: enters Lose (ignored after a win).
    void OnPlayerDeath() override;
    // A kill credited to the player.
    void HandlePlayerScore(int score) override;
    // The clock finished a day: the next day in Survival, nothing in Story.
    void OnDayPassed(int currentDay) override;
    void OnMainMenu() override;
    void OnRestartLevel() override;
    // Resumes after a paid continue.
    void OnContinueLevel() override;
    // The game manager raised its level number: starts that level in this scene.
    void OnNextLevel() override;

    virtual void IncrementNumberOfEnemies(Agent* agent);
    virtual void DecrementNumberOfEnemies(Agent* agent);
    virtual void ChangeLevelState(LevelState newState);

    // ---- Hooks ----
    void OnCreate() override;
    void OnEnabled() override;
    void OnStart() override;
    void OnDisabled() override;
    void OnDestroying() override;

private:
    bool IsSurvival() const;
    // The level number for the reward formulas: log10 of anything below 1 is meaningless.
    int FormulaLevel() const { return _currentLevel < 1 ? 1 : _currentLevel; }
    void OnSpawnerMessage(LevelState target);
    void HandleIntroState();
    void RoutineLevelStart();
    void HandleWinState();
    void HandleLoseState();
    void RoutineGameOver();
    void EndPlay();
    void CancelWrapUp();
    engine::Routine WaitForWrapUp();
    void Broadcast(LevelMessage m);
    // Removes every registered agent from `from` on (registration order) with KillSelf.
    void KillAgentsFrom(size_t from);

    LevelState _levelState = LevelState::None;
    engine::Ref<DayAndNightControl> _timeController;
    LevelState oldState = LevelState::None;
    int _currentLevel = 0;
    int _levelScore = 0;
    float _levelTime = 0.0f;
    int _levelCoins = 0;
    int _levelKilled = 0;
    float startTime = 0.0f;
    float endTime = 0.0f;
    std::weak_ptr<IAgentManager> agentManager;
    engine::Ref<Velmora::GameManager> _gameManager;
    engine::Ref<PlayerHandler> _playerHandler;
    std::vector<engine::Ref<Agent>> _agents;
    int _NumberOfEnemies = 0;

    // What an earlier end of this run (a loss before a paid continue) already added to the
    // player statistics, so a later end adds only the rest.
    int m_committedScore = 0;
    int m_committedKilled = 0;

    bool m_boundAgentManager = false;
    engine::EventToken m_onCreated;
    engine::EventToken m_onDestroyed;
    engine::EventToken m_spawnStarted;
    engine::EventToken m_spawnCompleted;
};

}  // namespace VEZID
