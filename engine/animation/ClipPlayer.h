// The clip player: plays and cross-fades named clips on a simple object (a weapon, a throwing
// arm, a screen panel) without a state machine. Each clip has a state with its time, speed,
// weight, wrap mode and enabled flag. The player poses the entity's descendants whose names
// match the clips' tracks (a weapon's "Slide", "Magazine", ...); with no match it only keeps
// time, so callers can still pace themselves by clip lengths. Events fire as messages by name
// on the entity, as on the Animator.
//
// The world's animation system updates enabled players once a frame in the Animation phase.
// Wrap modes: Once stops at the end (the last pose stays), Loop repeats, ClampForever holds
// the last pose and keeps counting as playing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Pose.h"
#include "engine/core/Component.h"

namespace engine {

enum class WrapMode { Default, Once, Loop, ClampForever };

class ClipState {
public:
    const std::string& Name() const { return m_name; }
    const AnimationClip* Clip() const { return m_clip.get(); }
    float Length() const;
    float NormalizedTime() const;  // time / length
    void SetNormalizedTime(float t);

    // Editable like public fields.
    float time = 0.0f;  // seconds into the clip (keeps counting past the end for ClampForever)
    float speed = 1.0f;
    float weight = 0.0f;
    bool enabled = false;  // playing
    WrapMode wrapMode = WrapMode::Default;  // Default: the clip's loop flag picks Loop or Once

    WrapMode EffectiveWrap() const;

private:
    friend class ClipPlayer;
    std::string m_name;
    std::shared_ptr<const AnimationClip> m_clip;
    std::vector<int16_t> m_bones;  // per clip track: player bone index, or -1
    float m_targetWeight = 0.0f;
    float m_fadeSpeed = 0.0f;    // weight per second towards the target; 0 = no fade
    bool m_stopWhenFaded = false;
    float m_prevTime = 0.0f;
    bool m_fresh = false;  // started since the last update: events at its start time fire
};

class ClipPlayer : public Component {
public:
    struct Settings {
        std::string clip;                    // the default clip's name
        std::vector<std::string> clipNames;  // clips taken from the animation system's library
        bool playAutomatically = true;       // play the default clip whenever enabled
        AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
        bool operator==(const Settings&) const = default;
    };

    ClipPlayer();
    // The settings and the clips it holds (those added by AddClip too) with their speeds and
    // wrap modes, stopped.
    ClipPlayer(const ClipPlayer& o);
    ~ClipPlayer() override;

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    // Adds a clip under `name` (the clip's own name when empty); replaces one of that name.
    void AddClip(std::shared_ptr<const AnimationClip> c, std::string name = {});
    void RemoveClip(std::string_view name);
    int ClipCount();

    // Plays the default clip / the named clip at full weight and stops every other. A clip
    // that is already playing is not rewound. False for an unknown clip (logged).
    bool Play();
    bool Play(std::string_view name);
    // Fades the named clip in over fadeLength seconds and every other out (they stop when
    // faded). A clip not playing starts from its beginning.
    void BlendTo(std::string_view name, float fadeLength = 0.3f);
    // Plays the clip once everything playing now has stopped (at once when nothing plays).
    void PlayQueued(std::string_view name);
    void Stop();
    void Stop(std::string_view name);
    void Rewind(std::string_view name);
    bool IsPlaying();
    bool IsPlaying(std::string_view name);
    // Whether a clip that ends by itself is playing: a looping clip (an idle sway) never
    // counts, so code that waits for "the clip is over" is not held up by one forever.
    bool IsPlayingOnce();

    // A clip's state, or null when there is no such clip. Valid until clips are added.
    ClipState* State(std::string_view name);
    // The same; an unknown name logs a warning and gives a detached state that changes nothing.
    ClipState& operator[](std::string_view name);
    // The default clip, or null.
    const AnimationClip* DefaultClip();

    // The last update's blended value of a clip curve, or `fallback` when no playing clip has it.
    float CurveValue(std::string_view name, float fallback = 0.0f) const;

    // Finds the bones again and takes their current local pose as the rest pose.
    void Rebind();
    // One update with this delta (seconds, already scaled).
    void Update(float deltaTime);

    void OnEnabled() override;
    void OnStart() override;
    void OnDisabled() override;  // stops every clip, so the next enable starts afresh

private:
    void EnsureClips();
    void EnsureBones();
    void BindState(ClipState& s);
    void StartState(ClipState& s);
    void StopState(ClipState& s);
    void StartQueued();
    void Pose();
    void FireEvents(ClipState& s, float from, float to, bool includeStart);

    std::vector<ClipState> m_states;
    std::vector<int> m_queue;  // state indices waiting for PlayQueued
    bool m_clipsLoaded = false;
    bool m_autoPlayed = false;
    bool m_needsBones = true;
    std::vector<std::string> m_boneNames;
    std::vector<Ref<Entity>> m_boneEntities;
    std::vector<glm::quat> m_restRot;
    std::vector<glm::vec3> m_restPos;
    std::vector<glm::quat> m_poseRot;
    std::vector<glm::vec3> m_posePos;
    PoseAccumulator m_acc;
    std::vector<std::pair<int, float>> m_curveValues;  // (curve name hash, value)
    ClipState m_missing;
};

}  // namespace engine
