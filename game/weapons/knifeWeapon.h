// knifeWeapon: the stand-alone weapon scheme's other knife, with one grip and a fidget clip it
// plays now and then while idle. "Fire1" swings it whenever no clip but the fidget plays, and
// 0.2 s later it plays its swing sound and casts the melee ray in nobody's name. The weapon bar
// makes it ready ("doNormal") and puts it away ("doRetract"); its reserve in the bar is set to
// -1 once.
//
// Every reference may be empty; a missing part only skips its step.
#pragma once

#include <glm/vec3.hpp>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class playercontroller;
class weaponselector;

namespace engine {
class AudioSource;
class Camera;
class ClipPlayer;
class Entity;
class Value;
template <class T>
class Receivers;
}  // namespace engine

namespace VEZID {

class raycastfire;

class knifeWeapon : public engine::Component {
public:
    static constexpr float kSwingDelay = 0.2f;  // seconds from the start of a swing to its ray

    struct Settings {
        engine::Ref<engine::Entity> player;  // carries the weapon bar and the player controller
        glm::vec3 normalposition{0.0f}, retractPos{0.0f};
        float normalFOV = 65.0f;
        std::vector<std::string> fireAnims;
        engine::AudioClipPtr fireSound;
        engine::Ref<engine::AudioSource> fireAudioSource, myAudioSource;
        std::string readyAnim, hideAnim, ambientAnim;
        engine::AudioClipPtr readySound;
        float force = 500.0f, damage = 50.0f, range = 100.0f;
        float runXrotation = 20.0f, runYrotation = 0.0f;
        glm::vec3 runposition{0.0f};
        glm::vec3 startrotation{0.0f};  // the held rotation, degrees
        engine::Ref<engine::Entity> rayfirer, grenadethrower;
        engine::Ref<engine::Camera> mainCamera;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    knifeWeapon() = default;
    knifeWeapon(const knifeWeapon& o) : engine::Component(o), settings(o.settings) {}

    static void DeclareReceivers(engine::Receivers<knifeWeapon>& r);

    void doNormal();
    void doRetract();

    int Swings() const { return m_swings; }
    int Strikes() const { return m_strikes; }
    float NextAmbient() const { return nextambient; }

    void OnFrame() override;

private:
    void DoNormal(const engine::Value&) { doNormal(); }
    void DoRetract(const engine::Value&) { doRetract(); }
    void FindParts();
    // Whether a clip other than the fidget plays.
    bool BusyClipPlaying() const;
    void PlayClip(const std::string& clip);
    void Swing();
    engine::Routine Strike();
    engine::Routine GrenadeShortcut();

    float nextambient = 2.0f;
    float inaccuracy = 0.02f;
    bool retract = false;
    bool m_reserveSet = false;
    int m_swings = 0;
    int m_strikes = 0;
    glm::vec3 wantedrotation{0.0f};
    engine::Ref<raycastfire> weaponfirer;
    engine::Ref<weaponselector> selector;
    engine::Ref<playercontroller> controller;
    engine::Ref<engine::ClipPlayer> myanimation;
};

}  // namespace VEZID
