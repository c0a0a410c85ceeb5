// Animation of UI elements without the character Animator: tweens of the element's alpha,
// position, scale, colour and fill, and a small state mode on top of them.
//
// Tweens run on real (unscaled) time by default, so a screen fades while the game is paused
// (time scale 0). Each property has at most one tween: starting another replaces it. The
// targets are the components of the animator's own entity: alpha goes to its CanvasGroup (or,
// without one, to its Graphic's colour alpha), position and scale to its UiRect (anchored
// position and scale), colour to its Graphic, fill to its Image.
//
// States are named sets of target values with a transition time: Play("Shown") moves every
// value the state sets from where it is to the state's value over that time; the on/off values
// (interactable, blocksInput of the CanvasGroup) switch at the start. Transitions move
// between states when a bool parameter is true or false or a trigger is set, checked in each
// update; a trigger is used up by the transition it fires. A state may name a `next` state to
// go on to when it finishes. onStateEntered reports each state entered with its length, and
// onStateFinished each state whose values arrived.
//
// Disabling the animator (or deactivating its entity) stops it: values stay where they are,
// pending triggers are dropped, and when enabled again it starts over from its default state
// (bool parameters keep their values).
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiComponent.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class UiRect;

enum class UiEase { Linear, EaseIn, EaseOut, EaseInOut };
// Eased progress for t in 0..1.
float UiEaseValue(UiEase ease, float t);

enum class UiTweenProperty { Alpha, Position, Scale, Color, Fill };
constexpr int kUiTweenPropertyCount = 5;

struct UiAnimatorState {
    std::string name;
    float duration = 0.25f;  // seconds
    UiEase ease = UiEase::EaseInOut;
    std::optional<float> alpha;
    std::optional<glm::vec2> position;
    std::optional<glm::vec2> scale;
    std::optional<glm::vec4> color;
    std::optional<float> fill;
    std::optional<bool> interactable;
    std::optional<bool> blocksInput;
    std::string next;  // state to play when this one finishes; empty stays
    bool operator==(const UiAnimatorState&) const = default;
};

struct UiAnimatorTransition {
    enum class Condition { IfTrue, IfFalse, Trigger };
    std::string from;  // empty: from any state (but never into the state it is in)
    std::string to;
    std::string parameter;
    Condition condition = Condition::IfTrue;
    bool operator==(const UiAnimatorTransition&) const = default;
};

class UiAnimator : public UiComponent {
public:
    struct Param {
        std::string name;
        bool value = false;
        bool trigger = false;
        bool operator==(const Param&) const = default;
    };
    // Set through the methods below.
    struct Settings {
        // Off: real time (runs while paused). On: game time.
        bool useScaledTime = false;
        std::vector<UiAnimatorState> states;
        std::vector<UiAnimatorTransition> transitions;
        std::vector<Param> params;  // with the values they have now
        std::string defaultState;
        bool operator==(const Settings&) const = default;
    };

    UiAnimator() = default;
    // The settings (states, transitions, parameters); not listeners or what runs.
    UiAnimator(const UiAnimator& o) : UiComponent(o), m_settings(o.m_settings) {}

    void OnEnabled() override;
    void OnDisabled() override;

    const Settings& GetSettings() const { return m_settings; }
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    bool UseScaledTime() const { return m_settings.useScaledTime; }
    void SetUseScaledTime(bool scaled) { m_settings.useScaledTime = scaled; }
    Event<std::string_view, float> onStateEntered;  // state name, its length in seconds
    Event<std::string_view> onStateFinished;
    Event<UiTweenProperty> onTweenFinished;

    // Tweens from the current value; `delay` seconds pass before it starts (and before the
    // start value is read).
    void TweenAlpha(float to, float duration, UiEase ease = UiEase::EaseInOut, float delay = 0.0f);
    void TweenPosition(glm::vec2 to, float duration, UiEase ease = UiEase::EaseInOut, float delay = 0.0f);
    void TweenScale(glm::vec2 to, float duration, UiEase ease = UiEase::EaseInOut, float delay = 0.0f);
    void TweenColor(glm::vec4 to, float duration, UiEase ease = UiEase::EaseInOut, float delay = 0.0f);
    void TweenFill(float to, float duration, UiEase ease = UiEase::EaseInOut, float delay = 0.0f);
    // With complete, the property jumps to the tween's end value.
    void StopTween(UiTweenProperty p, bool complete = false);
    void StopAllTweens(bool complete = false);
    bool IsTweening(UiTweenProperty p) const;
    bool IsTweening() const;

    // A state of the same name is replaced.
    void AddState(UiAnimatorState state);
    // Declares its parameter when needed (a trigger for Trigger, else a bool).
    void AddTransition(UiAnimatorTransition transition);
    void AddBool(std::string_view name, bool value = false);
    void AddTrigger(std::string_view name);
    bool HasState(std::string_view name) const;
    // Entered at once (values set without a transition) whenever the animator is enabled, or
    // now if it already is and no state has been played.
    void SetDefaultState(std::string_view name);

    // Unknown names log one warning each and return false.
    bool Play(std::string_view state);
    bool PlayInstant(std::string_view state);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ClearTrigger(std::string_view name);

    // Empty before any state.
    const std::string& CurrentState() const;
    bool IsInState(std::string_view name) const { return CurrentState() == name; }
    // The current state's values are still on their way.
    bool IsBlending() const { return m_state >= 0 && !m_stateFinished; }
    float StateTime() const { return static_cast<float>(m_stateTime); }
    // Seconds; -1 for an unknown state.
    float StateLength(std::string_view name) const;

    // Engine use (the UI system's animation pass).
    void Update(float dt);

private:
    struct Tween {
        bool active = false;
        bool started = false;
        float delay = 0.0f;
        float duration = 0.0f;
        double time = 0.0;  // double, so many small frames add up to the duration exactly enough
        UiEase ease = UiEase::Linear;
        glm::vec4 from{0.0f};
        glm::vec4 to{0.0f};
    };
    void StartTween(UiTweenProperty p, glm::vec4 to, float duration, UiEase ease, float delay);
    bool Read(UiTweenProperty p, glm::vec4& out);
    void Write(UiTweenProperty p, const glm::vec4& v);
    int FindState(std::string_view name) const;
    Param* FindParam(std::string_view name);
    const Param* FindParam(std::string_view name) const;
    bool Enter(std::string_view name, bool instant);
    void EvaluateTransitions();
    void WarnOnce(std::string_view what, std::string_view name) const;
    // The target components, looked up once they exist.
    template <class T>
    T* Target(Ref<T>& cache) {
        if (T* t = cache.Get()) return t;
        T* t = Get<T>();
        cache = Ref<T>(t);
        return t;
    }

    Tween m_tweens[kUiTweenPropertyCount];
    Settings m_settings;
    int m_state = -1;
    double m_stateTime = 0.0;
    bool m_stateFinished = true;
    unsigned m_missingTargets = 0;  // properties already warned about
    mutable std::vector<std::string> m_warned;
    Ref<CanvasGroup> m_group;
    Ref<UiRect> m_rect;
    Ref<Graphic> m_graphic;
    Ref<Image> m_image;
};

}  // namespace engine
