// knife: the stand-alone weapon scheme's knife, held in one of two grips. "Fire1" swings it
// (a random swing clip of the held grip) whenever no clip plays, and 0.3 s later its ray firer
// casts the melee ray; "Aim" changes the grip. The weapon bar makes it ready ("doNormal") and
// puts it away ("doRetract"). The knife needs no ammunition: it adds -1 to the bar's reserve
// for its slot once and keeps the bar's magazine at 0. Like the other stand-alone weapons it
// strikes in nobody's name.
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

class knife : public engine::Component {
public:
    static constexpr float kSwingDelay = 0.3f;  // seconds from the start of a swing to its ray

    struct Settings {
        glm::vec3 normalposition{0.0f};
        float speed = 2.0f;
        engine::Ref<engine::Entity> player;  // carries the weapon bar and the player controller
        engine::Ref<engine::AudioSource> myAudioSource, fireAudioSource;
        std::vector<engine::AudioClipPtr> fireSounds;
        engine::AudioClipPtr readySound;
        std::vector<std::string> fireAnimsA, fireAnimsB;  // swing clips per grip
        std::string hideA, hideB, readytoA, readytoB, switchA, switchB;
        float normalFOV = 65.0f, weaponnormalFOV = 32.0f;
        float fireAnimSpeed = 1.1f;  // carried
        float inaccuracy = 0.02f;
        float force = 500.0f, damage = 50.0f, range = 2.0f;
        glm::vec3 retractPos{0.0f};
        engine::Ref<engine::Entity> rayfirer, grenadethrower;
        float runXrotation = 20.0f, runYrotation = 0.0f;
        glm::vec3 runposition{0.0f};
        engine::Ref<engine::Camera> weaponcamera, mainCamera;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    knife() = default;
    // The settings; the grip, the parts and the bar's reserve are set up again.
    knife(const knife& o) : engine::Component(o), settings(o.settings) {}

    static void DeclareReceivers(engine::Receivers<knife>& r);

    void doNormal();
    void doRetract();

    bool IsGripA() const { return isA; }
    int Swings() const { return m_swings; }
    int Strikes() const { return m_strikes; }

    void OnStart() override;
    void OnFrame() override;

private:
    void DoNormal(const engine::Value&) { doNormal(); }
    void DoRetract(const engine::Value&) { doRetract(); }
    void FindParts();
    bool ClipPlaying() const;
    void PlayClip(const std::string& clip);
    void SwitchGrip();
    void Swing();
    engine::Routine Strike();
    engine::Routine GrenadeShortcut();

    bool isA = true;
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
