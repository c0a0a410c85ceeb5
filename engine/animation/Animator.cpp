// The Animator component: binds its controller to its parts (parameters, layers, pose, clip
// signals, IK), runs them in the frame's order, and answers the public calls. Everything a
// frame needs is sized when the animator binds, so a steady frame does not allocate; and what
// a frame can take over from the one before it (transition checks nothing has changed for,
// blend weights of unchanged inputs, curve parameters at rest, the list of the entity's hook
// components) it takes over, so a crowd of quiet characters costs little beyond sampling
// their clips.
#include "engine/animation/Animator.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

Animator::Animator() = default;

// Copies the settings only. The binding, parameter values and playback state start out fresh, so a
// copy binds itself on first use and does not share the original's progress.
Animator::Animator(const Animator& o)
    : Component(o),
      controller(o.controller),
      controllerName(o.controllerName),
      useRootMotion(o.useRootMotion),
      speed(o.speed),
      updateMode(o.updateMode),
      keepStateOnDisable(o.keepStateOnDisable) {}

Animator::~Animator() = default;

// ---------------------------------------------------------------------------------------------
// Binding

void Animator::OnEnabled() {
    GetWorld().Module<AnimationSystem>().Add(this);
    // m_wasLive is set on disabling, so the first enable asks for no reset. A later one restarts
    // the layers unless keepStateOnDisable is set. The reset is only noted here and carried out by
    // EnsureBoundSlow.
    if (m_wasLive && !keepStateOnDisable) m_needsReset = true;
}

void Animator::OnDisabled() {
    if (AnimationSystem* sys = GetWorld().FindModule<AnimationSystem>()) sys->Remove(this);
    m_wasLive = true;
}

// Brings the binding up to date before it is used: decides whether a bind is due, binds, then
// carries out a pending reset. Returns whether there is a controller to work with.
bool Animator::EnsureBoundSlow() {
    // The running update keeps the binding it started with; what was asked for follows after.
    if (m_updating) return m_bound != nullptr;
    if (controller && controller != m_bound) m_needsBind = true;
    // A name is looked up again only once it differs from the last one tried, so a missing
    // controller is not searched for and logged every frame.
    if (!controller && !m_bound && controllerName != m_triedName) m_needsBind = true;
    if (m_needsBind) Bind();
    if (!m_bound) return false;
    // Without a binding the function has already returned, so a reset that was asked for stays
    // pending until a controller is there.
    if (m_needsReset) {
        m_needsReset = false;
        m_layers.Reset();
    }
    return true;
}

// Forces a new bind even if the controller is the same. Called from within an update, it only
// leaves the request standing, because EnsureBoundSlow refuses to bind then.
void Animator::Rebind() {
    m_needsBind = true;
    EnsureBound();
}

void Animator::Bind() {
    m_needsBind = false;
    // A controller set directly wins over controllerName, which is used only when there is none.
    std::shared_ptr<const AnimatorController> c = controller;
    if (!c && !controllerName.empty()) {
        // Noted before the lookup, so a failed attempt counts as tried too.
        m_triedName = controllerName;
        const AnimationSystem* sys = GetWorld().FindModule<AnimationSystem>();
        const AnimationLibrary* lib = sys ? sys->Library() : nullptr;
        if (lib) c = lib->FindController(controllerName);
        if (!c)
            Log::Error("Animator on '{}': controller \"{}\" not found{}", Name(), controllerName,
                       lib ? "" : " (no animation library is set)");
    }
    // Has to be worked out before m_bound is overwritten. It tells the parameters below whether
    // this is the same controller being bound again.
    const bool changed = c != m_bound;
    // The shared pointer keeps the controller alive for the parts bound to it, even if the library
    // replaces its entry.
    m_bound = c;
    if (!m_bound) {
        m_layers.Clear();
        return;
    }
    const AnimatorController& ac = *m_bound;
    m_params.Bind(ac, !changed);
    m_ik.Bind(ac);
    m_pose.Bind(GetEntity(), ac);
    m_signals.Bind(ac);
    m_layers.Bind(ac, ac.bones.size());
    m_hookScratch.reserve(16);
    m_layers.Reset();
}

// ---------------------------------------------------------------------------------------------
// The frame

void Animator::Update(float deltaTime) {
    // Cleared even when there is no controller, since RootPosition and RootRotation add these
    // deltas and would otherwise go on reporting the last frame's movement.
    m_pose.ClearDeltas();
    if (!EnsureBound()) return;
    // A NaN or infinite delta advances nothing instead of spoiling the playback times. Otherwise
    // speed scales it: 0.02 s at speed 1.5 advances 0.03 s.
    const float dt = std::isfinite(deltaTime) ? deltaTime * speed : 0.0f;
    // Only a receiver or a behaviour can disable us or change the controller, so the checks
    // after the events and the behaviours ask again only when one was called (or when the
    // update was asked for while not enabled at all).
    const bool live = IsEnabledInTree();
    m_layers.Advance(dt);
    // The look-at is undone before the new pose is written and RunPass comes at the very end, so
    // each frame's look-at starts from the clip's pose and does not pile up on the last one.
    m_ik.UndoLookAt();
    m_pose.Pose(*m_bound, m_layers, GetTransform());
    // Clears the flag on each way out, including the early returns below. While it is set,
    // EnsureBoundSlow does not rebind, so the controller passed to the steps below stays in place
    // even if a callback asks for another.
    struct Updating {
        bool& flag;
        explicit Updating(bool& f) : flag(f) { flag = true; }
        ~Updating() { flag = false; }
    } updating(m_updating);
    const bool sent = AnimatorClipSignals::SendEvents(*this, *m_bound, m_layers);
    // If a receiver disabled the animator or asked for a new controller, the rest of the frame is
    // dropped: the remaining steps would act for a component that is off or a controller about to
    // go.
    if ((sent || !live) && (!IsEnabledInTree() || BindPending())) return;
    // Curve values go into the parameters before the behaviours run, so a behaviour that reads a
    // parameter sees this frame's value.
    m_signals.WriteCurves(*m_bound, m_layers, m_params);
    const bool ran = m_layers.RunBehaviours(*this);
    if ((ran || !live) && (!IsEnabledInTree() || BindPending())) return;
    m_pose.ApplyRootMotion(*this, useRootMotion, m_hookScratch);
    m_ik.RunPass(*this, m_hookScratch, m_pose.HumanBones());
}

// ---------------------------------------------------------------------------------------------
// Parameters

void Animator::SetFlagAt(int id, std::string_view name, AnimatorParameterType type, bool value) {
    // Shared by bools and triggers, with the type telling them apart. A negative index means no
    // matching parameter, and the write is dropped.
    const int p = ParamIndex(id, name, type);
    if (p >= 0) m_params.WriteFlag(static_cast<size_t>(p), value);
}

void Animator::SetFloat(std::string_view name, float value) {
    const int p = ParamIndex(HashName(name), name, AnimatorParameterType::Float);
    if (p >= 0) m_params.SetFloat(static_cast<size_t>(p), value);
}

// The id overloads have no name to pass on, so they hand over an empty one. The string overloads
// hash the name and pass both.
void Animator::SetFloat(int id, float value) {
    const int p = ParamIndex(id, {}, AnimatorParameterType::Float);
    if (p >= 0) m_params.SetFloat(static_cast<size_t>(p), value);
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    const int p = ParamIndex(HashName(name), name, AnimatorParameterType::Float);
    if (p >= 0) m_params.SetFloatDamped(static_cast<size_t>(p), value, dampTime, deltaTime);
}

void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    const int p = ParamIndex(id, {}, AnimatorParameterType::Float);
    if (p >= 0) m_params.SetFloatDamped(static_cast<size_t>(p), value, dampTime, deltaTime);
}

float Animator::GetFloat(std::string_view name) {
    const int p = ParamIndex(HashName(name), name, AnimatorParameterType::Float);
    // A parameter that cannot be found reads as 0, the same as one that holds 0. HasParameter
    // tells the two apart.
    return p >= 0 ? m_params[static_cast<size_t>(p)].f : 0.0f;
}

float Animator::GetFloat(int id) {
    const int p = ParamIndex(id, {}, AnimatorParameterType::Float);
    return p >= 0 ? m_params[static_cast<size_t>(p)].f : 0.0f;
}

void Animator::SetInt(std::string_view name, int value) {
    const int p = ParamIndex(HashName(name), name, AnimatorParameterType::Int);
    if (p >= 0) m_params.WriteInt(static_cast<size_t>(p), value);
}

void Animator::SetInt(int id, int value) {
    const int p = ParamIndex(id, {}, AnimatorParameterType::Int);
    if (p >= 0) m_params.WriteInt(static_cast<size_t>(p), value);
}

int Animator::GetInt(std::string_view name) {
    const int p = ParamIndex(HashName(name), name, AnimatorParameterType::Int);
    return p >= 0 ? m_params[static_cast<size_t>(p)].i : 0;
}

int Animator::GetInt(int id) {
    const int p = ParamIndex(id, {}, AnimatorParameterType::Int);
    return p >= 0 ? m_params[static_cast<size_t>(p)].i : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    SetFlagAt(HashName(name), name, AnimatorParameterType::Bool, value);
}
void Animator::SetBool(int id, bool value) { SetFlagAt(id, {}, AnimatorParameterType::Bool, value); }

bool Animator::GetBool(std::string_view name) {
    const int p = ParamIndex(HashName(name), name, AnimatorParameterType::Bool);
    return p >= 0 && m_params[static_cast<size_t>(p)].b;
}

bool Animator::GetBool(int id) {
    const int p = ParamIndex(id, {}, AnimatorParameterType::Bool);
    return p >= 0 && m_params[static_cast<size_t>(p)].b;
}

void Animator::SetTrigger(std::string_view name) { SetFlagAt(HashName(name), name, AnimatorParameterType::Trigger, true); }
void Animator::SetTrigger(int id) { SetFlagAt(id, {}, AnimatorParameterType::Trigger, true); }
// Writes false into the same flag that SetTrigger raises, withdrawing a trigger that is still set.
void Animator::ClearTrigger(std::string_view name) {
    SetFlagAt(HashName(name), name, AnimatorParameterType::Trigger, false);
}
void Animator::ClearTrigger(int id) { SetFlagAt(id, {}, AnimatorParameterType::Trigger, false); }

// Binds on demand, as the other queries here do, so it can be asked before the first Update.
bool Animator::HasParameter(int id) { return EnsureBound() && m_bound->FindParameter(id) >= 0; }

int Animator::ParameterCount() { return EnsureBound() ? static_cast<int>(m_bound->parameters.size()) : 0; }

// ---------------------------------------------------------------------------------------------
// Layers and states

int Animator::LayerCount() { return EnsureBound() ? static_cast<int>(m_layers.Count()) : 0; }

int Animator::GetLayerIndex(std::string_view layerName) { return EnsureBound() ? m_bound->FindLayer(layerName) : -1; }

std::string_view Animator::GetLayerName(int layer) {
    // Covers an animator without a controller as well as a bad index. The view returned points
    // into the bound controller, so it must not be kept beyond that controller's life.
    if (!EnsureBound() || layer < 0 || layer >= static_cast<int>(m_layers.Count())) return {};
    return m_bound->layers[static_cast<size_t>(layer)].name;
}

float Animator::GetLayerWeight(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= static_cast<int>(m_layers.Count())) return 0.0f;
    // The base layer reports full weight whatever is stored for it, which matches SetLayerWeight
    // refusing layer 0.
    return layer == 0 ? 1.0f : m_layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!EnsureBound() || layer <= 0 || layer >= static_cast<int>(m_layers.Count())) return;
    // std::clamp lets NaN through, so non-finite weights are turned into 0 first. 1.7 becomes 1,
    // but infinity becomes 0.
    m_layers[static_cast<size_t>(layer)].weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

StatePlayback Animator::CurrentState(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= static_cast<int>(m_layers.Count())) return {};
    const AnimatorLayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    return m_layers.MakeInfo(layer, rt.current.state, rt.current.time);
}

StatePlayback Animator::NextState(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= static_cast<int>(m_layers.Count())) return {};
    const AnimatorLayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    // The next slot means something only during a transition. Outside one the caller gets an empty
    // result.
    if (!rt.inTransition) return {};
    return m_layers.MakeInfo(layer, rt.next.state, rt.next.time);
}

bool Animator::IsBlending(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= static_cast<int>(m_layers.Count())) return false;
    return m_layers[static_cast<size_t>(layer)].inTransition;
}

bool Animator::HasState(int layer, int stateHash) {
    if (!EnsureBound() || layer < 0 || layer >= static_cast<int>(m_layers.Count())) return false;
    return m_bound->layers[static_cast<size_t>(layer)].FindState(stateHash) >= 0;
}

// Finds both the state's index and the layer it is on. Callers must go on with the returned layer,
// not the one they passed in. On failure without a binding both are -1.
int Animator::ResolveStateLayer(int stateHash, int layer, int& stateIndex) {
    stateIndex = -1;
    if (!EnsureBound()) return -1;
    return m_layers.Resolve(stateHash, layer, stateIndex);
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int state = -1;
    const int l = ResolveStateLayer(HashName(stateName), layer, state);
    if (l < 0) {
        // Warns only when a controller is bound. Without one no state could be found, and Bind has
        // already logged a name it failed to find.
        if (m_bound) Log::Warn("Animator on '{}': Play: no state \"{}\" (layer {})", Name(), stateName, layer);
        return;
    }
    // Goes on through the hash overload, using the full path hash and the resolved layer so that
    // the second lookup is aimed at the state just found.
    Play(m_bound->layers[static_cast<size_t>(l)].states[static_cast<size_t>(state)].fullPathHash, l, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    int state = -1;
    const int l = ResolveStateLayer(stateHash, layer, state);
    if (l < 0) {
        if (m_bound) Log::Warn("Animator on '{}': Play: no state with hash {} (layer {})", Name(), stateHash, layer);
        return;
    }
    m_layers.Play(l, state, normalizedTime);
}

void Animator::BlendTo(std::string_view stateName, float normalizedDuration, int layer, float normalizedTimeOffset) {
    int state = -1;
    const int l = ResolveStateLayer(HashName(stateName), layer, state);
    if (l < 0) {
        if (m_bound) Log::Warn("Animator on '{}': BlendTo: no state \"{}\" (layer {})", Name(), stateName, layer);
        return;
    }
    // The duration is a fraction of the current state's length: 0.25 of a 2 s motion blends for
    // 0.5 s. With no current state the length counts as 1, and the value is in effect seconds.
    const float length = m_layers[static_cast<size_t>(l)].current.state >= 0 ? m_layers.MotionLength(l, 0) : 1.0f;
    m_layers.StartTransition(l, state, std::max(normalizedDuration, 0.0f) * length, normalizedTimeOffset);
}

void Animator::BlendToInSeconds(std::string_view stateName, float seconds, int layer, float normalizedTimeOffset) {
    int state = -1;
    const int l = ResolveStateLayer(HashName(stateName), layer, state);
    if (l < 0) {
        if (m_bound) Log::Warn("Animator on '{}': BlendToInSeconds: no state \"{}\" (layer {})", Name(), stateName, layer);
        return;
    }
    // Takes seconds as they are, with no scaling by the current motion. A negative duration
    // becomes 0.
    m_layers.StartTransition(l, state, std::max(seconds, 0.0f), normalizedTimeOffset);
}

// ---------------------------------------------------------------------------------------------
// Root, bones, look-at

glm::vec3 Animator::RootPosition() const { return GetTransform().Position() + m_pose.RootDeltaPosition(); }

// The delta stands on the right, so it turns about the character's own axes. RootPosition, by
// contrast, adds its delta without turning it.
glm::quat Animator::RootRotation() const { return glm::normalize(GetTransform().Rotation() * m_pose.RootDeltaRotation()); }

glm::vec3 Animator::BodyPosition() {
    // Without a hips bone the entity's own position stands in for the body's.
    if (Transform* hips = Bone(HumanBone::Hips)) return hips->Position();
    return GetTransform().Position();
}

Transform* Animator::Bone(HumanBone bone) {
    const int i = static_cast<int>(bone);
    // Guards the lookup against enum values that are not real bones.
    if (i < 0 || i >= kHumanBoneCount) return nullptr;
    // Binds only when a bind is already pending, so the bone entities are not taken from an
    // outdated binding.
    if (m_needsBind) EnsureBound();
    // A bound animator relies on the bones found when it was bound and returns null for a missing
    // one. The search by name below is for unbound animators and is repeated on each call.
    Entity* e = m_pose.BoneEntity(bone);
    if (!e && !m_bound) {
        // Without a controller the bones are still worth finding (ragdolls read them).
        e = GetEntity().FindChild(HumanoidSkeleton::BoneName(bone));
    }
    return e ? &e->GetTransform() : nullptr;
}

// Hands the target to the IK part, whose pass runs as the last step of Update.
void Animator::LookAt(const glm::vec3& worldPosition) { m_ik.LookAt(worldPosition); }

void Animator::SetLookWeight(float weight, float bodyWeight, float headWeight, float /*eyesWeight*/, float clampWeight) {
    m_ik.SetLookWeight(weight, bodyWeight, headWeight, clampWeight);
}

}  // namespace engine
