// The Animator: parameters, per-layer state machines with cross-fades, pose blending onto the
// bone entities, clip events and curves, state behaviours, root motion, the IK pass and
// look-at. Everything a frame needs is sized when the animator binds its controller, so a
// steady frame does not allocate.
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

}  // namespace

struct Animator::LayerRuntime {
    struct Slot {
        int state = kNoState;
        double time = 0.0;      // normalized, whole passes in the integer part
        double prevTime = 0.0;  // at the start of this frame's advance
        bool fresh = false;     // entered since the last event pass: events at its start fire
        std::array<float, kMaxBlendChildren> weights{};
    };
    struct Pending {
        bool enter = false;
        int state = kNoState;
        double time = 0.0;
    };

    float weight = 1.0f;
    Slot current;
    Slot next;     // the destination while in transition
    Slot exited;   // a state whose transition ended this frame: its events still fire
    bool inTransition = false;
    float elapsed = 0.0f;
    float duration = 0.0f;
    std::vector<Pending> pending;   // behaviour calls waiting for this frame's behaviour step
    std::vector<int> behaviourBegin;  // per state + 1: range into m_behaviours
    std::vector<uint8_t> mask;        // per bone; empty = every bone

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
      applyRootMotion(o.applyRootMotion),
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

bool Animator::EnsureBound() {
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
        Entity* e = self.FindChild(HumanoidSkeleton::BoneName(static_cast<HumanBodyBones>(h)));
        m_humanBones[static_cast<size_t>(h)] = e ? e->RefThis() : Ref<Entity>();
    }
    m_poseRot.assign(boneCount, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    m_posePos.assign(boneCount, glm::vec3(0.0f));
    m_acc.Resize(static_cast<int>(boneCount));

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
        rt.behaviourBegin.assign(layer.states.size() + 1, 0);
        for (size_t s = 0; s < layer.states.size(); ++s) {
            rt.behaviourBegin[s] = static_cast<int>(m_behaviours.size());
            for (const AnimatorBehaviourEntry& entry : layer.states[s].behaviours) {
                std::unique_ptr<StateMachineBehaviour> b = AnimatorBehaviours::Create(entry.name);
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
    const int p = m_bound->FindParameter(id);
    if (p < 0) {
        WarnOnce(id, name.empty() ? fmt::format("Animator on '{}': no parameter with hash {}", Name(), id)
                                  : fmt::format("Animator on '{}': parameter \"{}\" does not exist", Name(), name));
        return -1;
    }
    const AnimatorParameterType type = m_bound->parameters[static_cast<size_t>(p)].type;
    if (type != want) {
        static const char* kNames[] = {"float", "int", "bool", "trigger"};
        WarnOnce(id, fmt::format("Animator on '{}': parameter \"{}\" is a {}, not a {}", Name(),
                                 m_bound->parameters[static_cast<size_t>(p)].name, kNames[static_cast<int>(type)],
                                 kNames[static_cast<int>(want)]));
        return -1;
    }
    return p;
}

void Animator::SetFloatAt(int id, std::string_view name, float value) {
    const int p = ParamIndex(id, name, AnimatorParameterType::Float);
    if (p >= 0) m_params[static_cast<size_t>(p)].f = value;
}

void Animator::SetFlagAt(int id, std::string_view name, AnimatorParameterType type, bool value) {
    const int p = ParamIndex(id, name, type);
    if (p >= 0) m_params[static_cast<size_t>(p)].b = value;
}

void Animator::SetFloat(std::string_view name, float value) { SetFloatAt(StringToHash(name), name, value); }
void Animator::SetFloat(int id, float value) { SetFloatAt(id, {}, value); }

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    const int p = ParamIndex(StringToHash(name), name, AnimatorParameterType::Float);
    if (p < 0) return;
    float& f = m_params[static_cast<size_t>(p)].f;
    f = dampTime > 0.0f && deltaTime >= 0.0f ? f + (value - f) * (deltaTime / (dampTime + deltaTime)) : value;
}

void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    const int p = ParamIndex(id, {}, AnimatorParameterType::Float);
    if (p < 0) return;
    float& f = m_params[static_cast<size_t>(p)].f;
    f = dampTime > 0.0f && deltaTime >= 0.0f ? f + (value - f) * (deltaTime / (dampTime + deltaTime)) : value;
}

float Animator::GetFloat(std::string_view name) {
    const int p = ParamIndex(StringToHash(name), name, AnimatorParameterType::Float);
    return p >= 0 ? m_params[static_cast<size_t>(p)].f : 0.0f;
}

float Animator::GetFloat(int id) {
    const int p = ParamIndex(id, {}, AnimatorParameterType::Float);
    return p >= 0 ? m_params[static_cast<size_t>(p)].f : 0.0f;
}

void Animator::SetInt(std::string_view name, int value) {
    const int p = ParamIndex(StringToHash(name), name, AnimatorParameterType::Int);
    if (p >= 0) m_params[static_cast<size_t>(p)].i = value;
}

void Animator::SetInt(int id, int value) {
    const int p = ParamIndex(id, {}, AnimatorParameterType::Int);
    if (p >= 0) m_params[static_cast<size_t>(p)].i = value;
}

int Animator::GetInt(std::string_view name) {
    const int p = ParamIndex(StringToHash(name), name, AnimatorParameterType::Int);
    return p >= 0 ? m_params[static_cast<size_t>(p)].i : 0;
}

int Animator::GetInt(int id) {
    const int p = ParamIndex(id, {}, AnimatorParameterType::Int);
    return p >= 0 ? m_params[static_cast<size_t>(p)].i : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    SetFlagAt(StringToHash(name), name, AnimatorParameterType::Bool, value);
}
void Animator::SetBool(int id, bool value) { SetFlagAt(id, {}, AnimatorParameterType::Bool, value); }

bool Animator::GetBool(std::string_view name) {
    const int p = ParamIndex(StringToHash(name), name, AnimatorParameterType::Bool);
    return p >= 0 && m_params[static_cast<size_t>(p)].b;
}

bool Animator::GetBool(int id) {
    const int p = ParamIndex(id, {}, AnimatorParameterType::Bool);
    return p >= 0 && m_params[static_cast<size_t>(p)].b;
}

void Animator::SetTrigger(std::string_view name) { SetFlagAt(StringToHash(name), name, AnimatorParameterType::Trigger, true); }
void Animator::SetTrigger(int id) { SetFlagAt(id, {}, AnimatorParameterType::Trigger, true); }
void Animator::ResetTrigger(std::string_view name) {
    SetFlagAt(StringToHash(name), name, AnimatorParameterType::Trigger, false);
}
void Animator::ResetTrigger(int id) { SetFlagAt(id, {}, AnimatorParameterType::Trigger, false); }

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

AnimatorStateInfo Animator::MakeInfo(int layer, int state, double normalizedTime) const {
    AnimatorStateInfo info;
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

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= static_cast<int>(m_layers.size())) return {};
    const LayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    return MakeInfo(layer, rt.current.state, rt.current.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= static_cast<int>(m_layers.size())) return {};
    const LayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    if (!rt.inTransition) return {};
    return MakeInfo(layer, rt.next.state, rt.next.time);
}

bool Animator::IsInTransition(int layer) {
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
    rt.current = LayerRuntime::Slot{};
    rt.current.state = state;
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
    const int l = ResolveStateLayer(StringToHash(stateName), layer, state);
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

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer, float normalizedTimeOffset) {
    int state = -1;
    const int l = ResolveStateLayer(StringToHash(stateName), layer, state);
    if (l < 0) {
        if (m_bound) Log::Warn("Animator on '{}': CrossFade: no state \"{}\" (layer {})", Name(), stateName, layer);
        return;
    }
    const float length = m_layers[static_cast<size_t>(l)].current.state >= 0 ? MotionLength(l, 0) : 1.0f;
    StartTransition(l, state, std::max(normalizedDuration, 0.0f) * length, normalizedTimeOffset);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float normalizedTimeOffset) {
    int state = -1;
    const int l = ResolveStateLayer(StringToHash(stateName), layer, state);
    if (l < 0) {
        if (m_bound) Log::Warn("Animator on '{}': CrossFadeInFixedTime: no state \"{}\" (layer {})", Name(), stateName, layer);
        return;
    }
    StartTransition(l, state, std::max(seconds, 0.0f), normalizedTimeOffset);
}

void Animator::StartTransition(int layer, int destination, float seconds, float offset) {
    LayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    if (rt.current.state < 0) {  // nothing to fade from
        EnterState(layer, destination, offset);
        return;
    }
    if (rt.inTransition) LeaveState(rt, rt.next.state, rt.next.time);
    rt.next = LayerRuntime::Slot{};
    rt.next.state = destination;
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
    s.weights.fill(0.0f);
    if (s.state < 0) return;
    const AnimatorState& st = m_bound->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(s.state)];
    const int n = static_cast<int>(st.motions.size());
    if (n == 0) return;
    if (!st.isBlendTree) {
        s.weights[0] = 1.0f;
        return;
    }
    const float x = st.blendParameter >= 0 ? m_params[static_cast<size_t>(st.blendParameter)].f : 0.0f;
    const float y = st.blendParameterY >= 0 ? m_params[static_cast<size_t>(st.blendParameterY)].f : 0.0f;
    if (st.blendType == BlendTreeType::Simple1D) {
        float thresholds[kMaxBlendChildren];
        for (int i = 0; i < n; ++i) thresholds[i] = st.motions[static_cast<size_t>(i)].threshold;
        Blend1DWeights(thresholds, n, x, s.weights.data());
        return;
    }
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

float Animator::MotionLength(int layer, int slot) const {
    const LayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    const LayerRuntime::Slot& s = slot == 0 ? rt.current : rt.next;
    if (s.state < 0) return 1.0f;
    const AnimatorState& st = m_bound->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(s.state)];
    if (st.motions.empty()) return 1.0f;
    float len = 0.0f;
    for (size_t i = 0; i < st.motions.size(); ++i) len += s.weights[i] * st.motions[i].clip->length;
    return len > 0.0f ? len : 1.0f;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const AnimatorParameter& p = m_bound->parameters[static_cast<size_t>(c.parameter)];
        const ParamValue& v = m_params[static_cast<size_t>(c.parameter)];
        const float num = p.type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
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
        if (m_bound->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
            m_params[static_cast<size_t>(c.parameter)].b = false;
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
    const bool loops = st.Loops();
    const auto fire = [&](const AnimatorTransition& t) {
        ConsumeTriggers(t);
        const float seconds = t.hasFixedDuration ? t.duration : t.duration * MotionLength(layer, 0);
        StartTransition(layer, t.destination, seconds, t.offset);
    };
    for (const AnimatorTransition& t : al.anyStateTransitions) {
        if (!t.canTransitionToSelf && t.destination == cur) continue;
        if (t.hasExitTime && !ExitTimeReached(rt.current.prevTime, rt.current.time, t.exitTime, loops)) continue;
        if (!ConditionsHold(t)) continue;
        fire(t);
        return true;
    }
    for (const AnimatorTransition& t : st.transitions) {
        if (t.hasExitTime && !ExitTimeReached(rt.current.prevTime, rt.current.time, t.exitTime, loops)) continue;
        if (!ConditionsHold(t)) continue;
        fire(t);
        return true;
    }
    return false;
}

void Animator::AdvanceLayer(int layer, float dt) {
    LayerRuntime& rt = m_layers[static_cast<size_t>(layer)];
    rt.exited = LayerRuntime::Slot{};
    const AnimatorLayer& al = m_bound->layers[static_cast<size_t>(layer)];
    for (int slot = 0; slot < 2; ++slot) {
        LayerRuntime::Slot& s = slot == 0 ? rt.current : rt.next;
        if (s.state < 0 || (slot == 1 && !rt.inTransition)) continue;
        ComputeBlendWeights(layer, slot);
        const AnimatorState& st = al.states[static_cast<size_t>(s.state)];
        const float mult = st.speedParameter >= 0 ? m_params[static_cast<size_t>(st.speedParameter)].f : 1.0f;
        s.prevTime = s.time;
        s.time += static_cast<double>(dt) * st.speed * mult / MotionLength(layer, slot);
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
        return;
    }
    TryTransitions(layer);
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
    for (size_t l = 0; l < m_layers.size(); ++l) {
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
    for (size_t b = 0; b < boneCount; ++b)
        if (Entity* e = m_boneEntities[b].Get()) e->GetTransform().SetLocalPositionAndRotation(m_posePos[b], m_poseRot[b]);
    const Transform& self = GetTransform();
    m_deltaPosition = self.Rotation() * rootPos;
    m_deltaRotation = rootRot;
}

void Animator::FireEvents() {
    const AnimatorController& ac = *m_bound;
    for (size_t l = 0; l < m_layers.size(); ++l) {
        if (l > 0 && m_layers[l].weight <= 0.0f) continue;
        const AnimatorLayer& al = ac.layers[l];
        for (int slot = 0; slot < 3; ++slot) {
            LayerRuntime& rt = m_layers[l];
            LayerRuntime::Slot& s = slot == 0 ? rt.exited : (slot == 1 ? rt.current : rt.next);
            if (s.state < 0 || (slot == 2 && !rt.inTransition)) continue;
            const bool includeStart = s.fresh;
            s.fresh = false;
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
                        if (!IsActiveAndEnabled() || m_bound.get() != &ac) return;  // a receiver stopped us
                    }
                }
        }
    }
}

void Animator::WriteCurves() {
    const AnimatorController& ac = *m_bound;
    for (const auto& [param, hash] : ac.curveParameters) {
        float value = 0.0f;
        for (size_t l = 0; l < m_layers.size(); ++l) {
            const LayerRuntime& rt = m_layers[l];
            const float lw = l == 0 ? 1.0f : rt.weight;
            if (lw <= 0.0f) continue;
            const AnimatorLayer& al = ac.layers[l];
            const float nextW = rt.NextWeight();
            float layerValue = 0.0f;
            bool has = false;
            for (int slot = 0; slot < 2; ++slot) {
                const LayerRuntime::Slot& s = slot == 0 ? rt.current : rt.next;
                const float sw = slot == 0 ? 1.0f - nextW : nextW;
                if (s.state < 0 || sw <= 0.0f) continue;
                const AnimatorState& st = al.states[static_cast<size_t>(s.state)];
                for (size_t i = 0; i < st.motions.size(); ++i) {
                    const float w = sw * s.weights[i];
                    if (w <= 0.0f) continue;
                    const AnimationClip& clip = *st.motions[i].clip;
                    for (const FloatCurve& c : clip.curves)
                        if (c.nameHash == hash) {
                            layerValue += w * c.Evaluate(clip.ClipTime(s.time + st.cycleOffset));
                            has = true;
                        }
                }
            }
            if (l == 0)
                value = layerValue;
            else if (has)
                value += (layerValue - value) * lw;
        }
        m_params[static_cast<size_t>(param)].f = value;
    }
}

void Animator::RunBehaviours() {
    for (size_t l = 0; l < m_layers.size(); ++l) {
        const int layer = static_cast<int>(l);
        // Calls a behaviour makes (a Play from OnStateEnter) queue up for the next frame.
        const size_t n = m_layers[l].pending.size();
        for (size_t i = 0; i < n; ++i) {
            const LayerRuntime::Pending p = m_layers[l].pending[i];
            if (m_layers[l].behaviourBegin[static_cast<size_t>(p.state)] ==
                m_layers[l].behaviourBegin[static_cast<size_t>(p.state) + 1])
                continue;
            const AnimatorStateInfo info = MakeInfo(layer, p.state, p.time);
            for (int b = m_layers[l].behaviourBegin[static_cast<size_t>(p.state)];
                 b < m_layers[l].behaviourBegin[static_cast<size_t>(p.state) + 1]; ++b) {
                if (p.enter)
                    m_behaviours[static_cast<size_t>(b)]->OnStateEnter(*this, info, layer);
                else
                    m_behaviours[static_cast<size_t>(b)]->OnStateExit(*this, info, layer);
                if (!m_bound) return;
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
            const AnimatorStateInfo info = MakeInfo(layer, s.state, s.time);
            for (int b = rt.behaviourBegin[static_cast<size_t>(state)]; b < rt.behaviourBegin[static_cast<size_t>(state) + 1]; ++b)
                m_behaviours[static_cast<size_t>(b)]->OnStateUpdate(*this, info, layer);
        }
        std::vector<LayerRuntime::Pending>& pending = m_layers[l].pending;
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(std::min(n, pending.size())));
    }
}

void Animator::ApplyRootMotion() {
    m_hookScratch.clear();
    GetEntity().GetAllComponents(m_hookScratch);
    bool handled = false;
    for (Component* c : m_hookScratch) {
        if (c == this || !c->HasHook(HookRootMotion) || !c->IsActiveAndEnabled()) continue;
        handled = true;
        c->OnRootMotion();
    }
    m_hookScratch.clear();
    if (handled || !applyRootMotion) return;
    Transform& t = GetTransform();
    t.SetPositionAndRotation(t.Position() + m_deltaPosition, glm::normalize(t.Rotation() * m_deltaRotation));
}

void Animator::RunIKPass() {
    for (size_t l = 0; l < m_layers.size(); ++l) {
        if (!m_bound->layers[l].ikPass) continue;
        m_hookScratch.clear();
        GetEntity().GetAllComponents(m_hookScratch);
        for (Component* c : m_hookScratch)
            if (c != this && c->HasHook(HookIKPass) && c->IsActiveAndEnabled()) c->OnIKPass(static_cast<int>(l));
        m_hookScratch.clear();
    }
    ApplyLookAt();
    m_lookAtWeight = 0.0f;
}

// Turns the chest, neck and head about one axis so that the head's facing moves towards the
// target: the chest takes its body share of the (clamped) angle, the neck half of what the
// head share leaves, the head the rest. The bones' local rotations before the turn are kept so
// the next frame can undo it where no clip poses them.
void Animator::ApplyLookAt() {
    if (m_lookAtWeight <= 0.0f) return;
    const Entity* headEntity = m_humanBones[static_cast<size_t>(HumanBodyBones::Head)].Get();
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
        HumanBodyBones bone;
        float turn;
    } steps[] = {{HumanBodyBones::Chest, chest}, {HumanBodyBones::Neck, neck}, {HumanBodyBones::Head, headTurn}};
    for (size_t i = 0; i < 3; ++i) {
        Entity* e = m_humanBones[static_cast<size_t>(steps[i].bone)].Get();
        if (!e || steps[i].turn <= 0.0f) continue;
        Transform& t = e->GetTransform();
        m_lookAtSaved[i] = {e->RefThis(), t.LocalRotation()};
        t.SetRotation(glm::normalize(glm::angleAxis(steps[i].turn, axis) * t.Rotation()));
    }
}

// Puts back what last frame's look-at turned, before this frame's pose is laid on.
void Animator::UndoLookAt() {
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
    for (size_t l = 0; l < m_layers.size(); ++l) AdvanceLayer(static_cast<int>(l), dt);
    UndoLookAt();
    PoseBones();
    FireEvents();
    if (!IsActiveAndEnabled() || !m_bound) return;
    WriteCurves();
    RunBehaviours();
    if (!IsActiveAndEnabled() || !m_bound) return;
    ApplyRootMotion();
    RunIKPass();
}

// ---------------------------------------------------------------------------------------------
// Root, bones, look-at

glm::vec3 Animator::RootPosition() const { return GetTransform().Position() + m_deltaPosition; }

glm::quat Animator::RootRotation() const { return glm::normalize(GetTransform().Rotation() * m_deltaRotation); }

glm::vec3 Animator::BodyPosition() {
    if (Transform* hips = GetBoneTransform(HumanBodyBones::Hips)) return hips->Position();
    return GetTransform().Position();
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) {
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

void Animator::SetLookAtPosition(const glm::vec3& worldPosition) { m_lookAtPosition = worldPosition; }

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float /*eyesWeight*/, float clampWeight) {
    m_lookAtWeight = std::clamp(weight, 0.0f, 1.0f);
    m_lookAtBody = std::clamp(bodyWeight, 0.0f, 1.0f);
    m_lookAtHead = std::clamp(headWeight, 0.0f, 1.0f);
    m_lookAtClamp = std::clamp(clampWeight, 0.0f, 1.0f);
}

}  // namespace engine
