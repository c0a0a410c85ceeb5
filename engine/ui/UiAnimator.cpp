// UI tweens and the state mode over them.
#include "engine/ui/UiAnimator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Moves the alpha, position, scale, colour and fill amount of UI components over time, and runs a
// small state machine on top. Each property has one tween slot, and its value travels as a vec4
// with the unused components zero: Read fetches the current value, Write applies the blended one.
// Entering a state starts a tween for each value the state sets. Update then takes at most one
// transition, advances the tweens and finishes the state. Enabling enters the default state if
// none is set; disabling forgets the current one.
float UiEaseValue(UiEase ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case UiEase::Linear: return t;
        case UiEase::EaseIn: return t * t;
        // EaseIn run backwards: t = 0.25 gives 1 - 0.75 * 0.75 = 0.4375, so it starts fast and
        // slows down.
        case UiEase::EaseOut: return 1.0f - (1.0f - t) * (1.0f - t);
        // The slope is zero at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.15625, and t = 0.5 gives
        // exactly 0.5.
        case UiEase::EaseInOut: return t * t * (3.0f - 2.0f * t);
    }
    return t;
}

namespace {
const char* PropertyName(UiTweenProperty p) {
    switch (p) {
        case UiTweenProperty::Alpha: return "alpha";
        case UiTweenProperty::Position: return "position";
        case UiTweenProperty::Scale: return "scale";
        case UiTweenProperty::Color: return "color";
        case UiTweenProperty::Fill: return "fill";
    }
    return "?";
}
// CurrentState returns a reference, so with no state it needs a string that outlives the call.
const std::string kNoState;
}  // namespace

void UiAnimator::OnEnabled() {
    UiComponent::OnEnabled();
    Ui().AddAnimator(this);
    // Instant, so the default state shows at once instead of fading in. A state already played
    // before enabling is left alone.
    if (m_state < 0 && !m_settings.defaultState.empty()) Enter(m_settings.defaultState, true);
}

void UiAnimator::OnDisabled() {
    Ui().RemoveAnimator(this);
    // A stopped animator must not later finish a fade that someone else has since undone.
    StopAllTweens(false);
    // With no state, the next enabling enters the default state again.
    m_state = -1;
    m_stateFinished = true;
    // A trigger raised but not yet taken is dropped, so it cannot fire after the next enabling.
    // Bools keep their values.
    for (Param& p : m_settings.params)
        if (p.trigger) p.value = false;
    UiComponent::OnDisabled();
}

// ---------------------------------------------------------------------------------------------
// Targets

bool UiAnimator::Read(UiTweenProperty p, glm::vec4& out) {
    // Alpha prefers a CanvasGroup and falls back to a Graphic. Write has to choose in the same
    // order, or a tween would start from one component's value and drive the other.
    switch (p) {
        case UiTweenProperty::Alpha:
            if (const CanvasGroup* g = Target(m_group)) {
                out = glm::vec4(g->Alpha(), 0.0f, 0.0f, 0.0f);
                return true;
            }
            if (const Graphic* gr = Target(m_graphic)) {
                out = glm::vec4(gr->settings.color.a, 0.0f, 0.0f, 0.0f);
                return true;
            }
            break;
        case UiTweenProperty::Position:
            if (const UiRect* r = Target(m_rect)) {
                out = glm::vec4(r->AnchoredPosition(), 0.0f, 0.0f);
                return true;
            }
            break;
        case UiTweenProperty::Scale:
            if (const UiRect* r = Target(m_rect)) {
                out = glm::vec4(r->Scale(), 0.0f, 0.0f);
                return true;
            }
            break;
        case UiTweenProperty::Color:
            if (const Graphic* gr = Target(m_graphic)) {
                out = gr->settings.color;
                return true;
            }
            break;
        case UiTweenProperty::Fill:
            if (const Image* im = Target(m_image)) {
                out = glm::vec4(im->FillAmount(), 0.0f, 0.0f, 0.0f);
                return true;
            }
            break;
    }
    // One bit per property, so a missing target is logged once however often a tween asks for it.
    const unsigned bit = 1u << static_cast<unsigned>(p);
    if (!(m_missingTargets & bit)) {
        m_missingTargets |= bit;
        Log::Warn("UiAnimator on '{}': nothing to animate the {} of (needs {})", Name(), PropertyName(p),
                  p == UiTweenProperty::Alpha ? "a CanvasGroup or a Graphic"
                  : p == UiTweenProperty::Fill ? "an Image"
                  : p == UiTweenProperty::Color ? "a Graphic"
                                                : "a UiRect");
    }
    return false;
}

void UiAnimator::Write(UiTweenProperty p, const glm::vec4& v) {
    // A target that disappears in mid-tween is skipped without a warning; the tween still runs to
    // its end.
    switch (p) {
        case UiTweenProperty::Alpha:
            if (CanvasGroup* g = Target(m_group))
                g->SetAlpha(v.x);
            else if (Graphic* gr = Target(m_graphic))
                gr->settings.color.a = v.x;
            break;
        case UiTweenProperty::Position:
            if (UiRect* r = Target(m_rect)) r->SetAnchoredPosition(glm::vec2(v));
            break;
        case UiTweenProperty::Scale:
            if (UiRect* r = Target(m_rect)) r->SetScale(glm::vec2(v));
            break;
        case UiTweenProperty::Color:
            if (Graphic* gr = Target(m_graphic)) gr->settings.color = v;
            break;
        case UiTweenProperty::Fill:
            if (Image* im = Target(m_image)) im->SetFillAmount(v.x);
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Tweens

void UiAnimator::StartTween(UiTweenProperty p, glm::vec4 to, float duration, UiEase ease, float delay) {
    // A tween already running on this property is overwritten, and its end is never reported.
    Tween& t = m_tweens[static_cast<int>(p)];
    glm::vec4 probe;
    // Without a target nothing starts, and the slot is switched off even if an earlier tween was
    // using it.
    if (!Read(p, probe)) {
        t.active = false;
        return;
    }
    t.active = true;
    t.started = false;
    t.delay = std::max(0.0f, delay);
    t.duration = std::max(0.0f, duration);
    t.time = 0.0;
    t.ease = ease;
    t.to = to;
    // Without a delay the start value is fixed now. With one, Update reads it when the delay has
    // passed, so the tween begins from whatever the property holds by then and does not jump back.
    if (t.delay <= 0.0f) {
        t.from = probe;
        t.started = true;
        // A tween with neither delay nor duration lands inside this call and never reaches Update,
        // so onTweenFinished does not fire for it.
        if (t.duration <= 0.0f) {
            Write(p, to);
            t.active = false;
        }
    }
}

void UiAnimator::TweenAlpha(float to, float duration, UiEase ease, float delay) {
    StartTween(UiTweenProperty::Alpha, glm::vec4(to, 0.0f, 0.0f, 0.0f), duration, ease, delay);
}
void UiAnimator::TweenPosition(glm::vec2 to, float duration, UiEase ease, float delay) {
    StartTween(UiTweenProperty::Position, glm::vec4(to, 0.0f, 0.0f), duration, ease, delay);
}
void UiAnimator::TweenScale(glm::vec2 to, float duration, UiEase ease, float delay) {
    StartTween(UiTweenProperty::Scale, glm::vec4(to, 0.0f, 0.0f), duration, ease, delay);
}
void UiAnimator::TweenColor(glm::vec4 to, float duration, UiEase ease, float delay) {
    StartTween(UiTweenProperty::Color, to, duration, ease, delay);
}
void UiAnimator::TweenFill(float to, float duration, UiEase ease, float delay) {
    StartTween(UiTweenProperty::Fill, glm::vec4(to, 0.0f, 0.0f, 0.0f), duration, ease, delay);
}

// With `complete` the end value is written, even if the delay has not passed yet; without it the
// property stays where it is. Neither way fires onTweenFinished.
void UiAnimator::StopTween(UiTweenProperty p, bool complete) {
    Tween& t = m_tweens[static_cast<int>(p)];
    if (!t.active) return;
    t.active = false;
    if (complete) Write(p, t.to);
}

void UiAnimator::StopAllTweens(bool complete) {
    for (int i = 0; i < kUiTweenPropertyCount; ++i) StopTween(static_cast<UiTweenProperty>(i), complete);
}

// A tween still waiting out its delay counts as running.
bool UiAnimator::IsTweening(UiTweenProperty p) const { return m_tweens[static_cast<int>(p)].active; }

bool UiAnimator::IsTweening() const {
    for (const Tween& t : m_tweens)
        if (t.active) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// States and parameters

void UiAnimator::WarnOnce(std::string_view what, std::string_view name) const {
    // Compares the two parts in place, so a repeated warning builds no string. The size test comes
    // first because compare throws when its start lies past the end of the string.
    for (const std::string& w : m_warned)
        if (w.size() == what.size() + name.size() && w.compare(0, what.size(), what) == 0 &&
            w.compare(what.size(), std::string::npos, name) == 0)
            return;
    std::string key(what);
    key += name;
    m_warned.push_back(std::move(key));
    Log::Warn("UiAnimator on '{}': no {} '{}'", Name(), what, name);
}

int UiAnimator::FindState(std::string_view name) const {
    for (size_t i = 0; i < m_settings.states.size(); ++i)
        if (m_settings.states[i].name == name) return static_cast<int>(i);
    return -1;
}

UiAnimator::Param* UiAnimator::FindParam(std::string_view name) {
    for (Param& p : m_settings.params)
        if (p.name == name) return &p;
    return nullptr;
}

const UiAnimator::Param* UiAnimator::FindParam(std::string_view name) const {
    for (const Param& p : m_settings.params)
        if (p.name == name) return &p;
    return nullptr;
}

void UiAnimator::AddState(UiAnimatorState state) {
    // A state of the same name is replaced in its slot, so m_state keeps pointing at the right
    // entry. Tweens already running keep the values they were started with.
    const int at = FindState(state.name);
    if (at >= 0)
        m_settings.states[static_cast<size_t>(at)] = std::move(state);
    else
        m_settings.states.push_back(std::move(state));
}

void UiAnimator::AddTransition(UiAnimatorTransition transition) {
    // A missing parameter is created with the kind the condition needs. An existing one keeps its
    // kind, and while that does not match the condition, EvaluateTransitions never passes the
    // transition.
    if (!FindParam(transition.parameter)) {
        if (transition.condition == UiAnimatorTransition::Condition::Trigger)
            AddTrigger(transition.parameter);
        else
            AddBool(transition.parameter);
    }
    m_settings.transitions.push_back(std::move(transition));
}

void UiAnimator::AddBool(std::string_view name, bool value) {
    // Adding a known name again resets its value and turns a trigger into a bool; AddTrigger does
    // the reverse.
    if (Param* p = FindParam(name)) {
        p->trigger = false;
        p->value = value;
        return;
    }
    m_settings.params.push_back({std::string(name), value, false});
}

void UiAnimator::AddTrigger(std::string_view name) {
    if (Param* p = FindParam(name)) {
        p->trigger = true;
        p->value = false;
        return;
    }
    m_settings.params.push_back({std::string(name), false, true});
}

bool UiAnimator::HasState(std::string_view name) const { return FindState(name) >= 0; }

void UiAnimator::SetDefaultState(std::string_view name) {
    m_settings.defaultState.assign(name.data(), name.size());
    // Once a state has been entered, a new default waits until the animator is disabled and
    // enabled again.
    if (m_state < 0 && IsEnabledInTree()) Enter(m_settings.defaultState, true);
}

const std::string& UiAnimator::CurrentState() const {
    // The reference points into the states vector, so it must not be kept across AddState.
    return m_state >= 0 ? m_settings.states[static_cast<size_t>(m_state)].name : kNoState;
}

float UiAnimator::StateLength(std::string_view name) const {
    const int i = FindState(name);
    // -1 marks an unknown name, since 0 is a usable length.
    return i >= 0 ? m_settings.states[static_cast<size_t>(i)].duration : -1.0f;
}

// Makes the named state current and starts its tweens; an unknown name leaves everything as it
// was. Entering the current state again restarts its clock. A property the state does not set
// keeps any tween it already had.
bool UiAnimator::Enter(std::string_view name, bool instant) {
    const int i = FindState(name);
    if (i < 0) {
        WarnOnce("state", name);
        return false;
    }
    m_state = i;
    m_stateTime = 0.0;
    m_stateFinished = false;
    // Copies: a listener below may add states and move the vector.
    const UiAnimatorState s = m_settings.states[static_cast<size_t>(i)];
    // A zero duration makes StartTween write the end values within this call.
    const float d = instant ? 0.0f : s.duration;
    // The on/off values switch on entry, not at the end of the fade.
    if (s.interactable || s.blocksInput) {
        if (CanvasGroup* g = Target(m_group)) {
            if (s.interactable) g->SetInteractable(*s.interactable);
            if (s.blocksInput) g->SetBlocksInput(*s.blocksInput);
        } else {
            WarnOnce("CanvasGroup for the on/off values of state", s.name);
        }
    }
    if (s.alpha) StartTween(UiTweenProperty::Alpha, glm::vec4(*s.alpha, 0.0f, 0.0f, 0.0f), d, s.ease, 0.0f);
    if (s.position) StartTween(UiTweenProperty::Position, glm::vec4(*s.position, 0.0f, 0.0f), d, s.ease, 0.0f);
    if (s.scale) StartTween(UiTweenProperty::Scale, glm::vec4(*s.scale, 0.0f, 0.0f), d, s.ease, 0.0f);
    if (s.color) StartTween(UiTweenProperty::Color, *s.color, d, s.ease, 0.0f);
    if (s.fill) StartTween(UiTweenProperty::Fill, glm::vec4(*s.fill, 0.0f, 0.0f, 0.0f), d, s.ease, 0.0f);
    if (instant) m_stateTime = s.duration;  // already there: it finishes in the next update
    // Comes last, so a listener that plays another state is not overwritten by the rest of this
    // one. It receives the state's own duration even when the entry was instant.
    onStateEntered.Invoke(s.name, s.duration);
    return true;
}

bool UiAnimator::Play(std::string_view state) { return Enter(state, false); }

bool UiAnimator::PlayInstant(std::string_view state) { return Enter(state, true); }

void UiAnimator::SetBool(std::string_view name, bool value) {
    Param* p = FindParam(name);
    // A trigger of this name counts as missing: the two kinds do not stand in for each other.
    if (!p || p->trigger) {
        WarnOnce("bool parameter", name);
        return;
    }
    p->value = value;
}

bool UiAnimator::GetBool(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && !p->trigger && p->value;
}

void UiAnimator::SetTrigger(std::string_view name) {
    Param* p = FindParam(name);
    if (!p || !p->trigger) {
        WarnOnce("trigger", name);
        return;
    }
    // Stays raised over any number of updates until a transition takes it, or it is cleared,
    // declared again or dropped on disabling.
    p->value = true;
}

void UiAnimator::ClearTrigger(std::string_view name) {
    Param* p = FindParam(name);
    if (p && p->trigger) p->value = false;
}

void UiAnimator::EvaluateTransitions() {
    const std::string& current = CurrentState();
    // The first match in the order of adding wins, so earlier transitions have priority.
    for (size_t i = 0; i < m_settings.transitions.size(); ++i) {
        const UiAnimatorTransition& t = m_settings.transitions[i];
        // An empty `from` matches any state, including none.
        if (!t.from.empty() && t.from != current) continue;
        // Without this, a transition from anywhere with IfTrue would restart its own target on
        // every update while the bool holds.
        if (t.from.empty() && t.to == current) continue;
        Param* p = FindParam(t.parameter);
        if (!p) continue;
        bool pass = false;
        switch (t.condition) {
            case UiAnimatorTransition::Condition::IfTrue: pass = !p->trigger && p->value; break;
            case UiAnimatorTransition::Condition::IfFalse: pass = !p->trigger && !p->value; break;
            case UiAnimatorTransition::Condition::Trigger: pass = p->trigger && p->value; break;
        }
        if (!pass) continue;
        // Only the transition that is taken uses up the trigger. Clearing it before Enter lets a
        // listener raise it again for the next update.
        if (p->trigger) p->value = false;
        const std::string to = t.to;  // Enter's listeners may add transitions
        Enter(to, false);
        return;  // one transition per update
    }
}

void UiAnimator::Update(float dt) {
    // Comes before the tweens, so those of a state entered here already advance by this dt.
    if (!m_settings.transitions.empty()) EvaluateTransitions();

    unsigned finished = 0;
    for (int i = 0; i < kUiTweenPropertyCount; ++i) {
        Tween& t = m_tweens[i];
        if (!t.active) continue;
        const UiTweenProperty p = static_cast<UiTweenProperty>(i);
        t.time += dt;
        if (!t.started) {
            // The epsilon lets a delay count as passed when summed frame times fall a rounding
            // error short.
            if (t.time + Time::kTimeEpsilon < t.delay) continue;
            if (!Read(p, t.from)) {
                t.active = false;
                continue;
            }
            t.started = true;
        }
        // The clock includes the delay: with delay 0.5, duration 2 and time 1.5, local is 1 and u
        // is 0.5. The part of a frame left over after the delay is not lost.
        const double local = t.time - t.delay;
        const float u = (local + Time::kTimeEpsilon >= t.duration || t.duration <= 0.0f)
                            ? 1.0f
                            : static_cast<float>(local / t.duration);
        const float e = UiEaseValue(t.ease, u);
        Write(p, t.from + (t.to - t.from) * e);
        if (u >= 1.0f) {
            t.active = false;
            // Only noted here and reported at the end, so a listener cannot start or stop tweens
            // in the middle of this loop.
            finished |= 1u << i;
        }
    }

    if (m_state >= 0 && !m_stateFinished) {
        m_stateTime += dt;
        const UiAnimatorState& s = m_settings.states[static_cast<size_t>(m_state)];
        // A state ends by its own clock, whether or not it started any tweens. After an instant
        // entry the clock already stands at the duration, so this passes at once.
        if (m_stateTime + Time::kTimeEpsilon >= s.duration) {
            m_stateFinished = true;
            const std::string name = s.name;  // listeners may replace states
            const std::string next = s.next;
            onStateFinished.Invoke(name);
            // If a listener has already moved on to another state, `next` is dropped.
            if (!next.empty() && IsInState(name)) Enter(next, false);
        }
    }

    // Runs after the state's end has been handled. A tween that a listener starts here first
    // advances in the next update.
    if (finished && onTweenFinished.HasListeners())
        for (int i = 0; i < kUiTweenPropertyCount; ++i)
            if (finished & (1u << i)) onTweenFinished.Invoke(static_cast<UiTweenProperty>(i));
}

}  // namespace engine
