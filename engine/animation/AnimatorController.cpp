// Animator-controller lookups and the controller asset loader. Malformed fields fail the
// whole asset; names that point nowhere (states, parameters, clips, bones) drop only the piece
// that uses them, with a warning naming the asset and field.
#include "engine/animation/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/animation/AnimationHash.h"
#include "engine/animation/ClipLibrary.h"
#include "engine/core/Log.h"

namespace engine {

bool AnimatorState::Loops() const { return !motions.empty() && motions.front().clip && motions.front().clip->loop; }

int AnimatorLayer::FindState(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(int nameHash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view layerName) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindBone(std::string_view boneName) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::BoneIndexFor(const std::string& boneName) {
    const int found = FindBone(boneName);
    if (found >= 0) return found;
    bones.push_back({boneName, HumanoidSkeleton::FindBone(boneName)});
    return static_cast<int>(bones.size()) - 1;
}

void AnimatorController::BindMotion(AnimatorMotion& motion) {
    motion.bones.clear();
    if (!motion.clip) return;
    for (const BoneTrack& t : motion.clip->tracks) motion.bones.push_back(static_cast<int16_t>(BoneIndexFor(t.bone)));
}

void AnimatorController::FindCurveParameters() {
    curveParameters.clear();
    for (size_t p = 0; p < parameters.size(); ++p) {
        if (parameters[p].type != AnimatorParameterType::Float) continue;
        bool driven = false;
        for (const AnimatorLayer& l : layers)
            for (const AnimatorState& s : l.states)
                for (const AnimatorMotion& m : s.motions)
                    if (m.clip && m.clip->FindCurve(parameters[p].name)) driven = true;
        if (driven) curveParameters.emplace_back(static_cast<int>(p), parameters[p].nameHash);
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

namespace {

using nlohmann::json;

struct Reader {
    std::string_view source;
    std::string error;
    std::vector<std::string>* warnings = nullptr;

    bool Fail(const std::string& field, const std::string& what) {
        if (error.empty()) error = fmt::format("{}: {}: {}", source, field, what);
        return false;
    }
    void Warn(const std::string& field, const std::string& what) {
        std::string line = fmt::format("{}: {}: {}", source, field, what);
        Log::Warn("Animator controller {}", line);
        warnings->push_back(std::move(line));
    }

    bool OnlyKnown(const json& o, const std::string& field, std::initializer_list<std::string_view> known) {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                return Fail(field.empty() ? it.key() : field + "." + it.key(), "unknown field");
        return true;
    }
    bool Object(const json& o, const std::string& field) { return o.is_object() ? true : Fail(field, "must be an object"); }

    bool Text(const json& o, const std::string& field, const char* key, bool required, std::string& out) {
        const auto it = o.find(key);
        if (it == o.end()) return required ? Fail(field + "." + key, "missing") : true;
        if (!it->is_string()) return Fail(field + "." + key, "must be a text");
        out = it->get<std::string>();
        if (required && out.empty()) return Fail(field + "." + key, "must not be empty");
        return true;
    }
    bool Number(const json& o, const std::string& field, const char* key, float& out) {
        const auto it = o.find(key);
        if (it == o.end()) return true;
        if (!it->is_number()) return Fail(field + "." + key, "must be a number");
        out = it->get<float>();
        if (!std::isfinite(out)) return Fail(field + "." + key, "must be a finite number");
        return true;
    }
    bool Flag(const json& o, const std::string& field, const char* key, bool& out) {
        const auto it = o.find(key);
        if (it == o.end()) return true;
        if (!it->is_boolean()) return Fail(field + "." + key, "must be true or false");
        out = it->get<bool>();
        return true;
    }
    bool List(const json& o, const std::string& field, const char* key, const json*& out) {
        out = nullptr;
        const auto it = o.find(key);
        if (it == o.end()) return true;
        if (!it->is_array()) return Fail(field + "." + key, "must be a list");
        out = &*it;
        return true;
    }
};

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

struct Loader {
    Reader r;
    const ClipLibrary& clips;
    AnimatorController& c;

    bool Parameters(const json& root) {
        const json* list = nullptr;
        if (!r.List(root, "", "parameters", list)) return false;
        if (!list) return true;
        for (size_t i = 0; i < list->size(); ++i) {
            const json& p = (*list)[i];
            const std::string field = fmt::format("parameters[{}]", i);
            if (!r.Object(p, field) || !r.OnlyKnown(p, field, {"name", "type", "default"})) return false;
            AnimatorParameter param;
            std::string type;
            if (!r.Text(p, field, "name", true, param.name) || !r.Text(p, field, "type", true, type)) return false;
            if (type == "float")
                param.type = AnimatorParameterType::Float;
            else if (type == "int")
                param.type = AnimatorParameterType::Int;
            else if (type == "bool")
                param.type = AnimatorParameterType::Bool;
            else if (type == "trigger")
                param.type = AnimatorParameterType::Trigger;
            else
                return r.Fail(field + ".type", "must be \"float\", \"int\", \"bool\" or \"trigger\"");
            if (const auto d = p.find("default"); d != p.end()) {
                const bool flagType = param.type == AnimatorParameterType::Bool || param.type == AnimatorParameterType::Trigger;
                if (flagType ? !d->is_boolean() : !d->is_number())
                    return r.Fail(field + ".default", flagType ? "must be true or false" : "must be a number");
                if (param.type == AnimatorParameterType::Float) param.defaultFloat = d->get<float>();
                if (param.type == AnimatorParameterType::Int) param.defaultInt = static_cast<int>(std::lround(d->get<double>()));
                if (flagType) param.defaultBool = d->get<bool>();
            }
            param.nameHash = AnimationHash(param.name);
            if (c.FindParameter(param.nameHash) >= 0) {
                r.Warn(field + ".name", fmt::format("parameter \"{}\" is declared twice; the first one counts", param.name));
                continue;
            }
            c.parameters.push_back(std::move(param));
        }
        return true;
    }

    // A parameter by name for a field, warning when it is unknown or of another type.
    int ParameterRef(const std::string& name, const std::string& field, bool floatOnly) {
        const int p = c.FindParameter(AnimationHash(name));
        if (p < 0) {
            r.Warn(field, fmt::format("unknown parameter \"{}\"", name));
            return -1;
        }
        if (floatOnly && c.parameters[static_cast<size_t>(p)].type != AnimatorParameterType::Float) {
            r.Warn(field, fmt::format("parameter \"{}\" is a {}, not a float",
                                      name, TypeName(c.parameters[static_cast<size_t>(p)].type)));
            return -1;
        }
        return p;
    }

    std::shared_ptr<const AnimationClip> ClipRef(const std::string& name, const std::string& field) {
        auto clip = clips.Find(name);
        if (!clip) r.Warn(field, fmt::format("unknown clip \"{}\"", name));
        return clip;
    }

    bool BlendTree(const json& t, const std::string& field, AnimatorState& s) {
        if (!r.Object(t, field) || !r.OnlyKnown(t, field, {"type", "parameter", "parameterY", "children"})) return false;
        std::string type, param, paramY;
        if (!r.Text(t, field, "type", true, type) || !r.Text(t, field, "parameter", true, param) ||
            !r.Text(t, field, "parameterY", false, paramY))
            return false;
        bool twoD = true;
        if (type == "1D") {
            s.blendType = BlendTreeType::Simple1D;
            twoD = false;
        } else if (type == "SimpleDirectional2D")
            s.blendType = BlendTreeType::SimpleDirectional2D;
        else if (type == "FreeformDirectional2D")
            s.blendType = BlendTreeType::FreeformDirectional2D;
        else if (type == "FreeformCartesian2D")
            s.blendType = BlendTreeType::FreeformCartesian2D;
        else
            return r.Fail(field + ".type",
                          "must be \"1D\", \"SimpleDirectional2D\", \"FreeformDirectional2D\" or \"FreeformCartesian2D\"");
        if (twoD && paramY.empty()) return r.Fail(field + ".parameterY", "missing (a 2D tree needs two parameters)");
        s.isBlendTree = true;
        s.blendParameter = ParameterRef(param, field + ".parameter", true);
        if (twoD) s.blendParameterY = ParameterRef(paramY, field + ".parameterY", true);
        const json* children = nullptr;
        if (!r.List(t, field, "children", children)) return false;
        if (!children || children->empty()) return r.Fail(field + ".children", "missing or empty");
        for (size_t i = 0; i < children->size(); ++i) {
            const json& ch = (*children)[i];
            const std::string cf = fmt::format("{}.children[{}]", field, i);
            if (!r.Object(ch, cf) || !r.OnlyKnown(ch, cf, {"clip", "threshold", "position"})) return false;
            AnimatorMotion m;
            std::string clipName;
            if (!r.Text(ch, cf, "clip", true, clipName)) return false;
            m.threshold = static_cast<float>(i);
            if (!r.Number(ch, cf, "threshold", m.threshold)) return false;
            if (const auto pos = ch.find("position"); pos != ch.end()) {
                if (!pos->is_array() || pos->size() != 2 || !(*pos)[0].is_number() || !(*pos)[1].is_number())
                    return r.Fail(cf + ".position", "must be [x, y]");
                m.position = glm::vec2((*pos)[0].get<float>(), (*pos)[1].get<float>());
            } else if (twoD) {
                return r.Fail(cf + ".position", "missing (children of a 2D tree need a position)");
            }
            m.clip = ClipRef(clipName, cf + ".clip");
            if (!m.clip) continue;
            if (static_cast<int>(s.motions.size()) >= kMaxBlendChildren) {
                r.Warn(cf, fmt::format("a blend tree takes at most {} children; this one is left out", kMaxBlendChildren));
                continue;
            }
            s.motions.push_back(std::move(m));
        }
        if (!twoD)
            std::stable_sort(s.motions.begin(), s.motions.end(),
                             [](const AnimatorMotion& a, const AnimatorMotion& b) { return a.threshold < b.threshold; });
        return true;
    }

    bool State(const json& j, const std::string& field, AnimatorLayer& layer) {
        if (!r.Object(j, field) ||
            !r.OnlyKnown(j, field, {"name", "tag", "clip", "blendTree", "speed", "speedParameter", "cycleOffset", "behaviours"}))
            return false;
        AnimatorState s;
        std::string clipName, speedParam;
        if (!r.Text(j, field, "name", true, s.name) || !r.Text(j, field, "tag", false, s.tag) ||
            !r.Text(j, field, "clip", false, clipName) || !r.Text(j, field, "speedParameter", false, speedParam) ||
            !r.Number(j, field, "speed", s.speed) || !r.Number(j, field, "cycleOffset", s.cycleOffset))
            return false;
        if (layer.FindState(AnimationHash(s.name)) >= 0) return r.Fail(field + ".name", fmt::format("state \"{}\" is declared twice", s.name));
        s.nameHash = AnimationHash(s.name);
        s.fullPath = layer.name + "." + s.name;
        s.fullPathHash = AnimationHash(s.fullPath);
        s.tagHash = s.tag.empty() ? 0 : AnimationHash(s.tag);
        const auto tree = j.find("blendTree");
        if (tree != j.end() && !clipName.empty()) return r.Fail(field, "a state has a clip or a blend tree, not both");
        if (tree != j.end()) {
            if (!BlendTree(*tree, field + ".blendTree", s)) return false;
        } else if (!clipName.empty()) {
            AnimatorMotion m;
            m.clip = ClipRef(clipName, field + ".clip");
            if (m.clip) s.motions.push_back(std::move(m));
        }
        if (!speedParam.empty()) s.speedParameter = ParameterRef(speedParam, field + ".speedParameter", true);
        const json* behaviours = nullptr;
        if (!r.List(j, field, "behaviours", behaviours)) return false;
        if (behaviours)
            for (size_t i = 0; i < behaviours->size(); ++i) {
                const json& b = (*behaviours)[i];
                AnimatorBehaviourEntry entry;
                entry.field = fmt::format("{}.behaviours[{}]", field, i);
                if (b.is_string()) {
                    entry.name = b.get<std::string>();
                } else if (b.is_object()) {
                    if (!r.OnlyKnown(b, entry.field, {"name", "settings"}) || !r.Text(b, entry.field, "name", true, entry.name))
                        return false;
                    if (const auto set = b.find("settings"); set != b.end()) {
                        if (!r.Object(*set, entry.field + ".settings")) return false;
                        for (auto it = set->begin(); it != set->end(); ++it) {
                            if (it->is_boolean())
                                entry.settings.Set(it.key(), Value(it->get<bool>()));
                            else if (it->is_number_integer())
                                entry.settings.Set(it.key(), Value(it->get<int>()));
                            else if (it->is_number())
                                entry.settings.Set(it.key(), Value(it->get<float>()));
                            else if (it->is_string())
                                entry.settings.Set(it.key(), Value(it->get<std::string>()));
                            else
                                return r.Fail(entry.field + ".settings." + it.key(), "must be a bool, a number or a text");
                        }
                    }
                } else {
                    return r.Fail(entry.field, "must be a behaviour name or an object with a name");
                }
                if (entry.name.empty()) return r.Fail(entry.field, "must not be empty");
                s.behaviours.push_back(std::move(entry));
            }
        layer.states.push_back(std::move(s));
        return true;
    }

    // False only for a malformed entry; an entry naming unknown things is skipped.
    bool Transition(const json& j, const std::string& field, AnimatorLayer& layer) {
        if (!r.Object(j, field) ||
            !r.OnlyKnown(j, field, {"from", "anyState", "to", "conditions", "hasExitTime", "exitTime", "duration",
                                    "fixedDuration", "offset", "canTransitionToSelf"}))
            return false;
        std::string from, to;
        bool any = false;
        AnimatorTransition t;
        if (!r.Text(j, field, "from", false, from) || !r.Flag(j, field, "anyState", any) || !r.Text(j, field, "to", true, to) ||
            !r.Flag(j, field, "hasExitTime", t.hasExitTime) || !r.Number(j, field, "exitTime", t.exitTime) ||
            !r.Number(j, field, "duration", t.duration) || !r.Flag(j, field, "fixedDuration", t.hasFixedDuration) ||
            !r.Number(j, field, "offset", t.offset) || !r.Flag(j, field, "canTransitionToSelf", t.canTransitionToSelf))
            return false;
        if (any == !from.empty()) return r.Fail(field, "needs either \"from\" (a state) or \"anyState\": true");
        if (t.duration < 0.0f) return r.Fail(field + ".duration", "must not be negative");
        if (t.exitTime < 0.0f) return r.Fail(field + ".exitTime", "must not be negative");
        const json* conditions = nullptr;
        if (!r.List(j, field, "conditions", conditions)) return false;
        bool usable = true;
        if (conditions)
            for (size_t i = 0; i < conditions->size(); ++i) {
                const json& cj = (*conditions)[i];
                const std::string cf = fmt::format("{}.conditions[{}]", field, i);
                if (!r.Object(cj, cf) || !r.OnlyKnown(cj, cf, {"parameter", "mode", "threshold"})) return false;
                std::string param, mode;
                AnimatorCondition cond;
                if (!r.Text(cj, cf, "parameter", true, param) || !r.Text(cj, cf, "mode", true, mode) ||
                    !r.Number(cj, cf, "threshold", cond.threshold))
                    return false;
                if (mode == "If")
                    cond.mode = AnimatorConditionMode::If;
                else if (mode == "IfNot")
                    cond.mode = AnimatorConditionMode::IfNot;
                else if (mode == "Greater")
                    cond.mode = AnimatorConditionMode::Greater;
                else if (mode == "Less")
                    cond.mode = AnimatorConditionMode::Less;
                else if (mode == "Equals")
                    cond.mode = AnimatorConditionMode::Equals;
                else if (mode == "NotEqual")
                    cond.mode = AnimatorConditionMode::NotEqual;
                else
                    return r.Fail(cf + ".mode", "must be If, IfNot, Greater, Less, Equals or NotEqual");
                cond.parameter = ParameterRef(param, cf + ".parameter", false);
                if (cond.parameter < 0) {
                    usable = false;
                    continue;
                }
                const AnimatorParameterType type = c.parameters[static_cast<size_t>(cond.parameter)].type;
                const bool flagMode = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
                const bool flagType = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
                const bool eqMode = cond.mode == AnimatorConditionMode::Equals || cond.mode == AnimatorConditionMode::NotEqual;
                if (flagMode != flagType || (eqMode && type != AnimatorParameterType::Int)) {
                    r.Warn(cf + ".mode", fmt::format("{} does not apply to the {} parameter \"{}\"", mode, TypeName(type), param));
                    usable = false;
                    continue;
                }
                t.conditions.push_back(cond);
            }
        t.destination = layer.FindState(AnimationHash(to));
        if (t.destination < 0) {
            r.Warn(field + ".to", fmt::format("unknown state \"{}\"", to));
            usable = false;
        }
        int source = -1;
        if (!any) {
            source = layer.FindState(AnimationHash(from));
            if (source < 0) {
                r.Warn(field + ".from", fmt::format("unknown state \"{}\"", from));
                usable = false;
            }
        }
        if (usable && any && t.conditions.empty() && !t.hasExitTime) {
            r.Warn(field, "an any-state transition without conditions would fire every frame; left out");
            usable = false;
        }
        if (!usable) {
            r.Warn(field, "transition left out");
            return true;
        }
        if (any)
            layer.anyStateTransitions.push_back(std::move(t));
        else
            layer.states[static_cast<size_t>(source)].transitions.push_back(std::move(t));
        return true;
    }

    bool Layers(const json& root, std::vector<std::vector<std::pair<std::string, std::string>>>& masks) {
        const json* list = nullptr;
        if (!r.List(root, "", "layers", list)) return false;
        if (!list || list->empty()) return r.Fail("layers", "missing or empty (a controller needs a layer)");
        for (size_t li = 0; li < list->size(); ++li) {
            const json& lj = (*list)[li];
            const std::string field = fmt::format("layers[{}]", li);
            if (!r.Object(lj, field) ||
                !r.OnlyKnown(lj, field, {"name", "weight", "blending", "mask", "ikPass", "defaultState", "states", "transitions"}))
                return false;
            AnimatorLayer layer;
            std::string blending, defaultState;
            if (!r.Text(lj, field, "name", true, layer.name) || !r.Number(lj, field, "weight", layer.defaultWeight) ||
                !r.Text(lj, field, "blending", false, blending) || !r.Flag(lj, field, "ikPass", layer.ikPass) ||
                !r.Text(lj, field, "defaultState", false, defaultState))
                return false;
            if (c.FindLayer(layer.name) >= 0) return r.Fail(field + ".name", fmt::format("layer \"{}\" is declared twice", layer.name));
            layer.nameHash = AnimationHash(layer.name);
            if (layer.defaultWeight < 0.0f || layer.defaultWeight > 1.0f) return r.Fail(field + ".weight", "must be within 0 to 1");
            if (li == 0) layer.defaultWeight = 1.0f;  // the base layer always plays in full
            if (blending == "additive")
                layer.blending = AnimatorLayerBlending::Additive;
            else if (!blending.empty() && blending != "override")
                return r.Fail(field + ".blending", "must be \"override\" or \"additive\"");
            std::vector<std::pair<std::string, std::string>> mask;
            const json* maskList = nullptr;
            if (!r.List(lj, field, "mask", maskList)) return false;
            if (maskList)
                for (size_t i = 0; i < maskList->size(); ++i) {
                    if (!(*maskList)[i].is_string()) return r.Fail(fmt::format("{}.mask[{}]", field, i), "must be a bone name");
                    mask.emplace_back((*maskList)[i].get<std::string>(), fmt::format("{}.mask[{}]", field, i));
                }
            if (maskList && mask.empty()) mask.emplace_back(std::string(), std::string());  // an empty mask: no bones
            masks.push_back(std::move(mask));
            const json* states = nullptr;
            if (!r.List(lj, field, "states", states)) return false;
            if (states)
                for (size_t i = 0; i < states->size(); ++i)
                    if (!State((*states)[i], fmt::format("{}.states[{}]", field, i), layer)) return false;
            const json* transitions = nullptr;
            if (!r.List(lj, field, "transitions", transitions)) return false;
            if (transitions)
                for (size_t i = 0; i < transitions->size(); ++i)
                    if (!Transition((*transitions)[i], fmt::format("{}.transitions[{}]", field, i), layer)) return false;
            if (!defaultState.empty()) {
                layer.defaultState = layer.FindState(AnimationHash(defaultState));
                if (layer.defaultState < 0)
                    r.Warn(field + ".defaultState", fmt::format("unknown state \"{}\"; the first state is the default", defaultState));
            }
            if (layer.defaultState < 0 && !layer.states.empty()) layer.defaultState = 0;
            c.layers.push_back(std::move(layer));
        }
        return true;
    }
};

}  // namespace

AnimatorController::LoadResult AnimatorController::Load(const std::filesystem::path& file, const ClipLibrary& clips) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        LoadResult result;
        result.error = fmt::format("{}: cannot be read", file.string());
        Log::Error("Animator controller {}", result.error);
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), clips);
}

AnimatorController::LoadResult AnimatorController::Parse(std::string_view text, std::string_view source,
                                                         const ClipLibrary& clips) {
    LoadResult result;
    auto c = std::make_shared<AnimatorController>();
    Loader l{Reader{source, {}, &c->warnings}, clips, *c};
    const auto fail = [&]() {
        result.error = l.r.error;
        Log::Error("Animator controller {}", result.error);
        return result;
    };
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        l.r.Fail("(file)", "not valid JSON");
        return fail();
    }
    if (!root.is_object()) {
        l.r.Fail("(file)", "must be a JSON object");
        return fail();
    }
    if (!l.r.OnlyKnown(root, "", {"name", "parameters", "layers"}) || !l.r.Text(root, "", "name", true, c->name)) {
        if (l.r.error.empty()) l.r.Fail("name", "missing");
        return fail();
    }
    std::vector<std::vector<std::pair<std::string, std::string>>> masks;
    if (!l.Parameters(root) || !l.Layers(root, masks)) return fail();

    for (AnimatorLayer& layer : c->layers)
        for (AnimatorState& s : layer.states)
            for (AnimatorMotion& m : s.motions) c->BindMotion(m);
    // Masks name bones; a humanoid bone no clip animates is fine, anything else is a typo.
    for (size_t li = 0; li < c->layers.size(); ++li) {
        if (masks[li].empty()) continue;
        AnimatorLayer& layer = c->layers[li];
        layer.mask.assign(c->bones.size(), 0);
        for (const auto& [bone, field] : masks[li]) {
            if (bone.empty()) continue;
            const int b = c->FindBone(bone);
            if (b >= 0)
                layer.mask[static_cast<size_t>(b)] = 1;
            else if (HumanoidSkeleton::FindBone(bone) == HumanBone::LastBone)
                l.r.Warn(field, fmt::format("unknown bone \"{}\"", bone));
        }
    }
    c->FindCurveParameters();
    result.controller = std::move(c);
    return result;
}

}  // namespace engine
