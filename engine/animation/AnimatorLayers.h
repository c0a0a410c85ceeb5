// The animator's state machines, one per layer of its controller: the state that plays and
// the one it fades to, their normalized times and blend weights, the transitions with their
// conditions and exit times (any-state ones first, then the current state's), the triggers a
// firing transition uses up, and the enter/update/exit calls of the states' behaviours.
//
// What a frame can take over from the one before it, it does: a layer whose transitions
// without exit time came out false keeps them false until a parameter they read changes (the
// parameter table's change mask for that layer says so), and a blend tree keeps its weights
// while its inputs hold. The pose, the clip events and the curves read the layers from here.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorParameters.h"
#include "engine/animation/StatePlayback.h"
#include "engine/animation/StateBehaviour.h"

namespace engine {

class Animator;

// The run-time state of one layer. Laid out for the frame: what every frame reads comes first
// (the scalars, then the slots with their head before the weights), what only binding and
// state changes read comes last.
struct AnimatorLayerRuntime {
    static constexpr int kNoState = -1;
    // Slack on normalized times, so a state that reaches its exit time or an event at exactly
    // the end of a pass does so on the frame that lands there despite rounding.
    static constexpr double kTimeEps = 1e-6;

    // A state playing in the layer.
    struct Slot {
        int state = kNoState;
        bool fresh = false;     // entered since the last event pass: events at its start fire
        bool curves = false;    // the state's motions have float curves
        bool events = false;    // and events
        // The blend inputs the weights were worked out for: a tree whose parameters did not
        // move keeps its weights (and their length).
        bool weighed = false;
        float weighX = 0.0f;
        float weighY = 0.0f;
        float length = 1.0f;    // the weighted length of the motions (1 without motion)
        double time = 0.0;      // normalized, whole passes in the integer part
        double prevTime = 0.0;  // at the start of this frame's advance
        std::array<float, kMaxBlendChildren> weights{};
    };
    // A behaviour call waiting for the frame's behaviour step.
    struct Pending {
        bool enter = false;
        int state = kNoState;
        double time = 0.0;
    };
    // Per state, from the controller at bind time.
    struct StateInfo {
        uint64_t watch = 0;  // parameter bits read by its transitions without exit time, any-state ones too
        int timedBegin = 0;  // its transitions with an exit time: timed[timedBegin .. timedEnd)
        int timedEnd = 0;
        bool curves = false;
        bool events = false;
    };

    float weight = 1.0f;
    bool hasEvents = false;  // some state of the layer has clip events
    bool inTransition = false;
    float elapsed = 0.0f;
    float duration = 0.0f;
    // Transitions without an exit time depend on parameter values alone. After a check that
    // fired none, they stay false until one of the parameters they read changes: the
    // parameter table's change mask for this layer has the bits written since the last check,
    // checkedState the state it was made in (kNoState after any state change, so the next
    // check is a full one), and the checked* fields that state's watch bits and timed range.
    // Until then only the transitions with an exit time are looked at: timed[0 .. anyTimed)
    // are the any-state ones, then each state's, in authored order.
    int checkedState = kNoState;
    int anyTimed = 0;
    uint64_t checkedWatch = 0;
    int checkedTimedBegin = 0;
    int checkedTimedEnd = 0;
    Slot current;
    Slot next;     // the destination while in transition
    Slot exited;   // a state whose transition ended this frame: its events still fire

    std::vector<Pending> pending;     // behaviour calls waiting for this frame's behaviour step
    std::vector<int> behaviourBegin;  // per state + 1: range into the behaviour list
    std::vector<uint8_t> mask;        // per bone; empty = every bone
    std::vector<StateInfo> states;
    std::vector<int> timed;

    // How far the fade to `next` has come: 0 when not in transition.
    float NextWeight() const {
        if (!inTransition) return 0.0f;
        return duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
    }

    // Calls fn(slot, state, motion, weight) for every motion that weighs in: those of the state
    // playing, then, in a transition, those of the state faded to; the weight is the slot's share
    // of the fade times the motion's blend weight, and motions at 0 are skipped. The pose and the
    // clip curves both sample the layer this way, so they always agree on what plays.
    template <class Fn>
    void ForEachWeightedMotion(const AnimatorLayer& al, Fn&& fn) const {
        const float nextW = NextWeight();
        for (int slot = 0; slot < 2; ++slot) {
            const Slot& s = slot == 0 ? current : next;
            const float sw = slot == 0 ? 1.0f - nextW : nextW;
            if (s.state < 0 || sw <= 0.0f) continue;
            const AnimatorState& st = al.states[static_cast<size_t>(s.state)];
            for (size_t i = 0; i < st.motions.size(); ++i) {
                const float w = sw * s.weights[i];
                if (w > 0.0f) fn(s, st, st.motions[i], w);
            }
        }
    }
};

class AnimatorLayers {
public:
    // The layers read their parameters (conditions, blend inputs, speed multipliers) from
    // `params` and write the triggers they use up back into it; it must outlive them.
    explicit AnimatorLayers(AnimatorParameters& params) : m_params(params) {}
    AnimatorLayers(const AnimatorLayers&) = delete;
    AnimatorLayers& operator=(const AnimatorLayers&) = delete;

    // Builds the layers of `controller` (bind-time tables, masks over `boneCount` bones) and
    // makes the states' behaviours anew; unknown behaviour names are warned about once per
    // controller and field. Call Reset afterwards to enter the default states. The controller
    // must outlive the binding. Allocates: bind time only.
    void Bind(const AnimatorController& controller, size_t boneCount);
    // No controller: no layers, no behaviours.
    void Clear();
    // Each layer back to its default weight and state, with the default state's enter pending.
    void Reset();

    size_t Count() const { return m_layers.size(); }
    AnimatorLayerRuntime& operator[](size_t layer) { return m_layers[layer]; }
    const AnimatorLayerRuntime& operator[](size_t layer) const { return m_layers[layer]; }
    const std::vector<std::unique_ptr<StateBehaviour>>& Behaviours() const { return m_behaviours; }

    // The layer that has a state with `stateHash` (short name or full path) and that state's
    // index in it (-1 and -1 when none has). Layer -1 takes the first layer that has it; a
    // layer at or past Count() has none.
    int Resolve(int stateHash, int layer, int& stateIndex) const;
    // Jumps to the state, ending a running transition: the states left get their exit calls
    // (or an enter not yet delivered is taken back), the state its enter. A time that is not
    // finite starts it at 0.
    void Play(int layer, int state, float normalizedTime);
    // Starts fading from the current state to `destination` over `seconds`, the destination
    // starting at normalized time `offset`. With no current state, or no time to fade, the
    // destination plays at once.
    void StartTransition(int layer, int destination, float seconds, float offset);
    // The weighted length in seconds of the state in slot 0 (current) or 1 (next); 1 for a
    // slot never weighed or without motion.
    float MotionLength(int layer, int slot) const;
    // What the state tells at `normalizedTime`; an empty info for no state.
    StatePlayback MakeInfo(int layer, int state, double normalizedTime) const;

    // The frame's advance by dt (already scaled by the animator's speed): each playing state's
    // time moves by dt × its speed × its multiplier over its length, a running fade moves on
    // (and ends), and a settled layer checks its transitions.
    void Advance(float dt);
    // The behaviour calls of the frame, layer by layer: the exits and enters queued since the
    // last step, then the update of every playing state that did not just start. Calls a
    // behaviour makes (a Play from OnEnter) wait for the next frame. Returns false when
    // no state has a behaviour, so no call can have been made. A behaviour may unbind the
    // animator: the step then stops at once.
    bool RunBehaviours(Animator& owner);

private:
    void EnterState(int layer, int state, double normalizedTime);
    void ComputeBlendWeights(int layer, int slot);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    bool TryTransitions(int layer);

    AnimatorParameters& m_params;
    const AnimatorController* m_controller = nullptr;
    std::vector<AnimatorLayerRuntime> m_layers;
    std::vector<std::unique_ptr<StateBehaviour>> m_behaviours;
};

}  // namespace engine
