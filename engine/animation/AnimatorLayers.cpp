// The animator's per-layer state machines: binding the layers, entering and leaving states,
// cross-fades, blend weights, transition checks and the states' behaviour calls.
#include "engine/animation/AnimatorLayers.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using Slot = AnimatorLayerRuntime::Slot;
constexpr int kNoState = AnimatorLayerRuntime::kNoState;
constexpr double kEps = AnimatorLayerRuntime::kTimeEps;

// Behaviour names an asset gets wrong are reported once per controller and field, not once
// per character that uses the controller.
bool FirstReport(const void* controller, const std::string& field) {
    static std::vector<std::pair<const void*, std::string>> reported;
    for (const auto& [c, f] : reported)
        if (c == controller && f == field) return false;
    reported.emplace_back(controller, field);
    return true;
}

// Bit-for-bit equality, so a remembered blend input is reused only for the very same value
// (NaN included, and -0 kept apart from +0).
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Leaving a state: an enter that has not been delivered yet is taken back instead, so a Play
// right after binding does not tell the default state it was entered and left.
void LeaveState(AnimatorLayerRuntime& rt, int state, double time) {
    if (state < 0) return;
    for (size_t i = rt.pending.size(); i-- > 0;)
        if (rt.pending[i].enter && rt.pending[i].state == state) {
            rt.pending.erase(rt.pending.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    rt.pending.push_back({false, state, time});
}

// A looping state with an exit time below 1 may leave once per pass, in the frame that passes
// that point; otherwise the state may leave from the frame it reaches the exit time on.
bool ExitTimeReached(double prev, double cur, float exitTime, bool loops) {
    if (loops && exitTime < 1.0f) {
        const double point = std::floor(cur + kEps - exitTime) + exitTime;
        return point > prev + kEps;
    }
    return cur + kEps >= exitTime;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Binding

void AnimatorLayers::Bind(const AnimatorController& ac, size_t boneCount) {
    m_controller = &ac;
    m_behaviours.clear();
    m_layers.assign(ac.layers.size(), AnimatorLayerRuntime{});
    m_params.TrackChanges(ac.layers.size());
    for (size_t l = 0; l < ac.layers.size(); ++l) {
        const AnimatorLayer& layer = ac.layers[l];
        AnimatorLayerRuntime& rt = m_layers[l];
        rt.pending.reserve(8);
        if (!layer.mask.empty()) {
            // Bones added to the controller after the mask was made are outside it.
            rt.mask.assign(boneCount, 0);
            for (size_t b = 0; b < std::min(boneCount, layer.mask.size()); ++b) rt.mask[b] = layer.mask[b];
        }
        uint64_t anyWatch = 0;
        for (size_t t = 0; t < layer.anyStateTransitions.size(); ++t) {
            const AnimatorTransition& tr = layer.anyStateTransitions[t];
            if (tr.hasExitTime)
                rt.timed.push_back(static_cast<int>(t));
            else
                for (const AnimatorCondition& c : tr.conditions)
                    anyWatch |= AnimatorParameters::Bit(static_cast<size_t>(c.parameter));
        }
        rt.anyTimed = static_cast<int>(rt.timed.size());
        rt.states.assign(layer.states.size(), AnimatorLayerRuntime::StateInfo{});
        for (size_t s = 0; s < layer.states.size(); ++s) {
            AnimatorLayerRuntime::StateInfo& info = rt.states[s];
            info.watch = anyWatch;
            info.timedBegin = static_cast<int>(rt.timed.size());
            for (size_t t = 0; t < layer.states[s].transitions.size(); ++t) {
                const AnimatorTransition& tr = layer.states[s].transitions[t];
                if (tr.hasExitTime)
                    rt.timed.push_back(static_cast<int>(t));
                else
                    for (const AnimatorCondition& c : tr.conditions)
                        info.watch |= AnimatorParameters::Bit(static_cast<size_t>(c.parameter));
            }
            info.timedEnd = static_cast<int>(rt.timed.size());
            for (const AnimatorMotion& m : layer.states[s].motions) {
                if (!m.clip->curves.empty()) info.curves = true;
                if (!m.clip->events.empty()) info.events = rt.hasEvents = true;
            }
        }
        rt.behaviourBegin.assign(layer.states.size() + 1, 0);
        for (size_t s = 0; s < layer.states.size(); ++s) {
            rt.behaviourBegin[s] = static_cast<int>(m_behaviours.size());
            for (const AnimatorBehaviourEntry& entry : layer.states[s].behaviours) {
                std::unique_ptr<StateBehaviour> b = AnimatorBehaviours::Create(entry.name);
                if (!b) {
                    if (FirstReport(&ac, entry.field))
                        Log::Warn("Animator controller {}: {}: unknown behaviour \"{}\"; the state plays without it",
                                  ac.name, entry.field, entry.name);
                    continue;
                }
                b->Configure(entry.settings);
                m_behaviours.push_back(std::move(b));
            }
        }
        rt.behaviourBegin[layer.states.size()] = static_cast<int>(m_behaviours.size());
    }
}

void AnimatorLayers::Clear() {
    m_controller = nullptr;
    m_layers.clear();
    m_behaviours.clear();
    m_params.TrackChanges(0);
}

void AnimatorLayers::Reset() {
    if (!m_controller) return;
    for (size_t l = 0; l < m_layers.size(); ++l) {
        AnimatorLayerRuntime& rt = m_layers[l];
        rt.weight = m_controller->layers[l].defaultWeight;
        rt.current = Slot{};
        rt.next = Slot{};
        rt.exited = Slot{};
        rt.inTransition = false;
        rt.pending.clear();
        rt.checkedState = kNoState;
        if (m_controller->layers[l].defaultState >= 0) EnterState(static_cast<int>(l), m_controller->layers[l].defaultState, 0.0);
    }
}

// ---------------------------------------------------------------------------------------------
// States

StatePlayback AnimatorLayers::MakeInfo(int layer, int state, double normalizedTime) const {
    StatePlayback info;
    if (!m_controller || layer < 0 || state < 0) return info;
    const AnimatorState& s = m_controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.nameHash;
    info.tagHash = s.tagHash;
    info.name = s.name;
    info.fullPath = s.fullPath;
    info.tag = s.tag;
    info.normalizedTime = static_cast<float>(normalizedTime);
    info.speed = s.speed;
    info.speedMultiplier = s.speedParameter >= 0 ? m_params[static_cast<size_t>(s.speedParameter)].f : 1.0f;
    info.loop = s.Loops();
    const AnimatorLayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    const int slot = rt.current.state == state ? 0 : (rt.inTransition && rt.next.state == state ? 1 : -1);
    info.length = slot >= 0 ? MotionLength(layer, slot) : (s.motions.empty() ? 1.0f : s.motions.front().clip->length);
    return info;
}

int AnimatorLayers::Resolve(int stateHash, int layer, int& stateIndex) const {
    stateIndex = -1;
    if (layer >= static_cast<int>(m_layers.size())) return -1;
    if (layer >= 0) {
        stateIndex = m_controller->layers[static_cast<size_t>(layer)].FindState(stateHash);
        return stateIndex >= 0 ? layer : -1;
    }
    for (size_t l = 0; l < m_layers.size(); ++l) {
        stateIndex = m_controller->layers[l].FindState(stateHash);
        if (stateIndex >= 0) return static_cast<int>(l);
    }
    return -1;
}

void AnimatorLayers::EnterState(int layer, int state, double normalizedTime) {
    AnimatorLayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    rt.checkedState = kNoState;
    rt.current = Slot{};
    rt.current.state = state;
    rt.current.curves = rt.states[static_cast<size_t>(state)].curves;
    rt.current.events = rt.states[static_cast<size_t>(state)].events;
    rt.current.time = normalizedTime;
    rt.current.prevTime = normalizedTime;
    rt.current.fresh = true;
    rt.pending.push_back({true, state, normalizedTime});
    ComputeBlendWeights(layer, 0);
}

void AnimatorLayers::Play(int layer, int state, float normalizedTime) {
    AnimatorLayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    if (rt.inTransition) LeaveState(rt, rt.next.state, rt.next.time);
    rt.inTransition = false;
    rt.next = Slot{};
    LeaveState(rt, rt.current.state, rt.current.time);
    EnterState(layer, state, std::isfinite(normalizedTime) ? normalizedTime : 0.0);
}

void AnimatorLayers::StartTransition(int layer, int destination, float seconds, float offset) {
    AnimatorLayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    rt.checkedState = kNoState;
    if (rt.current.state < 0) {  // nothing to fade from
        EnterState(layer, destination, offset);
        return;
    }
    if (rt.inTransition) LeaveState(rt, rt.next.state, rt.next.time);
    rt.next = Slot{};
    rt.next.state = destination;
    rt.next.curves = rt.states[static_cast<size_t>(destination)].curves;
    rt.next.events = rt.states[static_cast<size_t>(destination)].events;
    rt.next.time = offset;
    rt.next.prevTime = offset;
    rt.next.fresh = true;
    rt.pending.push_back({true, destination, offset});
    ComputeBlendWeights(layer, 1);
    if (seconds <= 0.0f) {
        LeaveState(rt, rt.current.state, rt.current.time);
        rt.exited = rt.current;
        rt.current = rt.next;
        rt.next = Slot{};
        rt.inTransition = false;
        return;
    }
    rt.inTransition = true;
    rt.elapsed = 0.0f;
    rt.duration = seconds;
}

// ---------------------------------------------------------------------------------------------
// Blend weights

void AnimatorLayers::ComputeBlendWeights(int layer, int slot) {
    AnimatorLayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    Slot& s = slot == 0 ? rt.current : rt.next;
    if (s.state < 0) {
        s.weights.fill(0.0f);
        return;
    }
    const AnimatorState& st = m_controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(s.state)];
    const int n = static_cast<int>(st.motions.size());
    const float x = st.isBlendTree && st.blendParameter >= 0 ? m_params[static_cast<size_t>(st.blendParameter)].f : 0.0f;
    const float y = st.isBlendTree && st.blendParameterY >= 0 ? m_params[static_cast<size_t>(st.blendParameterY)].f : 0.0f;
    // The weights are a function of the state and its blend inputs only.
    if (s.weighed && SameBits(x, s.weighX) && SameBits(y, s.weighY)) return;
    s.weighed = true;
    s.weighX = x;
    s.weighY = y;
    // Only the first n weights are ever set or read for this state; the others stay 0.
    for (int i = 0; i < n; ++i) s.weights[static_cast<size_t>(i)] = 0.0f;
    if (n > 0 && !st.isBlendTree) {
        s.weights[0] = 1.0f;
    } else if (n > 0 && st.blendType == BlendTreeType::Simple1D) {
        float thresholds[kMaxBlendChildren];
        for (int i = 0; i < n; ++i) thresholds[i] = st.motions[static_cast<size_t>(i)].threshold;
        Blend1DWeights(thresholds, n, x, s.weights.data());
    } else if (n > 0) {
        glm::vec2 positions[kMaxBlendChildren];
        for (int i = 0; i < n; ++i) positions[i] = st.motions[static_cast<size_t>(i)].position;
        const glm::vec2 input(x, y);
        switch (st.blendType) {
            case BlendTreeType::SimpleDirectional2D: BlendSimpleDirectionalWeights(positions, n, input, s.weights.data()); break;
            case BlendTreeType::FreeformDirectional2D: BlendFreeformDirectionalWeights(positions, n, input, s.weights.data()); break;
            case BlendTreeType::FreeformCartesian2D: BlendFreeformCartesianWeights(positions, n, input, s.weights.data()); break;
            case BlendTreeType::Simple1D: break;
        }
    }
    float len = 0.0f;
    for (int i = 0; i < n; ++i) len += s.weights[static_cast<size_t>(i)] * st.motions[static_cast<size_t>(i)].clip->length;
    s.length = len > 0.0f ? len : 1.0f;
}

// The weighted length is worked out with the weights; a slot never weighed has all weights 0,
// which counts as 1 second like a state without motion.
float AnimatorLayers::MotionLength(int layer, int slot) const {
    const AnimatorLayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    const Slot& s = slot == 0 ? rt.current : rt.next;
    return s.state >= 0 && s.weighed ? s.length : 1.0f;
}

// ---------------------------------------------------------------------------------------------
// Transitions

bool AnimatorLayers::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const AnimatorParameters::Entry& v = m_params[static_cast<size_t>(c.parameter)];
        const float num = v.type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = num > c.threshold; break;
            case AnimatorConditionMode::Less: ok = num < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
            case AnimatorConditionMode::NotEqual: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

void AnimatorLayers::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (m_params[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
            m_params.WriteFlag(static_cast<size_t>(c.parameter), false);
}

// The current state's transitions, any-state ones first, in authored order: the first whose
// exit time (if it has one) is reached and whose conditions hold fires. Returns whether one did.
bool AnimatorLayers::TryTransitions(int layer) {
    AnimatorLayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    uint64_t& changed = m_params.Changed(static_cast<size_t>(layer));
    const int cur = rt.current.state;
    if (cur < 0) return false;
    const AnimatorLayer& al = m_controller->layers[static_cast<size_t>(layer)];
    const AnimatorState& st = al.states[static_cast<size_t>(cur)];
    const auto fire = [&](const AnimatorTransition& t) {
        ConsumeTriggers(t);
        const float seconds = t.hasFixedDuration ? t.duration : t.duration * MotionLength(layer, 0);
        StartTransition(layer, t.destination, seconds, t.offset);
    };
    const auto exitReached = [&](const AnimatorTransition& t) {
        return ExitTimeReached(rt.current.prevTime, rt.current.time, t.exitTime, st.Loops());
    };
    // Nothing fired at the last check in this state and nothing they read changed since: the
    // transitions without an exit time would come out false again, so only the timed ones are
    // looked at, in the same order. (Firing resets checkedState, so a state that was left and
    // entered again is checked whole.)
    if (rt.checkedState == cur && (changed & rt.checkedWatch) == 0) {
        changed = 0;
        for (int i = 0; i < rt.anyTimed; ++i) {
            const AnimatorTransition& t = al.anyStateTransitions[static_cast<size_t>(rt.timed[static_cast<size_t>(i)])];
            if (!t.canTransitionToSelf && t.destination == cur) continue;
            if (!exitReached(t) || !ConditionsHold(t)) continue;
            fire(t);
            return true;
        }
        for (int i = rt.checkedTimedBegin; i < rt.checkedTimedEnd; ++i) {
            const AnimatorTransition& t = st.transitions[static_cast<size_t>(rt.timed[static_cast<size_t>(i)])];
            if (!exitReached(t) || !ConditionsHold(t)) continue;
            fire(t);
            return true;
        }
        return false;
    }
    const AnimatorLayerRuntime::StateInfo& info = rt.states[static_cast<size_t>(cur)];
    rt.checkedState = cur;
    rt.checkedWatch = info.watch;
    rt.checkedTimedBegin = info.timedBegin;
    rt.checkedTimedEnd = info.timedEnd;
    changed = 0;
    for (const AnimatorTransition& t : al.anyStateTransitions) {
        if (!t.canTransitionToSelf && t.destination == cur) continue;
        if (t.hasExitTime && !exitReached(t)) continue;
        if (!ConditionsHold(t)) continue;
        fire(t);
        return true;
    }
    for (const AnimatorTransition& t : st.transitions) {
        if (t.hasExitTime && !exitReached(t)) continue;
        if (!ConditionsHold(t)) continue;
        fire(t);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The frame

void AnimatorLayers::Advance(float dt) {
    // Plain pointers, as the writes below would otherwise make the compiler reload them.
    const AnimatorLayer* controllerLayers = m_controller->layers.data();
    AnimatorLayerRuntime* runtimes = m_layers.data();
    const AnimatorParameters::Entry* params = m_params.Entries();
    const size_t layers = m_layers.size();
    for (size_t l = 0; l < layers; ++l) {
        const int layer = static_cast<int>(l);
        AnimatorLayerRuntime& rt = runtimes[l];
        if (rt.exited.state != kNoState) rt.exited = Slot{};  // nothing reads an empty one
        const AnimatorState* states = controllerLayers[l].states.data();
        for (int slot = 0; slot < 2; ++slot) {
            Slot& s = slot == 0 ? rt.current : rt.next;
            if (s.state < 0 || (slot == 1 && !rt.inTransition)) continue;
            const AnimatorState& st = states[s.state];
            // Weights of a clip or empty state never change once worked out; a tree's only
            // with its inputs (ComputeBlendWeights checks those). Either way s.length is then
            // the weighted length (MotionLength).
            if (!s.weighed || st.isBlendTree) ComputeBlendWeights(layer, slot);
            const float mult = st.speedParameter >= 0 ? params[st.speedParameter].f : 1.0f;
            s.prevTime = s.time;
            s.time += static_cast<double>(dt) * st.speed * mult / s.length;
        }
        if (rt.inTransition) {
            rt.elapsed += dt;
            if (rt.NextWeight() >= 1.0f) {
                LeaveState(rt, rt.current.state, rt.current.time);
                rt.exited = rt.current;
                rt.current = rt.next;
                rt.next = Slot{};
                rt.inTransition = false;
            }
            continue;
        }
        // Settled with no timed transition to look at: nothing can fire (see TryTransitions).
        uint64_t& changed = m_params.Changed(l);
        if (rt.checkedState == rt.current.state && (changed & rt.checkedWatch) == 0 && rt.anyTimed == 0 &&
            rt.checkedTimedBegin == rt.checkedTimedEnd) {
            changed = 0;
            continue;
        }
        TryTransitions(layer);
    }
}

bool AnimatorLayers::RunBehaviours(Animator& owner) {
    if (m_behaviours.empty()) {
        // No state has a behaviour: the enters and exits of the frame go to nobody.
        for (AnimatorLayerRuntime& rt : m_layers) rt.pending.clear();
        return false;
    }
    for (size_t l = 0; l < m_layers.size(); ++l) {
        const int layer = static_cast<int>(l);
        // Calls a behaviour makes (a Play from OnEnter) queue up for the next frame.
        const size_t n = m_layers[l].pending.size();
        for (size_t i = 0; i < n; ++i) {
            const AnimatorLayerRuntime::Pending p = m_layers[l].pending[i];
            if (m_layers[l].behaviourBegin[static_cast<size_t>(p.state)] ==
                m_layers[l].behaviourBegin[static_cast<size_t>(p.state) + 1])
                continue;
            const StatePlayback info = MakeInfo(layer, p.state, p.time);
            for (int b = m_layers[l].behaviourBegin[static_cast<size_t>(p.state)];
                 b < m_layers[l].behaviourBegin[static_cast<size_t>(p.state) + 1]; ++b) {
                if (p.enter)
                    m_behaviours[static_cast<size_t>(b)]->OnEnter(owner, info, layer);
                else
                    m_behaviours[static_cast<size_t>(b)]->OnExit(owner, info, layer);
                if (!m_controller) return true;
            }
        }
        for (int slot = 0; slot < 2; ++slot) {
            const AnimatorLayerRuntime& rt = m_layers[l];
            const Slot& s = slot == 0 ? rt.current : rt.next;
            if (s.state < 0 || (slot == 1 && !rt.inTransition)) continue;
            bool entered = false;
            for (size_t i = 0; i < n; ++i)
                if (rt.pending[i].enter && rt.pending[i].state == s.state) entered = true;
            const int state = s.state;
            if (entered || rt.behaviourBegin[static_cast<size_t>(state)] == rt.behaviourBegin[static_cast<size_t>(state) + 1])
                continue;
            const StatePlayback info = MakeInfo(layer, s.state, s.time);
            for (int b = rt.behaviourBegin[static_cast<size_t>(state)]; b < rt.behaviourBegin[static_cast<size_t>(state) + 1]; ++b)
                m_behaviours[static_cast<size_t>(b)]->OnUpdate(owner, info, layer);
        }
        std::vector<AnimatorLayerRuntime::Pending>& pending = m_layers[l].pending;
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(std::min(n, pending.size())));
    }
    return true;
}

}  // namespace engine
