// GrenadeThrower: the throwing arm of the managed firearms. The firearm's grenade shortcut
// activates the arm and sends it "ThrowStuff" with the weapon's owner (a Dispatcher, or none);
// the firearm has already taken the grenade from the inventory. A throw while the arm's clip
// still plays is ignored.
//
// A throw plays the arm's clip and sound; at 0.72 of the clip the hand's grenade model hides
// and a copy of `projectile` appears 0.4 m ahead of the arm along its forward axis (where the
// arm looks, not the world's +z), turned as the arm. On the next frame it is pushed forward and
// a little up by throwforce and set spinning, and its grenade is handed the owner.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class Dispatcher;

namespace engine {
class AudioSource;
class ClipPlayer;
class Entity;
class Value;
template <class T>
class Receivers;
}  // namespace engine

class GrenadeThrower : public engine::Component {
public:
    static constexpr float kReleaseShare = 0.72f;  // of the clip, when the grenade leaves the hand
    static constexpr float kSpawnAhead = 0.4f;     // metres ahead of the arm

    struct Settings {
        float throwforce = 200.0f;
        std::string grenadethrowAnim;  // the arm's clip
        std::string projectile;        // template name (carries a grenade and a rigid body)
        engine::AudioClipPtr grenadethrowSound;
        engine::Ref<engine::AudioSource> myAudioSource;
        engine::Ref<engine::Entity> grenadedisable;  // the grenade in the hand until the release
        engine::Ref<engine::Entity> player;          // carried, not read
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    GrenadeThrower() = default;
    // The settings; the clip player is found again at creation.
    GrenadeThrower(const GrenadeThrower& o) : engine::Component(o), settings(o.settings) {}

    static void DeclareReceivers(engine::Receivers<GrenadeThrower>& r);

    void OnCreate() override;

    // Throws one grenade whose blast is owned by `dispatcher` (may be null).
    void ThrowStuff(Dispatcher* dispatcher);
    // The grenades thrown so far (copies made).
    int Thrown() const { return m_thrown; }

private:
    void ThrowStuffMessage(const engine::Value& v);
    engine::Routine ThrowProjectile(engine::Ref<Dispatcher> owner);
    float ClipLength();

    engine::Ref<engine::ClipPlayer> myanimation;
    int m_thrown = 0;
};
