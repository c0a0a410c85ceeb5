// meleeWeapon: the arm a managed firearm swings for its quick strike (the "Melee" button). The
// firearm activates the arm and sends it "melee" with the firearm's owner; the arm plays one of
// its swing clips with a swing sound and, `firedelay` seconds later (the moment the blade
// crosses the middle of the view), casts its ray firer's melee ray in the owner's name, so a
// kill by the strike is scored like a kill by a shot. A call while a swing clip still plays
// is ignored.
//
// Clips are names on the arm's clip player; every reference may be empty (a missing clip
// player only skips the clip, a missing ray firer the ray).
#pragma once

#include <string>
#include <vector>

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

namespace VEZID {

class raycastfire;

class meleeWeapon : public engine::Component {
public:
    static constexpr const char* kStrikeRoutine = "strike";

    struct Settings {
        engine::AudioClipPtr attackSound;
        engine::Ref<engine::AudioSource> myAudioSource;
        std::vector<std::string> attackAnims;  // swing clips, one picked at random per swing
        engine::Ref<engine::Entity> rayfirer;  // carries the raycastfire
        float firedelay = 0.2f;                // seconds from the start of the swing to the ray
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    meleeWeapon() = default;
    // The settings; the parts are found again at creation.
    meleeWeapon(const meleeWeapon& o) : engine::Component(o), settings(o.settings) {}

    static void DeclareReceivers(engine::Receivers<meleeWeapon>& r);

    // One swing in `shooter`'s name (may be null); ignored while a swing clip plays.
    void melee(Dispatcher* shooter);

    // Swings started and rays cast (for tests and diagnostics).
    int Swings() const { return m_swings; }
    int Strikes() const { return m_strikes; }

    void OnCreate() override;

private:
    void MeleeMessage(const engine::Value& v);
    void FindParts();
    engine::Routine Strike(engine::Ref<Dispatcher> shooter);

    engine::Ref<raycastfire> weaponfirer;
    engine::Ref<engine::ClipPlayer> myanimation;
    int m_swings = 0;
    int m_strikes = 0;
};

}  // namespace VEZID
