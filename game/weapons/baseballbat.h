// baseballbat: a managed weapon of the weapon manager that uses no ammunition. Held "Fire1"
// swings it (a swing sound and one of its swing clips) whenever no swing clip still plays, and
// 0.3 s into each swing its ray firer casts the melee ray in the owner's name, so the hit call
// names the player. "Grenade" hands over to the throwing arm as the firearms do. Its reserve
// reads -1 (the HUD shows 0) and its magazine is never touched.
//
// Clips are names on the weapon's clip player; every reference may be empty (a missing part
// only skips its step).
#pragma once

#include <glm/vec3.hpp>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/weapons/WeaponHandler.h"

namespace engine {
class AudioSource;
class Camera;
class Entity;
class Value;
template <class T>
class Receivers;
}  // namespace engine

namespace VEZID {

class PlayerInventory;
class raycastfire;

class baseballbat : public WeaponHandler {
public:
    static constexpr float kSwingDelay = 0.3f;  // seconds from the start of a swing to its ray
    static constexpr const char* kSwingRoutine = "swing";

    struct Settings {
        glm::vec3 normalposition{0.0f};
        float speed = 2.0f;  // units per second between the weapon's positions
        engine::Ref<engine::AudioSource> myAudioSource, fireAudioSource;
        std::vector<engine::AudioClipPtr> fireSounds;
        engine::AudioClipPtr readySound;
        std::vector<std::string> fireAnimsA;  // swing clips
        float normalFOV = 65.0f, weaponnormalFOV = 32.0f;  // carried
        float fireAnimSpeed = 1.1f;                        // carried
        float inaccuracy = 0.02f;                          // copied to the ray firer
        std::string readyAnim, hideAnim;
        glm::vec3 retractPos{0.0f};
        engine::Ref<engine::Entity> rayfirer, grenadethrower;
        float runXrotation = 20.0f, runYrotation = 0.0f;  // carried
        glm::vec3 runposition{0.0f};                      // carried
        engine::Ref<engine::Camera> weaponcamera;         // carried
        engine::Ref<engine::Entity> player;               // carries the PlayerInventory
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override {
        return WeaponHandler::SameSettings(other) && engine::SettingsMatch(*this, other);
    }

    baseballbat() = default;
    // The settings of both levels; the parts are found again at creation.
    baseballbat(const baseballbat& o) : WeaponHandler(o), settings(o.settings) {}

    static void DeclareReceivers(engine::Receivers<baseballbat>& r);

    void TakeOut() override;
    engine::Routine TakeIn() override;
    void doNormal() { TakeOut(); }

    bool CanFire() const { return canfire; }
    bool IsRetracted() const { return retract; }
    // Swings started and rays cast (for tests and diagnostics).
    int Swings() const { return m_swings; }
    int Strikes() const { return m_strikes; }

    void OnCreate() override;
    void OnFrame() override;

private:
    void DoNormal(const engine::Value&) { TakeOut(); }
    void FindParts();
    bool ClipPlaying() const;
    void Swing();
    engine::Routine Strike();
    engine::Routine GrenadeShortcut();

    glm::vec3 wantedrotation{0.0f};
    bool retract = false;
    bool canfire = true;
    int m_swings = 0;
    int m_strikes = 0;
    engine::Ref<raycastfire> weaponfirer;
    engine::Ref<PlayerInventory> inventory;
};

}  // namespace VEZID
