// The level manager's state machine, enemy count and end-of-run bookkeeping.
#include "game/level/LevelManager.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/PurchaseLedger.h"
#include "game/core/Binder.h"
#include "game/core/GameManager.h"
#include "game/core/GameServices.h"
#include "game/core/GameUIManager.h"
#include "game/core/Store.h"
#include "game/environment/DayAndNightControl.h"
#include "game/level/Agent.h"
#include "game/level/IAgentManager.h"
#include "game/level/LootItem.h"
#include "game/level/SpawnManager.h"
#include "game/player/PlayerHandler.h"

namespace VEZID {
namespace {

constexpr const char* kWrapUpRoutine = "WaitForWrapUp";
constexpr float kWrapUpSeconds = 1.5f;
constexpr float kIntroSeconds = 2.0f;
constexpr size_t kAgentsKeptOnContinue = 5;
constexpr float kResetDistance = 5.0f;

}  // namespace

LevelManager::LevelManager(const LevelManager& o)
    : Singleton<LevelManager>(o), settings(o.settings) {}

// ---- Properties ----

DayAndNightControl* LevelManager::TimeController() {
    LevelManager* lm = instance();
    return lm ? lm->_timeController.Get() : nullptr;
}

int LevelManager::ContinueFunds() const {
    if (!Velmora::GameManager::instance()) return 0;
    return Velmora::GameManager::GameConfig().ContinueFunds;
}

std::string LevelManager::GetLevelDate() const {
    DayAndNightControl* tc = _timeController.Get();
    if (!tc) return {};
    return "Day " + std::to_string(tc->settings.currentDay) + " " + tc->timeOfDay();
}

bool LevelManager::WrapUpPending() const { return IsRoutineRunning(kWrapUpRoutine); }

bool LevelManager::IsSurvival() const {
    return Velmora::GameManager::instance() && Velmora::GameManager::PlayMode() == Velmora::GamePlayMode::Survival;
}

// ---- Lifecycle ----

void LevelManager::OnCreate() {
    Singleton<LevelManager>::OnCreate();
    if (!IsInstance()) return;
    Store::Set(Store::LevelManager, RefThis());
    Binder<IAgentManager>::Bind();
    agentManager = Binder<IAgentManager>::Handle();
    m_boundAgentManager = true;
    _timeController = Get<DayAndNightControl>();
    // The AI below the level reads the clock from the registry; the entry lives as long as
    // this instance, so it reads none exactly when TimeController() does.
    Store::Set(Store::LevelClock, _timeController);
}

// The spawners' start and completion are heard only while enabled.
void LevelManager::OnEnabled() {
    if (!IsInstance()) return;
    engine::MessageHub& hub = GetWorld().Hub();
    m_spawnStarted = hub.Subscribe(
        settings.spawnerName, [this](const engine::HubMessage&) { OnSpawnerMessage(LevelState::SpawningEnemies); },
        "OnSpawnStarted");
    m_spawnCompleted = hub.Subscribe(
        settings.spawnerName, [this](const engine::HubMessage&) { OnSpawnerMessage(LevelState::AllEnemiesSpawned); },
        "OnSpawnCompleted");
}

void LevelManager::OnDisabled() {
    m_spawnStarted.Reset();
    m_spawnCompleted.Reset();
}

void LevelManager::OnStart() {
    if (!IsInstance()) return;
    _gameManager = Store::Get<Velmora::GameManager>(Store::GameManager);
    Velmora::GameManager* gm = _gameManager.Get();
    _playerHandler = gm ? PlayerHandler::Current() : nullptr;

    if (auto manager = agentManager.lock()) {
        m_onCreated = manager->OnCreated.Subscribe([this](Agent* a) { IncrementNumberOfEnemies(a); });
        m_onDestroyed = manager->OnDestroyed.Subscribe([this](Agent* a) { DecrementNumberOfEnemies(a); });
    }

    if (SpawnManager* sm = settings.spawnManager.Get()) {
        if (IsSurvival()) {
            sm->InstantiateInfiniteSpawn();
        } else if (gm) {
            sm->settings.IsDynamic = true;
            sm->GenerateSpawnData(gm->CurrentLevel(), Velmora::GameManager::GameConfig().ZombieCollection);
            sm->InstantiateSpawnSystem();
        }
    }

    StartLevel();
}

void LevelManager::OnDestroying() {
    if (m_boundAgentManager) {
        m_onCreated.Reset();
        m_onDestroyed.Reset();
        agentManager.reset();
        m_boundAgentManager = false;
        Binder<IAgentManager>::Unbind();
    }
    m_spawnStarted.Reset();
    m_spawnCompleted.Reset();
    if (IsInstance()) Store::Set(Store::LevelClock, nullptr);
    Singleton<LevelManager>::OnDestroying();
}

// ---- Runs ----

void LevelManager::StartLevel() {
    // A wrap-up left from the previous run must not win the new one.
    CancelWrapUp();
    if (Velmora::GameManager* gm = _gameManager.Get()) _currentLevel = gm->CurrentLevel();
    _levelScore = 0;
    _levelTime = 0.0f;
    _levelKilled = 0;
    m_committedScore = 0;
    m_committedKilled = 0;
    // Levels 1-9 pay 20 coins, 10-99 pay 30, 100-999 pay 40.
    _levelCoins = static_cast<int>(std::floor(std::log10(static_cast<double>(FormulaLevel())) + 1.0) * 10.0 + 10.0);

    if (DayAndNightControl* tc = _timeController.Get()) {
        tc->settings.currentDay = IsSurvival() ? 1 : _currentLevel;
        tc->ResetDay();
    }

    KillAgentsFrom(0);
    _NumberOfEnemies = 0;
    // The last run's pick-ups are not this run's to collect.
    LootItem::ClearAll(GetWorld());

    ChangeLevelState(LevelState::Intro);
}

void LevelManager::ChangeLevelState(LevelState newState) {
    if (newState == _levelState) return;
    oldState = _levelState;
    _levelState = newState;
    switch (newState) {
        case LevelState::Intro:
            HandleIntroState();
            break;
        case LevelState::AllEnemiesSpawned:
            // With enemies alive the last death finishes the level (DecrementNumberOfEnemies).
            if (_NumberOfEnemies == 0) ChangeLevelState(LevelState::Win);
            break;
        case LevelState::Lose:
            HandleLoseState();
            break;
        case LevelState::Win:
            HandleWinState();
            break;
        case LevelState::None:
        case LevelState::Start:
        case LevelState::SpawningEnemies:
        case LevelState::Stop:
            break;
    }
}

// After a loss or a win the spawners may still report (a paused swarm runs out its count):
// remember where to go back to on a continue, change nothing else.
void LevelManager::OnSpawnerMessage(LevelState target) {
    if (_levelState == LevelState::Lose || _levelState == LevelState::Win) {
        oldState = target;
        return;
    }
    ChangeLevelState(target);
}

void LevelManager::HandleIntroState() {
    if (settings._debug_quickStart) {
        RoutineLevelStart();
        return;
    }
    const bool survival = IsSurvival();
    const int level = _gameManager ? _gameManager->CurrentLevel() : _currentLevel;
    const std::string title = survival ? std::string("Survival!") : "Day " + std::to_string(level);
    engine::Ref<LevelManager> self(this);
    Velmora::GameUIManager::ShowDialog(
        title, "Zombie is comming",
        [self]() {
            if (LevelManager* lm = self.Get()) lm->RoutineLevelStart();
        },
        kIntroSeconds, DialogClock::Game);
}

void LevelManager::RoutineLevelStart() {
    if (DayAndNightControl* tc = _timeController.Get()) tc->StartDay();
    startTime = GetWorld().GetTime().TimeSinceStart();
    if (!IsSurvival())
        if (SpawnManager* sm = settings.spawnManager.Get()) sm->SetSpawnCount(_currentLevel);
    Broadcast(LevelMessage::Start);
}

// ---- Enemies ----

void LevelManager::IncrementNumberOfEnemies(Agent* agent) {
    _NumberOfEnemies += 1;
    if (!agent) return;
    // 10 for levels 1-9, 20 for 10-99, 30 for 100-999.
    const int value = static_cast<int>(std::floor(std::log10(static_cast<double>(FormulaLevel())))) * 10 + 10;
    agent->score = value;
    agent->damage = value;
    _agents.push_back(engine::Ref<Agent>(agent));
}

void LevelManager::DecrementNumberOfEnemies(Agent* agent) {
    _NumberOfEnemies -= 1;
    const engine::Ref<Agent> ref(agent);
    for (size_t i = 0; i < _agents.size(); ++i)
        if (_agents[i] == ref) {
            _agents.erase(_agents.begin() + static_cast<long>(i));
            break;
        }
    if (_NumberOfEnemies < 0) {
        engine::Log::Warn("[LEVEL] There should never be a negative number of enemies. Something broke!");
        _NumberOfEnemies = 0;
    }
    if (_levelState == LevelState::AllEnemiesSpawned && _NumberOfEnemies == 0) {
        CancelWrapUp();
        StartRoutine(WaitForWrapUp(), kWrapUpRoutine);
    }
}

// The win comes 1.5 s after the last death, and only if nothing changed meanwhile: still all
// spawned, still nobody alive (a continue, restart or loss cancels it outright).
engine::Routine LevelManager::WaitForWrapUp() {
    co_await engine::Seconds(kWrapUpSeconds);
    if (_levelState == LevelState::AllEnemiesSpawned && _NumberOfEnemies == 0) ChangeLevelState(LevelState::Win);
}

void LevelManager::CancelWrapUp() { StopRoutine(kWrapUpRoutine); }

void LevelManager::KillAgentsFrom(size_t from) {
    if (from >= _agents.size()) return;
    // KillSelf may reach code that touches the list; work on the detached tail.
    std::vector<engine::Ref<Agent>> removed(_agents.begin() + static_cast<long>(from), _agents.end());
    _agents.resize(from);
    for (const engine::Ref<Agent>& a : removed)
        if (Agent* agent = a.Get()) agent->KillSelf();
}

void LevelManager::HandlePlayerScore(int score) {
    _levelScore += score;
    _levelKilled += 1;
    if (OnScoreChanged.HasListeners()) OnScoreChanged.Invoke(static_cast<float>(_levelScore), _levelKilled);
}

// ---- End of a run ----

void LevelManager::OnPlayerDeath() {
    // The level is already won: a death after the last zombie fell changes nothing.
    if (_levelState == LevelState::Win) return;
    ChangeLevelState(LevelState::Lose);
}

void LevelManager::EndPlay() {
    endTime = GetWorld().GetTime().TimeSinceStart();
    _levelTime = endTime - startTime;
    if (DayAndNightControl* tc = _timeController.Get()) tc->StopDay();
}

void LevelManager::HandleWinState() {
    EndPlay();
    RoutineGameOver();
}

void LevelManager::HandleLoseState() {
    CancelWrapUp();
    EndPlay();
    Broadcast(LevelMessage::Pause);
    RoutineGameOver();
}

// Records the run. A run can end more than once (a loss, a paid continue, then a win or
// another loss); each end adds to the running totals only what an earlier end of the same
// run did not add yet.
void LevelManager::RoutineGameOver() {
    Velmora::GameManager* gm = _gameManager.Get();
    DayAndNightControl* tc = _timeController.Get();
    const bool survival = IsSurvival();
    const bool won = _levelState == LevelState::Win;
    // Listeners of the broadcasts below may start another run; keep this run's results.
    const int score = _levelScore;
    const int killed = _levelKilled;
    const float time = _levelTime;
    const int coins = _levelCoins;
    const int newScore = score - m_committedScore;
    const int newKilled = killed - m_committedKilled;
    m_committedScore = score;
    m_committedKilled = killed;

    if (gm) {
        Velmora::PlayerData& pd = Velmora::GameManager::PlayerData();
        if (tc) {
            if (survival) {
                // Both are needed: a longer run with fewer kills is not a record.
                if (pd.survivalDay <= static_cast<float>(tc->settings.currentDay) && pd.survivalKilled < killed) {
                    pd.survivalDay = static_cast<float>(tc->settings.currentDay) + tc->settings.currentTime;
                    pd.survivalKilled = killed;
                }
            } else {
                pd.storyDay = tc->settings.currentDay;
            }
        }
        if (!survival) pd.storyKilled += newKilled;
    }

    if (won) {
        Broadcast(LevelMessage::Complete);
        if (gm) {
            // SaveLevelData adds the whole level score to the total; take back what a loss
            // of this run already added.
            Velmora::GameManager::PlayerData().score -= score - newScore;
            gm->SaveLevelData(gm->CurrentLevel(), score, time, killed);
            if (engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger)
                ledger->IncreaseFunds(engine::PurchaseLedger::kCoins, coins);
            else
                engine::Log::Warn("[LEVEL] no purchase ledger: the level's coins are not paid");
        }
    } else {
        if (gm) Velmora::GameManager::PlayerData().score += newScore;
        Broadcast(LevelMessage::Failed);
    }

    if (gm) Velmora::GameManager::SavePlayerData();
}

void LevelManager::OnDayPassed(int /*currentDay*/) {
    if (!IsSurvival()) return;
    if (DayAndNightControl* tc = _timeController.Get()) {
        tc->settings.currentDay += 1;
        tc->StartDay();
    }
}

void LevelManager::OnMainMenu() { Broadcast(LevelMessage::StopSpawn); }

void LevelManager::OnRestartLevel() {
    Broadcast(LevelMessage::StopSpawn);
    if (PlayerHandler* ph = _playerHandler.Get()) ph->Restart();
    StartLevel();
}

void LevelManager::OnContinueLevel() {
    // Only a lost run can be continued; a second press would otherwise "return" to Lose.
    if (_levelState != LevelState::Lose) {
        engine::Log::Warn("[LEVEL] OnContinueLevel ignored: the level is in state {}, not Lose", ToString(_levelState));
        return;
    }
    CancelWrapUp();
    PlayerHandler* ph = _playerHandler.Get();
    const glm::vec3 playerPos = ph ? ph->GetTransform().Position() : glm::vec3(0.0f);

    if (_agents.size() > kAgentsKeptOnContinue) {
        KillAgentsFrom(kAgentsKeptOnContinue);
        _NumberOfEnemies = static_cast<int>(_agents.size());
    }
    // Zombies standing on the player would kill again at once: send them back.
    if (ph)
        for (size_t i = _agents.size(); i-- > 0;)
            if (Agent* a = _agents[i].Get())
                if (glm::distance(a->GetTransform().Position(), playerPos) < kResetDistance) a->Reset();

    if (ph) ph->Restart();
    // Continue goes out before the state returns: when that return wins at once (everything
    // spawned, nobody left), the win's Complete must be the last word the screens hear.
    Broadcast(LevelMessage::Continue);
    ChangeLevelState(oldState);
}

void LevelManager::OnNextLevel() {
    _levelState = LevelState::None;
    StartLevel();
}

void LevelManager::Broadcast(LevelMessage m) { LevelMessageListener.Invoke(m); }

}  // namespace VEZID
