// AR camera frames' projection onto the camera.
#include "game/ar/ARCameraHandler.h"

// Copies the projection matrix of incoming AR frames to the camera found at creation, subscribing
// on enable and dropping the subscription on disable.
void ARCameraHandler::OnCreate() { m_Camera = Get<engine::Camera>(); }

void ARCameraHandler::OnEnabled() {
    if (engine::CameraFeed* manager = settings.m_CameraManager.Get())
        m_frameToken =
            manager->frameReceived.Subscribe([this](const engine::ARCameraFrame& f) { OnCameraFrameReceived(f); });
}

// The callback captures this object, so the token must not outlive its use.
void ARCameraHandler::OnDisabled() { m_frameToken.Reset(); }

void ARCameraHandler::OnCameraFrameReceived(const engine::ARCameraFrame& frame) {
    if (!frame.hasProjectionMatrix) return;
    if (engine::Camera* camera = m_Camera.Get()) camera->SetProjectionMatrix(frame.projectionMatrix);
}
