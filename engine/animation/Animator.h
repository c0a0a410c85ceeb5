// The Animator component: runs an animator controller for one character. It keeps the
// parameter values, each layer's current state (and the state it is fading to), poses the bone
// entities under its entity by name, fires clip events as messages by name on its entity,
// writes clip curves into float parameters of the same name, calls state behaviours, hands out
// the frame's root motion and turns the head towards a look-at point.
//
// The world's animation system updates every enabled animator once a frame in the Animation
// phase (after OnFrame, routines and navigation, before OnAfterFrame):
//   1. advance each layer's states by the frame's delta × speed × state speed × multiplier
//   2. transitions (any-state ones first, then the current state's; a trigger is used up by
//      the transition that fires on it), or the progress of a running cross-fade
//   3. sample, blend cross-fades and layers, pose the bone entities (local rotations and,
//      where clips key them, positions)
//   4. clip events passed this frame, once each per loop pass
//   5. clip curves into their parameters
//   6. state behaviours (exit, enter, update)
//   7. root motion: components on the entity that override OnRootMotion are called and apply
//      RootDeltaPosition()/RootDeltaRotation() themselves; without one, useRootMotion moves and
//      turns the entity
//   8. for each layer with an IK pass, OnIKPass(layer) on the components that override it,
//      then look-at (set it every frame; it is cleared after being applied)
// Bones are found on the first update (or on Rebind()), so the skeleton may be built after the
// component is added. Re-enabling puts each layer back in its default state unless
// keepStateOnDisable; parameter values are kept.
//
// The work is split by concern, one part each, which this component binds and runs in the
// order above: AnimatorParameters (the values), AnimatorLayers (1, 2 and 6: the state machines
// and behaviours), AnimatorPose (3 and 7: the bones and root motion), AnimatorClipSignals (4
// and 5: events and curves) and AnimatorIK (8).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationHash.h"
#include "engine/animation/AnimatorClipSignals.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorIK.h"
#include "engine/animation/AnimatorLayers.h"
#include "engine/animation/AnimatorParameters.h"
#include "engine/animation/AnimatorPose.h"
#include "engine/animation/StatePlayback.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/StateBehaviour.h"
#include "engine/core/Component.h"

namespace engine {

class Transform;

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
public:
    // Editor-set.
    std::shared_ptr<const AnimatorController> controller;
    std::string controllerName;  // looked up in the animation system's library when controller is null
    bool useRootMotion = false;
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable = false;

    Animator();
    // Copies the settings, not the run-time state: the copy binds afresh, its parameters at the
    // controller's defaults.
    Animator(const Animator& o);
    ~Animator() override;

    static int HashName(std::string_view name) { return AnimationHash(name); }

    // Parameters by name or hash. Unknown names and wrong types are warned about once per
    // animator and name, and change nothing; reads then give 0 / false.
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    // Moves towards `value` as a damped follower with time constant dampTime.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name);
    float GetFloat(int id);
    void SetInt(std::string_view name, int value);
    void SetInt(int id, int value);
    int GetInt(std::string_view name);
    int GetInt(int id);
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name);
    bool GetBool(int id);
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ClearTrigger(std::string_view name);
    void ClearTrigger(int id);
    bool HasParameter(int id);
    bool HasParameter(std::string_view name) { return HasParameter(HashName(name)); }
    int ParameterCount();

    // Layers. The base layer's weight is always 1.
    int LayerCount();
    int GetLayerIndex(std::string_view layerName);  // -1 when absent
    std::string_view GetLayerName(int layer);
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);  // clamped to [0, 1]

    // States. An invalid layer gives an empty info (Valid() false).
    StatePlayback CurrentState(int layer);
    StatePlayback NextState(int layer);  // empty unless in transition
    bool IsBlending(int layer);
    bool HasState(int layer, int stateHash);
    // Jumps to a state (short name or "Layer.State"); layer -1 takes the first layer that has
    // it. Ends a running transition. An unknown state logs a warning.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    void Play(int stateHash, int layer = -1, float normalizedTime = 0.0f);
    // Starts a transition to the state from the current one; the duration is a fraction of
    // the current state's length, the offset the destination's normalized start time.
    void BlendTo(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);
    void BlendToInSeconds(std::string_view stateName, float seconds, int layer = -1,
                              float normalizedTimeOffset = 0.0f);

    // This frame's root motion: RootDeltaPosition in world space, RootDeltaRotation to apply after
    // the entity's rotation. RootPosition/RootRotation are where the entity ends up with it.
    const glm::vec3& RootDeltaPosition() const { return m_pose.RootDeltaPosition(); }
    const glm::quat& RootDeltaRotation() const { return m_pose.RootDeltaRotation(); }
    glm::vec3 RootPosition() const;
    glm::quat RootRotation() const;
    // The hips' world position (the entity's without bones).
    glm::vec3 BodyPosition();

    // The bone entity's transform (valid during the call), or null when the skeleton has no
    // such bone.
    Transform* Bone(HumanBone bone);

    // Look-at, applied after the IK pass: turns the chest (body), neck and head (head) towards
    // the point; clamp 0 lets them turn up to 180 degrees, 1 not at all. Eyes have no bones.
    // The turn lasts one frame: the next update puts the bones back before posing.
    void LookAt(const glm::vec3& worldPosition);
    void SetLookWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f, float eyesWeight = 0.0f,
                         float clampWeight = 0.5f);

    // The behaviour instances of this animator (all states) that are a T (made on first use).
    template <class T>
    void GetBehaviours(std::vector<T*>& out) {
        EnsureBound();
        for (const auto& b : m_layers.Behaviours())
            if (T* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    }

    const AnimatorController* Controller() const { return m_bound.get(); }
    // Finds the bones again, takes their current local pose as the rest pose, puts every layer
    // in its default state and makes the behaviours anew. Asked for from inside an update (by
    // a behaviour or an event receiver), it waits until that update is over: the update walks
    // the layers and behaviours it would free.
    void Rebind();
    // One update with this delta (seconds, already scaled); the animation system calls it with
    // the frame's delta for the update mode, tests call it directly.
    void Update(float deltaTime);

    void OnEnabled() override;
    void OnDisabled() override;

private:
    // Binds or resets when something asks for it; the common case (bound, nothing to do) is
    // answered inline, since every parameter call and update asks.
    bool EnsureBound() {
        if (m_bound && !m_needsBind && !m_needsReset && (!controller || controller == m_bound)) return true;
        return EnsureBoundSlow();
    }
    bool EnsureBoundSlow();
    // A rebind or reset is waiting (asked for during an update).
    bool BindPending() const { return m_needsBind || m_needsReset || (controller && controller != m_bound); }
    // Takes `controller` (or the library's controller of controllerName) and binds every part
    // to it: parameters, bones, curves, IK layers, then the layers with their behaviours, each
    // in its default state. Without a controller the layers and behaviours go.
    void Bind();
    // Index of the parameter for a read or write of type `want`, or -1 (warned once).
    int ParamIndex(int id, std::string_view name, AnimatorParameterType want) {
        if (!EnsureBound()) return -1;
        return m_params.Find(id, name, want, *this);
    }
    void SetFlagAt(int id, std::string_view name, AnimatorParameterType type, bool value);
    // Binds first; then as AnimatorLayers::Resolve.
    int ResolveStateLayer(int stateHash, int layer, int& stateIndex);

    std::shared_ptr<const AnimatorController> m_bound;
    std::string m_triedName;  // the controller name looked up last (found or not)
    bool m_needsBind = true;
    bool m_wasLive = false;
    bool m_needsReset = false;
    bool m_updating = false;  // inside Update's callbacks: binding and resets wait
    AnimatorParameters m_params;
    AnimatorLayers m_layers{m_params};
    AnimatorPose m_pose;
    AnimatorClipSignals m_signals;
    AnimatorIK m_ik;
    // The entity's components, listed once a frame for the root-motion hooks and reused by
    // the IK pass unless a hook ran.
    std::vector<Component*> m_hookScratch;
};

}  // namespace engine
