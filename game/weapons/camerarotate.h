// camerarotate: the recoil camera controller. Each shot raises the view's pitch by
// recoil × 20 × frame time (degrees); the offset then eases back to rest at `returnRate` (the
// share of the offset given back per second), never passing `maxPitch`. It writes only its
// own entity's local rotation (a node between the player's camera rig and the view).
#pragma once

#include "engine/core/Component.h"

namespace VEZID {

class camerarotate : public engine::Component {
public:
    struct Settings {
        float returnRate = 8.0f;
        float maxPitch = 12.0f;  // degrees
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    camerarotate() = default;
    // The settings; the kick starts at rest.
    camerarotate(const camerarotate& o)
        : engine::Component(o), settings(o.settings) {}

    // One shot's kick.
    void recoil(float amount);
    float Pitch() const { return m_pitch; }

    void OnFrame() override;

private:
    void Apply();

    float m_pitch = 0.0f;  // degrees above rest
};

}  // namespace VEZID
