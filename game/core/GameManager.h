// The one persistent manager of the game: owns the save record and the player statistics,
// knows the play mode and the level being played, drives the mixer's volume parameters and
// offers the calls the in-level screens use to go home, restart, continue or move on. Other
// code reads it through its static accessors or through the registry key "GameManager".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/ARGameManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GameDataStore.h"
#include "game/core/Level.h"

namespace engine {
class AudioMixer;
class Entity;
class SaveStore;
}  // namespace engine

namespace VEZID {
class ILevelManager;
}  // namespace VEZID

namespace Velmora {

// What a continue came to.
enum class ContinueResult {
    Continued,       // the price was paid and the level resumes
    NotEnoughFunds,  // the coins do not cover the price; nothing changed
    Unavailable,     // no lost level to continue, or no ledger to pay with; nothing changed
};

class GameManager : public ARGameManager<GameManager> {
public:
    struct Settings {
        // Filled by the splash scene's builder.
        bool m_IsAR = false;
        engine::AudioMixer* gameMixer = nullptr;  // non-owning; null makes SetVolumes a no-op
        std::string masterVolumeParameter;        // an empty name skips that channel
        std::string sfxVolumeParameter;
        std::string musicVolumeParameter;
        std::shared_ptr<::GameConfig> _gameConfig;  // the game tables, shared with their loader
        std::vector<Level> _levelList;              // entry i describes level i + 1
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override {
        return ARGameManager::SameSettings(other) && engine::SettingsMatch(*this, other);
    }

    GameManager() = default;
    // The settings of both levels; the save record, the level played and the listeners start
    // afresh (and a second manager gives way to the first at its creation).
    GameManager(const GameManager& o) : ARGameManager(o), settings(o.settings) {}

    // Static accessors: all read the live instance. IsAR is false without one; the others
    // expect the instance to exist (the first scene holds it).
    static bool IsAR();
    // The game tables; built-in defaults when none were set.
    static ::GameConfig& GameConfig();
    static bool UseMouseInput();
    static bool IsPaused();
    static GamePlayMode PlayMode();
    static engine::Entity* Player();
    // Stores the player object (the player controller calls this at its creation). Null clears
    // it. The controller itself is found through the registry (PlayerHandler::Current).
    static void SetPlayer(engine::Entity* player);
    static Velmora::PlayerData& PlayerData();
    // Copies the player statistics into the record and saves it.
    static void SavePlayerData();

    int CurrentLevel() const { return _currentLevel; }
    // Makes `level` the last level played, so the next PlayGame plays the one after it (the
    // program's --level, before it presses a play button).
    void SetCurrentLevel(int level) { _currentLevel = level; }
    int CompletedLevel() const { return _completedLevel; }
    // What the level being played is called: "Survival", or the Story day's name from the
    // level list ("Day 3"; "Day N" when the list has no name for it).
    std::string LevelTitle() const;

    // Main menu's play buttons: sets the mode, moves on one level and loads "LevelAR".
    void PlayGame(GamePlayMode playMode);
    void PlayGame(int playMode) { PlayGame(static_cast<GamePlayMode>(playMode)); }
    // Plays exactly `level` in `playMode` (the program's --level).
    void PlayGame(GamePlayMode playMode, int level);
    // Loads "MainMenu" and tells the level manager.
    void LoadHome();
    void RestartLevel();
    // Resumes a lost level for the configured continue price (GameConfig().ContinueFunds coins):
    // the ledger checks the balance against that same price and debits it in one change, and
    // only then is the level told to continue. Nothing is charged when the level is not lost.
    ContinueResult ContinueLevel();
    void NextLevel();
    void LoadLevel(int level);
    void LoadNextLevel() { LoadLevel(_currentLevel + 1); }
    // Not saved by itself.
    void SetPrimaryWeapon(const std::string& id);
    // Records a won level (called by the level manager) and saves.
    void SaveLevelData(int level, int score, float time, int killed);
    void PlayerControllPause(bool pause) { isPaused = pause; }
    // Mouse and keys (true) or the on-screen controls (false) for the level's player; the
    // level's player builder sets it from the run's options.
    void SetUseMouseInput(bool on) { m_UseMouseInput = on; }

    virtual void GetVolumes(float& master, float& sfx, float& music) const;
    virtual void SetVolumes(float master, float sfx, float music, bool save);

    // The player's mouse look, kept in the save record beside the volumes: a factor on the
    // look's turning speed (kept within kMinLookSensitivity..kMaxLookSensitivity, whatever a
    // record says) and whether looking up and down is inverted. Setting applies at once (the
    // first-person controller reads them every frame); `save` also writes the record.
    static constexpr float kMinLookSensitivity = 0.2f;
    static constexpr float kMaxLookSensitivity = 3.0f;
    float LookSensitivity() const;
    bool InvertLook() const { return m_DataStore.invertLook; }
    void SetLook(float sensitivity, bool invert, bool save);
    virtual void SaveData();

    // 0..1 volume to mixer decibels: 0 -> -80 dB, 1 -> 0 dB, 0.5 -> about -12 dB.
    static float LogarithmicDbTransform(float volume);

    // Read access for screens, the program's summary and tests.
    const GameDataStore& DataStore() const { return m_DataStore; }
    const std::vector<Level>& LevelList() const { return settings._levelList; }
    // False when no save store is available: the run keeps its record in memory only.
    bool SavingAvailable() const;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroying() override;

private:
    void LoadData();
    static std::string BackupUnreadableRecord(engine::SaveStore& store, const std::string& raw);
    void SetData();
    void CommitPlayerData();
    void OnSceneLoaded(const std::string& scene);
    void FindPlayer();
    void LoadLevelScene();

    bool m_UseMouseInput = false;
    GamePlayMode _playMode = GamePlayMode::Story;
    GameDataStore m_DataStore;
    int _currentLevel = 0;
    int _completedLevel = 0;
    engine::Ref<VEZID::ILevelManager> _levelManager;
    bool isPaused = false;
    engine::Ref<engine::Entity> _player;
    engine::EventToken m_sceneLoaded;
    // Set when an unreadable record could not be backed up: this run must not save over it.
    bool m_saveBlocked = false;
};

}  // namespace Velmora
