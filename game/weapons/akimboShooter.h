// akimboShooter: a pistol in each hand, firing in turn (the first gun, then the second). Each
// gun has its own muzzle, smoke, fire sound, fire clip and ejection port; only the first gun
// rumbles. Aiming does not soften its kick.
#pragma once

#include "game/weapons/genericShooter.h"

namespace VEZID {

class akimboShooter : public genericShooter {
public:
    struct Settings {
        engine::Ref<engine::AudioSource> fireAudioSource1, fireAudioSource2;
        std::string fireAnim1, fireAnim2;
        engine::Ref<engine::Entity> shellPos1, shellPos2;
        engine::Ref<engine::Entity> muzzle1, muzzlesmoke1, muzzle2, muzzlesmoke2;
        float smoothdamping = 2.0f;  // carried
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override {
        return genericShooter::SameSettings(other) && engine::SettingsMatch(*this, other);
    }

    bool fireleft = false;  // the second gun fires next

    akimboShooter() = default;
    // The settings of every level and which gun fires next.
    akimboShooter(const akimboShooter& o);

    void TakeOut() override;
    engine::Routine TakeIn() override;

protected:
    void fire() override;
    void reload() override;
    bool ReloadButtonWanted() override;
    void EmptyClick(bool firePressed) override;
    float RetractFactor() const override { return 1.0f; }
    void AimStep(bool aiming, float step) override;
};

}  // namespace VEZID
