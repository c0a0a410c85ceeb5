// The animator-controller asset: parameters, layers, and per layer a state machine of states
// (a clip, a blend tree or nothing), transitions with conditions and exit times, and
// any-state transitions. Shared and read-only once loaded; the Animator holds the run-time
// state of one character.
//
// JSON (content/animation/controllers/*.json):
//   {
//     "name": "Zombie",
//     "parameters": [ { "name": "Speed", "type": "float"|"int"|"bool"|"trigger", "default": 0 } ],
//     "layers": [ {
//       "name": "Base Layer", "weight": 1, "blending": "override"|"additive",
//       "mask": ["Spine", "Chest", ...], "ikPass": false, "defaultState": "Idle",
//       "states": [ {
//         "name": "Idle", "tag": "", "clip": "zombie_idle",
//         "blendTree": { "type": "1D"|"SimpleDirectional2D"|"FreeformDirectional2D"|"FreeformCartesian2D",
//                        "parameter": "Speed", "parameterY": "Turn",
//                        "children": [ { "clip": "zombie_walk", "threshold": 1, "position": [x, y] } ] },
//         "speed": 1, "speedParameter": "", "cycleOffset": 0,
//         "behaviours": [ "Name", { "name": "Name", "settings": { "key": 1 } } ] } ],
//       "transitions": [ {
//         "from": "Idle" | "anyState": true, "to": "Walk",
//         "conditions": [ { "parameter": "Speed", "mode": "If"|"IfNot"|"Greater"|"Less"|"Equals"|"NotEqual",
//                           "threshold": 0.1 } ],
//         "hasExitTime": false, "exitTime": 0.75, "duration": 0.25, "fixedDuration": true,
//         "offset": 0, "canTransitionToSelf": true } ] } ]
//   }
// A malformed file (not JSON, wrong field types, no layers) gives no controller. Pieces that
// name something unknown (a state, parameter, clip or bone) are logged with the asset and
// field and left out; the rest of the controller works.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/BlendTree.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/StateBehaviour.h"

namespace engine {

class ClipLibrary;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;  // bools and triggers
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1;  // index into the controller's parameters
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int destination = -1;  // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0.75f;  // normalized time of the source state
    bool hasFixedDuration = true;
    float duration = 0.25f;  // seconds, or a fraction of the source state's length
    float offset = 0.0f;     // normalized start time of the destination
    bool canTransitionToSelf = true;  // any-state transitions only
};

// One clip of a state's motion, bound to the controller's bone list.
struct AnimatorMotion {
    std::shared_ptr<const AnimationClip> clip;
    std::vector<int16_t> bones;  // per clip track: controller bone index, or -1
    float threshold = 0.0f;      // 1D trees
    glm::vec2 position{0.0f};    // 2D trees
};

struct AnimatorBehaviourEntry {
    std::string name;
    std::string field;  // where the asset names it, for log lines
    BehaviourSettings settings;
};

struct AnimatorState {
    std::string name;
    std::string fullPath;  // "Layer Name.State Name"
    std::string tag;
    int nameHash = 0;
    int fullPathHash = 0;
    int tagHash = 0;
    // Empty: a state without motion (it poses nothing and lasts one second per pass).
    // One motion and isBlendTree false: a plain clip state.
    std::vector<AnimatorMotion> motions;
    bool isBlendTree = false;
    BlendTreeType blendType = BlendTreeType::Simple1D;
    int blendParameter = -1;
    int blendParameterY = -1;
    float speed = 1.0f;
    int speedParameter = -1;
    float cycleOffset = 0.0f;
    std::vector<AnimatorBehaviourEntry> behaviours;
    std::vector<AnimatorTransition> transitions;  // in authored order

    bool Loops() const;  // the first motion's loop flag (false without motion)
};

enum class AnimatorLayerBlending { Override, Additive };

struct AnimatorLayer {
    std::string name;
    int nameHash = 0;
    float defaultWeight = 1.0f;
    AnimatorLayerBlending blending = AnimatorLayerBlending::Override;
    std::vector<uint8_t> mask;  // per controller bone, 1 = this layer may pose it; empty = all
    bool ikPass = false;
    int defaultState = -1;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;

    // By short name or full path hash; -1 when absent.
    int FindState(int hash) const;
};

// A bone that some clip of the controller animates.
struct AnimatorBone {
    std::string name;
    HumanBone humanBone = HumanBone::LastBone;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::vector<AnimatorBone> bones;
    // Float parameters that clip curves of the same name drive: (parameter index, name hash).
    std::vector<std::pair<int, int>> curveParameters;
    // Log lines for the pieces left out at load.
    std::vector<std::string> warnings;

    int FindParameter(int nameHash) const;
    int FindLayer(std::string_view layerName) const;
    int FindBone(std::string_view boneName) const;
    // Controller-bone index of a clip track name, adding the bone if new (loaders and
    // hand-built controllers).
    int BoneIndexFor(const std::string& boneName);
    // Fills motion.bones for the motion's clip (and grows the bone list as needed).
    void BindMotion(AnimatorMotion& motion);
    // Recomputes curveParameters from the motions' clips (after building by hand).
    void FindCurveParameters();

    // No controller unless the asset is well formed; every problem is an error line naming the
    // file and the field (and logged).
    static LoadResult<std::shared_ptr<AnimatorController>> Load(const std::filesystem::path& file,
                                                                const ClipLibrary& clips);
    static LoadResult<std::shared_ptr<AnimatorController>> Parse(std::string_view text, std::string_view source,
                                                                 const ClipLibrary& clips);
};

}  // namespace engine
