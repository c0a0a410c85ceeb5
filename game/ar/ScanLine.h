// The scan line of the AR view: a thin strip just beyond the camera's near plane that sweeps
// from the top edge of the view to the bottom in two seconds, then back up, sized to the
// camera image's aspect. A frame in which the camera image has no size yet (before the AR
// session's first camera frame) is skipped.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshView.h"

class ScanLine : public engine::Component {
public:
    ScanLine() = default;
    ScanLine(const ScanLine& o) = default;

    static constexpr float SCAN_DURATION = 2.0f;

    struct Settings {
        engine::Ref<engine::Camera> m_Camera;  // the main camera when unset
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }
    float mTime = 0.0f;
    bool mMovingDown = true;
    bool cachedEnabledState = false;
    engine::Ref<engine::MeshView> m_Renderer;

    // Always on; it has no effect.
    bool CloudEnabled() const { return true; }

    void OnStart() override;
    void OnFrame() override;
};
