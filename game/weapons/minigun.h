// minigun: the belt-fed gun with spinning barrels. Aiming spins the barrels up (and the servo
// sound with them), holding lets them run down; the barrels' speed does not gate firing. It
// kicks hard (heavy haptics on every shot), holds itself tilted, and its shortcuts use their
// own gate (canfire2).
#pragma once

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "game/weapons/genericShooter.h"

namespace VEZID {

class minigun : public genericShooter {
public:
    struct Settings {
        engine::Ref<engine::AudioSource> servoAudioSource;
        engine::AudioClipPtr servosound;
        engine::Ref<engine::Entity> barrels;
        glm::vec3 barrelrotatedirection{0.0f, 0.0f, 1.0f};
        // Carried without effect.
        float ammoToReload = 20.0f;
        float smoothdamping = 2.0f;
        float shotinterval = 0.2f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override {
        return genericShooter::SameSettings(other) && engine::SettingsMatch(*this, other);
    }

    // The barrels' spin and the servo's pitch, as they run.
    float barrelsrotatespeed = 0.0f;
    float wantedspeed = 0.0f;
    float wantedpitch = 0.0f;
    float pitchspeed = 0.0f;
    float nextshot = 0.0f;  // carried without effect

    minigun() = default;
    // The settings of every level and the barrels' spin as it runs.
    minigun(const minigun& o);

    engine::Routine TakeIn() override;
    bool CanFire2() const { return canfire2; }

    void OnFrame() override;

protected:
    void fire() override;
    void reload() override;
    bool ReloadButtonWanted() override;
    void EmptyClick(bool firePressed) override;
    bool& ShortcutGate() override { return canfire2; }
    void AimStep(bool aiming, float step) override;
    void AfterRotation() override;

private:
    bool canfire2 = true;
};

}  // namespace VEZID
