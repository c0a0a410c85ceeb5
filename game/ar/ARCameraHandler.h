// Gives the camera on its object the projection of each AR camera frame, so the drawn world
// lines up with the camera image. Listens to the camera manager while enabled.
#pragma once

#include "engine/ar/ARTrackers.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

class ARCameraHandler : public engine::Component {
public:
    ARCameraHandler() = default;
    // The settings; the camera is taken again at creation.
    ARCameraHandler(const ARCameraHandler& o) : engine::Component(o), settings(o.settings) {}

    struct Settings {
        engine::Ref<engine::CameraFeed> m_CameraManager;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }
    engine::Ref<engine::Camera> m_Camera;                  // the camera on this object, taken at creation

    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;

    // With a projection matrix in the frame, the camera takes it; otherwise it keeps its own.
    void OnCameraFrameReceived(const engine::ARCameraFrame& frame);

private:
    engine::EventToken m_frameToken;
};
