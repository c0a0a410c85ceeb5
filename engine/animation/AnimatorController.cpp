// Animator-controller lookups and the controller asset loader. Malformed fields fail the
// whole asset (each one reported); names that point nowhere (states, parameters, clips, bones)
// drop only the piece that uses them, with a warning naming the asset and field.
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationHash.h"
#include "engine/animation/ClipLibrary.h"
#include "engine/data/JsonReader.h"

namespace engine {

// The first motion speaks for the whole state. In a 1D tree that is the child with the lowest
// threshold, since BlendTree sorts them; in a 2D tree it is the first usable child in the asset. A
// state without motions does not loop.
bool AnimatorState::Loops() const { return !motions.empty() && motions.front().clip && motions.front().clip->loop; }

// Accepts the hash of the short name or of "Layer.State", so the loader's "from", "to" and
// "defaultState" may use either form. The search is linear and the first match wins; during
// loading it sees just the states added so far.
int AnimatorLayer::FindState(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

// The index found here is stored in conditions, blend trees, speed parameters and curveParameters,
// so the parameter list must not be reordered or shortened once those are filled.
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

// The index returned is also the position of the bone in each layer mask and the value BindMotion
// stores per track.
int AnimatorController::FindBone(std::string_view boneName) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

// Finds or appends, never reorders, so indices already stored by earlier motions stay valid while
// the list grows. A name outside the humanoid skeleton is added too, carrying whatever
// HumanoidSkeleton::FindBone gives for it.
int AnimatorController::BoneIndexFor(const std::string& boneName) {
    const int found = FindBone(boneName);
    if (found >= 0) return found;
    bones.push_back({boneName, HumanoidSkeleton::FindBone(boneName)});
    return static_cast<int>(bones.size()) - 1;
}

// Makes motion.bones run parallel to the clip's tracks: entry i is the controller bone that track
// i drives. With bones [Hips, Spine], a clip with tracks Spine, Tail gets [1, 2] and Tail joins
// the list. Indices are stored in 16 bits, which bounds the bone count at 32768. Clearing first
// allows a second call.
void AnimatorController::BindMotion(AnimatorMotion& motion) {
    motion.bones.clear();
    if (!motion.clip) return;
    for (const BoneTrack& t : motion.clip->tracks) motion.bones.push_back(static_cast<int16_t>(BoneIndexFor(t.bone)));
}

// Needs the parameters and the states' clips in place. Each entry pairs a parameter index with its
// name hash: AnimatorClipSignals matches curves by the hash and writes through the index. With
// parameters Speed (float), Jump (trigger), Lean (float) and a clip that has a curve "Lean", the
// result is the single pair (2, hash of "Lean").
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

using Json = JsonReader::Json;
using Need = JsonReader::Need;

// Spelled as the asset's "type" field spells them, so a warning shows the word used in the asset.
const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

const char* ModeName(AnimatorConditionMode m) {
    switch (m) {
        case AnimatorConditionMode::If: return "If";
        case AnimatorConditionMode::IfNot: return "IfNot";
        case AnimatorConditionMode::Greater: return "Greater";
        case AnimatorConditionMode::Less: return "Less";
        case AnimatorConditionMode::Equals: return "Equals";
        case AnimatorConditionMode::NotEqual: return "NotEqual";
    }
    return "?";
}

// Each piece is checked whole (every bad field reported) and left out when it has an error;
// the asset is refused at the end if anything was. A piece whose fields depend on one another
// (a state's tree, a transition's conditions) stops at the first error it cannot read past.
struct Loader {
    // Errors reported through r land in the list Parse handed to it, and a single one there
    // refuses the asset. Warnings go to c.warnings and leave the asset loadable.
    JsonReader& r;
    const ClipLibrary& clips;
    // Filled while loading, so name lookups find just what has been added already; that is why
    // parameters come before layers and states before transitions.
    AnimatorController& c;

    // A piece left out of an accepted controller.
    void Warn(const std::string& field, const std::string& what) { c.warnings.push_back(r.Warning(field, what)); }

    // The list may be absent: a controller without parameters is accepted.
    void Parameters(const Json& root) {
        const Json* list = r.Array(root, "parameters", "");
        if (!list) return;
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& p = (*list)[i];
            const std::string field = JsonReader::Index("parameters", i);
            if (!r.IsObject(p, field)) continue;
            // Errors of earlier entries are still in the list, so an entry is judged by whether
            // the count grew while it was read, not by whether the list is empty.
            const size_t before = r.ErrorCount();
            r.RejectUnknown(p, field, {"name", "type", "default"});
            AnimatorParameter param;
            r.NonEmptyString(p, "name", field, param.name, Need::Required);
            // The same order as AnimatorParameterType.
            const int type = r.OneOf(p, "type", field, {"float", "int", "bool", "trigger"}, Need::Required);
            // Stops before the default is read, because the type decides how to read it and a
            // failed lookup gives no index that may be cast to the enum.
            if (r.ErrorCount() != before) continue;
            param.type = static_cast<AnimatorParameterType>(type);
            switch (param.type) {
                case AnimatorParameterType::Float: r.Float(p, "default", field, param.defaultFloat); break;
                case AnimatorParameterType::Int: {
                    // Any number, rounded: an int default written as 1.0 is still 1.
                    double d = 0.0;
                    // The bounds keep the rounded value inside an int. Halves round away from
                    // zero: 2.5 becomes 3 and -2.5 becomes -3.
                    if (r.Double(p, "default", field, d, INT_MIN, INT_MAX))
                        param.defaultInt = static_cast<int>(std::lround(d));
                    break;
                }
                case AnimatorParameterType::Bool:
                // A trigger has no default field of its own; it shares the bool's.
                case AnimatorParameterType::Trigger: r.Bool(p, "default", field, param.defaultBool); break;
            }
            if (r.ErrorCount() != before) continue;
            param.nameHash = AnimationHash(param.name);
            // Compared by hash, as every later lookup is, so two names with equal hashes count as
            // one. Keeping the first agrees with FindParameter, which would never reach a second
            // one.
            if (c.FindParameter(param.nameHash) >= 0) {
                Warn(JsonReader::Field(field, "name"),
                     fmt::format("parameter \"{}\" is declared twice; the first one counts", param.name));
                continue;
            }
            c.parameters.push_back(std::move(param));
        }
    }

    // A parameter by name for a field, warning when it is unknown or of another type.
    int ParameterRef(const std::string& name, const std::string& field, bool floatOnly) {
        const int p = c.FindParameter(AnimationHash(name));
        if (p < 0) {
            // A warning, not an error: the caller gets -1 and decides what to drop. A blend tree
            // or speed parameter just stores the -1, while a condition makes its whole transition
            // unusable.
            Warn(field, fmt::format("unknown parameter \"{}\"", name));
            return -1;
        }
        // Blend and speed parameters must be floats. Conditions pass false here, because which
        // types they allow depends on their mode and Condition checks that itself.
        if (floatOnly && c.parameters[static_cast<size_t>(p)].type != AnimatorParameterType::Float) {
            Warn(field, fmt::format("parameter \"{}\" is a {}, not a float", name,
                                    TypeName(c.parameters[static_cast<size_t>(p)].type)));
            return -1;
        }
        return p;
    }

    // Gives null for an unknown name, after the warning; callers then add no motion, so the
    // motions of a loaded state have a clip. The shared pointer keeps the clip alive with the
    // controller.
    std::shared_ptr<const AnimationClip> ClipRef(const std::string& name, const std::string& field) {
        auto clip = clips.Find(name);
        if (!clip) Warn(field, fmt::format("unknown clip \"{}\"", name));
        return clip;
    }

    // False when the tree is malformed.
    bool BlendTree(const Json& t, const std::string& field, AnimatorState& s) {
        if (!r.IsObject(t, field)) return false;
        const size_t before = r.ErrorCount();
        r.RejectUnknown(t, field, {"type", "parameter", "parameterY", "children"});
        std::string param, paramY;
        // The same order as BlendTreeType.
        const int type = r.OneOf(t, "type", field,
                                 {"1D", "SimpleDirectional2D", "FreeformDirectional2D", "FreeformCartesian2D"},
                                 Need::Required);
        r.NonEmptyString(t, "parameter", field, param, Need::Required);
        r.String(t, "parameterY", field, paramY);
        const Json* children = r.Array(t, "children", field);
        // The type must be known before the 2D rules below can be applied, so an error so far ends
        // the tree here without looking at its children.
        if (r.ErrorCount() != before) return false;
        s.blendType = static_cast<BlendTreeType>(type);
        // Every type but 1D needs a second parameter and a position per child. A "parameterY" on a
        // 1D tree is accepted and ignored.
        const bool twoD = s.blendType != BlendTreeType::Simple1D;
        if (twoD && paramY.empty()) {
            r.Error(JsonReader::Field(field, "parameterY"), "missing (a 2D tree needs two parameters)");
            return false;
        }
        if (!children || children->empty()) {
            r.Error(JsonReader::Field(field, "children"), "missing or empty");
            return false;
        }
        s.isBlendTree = true;
        // An unknown or non-float parameter leaves -1 here and the tree stays, with its children.
        s.blendParameter = ParameterRef(param, JsonReader::Field(field, "parameter"), true);
        if (twoD) s.blendParameterY = ParameterRef(paramY, JsonReader::Field(field, "parameterY"), true);
        for (size_t i = 0; i < children->size(); ++i) {
            const Json& ch = (*children)[i];
            const std::string cf = JsonReader::Index(JsonReader::Field(field, "children"), i);
            if (!r.IsObject(ch, cf)) continue;
            // Children are judged one by one, so a malformed one does not hide errors in those
            // after it; the comparison at the end of the function still fails the tree.
            const size_t childBefore = r.ErrorCount();
            r.RejectUnknown(ch, cf, {"clip", "threshold", "position"});
            AnimatorMotion m;
            std::string clipName;
            r.NonEmptyString(ch, "clip", cf, clipName, Need::Required);
            // Without a "threshold" a child gets its place in the list: three children get 0, 1
            // and 2. The place counts left-out children too, so if the second clip is unknown the
            // others keep 0 and 2.
            m.threshold = static_cast<float>(i);
            r.Float(ch, "threshold", cf, m.threshold);
            if (ch.contains("position"))
                r.Vec2(ch, "position", cf, m.position);
            else if (twoD)
                r.Error(JsonReader::Field(cf, "position"), "missing (children of a 2D tree need a position)");
            if (r.ErrorCount() != childBefore) continue;
            m.clip = ClipRef(clipName, JsonReader::Field(cf, "clip"));
            // The child is dropped and the tree goes on. If this happens to every child, the state
            // remains a blend tree with no motions, which users of the motions must allow for.
            if (!m.clip) continue;
            // Counts the children kept so far, so those with unknown clips take no place. The cut
            // follows the asset's order, before the sort: later children go, whatever their
            // threshold.
            if (static_cast<int>(s.motions.size()) >= kMaxBlendChildren) {
                Warn(cf, fmt::format("a blend tree takes at most {} children; this one is left out", kMaxBlendChildren));
                continue;
            }
            s.motions.push_back(std::move(m));
        }
        // Children may be listed in any order: thresholds 4, 0, 2 end up as 0, 2, 4. The stable
        // sort keeps equal thresholds in listed order. The motions have no bone indices yet; Parse
        // binds them afterwards.
        if (!twoD)
            std::stable_sort(s.motions.begin(), s.motions.end(),
                             [](const AnimatorMotion& a, const AnimatorMotion& b) { return a.threshold < b.threshold; });
        return r.ErrorCount() == before;
    }

    // An entry is a bare name or an object with a name and settings. Names are not looked up here,
    // so an unknown behaviour draws no message from the loader. The entry keeps its field path
    // along with its name.
    void Behaviours(const Json& j, const std::string& field, AnimatorState& s) {
        const Json* behaviours = r.Array(j, "behaviours", field);
        if (!behaviours) return;
        for (size_t i = 0; i < behaviours->size(); ++i) {
            const Json& b = (*behaviours)[i];
            AnimatorBehaviourEntry entry;
            entry.field = JsonReader::Index(JsonReader::Field(field, "behaviours"), i);
            if (b.is_string()) {
                if (!r.AsString(b, entry.field, entry.name, true)) continue;
            } else if (b.is_object()) {
                const size_t before = r.ErrorCount();
                r.RejectUnknown(b, entry.field, {"name", "settings"});
                r.NonEmptyString(b, "name", entry.field, entry.name, Need::Required);
                if (const Json* set = r.Object(b, "settings", entry.field)) {
                    const std::string setField = JsonReader::Field(entry.field, "settings");
                    for (auto it = set->begin(); it != set->end(); ++it) {
                        Value v;
                        // A value that cannot be converted is reported under its own key and the
                        // loop goes on, so one pass shows all the bad settings; the entry is then
                        // dropped by the count check below.
                        if (r.AsValue(*it, JsonReader::Field(setField, it.key()), v)) entry.settings.Set(it.key(), v);
                    }
                }
                if (r.ErrorCount() != before) continue;
            } else {
                r.Error(entry.field, "must be a behaviour name or an object with a name");
                continue;
            }
            s.behaviours.push_back(std::move(entry));
        }
    }

    // Appends to layer.states in listed order, and a state's position there is the index that
    // transitions and the default state store. The layer's name must already be read, since the
    // full path is built from it.
    void State(const Json& j, const std::string& field, AnimatorLayer& layer) {
        if (!r.IsObject(j, field)) return;
        const size_t before = r.ErrorCount();
        r.RejectUnknown(j, field,
                        {"name", "tag", "clip", "blendTree", "speed", "speedParameter", "cycleOffset", "behaviours"});
        AnimatorState s;
        std::string clipName, speedParam;
        r.NonEmptyString(j, "name", field, s.name, Need::Required);
        r.String(j, "tag", field, s.tag);
        r.String(j, "clip", field, clipName);
        r.String(j, "speedParameter", field, speedParam);
        r.Float(j, "speed", field, s.speed);
        r.Float(j, "cycleOffset", field, s.cycleOffset);
        if (r.ErrorCount() != before) return;
        // An error here, where a repeated parameter is just a warning. The check covers one layer:
        // "Idle" may exist in two layers, told apart by their full paths.
        if (layer.FindState(AnimationHash(s.name)) >= 0) {
            r.Error(JsonReader::Field(field, "name"), fmt::format("state \"{}\" is declared twice", s.name));
            return;
        }
        s.nameHash = AnimationHash(s.name);
        // Layer "Base" and state "Idle" give "Base.Idle", the long form that FindState also
        // matches.
        s.fullPath = layer.name + "." + s.name;
        s.fullPathHash = AnimationHash(s.fullPath);
        // 0 marks a state without a tag, in place of the hash of an empty string.
        s.tagHash = s.tag.empty() ? 0 : AnimationHash(s.tag);
        const Json* tree = r.Find(j, "blendTree", field);
        if (tree && !clipName.empty()) {
            r.Error(field, "a state has a clip or a blend tree, not both");
            return;
        }
        if (tree) {
            // A malformed tree loses the whole state, so transitions naming it will warn about an
            // unknown state as well; the asset is refused by then anyway.
            if (!BlendTree(*tree, JsonReader::Field(field, "blendTree"), s)) return;
        } else if (!clipName.empty()) {
            AnimatorMotion m;
            m.clip = ClipRef(clipName, JsonReader::Field(field, "clip"));
            // With an unknown clip the state stays, without motions, so transitions to and from it
            // still resolve. A state that names neither clip nor tree is accepted in the same way.
            if (m.clip) s.motions.push_back(std::move(m));
        }
        if (!speedParam.empty()) s.speedParameter = ParameterRef(speedParam, JsonReader::Field(field, "speedParameter"), true);
        // Errors in the behaviours refuse the asset but do not keep the state out, so transitions
        // that name it draw no misleading warning.
        Behaviours(j, field, s);
        layer.states.push_back(std::move(s));
    }

    // Reports a malformed condition; an unusable one (naming an unknown parameter, a mode that
    // does not fit) is a warning and clears `usable`.
    void Condition(const Json& cj, const std::string& cf, AnimatorTransition& t, bool& usable) {
        if (!r.IsObject(cj, cf)) return;
        const size_t before = r.ErrorCount();
        r.RejectUnknown(cj, cf, {"parameter", "mode", "threshold"});
        std::string param;
        AnimatorCondition cond;
        r.NonEmptyString(cj, "parameter", cf, param, Need::Required);
        // The same order as AnimatorConditionMode.
        const int mode =
            r.OneOf(cj, "mode", cf, {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"}, Need::Required);
        r.Float(cj, "threshold", cf, cond.threshold);
        // Leaves `usable` alone: the caller notices a malformed condition by the error count.
        if (r.ErrorCount() != before) return;
        cond.mode = static_cast<AnimatorConditionMode>(mode);
        // Any type is let through here; whether the mode suits it is checked below.
        cond.parameter = ParameterRef(param, JsonReader::Field(cf, "parameter"), false);
        if (cond.parameter < 0) {
            usable = false;
            return;
        }
        const AnimatorParameterType type = c.parameters[static_cast<size_t>(cond.parameter)].type;
        const bool flagMode = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
        const bool flagType = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        const bool eqMode = cond.mode == AnimatorConditionMode::Equals || cond.mode == AnimatorConditionMode::NotEqual;
        // If and IfNot go with bools and triggers, Greater and Less with floats and ints, Equals
        // and NotEqual with ints. Greater on a bool fails the first test (false against true);
        // Equals on a float passes the first (false against false) and fails the second.
        if (flagMode != flagType || (eqMode && type != AnimatorParameterType::Int)) {
            Warn(JsonReader::Field(cf, "mode"),
                 fmt::format("{} does not apply to the {} parameter \"{}\"", ModeName(cond.mode), TypeName(type),
                             param));
            usable = false;
            return;
        }
        t.conditions.push_back(cond);
    }

    // Runs after all states of the layer are loaded, so a transition may name a state listed
    // anywhere in it. States of other layers are not found.
    void Transition(const Json& j, const std::string& field, AnimatorLayer& layer) {
        if (!r.IsObject(j, field)) return;
        const size_t before = r.ErrorCount();
        r.RejectUnknown(j, field,
                        {"from", "anyState", "to", "conditions", "hasExitTime", "exitTime", "duration",
                         "fixedDuration", "offset", "canTransitionToSelf"});
        std::string from, to;
        bool any = false;
        AnimatorTransition t;
        r.String(j, "from", field, from);
        r.Bool(j, "anyState", field, any);
        r.NonEmptyString(j, "to", field, to, Need::Required);
        r.Bool(j, "hasExitTime", field, t.hasExitTime);
        r.Float(j, "exitTime", field, t.exitTime, 0.0f);
        r.Float(j, "duration", field, t.duration, 0.0f);
        r.Bool(j, "fixedDuration", field, t.hasFixedDuration);
        r.Float(j, "offset", field, t.offset);
        r.Bool(j, "canTransitionToSelf", field, t.canTransitionToSelf);
        if (r.ErrorCount() != before) return;
        // True when both or neither are given: "from" with anyState compares true with true, and
        // an absent "from" without anyState compares false with false. Exactly one of the two
        // passes.
        if (any == !from.empty()) {
            r.Error(field, "needs either \"from\" (a state) or \"anyState\": true");
            return;
        }
        // Cleared rather than returned on, so every name that leads nowhere gets its own warning
        // before the transition is dropped.
        bool usable = true;
        if (const Json* conditions = r.Array(j, "conditions", field))
            for (size_t i = 0; i < conditions->size(); ++i)
                Condition((*conditions)[i], JsonReader::Index(JsonReader::Field(field, "conditions"), i), t, usable);
        if (r.ErrorCount() != before) return;
        // An index into this layer's states, by short name or full path.
        t.destination = layer.FindState(AnimationHash(to));
        if (t.destination < 0) {
            Warn(JsonReader::Field(field, "to"), fmt::format("unknown state \"{}\"", to));
            usable = false;
        }
        int source = -1;
        if (!any) {
            source = layer.FindState(AnimationHash(from));
            if (source < 0) {
                Warn(JsonReader::Field(field, "from"), fmt::format("unknown state \"{}\"", from));
                usable = false;
            }
        }
        // Applies to any-state transitions alone; one with "from" and neither conditions nor exit
        // time is kept.
        if (usable && any && t.conditions.empty() && !t.hasExitTime) {
            Warn(field, "an any-state transition without conditions would fire every frame; left out");
            usable = false;
        }
        // One unusable condition drops the whole transition. Keeping it with the remaining
        // conditions would let it fire when the asset says it should not.
        if (!usable) {
            Warn(field, "transition left out");
            return;
        }
        if (any)
            layer.anyStateTransitions.push_back(std::move(t));
        else
            layer.states[static_cast<size_t>(source)].transitions.push_back(std::move(t));
    }

    // Bone names of a layer's mask with their fields; one empty name for an empty mask (no
    // bones), none for no mask (every bone).
    std::vector<std::pair<std::string, std::string>> Mask(const Json& lj, const std::string& field) {
        std::vector<std::pair<std::string, std::string>> mask;
        const Json* list = r.Array(lj, "mask", field);
        if (!list) return mask;
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string at = JsonReader::Index(JsonReader::Field(field, "mask"), i);
            std::string bone;
            if (r.AsString((*list)[i], at, bone)) mask.emplace_back(std::move(bone), at);
        }
        // Keeps "mask": [] apart from no mask at all: Parse skips a layer whose list is empty,
        // while this placeholder makes it build a mask with every bone at 0.
        if (mask.empty()) mask.emplace_back(std::string(), std::string());
        return mask;
    }

    // `masks` gets one entry per layer added.
    void Layers(const Json& root, std::vector<std::vector<std::pair<std::string, std::string>>>& masks) {
        const Json* list = r.Array(root, "layers", "");
        if (!list) {
            // Reports just the absent key; a "layers" of the wrong type is left to the Array call
            // above.
            if (!root.contains("layers")) r.Error("layers", "missing or empty (a controller needs a layer)");
            return;
        }
        if (list->empty()) {
            r.Error("layers", "missing or empty (a controller needs a layer)");
            return;
        }
        for (size_t li = 0; li < list->size(); ++li) {
            const Json& lj = (*list)[li];
            const std::string field = JsonReader::Index("layers", li);
            if (!r.IsObject(lj, field)) continue;
            const size_t before = r.ErrorCount();
            r.RejectUnknown(lj, field,
                            {"name", "weight", "blending", "mask", "ikPass", "defaultState", "states", "transitions"});
            AnimatorLayer layer;
            std::string defaultState;
            r.NonEmptyString(lj, "name", field, layer.name, Need::Required);
            r.Float(lj, "weight", field, layer.defaultWeight, 0.0f, 1.0f);
            std::string blending;
            if (r.String(lj, "blending", field, blending)) {
                if (blending == "additive")
                    layer.blending = AnimatorLayerBlending::Additive;
                else if (!blending.empty() && blending != "override")
                    r.Error(JsonReader::Field(field, "blending"), "must be \"override\" or \"additive\"");
            }
            r.Bool(lj, "ikPass", field, layer.ikPass);
            r.String(lj, "defaultState", field, defaultState);
            // Stops before the states: their full paths need a valid layer name. Errors inside the
            // states therefore show up once the layer's own fields are right.
            if (r.ErrorCount() != before) continue;
            if (c.FindLayer(layer.name) >= 0) {
                r.Error(JsonReader::Field(field, "name"), fmt::format("layer \"{}\" is declared twice", layer.name));
                continue;
            }
            layer.nameHash = AnimationHash(layer.name);
            // Set after reading, so a weight given for the first layer is still checked for type
            // and range, then replaced.
            if (li == 0) layer.defaultWeight = 1.0f;  // the base layer always plays in full
            std::vector<std::pair<std::string, std::string>> mask = Mask(lj, field);
            // States must come before transitions, which look up their ends in layer.states and
            // are stored inside their source state.
            if (const Json* states = r.Array(lj, "states", field))
                for (size_t i = 0; i < states->size(); ++i)
                    State((*states)[i], JsonReader::Index(JsonReader::Field(field, "states"), i), layer);
            if (const Json* transitions = r.Array(lj, "transitions", field))
                for (size_t i = 0; i < transitions->size(); ++i)
                    Transition((*transitions)[i], JsonReader::Index(JsonReader::Field(field, "transitions"), i), layer);
            if (!defaultState.empty()) {
                layer.defaultState = layer.FindState(AnimationHash(defaultState));
                if (layer.defaultState < 0)
                    Warn(JsonReader::Field(field, "defaultState"),
                         fmt::format("unknown state \"{}\"; the first state is the default", defaultState));
            }
            // Also covers a layer that names no default. A layer without states is accepted and
            // keeps a negative index, so users must test for that.
            if (layer.defaultState < 0 && !layer.states.empty()) layer.defaultState = 0;
            // Pushed together with the layer, and a skipped layer adds to neither list, so
            // masks[i] belongs to c.layers[i]. Masks wait outside the layer because bone indices
            // do not exist yet.
            masks.push_back(std::move(mask));
            c.layers.push_back(std::move(layer));
        }
    }
};

}  // namespace

// Leaves the file to LoadAssetFile and the content to Parse, so both entry points apply the same
// rules.
LoadResult<std::shared_ptr<AnimatorController>> AnimatorController::Load(const std::filesystem::path& file,
                                                                         const ClipLibrary& clips) {
    return LoadAssetFile<std::shared_ptr<AnimatorController>>(
        file, [&clips](const std::string& text, const std::string& fileName) { return Parse(text, fileName, clips); });
}

// Loads in two stages: first reads parameters and layers, gathering errors, then, if there were
// none, resolves bones, masks and curve parameters. With errors the result carries them and no
// controller.
LoadResult<std::shared_ptr<AnimatorController>> AnimatorController::Parse(std::string_view text,
                                                                          std::string_view source,
                                                                          const ClipLibrary& clips) {
    LoadResult<std::shared_ptr<AnimatorController>> result;
    // The reader writes straight into result.errors, so result.Ok() below reflects everything the
    // loader reported.
    JsonReader r{std::string(source), result.errors};
    Json root;
    if (!r.ParseObject(text, root)) return result;
    auto c = std::make_shared<AnimatorController>();
    Loader l{r, clips, *c};
    r.RejectUnknown(root, "", {"name", "parameters", "layers"});
    r.NonEmptyString(root, "name", "", c->name, Need::Required);
    std::vector<std::vector<std::pair<std::string, std::string>>> masks;
    // Parameters first: conditions, blend trees and speed parameters in the layers are resolved
    // against them at once.
    l.Parameters(root);
    l.Layers(root, masks);
    // Checked once after both sections, so a single load reports the errors of each.
    if (!result.Ok()) return result;

    // Binding all motions completes the bone list. It must finish before the masks are built,
    // because they are sized to that list and a bone added later would have no mask entry.
    for (AnimatorLayer& layer : c->layers)
        for (AnimatorState& s : layer.states)
            for (AnimatorMotion& m : s.motions) c->BindMotion(m);
    // Masks name bones; a humanoid bone no clip animates is fine, anything else is a typo.
    for (size_t li = 0; li < c->layers.size(); ++li) {
        // No "mask" in the asset: layer.mask is left as it is, which stands for every bone.
        if (masks[li].empty()) continue;
        AnimatorLayer& layer = c->layers[li];
        // One entry per bone, 0 unless named. With bones [Hips, Spine, Head] and a mask naming
        // Spine, the result is 0, 1, 0.
        layer.mask.assign(c->bones.size(), 0);
        for (const auto& [bone, field] : masks[li]) {
            // The placeholder for an empty mask names no bone, so the zeros stand.
            if (bone.empty()) continue;
            const int b = c->FindBone(bone);
            if (b >= 0)
                layer.mask[static_cast<size_t>(b)] = 1;
            else if (HumanoidSkeleton::FindBone(bone) == HumanBone::LastBone)
                l.Warn(field, fmt::format("unknown bone \"{}\"", bone));
        }
    }
    // Comes last as it reads both the parameters and the clips of all layers.
    c->FindCurveParameters();
    result.value = std::move(c);
    return result;
}

}  // namespace engine
