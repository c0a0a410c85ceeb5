// The zombie AI's shared enumerations: state kinds, target kinds, sensor event kinds, which
// local axis of the hip bone points out of the character's front, who drives the bones, and
// the animator command channels read by the audio links.
#pragma once

namespace Morvane {

enum class AIStateType { None = 0, Idle = 1, Alerted = 2, Patrol = 3, Attack = 4, Feeding = 5, Pursuit = 6, Dead = 7, Rise = 8 };
constexpr int kAIStateTypeCount = 9;

enum class AITargetType { None = 0, Waypoint = 1, Visual_Player = 2, Visual_Light = 3, Visual_Food = 4, Audio = 5 };

enum class AITriggerEventType { Enter = 0, Stay = 1, Exit = 2 };

enum class AIBoneAlignmentType { XAxis = 0, YAxis = 1, ZAxis = 2, XAxisInverted = 3, YAxisInverted = 4, ZAxisInverted = 5 };

enum class AIBoneControlType { Animated = 0, Ragdoll = 1, RagdollToAnim = 2 };

// The value's name is the name of an animator float parameter ("ComChannel1" ...).
enum class ComChannelName { ComChannel1 = 0, ComChannel2 = 1, ComChannel3 = 2, ComChannel4 = 3 };

inline const char* ComChannelParameterName(ComChannelName c) {
    switch (c) {
        case ComChannelName::ComChannel1: return "ComChannel1";
        case ComChannelName::ComChannel2: return "ComChannel2";
        case ComChannelName::ComChannel3: return "ComChannel3";
        case ComChannelName::ComChannel4: return "ComChannel4";
    }
    return "ComChannel1";
}

// Member wrapper for run-time state that a copy of the component (World::Clone) must not
// take along: a copy starts from a default-made value.
template <class T>
struct FreshOnCopy {
    T value{};
    FreshOnCopy() = default;
    FreshOnCopy(const FreshOnCopy&) {}
    FreshOnCopy& operator=(const FreshOnCopy&) { return *this; }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
};

}  // namespace Morvane
