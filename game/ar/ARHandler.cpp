// Device pose and camera projection onto the player, in AR only.
#include "game/ar/ARHandler.h"

#include "engine/core/Transform.h"
#include "game/core/GameManager.h"

// Writes AR data into the scene and ignores it outside AR mode. Each half of a pose is applied
// only when both its flag and the matching tracking setting allow it.
void ARHandler::SetLocalTransform(const glm::vec3& newPosition, const glm::quat& newRotation, uint32_t flags) {
    if (!Velmora::GameManager::IsAR()) return;
    engine::Transform& t = GetTransform();
    if ((flags & engine::ARPoseRotation) && TracksRotation()) t.SetLocalRotation(newRotation);
    if ((flags & engine::ARPosePosition) && TracksPosition()) t.SetLocalPosition(newPosition);
}

void ARHandler::OnCameraFrameReceived(const engine::ARCameraFrame& frame) {
    if (!Velmora::GameManager::IsAR() || !frame.hasProjectionMatrix) return;
    // Without a live camera the matrix is dropped.
    if (engine::Camera* camera = settings.m_Camera.Get()) camera->SetProjectionMatrix(frame.projectionMatrix);
}
