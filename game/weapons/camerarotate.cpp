// camerarotate: recoil kick and its return.
#include "game/weapons/camerarotate.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace VEZID {

void camerarotate::recoil(float amount) {
    m_pitch = std::min(settings.maxPitch, m_pitch + amount * 20.0f * GetWorld().GetTime().DeltaTime());
    Apply();
}

void camerarotate::OnFrame() {
    if (m_pitch == 0.0f) return;
    const float dt = GetWorld().GetTime().DeltaTime();
    m_pitch -= m_pitch * std::min(1.0f, settings.returnRate * dt);
    if (m_pitch < 1e-3f) m_pitch = 0.0f;
    Apply();
}

// Pitching up turns forward (+Z) towards +Y: a negative turn about the right axis.
void camerarotate::Apply() {
    GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(-m_pitch), glm::vec3(1.0f, 0.0f, 0.0f)));
}

}  // namespace VEZID
