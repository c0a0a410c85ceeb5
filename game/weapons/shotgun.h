// shotgun: the pump gun. Each shot is a routine: the pellets (projectilecount rays), the
// fire clip, then the pump clip and the ejected shell; the last shell in the tube skips the
// pump. It reloads shell by shell (open, one shell per reload-once clip, close), and a held
// "Fire1" ends the loading after the shell in hand.
#pragma once

#include "engine/audio/AudioClip.h"
#include "game/weapons/genericShooter.h"

namespace VEZID {

class shotgun : public genericShooter {
public:
    static constexpr const char* kShotRoutine = "shot";

    struct Settings {
        engine::Ref<engine::Entity> handshell;  // the shell model in the hand
        engine::AudioClipPtr pumpSound, reloadonceSound, reloadlastSound;
        std::string toreloadAnim, reloadonceAnim, reloadlastAnim, pumpAnim;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override {
        return genericShooter::SameSettings(other) && engine::SettingsMatch(*this, other);
    }

    shotgun() { recoil = 5.0f; }
    // The settings of every level; no shot or reload in progress.
    shotgun(const shotgun& o);

    void TakeOut() override;
    engine::Routine TakeIn() override;

    // Shells loaded by the last reload (for tests and diagnostics).
    int ShellsLoaded() const { return m_shellsLoaded; }

protected:
    void fire() override;
    void reload() override;
    bool ReloadButtonWanted() override;
    void EmptyClick(bool firePressed) override;
    bool ReadyToFire() const override { return genericShooter::ReadyToFire() && !m_inShot; }

private:
    engine::Routine ShotRoutine();
    engine::Routine ShellReload();
    void Shoot();

    int m_shellsLoaded = 0;
    bool m_inShot = false;  // a shot routine (fire clip, pump) is still running
};

}  // namespace VEZID
