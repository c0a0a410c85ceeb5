// The Animator: parameters, per-layer state machines with cross-fades, pose blending onto the
// bone entities, clip events and curves, state behaviours, root motion, the IK pass and
// look-at. Everything a frame needs is sized when the animator binds its controller, so a
// steady frame does not allocate; and what a frame can take over from the one before it
// (transition checks nothing has changed for, blend weights of unchanged inputs, curve
// parameters at rest, the list of the entity's hook components) it takes over, so a crowd of
// quiet characters costs little beyond sampling their clips.
#include "engine/animation/Animator.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {

constexpr double kEps = 1e-6;
constexpr int kNoState = -1;

// Behaviour names an asset gets wrong are reported once per controller and field, not once
// per character that uses the controller.
bool FirstReport(const void* controller, const std::string& field) {
    static std::vector<std::pair<const void*, std::string>> reported;
    for (const auto& [c, f] : reported)
        if (c == controller && f == field) return false;
    reported.emplace_back(controller, field);
    return true;
}

// The layers' change masks give each parameter one bit; parameters past the 63rd share the
// last bit, which only makes them look changed more often.
uint64_t ParamBit(size_t p) { return uint64_t{1} << std::min<size_t>(p, 63); }

// Bit-for-bit equality, so a remembered blend input is reused only for the very same value
// (NaN included, and -0 kept apart from +0).
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Laid out for the frame: what every frame reads comes first (the scalars, then the slots with
// their head before the weights), what only binding and state changes read comes last.
struct Animator::LayerRuntime {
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
    // fired none, they stay false until one of the parameters they read changes: changed
    // has the bits written since the last check, checkedState the state it was made in
    // (kNoState after any state change, so the next check is a full one), and the checked*
    // fields that state's watch bits and timed range. Until then only the transitions with an
    // exit time are looked at: timed[0 .. anyTimed) are the any-state ones, then each state's,
    // in authored order.
    uint64_t changed = ~uint64_t{0};
    int checkedState = kNoState;
    int anyTimed = 0;
    uint64_t checkedWatch = 0;
    int checkedTimedBegin = 0;
    int checkedTimedEnd = 0;
    Slot current;
    Slot next;     // the destination while in transition
    Slot exited;   // a state whose transition ended this frame: its events still fire

    std::vector<Pending> pending;   // behaviour calls waiting for this frame's behaviour step
    std::vector<int> behaviourBegin;  // per state + 1: range into m_behaviours
    std::vector<uint8_t> mask;        // per bone; empty = every bone
    std::vector<StateInfo> states;
    std::vector<int> timed;

    float NextWeight() const {
        if (!inTransition) return 0.0f;
        return duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
    }
};

Animator::Animator() = default;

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
    if (m_wasLive && !keepStateOnDisable) m_needsReset = true;
}

void Animator::OnDisabled() {
    if (AnimationSystem* sys = GetWorld().FindModule<AnimationSystem>()) sys->Remove(this);
    m_wasLive = true;
}

bool Animator::EnsureBoundSlow() {
    if (controller && controller != m_bound) m_needsBind = true;
    if (!controller && !m_bound && controllerName != m_triedName) m_needsBind = true;
    if (m_needsBind) Bind();
    if (!m_bound) return false;
    if (m_needsReset) {
        m_needsReset = false;
        ResetLayers();
    }
    return true;
}

void Animator::Rebind() {
    m_needsBind = true;
    EnsureBound();
}

void Animator::Bind() {
    m_needsBind = false;
    std::shared_ptr<const AnimatorController> c = controller;
    if (!c && !controllerName.empty()) {
        m_triedName = controllerName;
        const AnimationSystem* sys = GetWorld().FindModule<AnimationSystem>();
        const AnimationLibrary* lib = sys ? sys->Library() : nullptr;
        if (lib) c = lib->FindController(controllerName);
        if (!c)
            Log::Error("Animator on '{}': controller \"{}\" not found{}", Name(), controllerName,
                       lib ? "" : " (no animation library is set)");
    }
    const bool changed = c != m_bound;
    m_bound = c;
    if (!m_bound) {
        m_layers.clear();
        m_behaviours.clear();
        return;
    }
    const AnimatorController& ac = *m_bound;

    if (changed || m_params.size() != ac.parameters.size()) {
        m_params.assign(ac.parameters.size(), ParamValue{});
        for (size_t i = 0; i < ac.parameters.size(); ++i) {
            const AnimatorParameter& p = ac.parameters[i];
            m_params[i].f = p.defaultFloat;
            m_params[i].i = p.defaultInt;
            m_params[i].b = p.defaultBool;
        }
    }
    for (size_t i = 0; i < ac.parameters.size(); ++i) {
        m_params[i].type = ac.parameters[i].type;
        m_params[i].hash = ac.parameters[i].nameHash;
        m_params[i].curve = false;
    }
    for (const auto& [param, hash] : ac.curveParameters) m_params[static_cast<size_t>(param)].curve = true;
    m_curvesAtRest = false;
    m_ikLayers.clear();
    for (size_t l = 0; l < ac.layers.size(); ++l)
        if (ac.layers[l].ikPass) m_ikLayers.push_back(static_cast<int>(l));

    Entity& self = GetEntity();
    const size_t boneCount = ac.bones.size();
    m_boneEntities.assign(boneCount, Ref<Entity>());
    m_restRot.assign(boneCount, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    m_restPos.assign(boneCount, glm::vec3(0.0f));
    for (size_t b = 0; b < boneCount; ++b) {
        Entity* e = self.FindChild(ac.bones[b].name);
        if (!e) continue;
        m_boneEntities[b] = e->RefThis();
        m_restRot[b] = e->GetTransform().LocalRotation();
        m_restPos[b] = e->GetTransform().LocalPosition();
    }
    for (int h = 0; h < kHumanBoneCount; ++h) {
        Entity* e = self.FindChild(HumanoidSkeleton::BoneName(static_cast<HumanBone>(h)));
        m_humanBones[static_cast<size_t>(h)] = e ? e->RefThis() : Ref<Entity>();
    }
    m_poseRot.assign(boneCount, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    m_posePos.assign(boneCount, glm::vec3(0.0f));
    m_acc.Resize(static_cast<int>(boneCount));
    m_curveValue.assign(ac.curveParameters.size(), 0.0f);
    m_curveLayerValue.assign(ac.curveParameters.size(), 0.0f);
    m_curveLayerHas.assign(ac.curveParameters.size(), 0);

    m_behaviours.clear();
    m_layers.assign(ac.layers.size(), LayerRuntime{});
    for (size_t l = 0; l < ac.layers.size(); ++l) {
        const AnimatorLayer& layer = ac.layers[l];
        LayerRuntime& rt = m_layers[l];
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
                for (const AnimatorCondition& c : tr.conditions) anyWatch |= ParamBit(static_cast<size_t>(c.parameter));
        }
        rt.anyTimed = static_cast<int>(rt.timed.size());
        rt.states.assign(layer.states.size(), LayerRuntime::StateInfo{});
        for (size_t s = 0; s < layer.states.size(); ++s) {
            LayerRuntime::StateInfo& info = rt.states[s];
            info.watch = anyWatch;
            info.timedBegin = static_cast<int>(rt.timed.size());
            for (size_t t = 0; t < layer.states[s].transitions.size(); ++t) {
                const AnimatorTransition& tr = layer.states[s].transitions[t];
                if (tr.hasExitTime)
                    rt.timed.push_back(static_cast<int>(t));
                else
                    for (const AnimatorCondition& c : tr.conditions) info.watch |= ParamBit(static_cast<size_t>(c.parameter));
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
    m_hookScratch.reserve(16);
    m_warned.reserve(8);
    ResetLayers();
}

void Animator::ResetLayers() {
    if (!m_bound) return;
    for (size_t l = 0; l < m_layers.size(); ++l) {
        LayerRuntime& rt = m_layers[l];
        rt.weight = m_bound->layers[l].defaultWeight;
        rt.current = LayerRuntime::Slot{};
        rt.next = LayerRuntime::Slot{};
        rt.exited = LayerRuntime::Slot{};
        rt.inTransition = false;
        rt.pending.clear();
        rt.checkedState = kNoState;
        if (m_bound->layers[l].defaultState >= 0) EnterState(static_cast<int>(l), m_bound->layers[l].defaultState, 0.0);
    }
}

// ---------------------------------------------------------------------------------------------
// Parameters

void Animator::WarnOnce(int id, const std::string& line) {
    if (std::find(m_warned.begin(), m_warned.end(), id) != m_warned.end()) return;
    m_warned.push_back(id);
    Log::Warn("{}", line);
}

int Animator::ParamIndex(int id, std::string_view name, AnimatorParameterType want) {
    if (!EnsureBound()) return -1;
    // The first with that hash, as the controller's FindParameter gives.
    const ParamValue* params = m_params.data();
    const size_t count = m_params.size();
    size_t i = 0;
    while (i < count && params[i].hash != id) ++i;
    const int p = i < count ? static_cast<int>(i) : -1;
    if (p < 0) {
        WarnOnce(id, name.empty() ? fmt::format("Animator on '{}': no parameter with hash {}", Name(), id)
                                  : fmt::format("Animator on '{}': parameter \"{}\" does not exist", Name(), name));
        return -1;
    }
    const AnimatorParameterType type = m_params[static_cast<size_t>(p)].type;
    if (type != want) {
        static const char* kNames[] = {"float", "int", "bool", "trigger"};
        WarnOnce(id, fmt::format("Animator on '{}': parameter \"{}\" is a {}, not a {}", Name(),
                                 m_bound->parameters[static_cast<size_t>(p)].name, kNames[static_cast<int>(type)],
                                 kNames[static_cast<int>(want)]));
        return -1;
    }
    return p;
}

void Animator::ParamChanged(size_t p) {
    const uint64_t bit = ParamBit(p);
    for (LayerRuntime& rt : m_layers) rt.changed |= bit;
}

void Animator::WriteFloat(size_t p, float value) {
    float& f = m_params[p].f;
    const bool same = f == value;  // -0 for +0 changes no condition; NaN always counts
    f = value;
    if (!same) ParamChanged(p);
}

void Animator::WriteInt(size_t p, int value) {
    if (m_params[p].i == value) return;
    m_params[p].i = value;
    ParamChanged(p);
}

void Animator::WriteFlag(size_t p, bool value) {
    if (m_params[p].b == value) return;
    m_params[p].b = value;
    ParamChanged(p);
}

void Animator::SetFloatAt(int id, std::string_view name, float value) {
    const int p = ParamIndex(id, name, AnimatorParameterType::Float);
    if (p < 0) return;
    if (m_params[static_cast<size_t>(p)].curve) m_curvesAtRest = false;
    WriteFloat(static_cast<size_t>(p), value);
}

void Animator::SetFlagAt(int id, std::string_view name, AnimatorParameterType type, bool value) {
    const int p = ParamIndex(id, name, type);
    if (p >= 0) WriteFlag(static_cast<size_t>(p), value);
}

void Animator::SetFloat(std::string_view name, float value) { SetFloatAt(HashName(name), name, value); }
void Animator::SetFloat(int id, float value) { SetFloatAt(id, {}, value); }

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    const int p = ParamIndex(HashName(name), name, AnimatorParameterType::Float);
    if (p < 0) return;
    if (m_params[static_cast<size_t>(p)].curve) m_curvesAtRest = false;
    const float f = m_params[static_cast<size_t>(p)].f;
    WriteFloat(static_cast<size_t>(p),
               dampTime > 0.0f && deltaTime >= 0.0f ? f + (value - f) * (deltaTime / (dampTime + deltaTime)) : value);
}

void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    const int p = ParamIndex(id, {}, AnimatorParameterType::Float);
    if (p < 0) return;
    if (m_params[static_cast<size_t>(p)].curve) m_curvesAtRest = false;
    const float f = m_params[static_cast<size_t>(p)].f;
    WriteFloat(static_cast<size_t>(p),
               dampTime > 0.0f && deltaTime >= 0.0f ? f + (value - f) * (deltaTime / (dampTime + deltaTime)) : value);
}

float Animator::GetFloat(std::string_view name) {
    const int p = ParamIndex(HashName(name), name, AnimatorParameterType::Float);
    return p >= 0 ? m_params[static_cast<size_t>(p)].f : 0.0f;
}

float Animator::GetFloat(int id) {
    const int p = ParamIndex(id, {}, AnimatorParameterType::Float);
    return p >= 0 ? m_params[static_cast<size_t>(p)].f : 0.0f;
}

void Animator::SetInt(std::string_view name, int value) {
    const int p = ParamIndex(HashName(name), name, AnimatorParameterType::Int);
    if (p >= 0) WriteInt(static_cast<size_t>(p), value);
}

void Animator::SetInt(int id, int value) {
    const int p = ParamIndex(id, {}, AnimatorParameterType::Int);
    if (p >= 0) WriteInt(static_cast<size_t>(p), value);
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
void Animator::ClearTrigger(std::string_view name) {
    SetFlagAt(HashName(name), name, AnimatorParameterType::Trigger, false);
}
void Animator::ClearTrigger(int id) { SetFlagAt(id, {}, AnimatorParameterType::Trigger, false); }

bool Animator::HasParameter(int id) { return EnsureBound() && m_bound->FindParameter(id) >= 0; }

int Animator::ParameterCount() { return EnsureBound() ? static_cast<int>(m_bound->parameters.size()) : 0; }

// ---------------------------------------------------------------------------------------------
// Layers and states

int Animator::LayerCount() { return EnsureBound() ? static_cast<int>(m_layers.size()) : 0; }

int Animator::GetLayerIndex(std::string_view layerName) { return EnsureBound() ? m_bound->FindLayer(layerName) : -1; }

std::string_view Animator::GetLayerName(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= static_cast<int>(m_layers.size())) return {};
    return m_bound->layers[static_cast<size_t>(layer)].name;
}

float Animator::GetLayerWeight(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= static_cast<int>(m_layers.size())) return 0.0f;
    return layer == 0 ? 1.0f : m_layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!EnsureBound() || layer <= 0 || layer >= static_cast<int>(m_layers.size())) return;
    m_layers[static_cast<size_t>(layer)].weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

StatePlayback Animator::MakeInfo(int layer, int state, double normalizedTime) const {
    StatePlayback info;
    if (!m_bound || layer < 0 || state < 0) return info;
    const AnimatorState& s = m_bound->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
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
    const LayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    const int slot = rt.current.state == state ? 0 : (rt.inTransition && rt.next.state == state ? 1 : -1);
    info.length = slot >= 0 ? MotionLength(layer, slot) : (s.motions.empty() ? 1.0f : s.motions.front().clip->length);
    return info;
}

StatePlayback Animator::CurrentState(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= static_cast<int>(m_layers.size())) return {};
    const LayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    return MakeInfo(layer, rt.current.state, rt.current.time);
}

StatePlayback Animator::NextState(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= static_cast<int>(m_layers.size())) return {};
    const LayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    if (!rt.inTransition) return {};
    return MakeInfo(layer, rt.next.state, rt.next.time);
}

bool Animator::IsBlending(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= static_cast<int>(m_layers.size())) return false;
    return m_layers[static_cast<size_t>(layer)].inTransition;
}

bool Animator::HasState(int layer, int stateHash) {
    if (!EnsureBound() || layer < 0 || layer >= static_cast<int>(m_layers.size())) return false;
    return m_bound->layers[static_cast<size_t>(layer)].FindState(stateHash) >= 0;
}

int Animator::ResolveStateLayer(int stateHash, int layer, int& stateIndex) {
    stateIndex = -1;
    if (!EnsureBound()) return -1;
    if (layer >= static_cast<int>(m_layers.size())) return -1;
    if (layer >= 0) {
        stateIndex = m_bound->layers[static_cast<size_t>(layer)].FindState(stateHash);
        return stateIndex >= 0 ? layer : -1;
    }
    for (size_t l = 0; l < m_layers.size(); ++l) {
        stateIndex = m_bound->layers[l].FindState(stateHash);
        if (stateIndex >= 0) return static_cast<int>(l);
    }
    return -1;
}

void Animator::EnterState(int layer, int state, double normalizedTime) {
    LayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    rt.checkedState = kNoState;
    rt.current = LayerRuntime::Slot{};
    rt.current.state = state;
    rt.current.curves = rt.states[static_cast<size_t>(state)].curves;
    rt.current.events = rt.states[static_cast<size_t>(state)].events;
    rt.current.time = normalizedTime;
    rt.current.prevTime = normalizedTime;
    rt.current.fresh = true;
    rt.pending.push_back({true, state, normalizedTime});
    ComputeBlendWeights(layer, 0);
}

// Leaving a state: an enter that has not been delivered yet is taken back instead, so a Play
// right after binding does not tell the default state it was entered and left.
static void LeaveState(Animator::LayerRuntime& rt, int state, double time) {
    if (state < 0) return;
    for (size_t i = rt.pending.size(); i-- > 0;)
        if (rt.pending[i].enter && rt.pending[i].state == state) {
            rt.pending.erase(rt.pending.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    rt.pending.push_back({false, state, time});
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int state = -1;
    const int l = ResolveStateLayer(HashName(stateName), layer, state);
    if (l < 0) {
        if (m_bound) Log::Warn("Animator on '{}': Play: no state \"{}\" (layer {})", Name(), stateName, layer);
        return;
    }
    Play(m_bound->layers[static_cast<size_t>(l)].states[static_cast<size_t>(state)].fullPathHash, l, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    int state = -1;
    const int l = ResolveStateLayer(stateHash, layer, state);
    if (l < 0) {
        if (m_bound) Log::Warn("Animator on '{}': Play: no state with hash {} (layer {})", Name(), stateHash, layer);
        return;
    }
    LayerRuntime& rt = m_layers[static_cast<size_t>(l)];
    if (rt.inTransition) LeaveState(rt, rt.next.state, rt.next.time);
    rt.inTransition = false;
    rt.next = LayerRuntime::Slot{};
    LeaveState(rt, rt.current.state, rt.current.time);
    EnterState(l, state, std::isfinite(normalizedTime) ? normalizedTime : 0.0);
}

void Animator::BlendTo(std::string_view stateName, float normalizedDuration, int layer, float normalizedTimeOffset) {
    int state = -1;
    const int l = ResolveStateLayer(HashName(stateName), layer, state);
    if (l < 0) {
        if (m_bound) Log::Warn("Animator on '{}': BlendTo: no state \"{}\" (layer {})", Name(), stateName, layer);
        return;
    }
    const float length = m_layers[static_cast<size_t>(l)].current.state >= 0 ? MotionLength(l, 0) : 1.0f;
    StartTransition(l, state, std::max(normalizedDuration, 0.0f) * length, normalizedTimeOffset);
}

void Animator::BlendToInSeconds(std::string_view stateName, float seconds, int layer, float normalizedTimeOffset) {
    int state = -1;
    const int l = ResolveStateLayer(HashName(stateName), layer, state);
    if (l < 0) {
        if (m_bound) Log::Warn("Animator on '{}': BlendToInSeconds: no state \"{}\" (layer {})", Name(), stateName, layer);
        return;
    }
    StartTransition(l, state, std::max(seconds, 0.0f), normalizedTimeOffset);
}

void Animator::StartTransition(int layer, int destination, float seconds, float offset) {
    LayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    rt.checkedState = kNoState;
    if (rt.current.state < 0) {  // nothing to fade from
        EnterState(layer, destination, offset);
        return;
    }
    if (rt.inTransition) LeaveState(rt, rt.next.state, rt.next.time);
    rt.next = LayerRuntime::Slot{};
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
        rt.next = LayerRuntime::Slot{};
        rt.inTransition = false;
        return;
    }
    rt.inTransition = true;
    rt.elapsed = 0.0f;
    rt.duration = seconds;
}

// ---------------------------------------------------------------------------------------------
// The frame

void Animator::ComputeBlendWeights(int layer, int slot) {
    LayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    LayerRuntime::Slot& s = slot == 0 ? rt.current : rt.next;
    if (s.state < 0) {
        s.weights.fill(0.0f);
        return;
    }
    const AnimatorState& st = m_bound->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(s.state)];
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
float Animator::MotionLength(int layer, int slot) const {
    const LayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    const LayerRuntime::Slot& s = slot == 0 ? rt.current : rt.next;
    return s.state >= 0 && s.weighed ? s.length : 1.0f;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const ParamValue& v = m_params[static_cast<size_t>(c.parameter)];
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

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (m_params[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
            WriteFlag(static_cast<size_t>(c.parameter), false);
}

// A looping state with an exit time below 1 may leave once per pass, in the frame that passes
// that point; otherwise the state may leave from the frame it reaches the exit time on.
static bool ExitTimeReached(double prev, double cur, float exitTime, bool loops) {
    if (loops && exitTime < 1.0f) {
        const double point = std::floor(cur + kEps - exitTime) + exitTime;
        return point > prev + kEps;
    }
    return cur + kEps >= exitTime;
}

bool Animator::TryTransitions(int layer) {
    LayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    const int cur = rt.current.state;
    if (cur < 0) return false;
    const AnimatorLayer& al = m_bound->layers[static_cast<size_t>(layer)];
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
    if (rt.checkedState == cur && (rt.changed & rt.checkedWatch) == 0) {
        rt.changed = 0;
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
    const LayerRuntime::StateInfo& info = rt.states[static_cast<size_t>(cur)];
    rt.checkedState = cur;
    rt.checkedWatch = info.watch;
    rt.checkedTimedBegin = info.timedBegin;
    rt.checkedTimedEnd = info.timedEnd;
    rt.changed = 0;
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

void Animator::AdvanceLayers(float dt) {
    // Plain pointers, as the writes below would otherwise make the compiler reload them.
    const AnimatorLayer* controllerLayers = m_bound->layers.data();
    LayerRuntime* runtimes = m_layers.data();
    const ParamValue* params = m_params.data();
    const size_t layers = m_layers.size();
    for (size_t l = 0; l < layers; ++l) {
        const int layer = static_cast<int>(l);
        LayerRuntime& rt = runtimes[l];
        if (rt.exited.state != kNoState) rt.exited = LayerRuntime::Slot{};  // nothing reads an empty one
        const AnimatorState* states = controllerLayers[l].states.data();
        for (int slot = 0; slot < 2; ++slot) {
            LayerRuntime::Slot& s = slot == 0 ? rt.current : rt.next;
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
                rt.next = LayerRuntime::Slot{};
                rt.inTransition = false;
            }
            continue;
        }
        // Settled with no timed transition to look at: nothing can fire (see TryTransitions).
        if (rt.checkedState == rt.current.state && (rt.changed & rt.checkedWatch) == 0 && rt.anyTimed == 0 &&
            rt.checkedTimedBegin == rt.checkedTimedEnd) {
            rt.changed = 0;
            continue;
        }
        TryTransitions(layer);
    }
}

void Animator::PoseBones() {
    const AnimatorController& ac = *m_bound;
    const size_t boneCount = ac.bones.size();
    for (size_t b = 0; b < boneCount; ++b) {
        m_poseRot[b] = m_restRot[b];
        m_posePos[b] = m_restPos[b];
    }
    glm::vec3 rootPos(0.0f);
    glm::quat rootRot(1.0f, 0.0f, 0.0f, 0.0f);
    const size_t layers = m_layers.size();
    for (size_t l = 0; l < layers; ++l) {
        const LayerRuntime& rt = m_layers[l];
        const AnimatorLayer& al = ac.layers[l];
        const float lw = l == 0 ? 1.0f : rt.weight;
        if (lw <= 0.0f) continue;
        const bool additive = al.blending == AnimatorLayerBlending::Additive;
        const float nextW = rt.NextWeight();
        // A layer resting in a state without motion (an "Empty" state) poses nothing.
        bool anyMotion = false;
        if (rt.current.state >= 0 && !al.states[static_cast<size_t>(rt.current.state)].motions.empty()) anyMotion = true;
        if (rt.inTransition && rt.next.state >= 0 && !al.states[static_cast<size_t>(rt.next.state)].motions.empty())
            anyMotion = true;
        if (!anyMotion) continue;
        m_acc.Clear();
        glm::vec3 layerPos(0.0f);
        glm::vec4 layerRot(0.0f);
        float rootWeight = 0.0f;
        for (int slot = 0; slot < 2; ++slot) {
            const LayerRuntime::Slot& s = slot == 0 ? rt.current : rt.next;
            const float sw = slot == 0 ? 1.0f - nextW : nextW;
            if (s.state < 0 || sw <= 0.0f) continue;
            const AnimatorState& st = al.states[static_cast<size_t>(s.state)];
            for (size_t i = 0; i < st.motions.size(); ++i) {
                const float w = sw * s.weights[i];
                if (w <= 0.0f) continue;
                const AnimatorMotion& m = st.motions[i];
                const AnimationClip& clip = *m.clip;
                const float t = clip.ClipTime(s.time + st.cycleOffset);
                if (additive)
                    m_acc.AddClipAdditive(clip, t, w, m.bones.data());
                else
                    m_acc.AddClip(clip, t, w, m.bones.data());
                if (!additive && clip.HasRootMotion()) {
                    const RootDelta d = clip.SampleRootDelta(s.prevTime + st.cycleOffset, s.time + st.cycleOffset);
                    layerPos += d.position * w;
                    glm::vec4 q(d.rotation.x, d.rotation.y, d.rotation.z, d.rotation.w);
                    layerRot += glm::dot(layerRot, q) < 0.0f ? -q * w : q * w;
                    rootWeight += w;
                }
            }
        }
        const uint8_t* mask = rt.mask.empty() ? nullptr : rt.mask.data();
        if (additive)
            m_acc.AddOnto(m_poseRot.data(), m_posePos.data(), lw, mask);
        else
            m_acc.OverrideOnto(m_poseRot.data(), m_posePos.data(), lw, mask);
        if (rootWeight > 0.0f) {
            // Motions without root motion stand still: they weigh in as no movement.
            const float still = std::max(0.0f, 1.0f - rootWeight);
            layerRot += glm::vec4(0.0f, 0.0f, 0.0f, 1.0f) * still;
            const glm::quat lq = glm::normalize(glm::quat(layerRot.w, layerRot.x, layerRot.y, layerRot.z));
            if (l == 0) {
                rootPos = layerPos;
                rootRot = lq;
            } else {
                rootPos += (layerPos - rootPos) * lw;
                rootRot = glm::slerp(rootRot, lq, lw);
            }
        }
    }
    // Plain pointers: the stores into the transforms would otherwise make the compiler reload
    // the vectors' data for every bone.
    const Ref<Entity>* bones = m_boneEntities.data();
    const glm::vec3* posePos = m_posePos.data();
    const glm::quat* poseRot = m_poseRot.data();
    for (size_t b = 0; b < boneCount; ++b)
        if (Entity* e = bones[b].Get()) e->GetTransform().SetLocalPositionAndRotation(posePos[b], poseRot[b]);
    const Transform& self = GetTransform();
    m_deltaPosition = (self.Parent() ? self.Rotation() : self.LocalRotation()) * rootPos;
    m_deltaRotation = rootRot;
}

bool Animator::FireEvents() {
    const AnimatorController& ac = *m_bound;
    bool sent = false;
    const size_t layers = m_layers.size();
    for (size_t l = 0; l < layers; ++l) {
        // A layer without events has nothing to fire, and its slots' fresh flags mean nothing.
        if ((l > 0 && m_layers[l].weight <= 0.0f) || !m_layers[l].hasEvents) continue;
        const AnimatorLayer& al = ac.layers[l];
        for (int slot = 0; slot < 3; ++slot) {
            LayerRuntime& rt = m_layers[l];
            LayerRuntime::Slot& s = slot == 0 ? rt.exited : (slot == 1 ? rt.current : rt.next);
            if (s.state < 0 || (slot == 2 && !rt.inTransition)) continue;
            const bool includeStart = s.fresh;
            s.fresh = false;
            if (!s.events) continue;  // no motion of the state has any
            const AnimatorState& st = al.states[static_cast<size_t>(s.state)];
            if (st.motions.empty()) continue;
            // A blend tree's events come from its strongest child, so blended gaits do not
            // double their footsteps.
            size_t pick = 0;
            for (size_t i = 1; i < st.motions.size(); ++i)
                if (s.weights[i] > s.weights[pick]) pick = i;
            const AnimationClip& clip = *st.motions[pick].clip;
            if (clip.events.empty()) continue;
            const double from = s.prevTime + st.cycleOffset;
            const double to = s.time + st.cycleOffset;
            if (to < from) continue;
            const double k0 = clip.loop ? std::floor(from - kEps) : 0.0;
            const double k1 = clip.loop ? std::min(std::floor(to + kEps), k0 + 4.0) : 0.0;
            for (double k = k0; k <= k1; k += 1.0)
                for (const ClipEvent& ev : clip.events) {
                    const double p = k + ev.time / clip.length;
                    // Shifted by the same epsilon as exit times, so an event at the very end of a
                    // state that leaves on reaching its end still fires, and still only once.
                    if ((p > from + kEps || (includeStart && p >= from - kEps)) && p <= to + kEps) {
                        GetEntity().Notify(ev.function, ev.value);
                        sent = true;
                        if (!IsEnabledInTree() || m_bound.get() != &ac) return true;  // a receiver stopped us
                    }
                }
        }
    }
    return sent;
}

// Each curve-driven parameter: the weighted curve values of the base layer, then each higher
// layer that has the curve laid over it by its weight. One walk over the layers' motions
// serves every parameter; layers without curves are passed by (the base layer then counts as
// giving 0).
void Animator::WriteCurves() {
    const AnimatorController& ac = *m_bound;
    const size_t count = ac.curveParameters.size();
    if (count == 0) return;
    const size_t layers = m_layers.size();
    bool anyCurves = false;
    for (size_t l = 0; l < layers; ++l) {
        const LayerRuntime& rt = m_layers[l];
        if (l > 0 && rt.weight <= 0.0f) continue;
        if (rt.current.curves || (rt.inTransition && rt.next.curves)) anyCurves = true;
    }
    if (!anyCurves) {
        // The base layer gives 0 and no layer above has the curves; written once, it stays.
        if (m_curvesAtRest) return;
        for (size_t k = 0; k < count; ++k) WriteFloat(static_cast<size_t>(ac.curveParameters[k].first), 0.0f);
        m_curvesAtRest = true;
        return;
    }
    m_curvesAtRest = false;
    for (size_t l = 0; l < layers; ++l) {
        const LayerRuntime& rt = m_layers[l];
        const float lw = l == 0 ? 1.0f : rt.weight;
        if (lw <= 0.0f) continue;
        const float nextW = rt.NextWeight();
        bool curves = false;
        if (rt.current.state >= 0 && nextW < 1.0f && rt.current.curves) curves = true;
        if (rt.next.state >= 0 && nextW > 0.0f && rt.next.curves) curves = true;
        if (!curves) {
            if (l == 0)
                for (float& v : m_curveValue) v = 0.0f;
            continue;
        }
        for (size_t k = 0; k < count; ++k) {
            m_curveLayerValue[k] = 0.0f;
            m_curveLayerHas[k] = 0;
        }
        const AnimatorLayer& al = ac.layers[l];
        for (int slot = 0; slot < 2; ++slot) {
            const LayerRuntime::Slot& s = slot == 0 ? rt.current : rt.next;
            const float sw = slot == 0 ? 1.0f - nextW : nextW;
            if (s.state < 0 || sw <= 0.0f) continue;
            const AnimatorState& st = al.states[static_cast<size_t>(s.state)];
            for (size_t i = 0; i < st.motions.size(); ++i) {
                const float w = sw * s.weights[i];
                if (w <= 0.0f) continue;
                const AnimationClip& clip = *st.motions[i].clip;
                if (clip.curves.empty()) continue;
                const float t = clip.ClipTime(s.time + st.cycleOffset);
                for (size_t k = 0; k < count; ++k)
                    for (const FloatCurve& c : clip.curves)
                        if (c.nameHash == ac.curveParameters[k].second) {
                            m_curveLayerValue[k] += w * c.Evaluate(t);
                            m_curveLayerHas[k] = 1;
                        }
            }
        }
        for (size_t k = 0; k < count; ++k) {
            if (l == 0)
                m_curveValue[k] = m_curveLayerValue[k];
            else if (m_curveLayerHas[k])
                m_curveValue[k] += (m_curveLayerValue[k] - m_curveValue[k]) * lw;
        }
    }
    for (size_t k = 0; k < count; ++k) WriteFloat(static_cast<size_t>(ac.curveParameters[k].first), m_curveValue[k]);
}

bool Animator::RunBehaviours() {
    if (m_behaviours.empty()) {
        // No state has a behaviour: the enters and exits of the frame go to nobody.
        for (LayerRuntime& rt : m_layers) rt.pending.clear();
        return false;
    }
    for (size_t l = 0; l < m_layers.size(); ++l) {
        const int layer = static_cast<int>(l);
        // Calls a behaviour makes (a Play from OnEnter) queue up for the next frame.
        const size_t n = m_layers[l].pending.size();
        for (size_t i = 0; i < n; ++i) {
            const LayerRuntime::Pending p = m_layers[l].pending[i];
            if (m_layers[l].behaviourBegin[static_cast<size_t>(p.state)] ==
                m_layers[l].behaviourBegin[static_cast<size_t>(p.state) + 1])
                continue;
            const StatePlayback info = MakeInfo(layer, p.state, p.time);
            for (int b = m_layers[l].behaviourBegin[static_cast<size_t>(p.state)];
                 b < m_layers[l].behaviourBegin[static_cast<size_t>(p.state) + 1]; ++b) {
                if (p.enter)
                    m_behaviours[static_cast<size_t>(b)]->OnEnter(*this, info, layer);
                else
                    m_behaviours[static_cast<size_t>(b)]->OnExit(*this, info, layer);
                if (!m_bound) return true;
            }
        }
        for (int slot = 0; slot < 2; ++slot) {
            const LayerRuntime& rt = m_layers[l];
            const LayerRuntime::Slot& s = slot == 0 ? rt.current : rt.next;
            if (s.state < 0 || (slot == 1 && !rt.inTransition)) continue;
            bool entered = false;
            for (size_t i = 0; i < n; ++i)
                if (rt.pending[i].enter && rt.pending[i].state == s.state) entered = true;
            const int state = s.state;
            if (entered || rt.behaviourBegin[static_cast<size_t>(state)] == rt.behaviourBegin[static_cast<size_t>(state) + 1])
                continue;
            const StatePlayback info = MakeInfo(layer, s.state, s.time);
            for (int b = rt.behaviourBegin[static_cast<size_t>(state)]; b < rt.behaviourBegin[static_cast<size_t>(state) + 1]; ++b)
                m_behaviours[static_cast<size_t>(b)]->OnUpdate(*this, info, layer);
        }
        std::vector<LayerRuntime::Pending>& pending = m_layers[l].pending;
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(std::min(n, pending.size())));
    }
    return true;
}

// The entity's components are listed once for the root-motion hooks and the IK pass; the
// list is made again only after a hook ran, since only a hook can add or remove one.
void Animator::ApplyRootMotion() {
    m_hookScratch.clear();
    GetEntity().GetAllComponents(m_hookScratch);
    bool handled = false;
    for (Component* c : m_hookScratch) {
        if (c == this || !c->HasHook(HookRootMotion) || !c->IsEnabledInTree()) continue;
        handled = true;
        c->OnRootMotion();
    }
    if (handled) m_hookScratch.clear();
    if (handled || !useRootMotion) return;
    Transform& t = GetTransform();
    // A root without a parent is its own world placement; reading it as such saves building
    // the world matrix that the move below throws away again.
    if (!t.Parent()) {
        t.SetLocalPositionAndRotation(t.LocalPosition() + m_deltaPosition, glm::normalize(t.LocalRotation() * m_deltaRotation));
        return;
    }
    t.SetPositionAndRotation(t.Position() + m_deltaPosition, glm::normalize(t.Rotation() * m_deltaRotation));
}

void Animator::RunIKPass() {
    for (const int l : m_ikLayers) {
        if (m_hookScratch.empty()) GetEntity().GetAllComponents(m_hookScratch);
        bool called = false;
        for (Component* c : m_hookScratch)
            if (c != this && c->HasHook(HookIKPass) && c->IsEnabledInTree()) {
                called = true;
                c->OnIKPass(l);
            }
        if (called) m_hookScratch.clear();
    }
    m_hookScratch.clear();
    ApplyLookAt();
    m_lookAtWeight = 0.0f;
}

// Turns the chest, neck and head about one axis so that the head's facing moves towards the
// target: the chest takes its body share of the (clamped) angle, the neck half of what the
// head share leaves, the head the rest. The bones' local rotations before the turn are kept so
// the next frame can undo it where no clip poses them.
void Animator::ApplyLookAt() {
    if (m_lookAtWeight <= 0.0f) return;
    const Entity* headEntity = m_humanBones[static_cast<size_t>(HumanBone::Head)].Get();
    if (!headEntity) return;
    const Transform& head = headEntity->GetTransform();
    const glm::vec3 toTarget = m_lookAtPosition - head.Position();
    if (glm::dot(toTarget, toTarget) < 1e-8f) return;
    const glm::vec3 d = glm::normalize(toTarget);
    const glm::vec3 f = head.Forward();
    const float angle = std::acos(std::clamp(glm::dot(f, d), -1.0f, 1.0f));
    if (angle < 1e-5f) return;
    glm::vec3 axis = glm::cross(f, d);
    if (glm::dot(axis, axis) < 1e-10f) axis = head.Up();  // straight behind: turn about the head's up
    axis = glm::normalize(axis);
    const float maxAngle = 3.14159265f * (1.0f - m_lookAtClamp);
    const float total = std::min(angle, maxAngle) * m_lookAtWeight;
    const float chest = total * m_lookAtBody;
    const float neck = (total - chest) * m_lookAtHead * 0.5f;
    const float headTurn = (total - chest - neck) * m_lookAtHead;
    const struct {
        HumanBone bone;
        float turn;
    } steps[] = {{HumanBone::Chest, chest}, {HumanBone::Neck, neck}, {HumanBone::Head, headTurn}};
    for (size_t i = 0; i < 3; ++i) {
        Entity* e = m_humanBones[static_cast<size_t>(steps[i].bone)].Get();
        if (!e || steps[i].turn <= 0.0f) continue;
        Transform& t = e->GetTransform();
        m_lookAtSaved[i] = {e->RefThis(), t.LocalRotation()};
        m_lookAtTurned = true;
        t.SetRotation(glm::normalize(glm::angleAxis(steps[i].turn, axis) * t.Rotation()));
    }
}

// Puts back what last frame's look-at turned, before this frame's pose is laid on.
void Animator::UndoLookAt() {
    if (!m_lookAtTurned) return;
    m_lookAtTurned = false;
    for (auto& [bone, rotation] : m_lookAtSaved) {
        if (Entity* e = bone.Get()) e->GetTransform().SetLocalRotation(rotation);
        bone.Reset();
    }
}

void Animator::Update(float deltaTime) {
    m_deltaPosition = glm::vec3(0.0f);
    m_deltaRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (!EnsureBound()) return;
    const float dt = std::isfinite(deltaTime) ? deltaTime * speed : 0.0f;
    // Only a receiver or a behaviour can disable us or change the controller, so the checks
    // after the events and the behaviours ask again only when one was called (or when the
    // update was asked for while not enabled at all).
    const bool live = IsEnabledInTree();
    AdvanceLayers(dt);
    UndoLookAt();
    PoseBones();
    const bool sent = FireEvents();
    if ((sent || !live) && (!IsEnabledInTree() || !m_bound)) return;
    WriteCurves();
    const bool ran = RunBehaviours();
    if ((ran || !live) && (!IsEnabledInTree() || !m_bound)) return;
    ApplyRootMotion();
    RunIKPass();
}

// ---------------------------------------------------------------------------------------------
// Root, bones, look-at

glm::vec3 Animator::RootPosition() const { return GetTransform().Position() + m_deltaPosition; }

glm::quat Animator::RootRotation() const { return glm::normalize(GetTransform().Rotation() * m_deltaRotation); }

glm::vec3 Animator::BodyPosition() {
    if (Transform* hips = Bone(HumanBone::Hips)) return hips->Position();
    return GetTransform().Position();
}

Transform* Animator::Bone(HumanBone bone) {
    const int i = static_cast<int>(bone);
    if (i < 0 || i >= kHumanBoneCount) return nullptr;
    if (m_needsBind) EnsureBound();
    Entity* e = m_humanBones[static_cast<size_t>(i)].Get();
    if (!e && !m_bound) {
        // Without a controller the bones are still worth finding (ragdolls read them).
        e = GetEntity().FindChild(HumanoidSkeleton::BoneName(bone));
    }
    return e ? &e->GetTransform() : nullptr;
}

void Animator::LookAt(const glm::vec3& worldPosition) { m_lookAtPosition = worldPosition; }

void Animator::SetLookWeight(float weight, float bodyWeight, float headWeight, float /*eyesWeight*/, float clampWeight) {
    m_lookAtWeight = std::clamp(weight, 0.0f, 1.0f);
    m_lookAtBody = std::clamp(bodyWeight, 0.0f, 1.0f);
    m_lookAtHead = std::clamp(headWeight, 0.0f, 1.0f);
    m_lookAtClamp = std::clamp(clampWeight, 0.0f, 1.0f);
}

}  // namespace engine
