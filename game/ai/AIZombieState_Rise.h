// The zombie getting up from the ground on the "Cinematic" layer (rising from a grave, or
// standing up from its back or front) before it stands Idle. The rise to play is editor-set
// or, left at None, drawn on entry. Head look is off meanwhile.
#pragma once

#include "game/ai/AIZombieState.h"

namespace Morvane {

enum class RiseType { None = 0, Arise_2 = 1, Arise_3 = 2, Arise_4 = 3, ReanimateFromBack = 4, ReanimateFromFront = 5 };
constexpr int kRiseTypeCount = 6;

class AIZombieState_Rise : public AIZombieState {
public:
    // The rise counts as over at this normalised time of its animation.
    static constexpr float kEndTime = 0.99f;
    // A rise animation that has not begun by then never will (the controller lacks it).
    static constexpr float kStartTimeout = 5.0f;

    struct Settings {
        RiseType _riseType = RiseType::None;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    AIZombieState_Rise();
    // The settings and the animation hashes worked out at construction; no rise in progress.
    AIZombieState_Rise(const AIZombieState_Rise& o);

    AIStateType GetStateType() const override { return AIStateType::Rise; }
    void OnEnterState() override;
    AIStateType OnUpdate() override;
    void OnExitState() override;
    void OnAnimatorIKUpdated() override {}

    // The rise of the current visit (None outside it).
    RiseType riseType() const { return m_playing; }

private:
    int _riseLayerIndex = -1;
    int _reanimateFromBackHash = 0;
    int _reanimateFromFrontHash = 0;
    int _riseHash = 0;
    RiseType m_playing = RiseType::None;
    int m_entryStateHash = 0;  // the rise layer's state when the visit began
    float m_waited = 0.0f;
};

}  // namespace Morvane
