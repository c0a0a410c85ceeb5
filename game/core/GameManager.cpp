// The persistent game manager: save record, level progress, volumes and the level calls.
#include "game/core/GameManager.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/storage/SaveStore.h"
#include "game/core/GameServices.h"
#include "game/core/ILevelManager.h"
#include "game/core/LoadingScreen.h"
#include "game/core/SceneLoader.h"
#include "game/core/Store.h"
#include "game/core/Util.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Velmora {
namespace {

constexpr const char* kBackupPrefix = "GameData.backup.";
constexpr const char* kLevelScene = "LevelAR";
constexpr const char* kHomeScene = "MainMenu";

GameManager& Instance() { return *GameManager::instance(); }

}  // namespace

// ---- Static accessors ----

bool GameManager::IsAR() {
    GameManager* gm = instance();
    return gm != nullptr && gm->settings.m_IsAR;
}

::GameConfig& GameManager::GameConfig() {
    GameManager& gm = Instance();
    if (!gm.settings._gameConfig) {
        // A manager built without tables still answers with the built-in defaults.
        engine::Log::Warn("[GameManager] no GameConfig set, using the built-in defaults");
        gm.settings._gameConfig = std::make_shared<::GameConfig>();
    }
    return *gm.settings._gameConfig;
}

bool GameManager::UseMouseInput() { return Instance().m_UseMouseInput; }
bool GameManager::IsPaused() { return Instance().isPaused; }
GamePlayMode GameManager::PlayMode() { return Instance()._playMode; }
engine::Entity* GameManager::Player() { return Instance()._player.Get(); }

void GameManager::SetPlayer(engine::Entity* player) { Instance()._player = player; }

Velmora::PlayerData& GameManager::PlayerData() { return Instance().m_DataStore.playerData; }
void GameManager::SavePlayerData() { Instance().CommitPlayerData(); }

bool GameManager::SavingAvailable() const {
    engine::SaveStore* store = GameServices::Current().saveStore;
    return store != nullptr && store->Available() && !m_saveBlocked;
}

// ---- Lifecycle ----

void GameManager::OnCreate() {
    ARGameManager<GameManager>::OnCreate();
    if (instance() == this) {
        Store::Set(Store::GameManager, RefThis());
        FindPlayer();
        m_UseMouseInput = false;
    } else if (GameManager* survivor = instance()) {
        // A copy placed in a later scene: it is going away, but hands over what the
        // persistent manager lacks.
        if (!survivor->_player) survivor->FindPlayer();
        if (!survivor->ARGameManager::settings.ARSession && ARGameManager::settings.ARSession) {
            survivor->ARGameManager::settings.ARSession = ARGameManager::settings.ARSession;
            survivor->ARGameManager::settings.ARSessionOrigin = ARGameManager::settings.ARSessionOrigin;
        }
    }
    // The plain 3D mode runs without the AR session.
    if (!settings.m_IsAR && ARGameManager::settings.ARSession && ARGameManager::settings.ARSessionOrigin) {
        ARGameManager::settings.ARSession->Activate(false);
        ARGameManager::settings.ARSessionOrigin->Activate(false);
    }
}

void GameManager::OnStart() {
    LoadData();
    SetData();
    SetVolumes(m_DataStore.masterVolume, m_DataStore.sfxVolume, m_DataStore.musicVolume, false);
    m_sceneLoaded =
        GetWorld().GetScenes().Loaded.Subscribe([this](const std::string& scene) { OnSceneLoaded(scene); });
}

void GameManager::OnDestroying() {
    m_sceneLoaded.Reset();
    ARGameManager<GameManager>::OnDestroying();
}

// The level scene must have a level manager (its absence is named); the menus and the loading
// screen have none, so they only take one quietly if some scene of their own brings it.
void GameManager::OnSceneLoaded(const std::string& scene) {
    _levelManager = scene == kLevelScene ? Store::Get<VEZID::ILevelManager>(Store::LevelManager)
                                         : Store::Find<VEZID::ILevelManager>(Store::LevelManager);
    FindPlayer();
}

void GameManager::FindPlayer() {
    _player = GetWorld().FindTagged("Player");
}

// ---- Save record ----

// Loads "GameData". A missing record and a truly unreadable one (not JSON, not an object) are
// replaced by defaults; an unreadable one is first kept under a backup key of its own so the
// player's progress can still be recovered by hand. Damaged fields inside a readable record
// only cost themselves (see ReadGameData). Without a save store the run keeps defaults in
// memory and touches nothing on disk.
void GameManager::LoadData() {
    m_saveBlocked = false;
    m_DataStore = GameDataStore{};
    engine::SaveStore* store = GameServices::Current().saveStore;
    if (!store || !store->Available()) {
        engine::Log::Warn("No save store is available: the game runs without saving (progress stays in memory)");
        return;
    }

    engine::SaveStore::Record loaded = store->Load(kGameDataKey);
    if (loaded.status == engine::SaveStore::LoadStatus::Unavailable) {
        engine::Log::Warn("The save store is unavailable: the game runs without saving (progress stays in memory)");
        return;
    }
    if (loaded.status == engine::SaveStore::LoadStatus::Missing) {
        engine::Log::Info("Failed to load data, resetting");
        SaveData();
        return;
    }

    std::string reason = loaded.error;
    if (loaded.Ok()) {
        engine::LoadResult<std::optional<GameDataStore>> read = ReadGameData(loaded.value);
        if (read.value) {
            m_DataStore = std::move(*read.value);
            return;
        }
        reason = read.errors.empty() ? "unreadable record" : read.errors.front();
    }

    // Unreadable: keep the payload before anything replaces it.
    const std::string backupKey = BackupUnreadableRecord(*store, loaded.raw);
    if (backupKey.empty()) {
        // Without a backup the record must not be overwritten: play on in memory.
        m_saveBlocked = true;
        engine::Log::Error(
            "Failed to load data, resetting ({}); the unreadable record could not be backed up, so it is left "
            "as it is and this run does not save",
            reason);
        return;
    }
    engine::Log::Warn("Failed to load data, resetting ({}); the unreadable record is kept under {}", reason, backupKey);
    SaveData();
}

// Stores the raw payload under the first free "GameData.backup.<n>" (never an existing one) and
// returns that key, or "" when it could not be stored.
std::string GameManager::BackupUnreadableRecord(engine::SaveStore& store, const std::string& raw) {
    for (int n = 1; n < 100000; ++n) {
        std::string key = kBackupPrefix + std::to_string(n);
        if (store.Has(key)) continue;
        if (!store.SaveRaw(key, raw)) return {};
        return key;
    }
    return {};
}

void GameManager::SetData() {
    _currentLevel = _completedLevel = m_DataStore.level;
    if (m_DataStore.level > 0) {
        const size_t count = std::min(m_DataStore.completedLevels.size(), settings._levelList.size());
        for (size_t i = 0; i < count; ++i) {
            const LevelSaveData& saved = m_DataStore.completedLevels[i];
            Level& entry = settings._levelList[i];
            entry.score = saved.score;
            entry.time = saved.time;
            entry.killed = saved.killed;
            entry.UnLocked = 1;
        }
        if (static_cast<size_t>(m_DataStore.level) <= settings._levelList.size())
            settings._levelList[static_cast<size_t>(m_DataStore.level) - 1].UnLocked = 1;
    }
    if (m_DataStore.playerData.primaryWeapon.empty()) m_DataStore.playerData.primaryWeapon = "pistol";
}

void GameManager::SaveData() {
    if (m_saveBlocked) {
        engine::Log::Info("GameData not saved: this run does not save over the unreadable record");
        return;
    }
    engine::SaveStore* store = GameServices::Current().saveStore;
    if (!store || !store->Available()) {
        engine::Log::Info("GameData not saved: the game runs without saving");
        return;
    }
    store->SaveObject(kGameDataKey, m_DataStore);
}

// The statistics live inside the record already, so committing them is a save.
void GameManager::CommitPlayerData() { SaveData(); }

void GameManager::SaveLevelData(int level, int score, float time, int killed) {
    engine::Log::Info("[SaveLevelData] level: {}", level);
    if (level < 1) {
        // No such level: keep the progress as it is, count the score.
        engine::Log::Error("[SaveLevelData] level {} is not a level number; progress left unchanged", level);
        m_DataStore.playerData.score += score;
        SaveData();
        return;
    }
    // Replaying an earlier day records its result but never moves the next day back.
    _completedLevel = std::max({_completedLevel, m_DataStore.level, level});

    const size_t slot = static_cast<size_t>(level) - 1;
    if (slot < settings._levelList.size()) {
        Level& entry = settings._levelList[slot];
        entry.score = score;
        entry.time = time;
        entry.killed = killed;
    } else {
        engine::Log::Warn("[SaveLevelData] level {} is beyond the level list ({} entries); only the record is updated",
                          level, settings._levelList.size());
    }

    std::vector<LevelSaveData>& completed = m_DataStore.completedLevels;
    engine::Log::Info("m_DataStore.completedLevels: {}", nlohmann::json(completed).dump());
    if (slot < completed.size()) {
        completed[slot] = LevelSaveData(level, score, time, killed);
    } else {
        // Entry i holds level i + 1: a level won past the end gets its own position, the
        // levels in between get placeholders that name themselves.
        completed.reserve(slot + 1);
        while (completed.size() < slot) {
            const int gapLevel = static_cast<int>(completed.size()) + 1;
            completed.emplace_back(gapLevel, 0, 0.0f, 0);
        }
        completed.emplace_back(level, score, time, killed);
    }

    m_DataStore.level = _completedLevel;
    m_DataStore.playerData.score += score;
    SaveData();
}

void GameManager::SetPrimaryWeapon(const std::string& id) { m_DataStore.playerData.primaryWeapon = id; }

// ---- Volumes ----

void GameManager::GetVolumes(float& master, float& sfx, float& music) const {
    master = m_DataStore.masterVolume;
    sfx = m_DataStore.sfxVolume;
    music = m_DataStore.musicVolume;
}

void GameManager::SetVolumes(float master, float sfx, float music, bool save) {
    if (!settings.gameMixer) return;
    auto apply = [this](const std::string& parameter, float value) {
        if (parameter.empty()) return;
        if (!settings.gameMixer->SetFloat(parameter, LogarithmicDbTransform(std::clamp(value, 0.0f, 1.0f))))
            engine::Log::Warn("[GameManager] the mixer has no exposed parameter '{}'", parameter);
    };
    apply(settings.masterVolumeParameter, master);
    apply(settings.sfxVolumeParameter, sfx);
    apply(settings.musicVolumeParameter, music);
    if (save) {
        m_DataStore.masterVolume = master;
        m_DataStore.sfxVolume = sfx;
        m_DataStore.musicVolume = music;
        SaveData();
    }
}

// ---- Look ----

float GameManager::LookSensitivity() const {
    const float s = m_DataStore.lookSensitivity;
    // A damaged record must not leave the view frozen or spinning.
    if (!std::isfinite(s)) return 1.0f;
    return std::clamp(s, kMinLookSensitivity, kMaxLookSensitivity);
}

void GameManager::SetLook(float sensitivity, bool invert, bool save) {
    m_DataStore.lookSensitivity =
        std::isfinite(sensitivity) ? std::clamp(sensitivity, kMinLookSensitivity, kMaxLookSensitivity) : 1.0f;
    m_DataStore.invertLook = invert;
    if (save) SaveData();
}

float GameManager::LogarithmicDbTransform(float volume) {
    return std::log(volume * 89.0f + 1.0f) / 4.4998097f * 80.0f - 80.0f;
}

// ---- Level calls ----

void GameManager::PlayGame(GamePlayMode playMode) {
    _playMode = playMode;
    _currentLevel += 1;
    LoadLevelScene();
}

void GameManager::PlayGame(GamePlayMode playMode, int level) {
    _playMode = playMode;
    LoadLevel(level);
}

void GameManager::LoadLevel(int level) {
    engine::Log::Info("[LoadLevel] level: {}", level);
    _currentLevel = level;
    LoadLevelScene();
}

void GameManager::LoadLevelScene() { LoadingScreen::LoadScene(GetWorld(), kLevelScene, LevelTitle()); }

std::string GameManager::LevelTitle() const {
    if (_playMode == GamePlayMode::Survival) return "Survival";
    const size_t slot = static_cast<size_t>(std::max(_currentLevel, 1)) - 1;
    if (slot < settings._levelList.size() && !settings._levelList[slot].LevelName.empty())
        return settings._levelList[slot].LevelName;
    return Util::DayString(_currentLevel);
}

void GameManager::LoadHome() {
    Core::SceneLoader::Load(GetWorld(), kHomeScene, engine::LoadMode::Single);
    if (VEZID::ILevelManager* lm = _levelManager.Get()) lm->OnMainMenu();
}

void GameManager::RestartLevel() {
    if (VEZID::ILevelManager* lm = _levelManager.Get()) lm->OnRestartLevel();
}

// The one path of a paid continue (the failure screen's continue button comes here too).
// The price is paid from the ledger's coins.
ContinueResult GameManager::ContinueLevel() {
    VEZID::ILevelManager* lm = _levelManager.Get();
    if (!lm) {
        engine::Log::Warn("[GameManager] ContinueLevel: no level manager; nothing is charged");
        return ContinueResult::Unavailable;
    }
    if (lm->GetLevelState() != VEZID::LevelState::Lose) {
        engine::Log::Warn("[GameManager] ContinueLevel: the level is in state {}, not lost; nothing is charged",
                          VEZID::ToString(lm->GetLevelState()));
        return ContinueResult::Unavailable;
    }
    engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger;
    if (!ledger) {
        engine::Log::Warn("[GameManager] no purchase ledger: a continue cannot be paid");
        return ContinueResult::Unavailable;
    }
    const int price = GameConfig().ContinueFunds;
    const engine::PurchaseResult paid = ledger->SpendFunds(engine::PurchaseLedger::kCoins, price);
    if (paid.status == engine::PurchaseStatus::InsufficientFunds) {
        engine::Log::Info("[GameManager] a continue costs {} coins; the player has {}", price, paid.balance);
        return ContinueResult::NotEnoughFunds;
    }
    if (!paid.Ok()) {
        engine::Log::Warn("[GameManager] the continue could not be paid ({})", paid.reason);
        return ContinueResult::Unavailable;
    }
    lm->OnContinueLevel();
    return ContinueResult::Continued;
}

void GameManager::NextLevel() {
    _currentLevel += 1;
    if (VEZID::ILevelManager* lm = _levelManager.Get()) lm->OnNextLevel();
}

}  // namespace Velmora
