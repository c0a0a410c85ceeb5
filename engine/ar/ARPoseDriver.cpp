// Puts the device pose on an object.
#include "engine/ar/ARPoseDriver.h"

#include "engine/ar/ARSession.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

// Registers with the world's session while enabled and writes the poses it hands over to the
// object's local transform.
void ARPoseDriver::OnEnabled() { GetWorld().Module<ARSession>().AddPoseDriver(this); }

void ARPoseDriver::OnDisabled() {
    if (ARSession* s = GetWorld().FindModule<ARSession>()) s->RemovePoseDriver(this);
}

// A part is written only if the flags mark it valid and the tracking type wants it. The count
// rises even when neither is written.
void ARPoseDriver::SetLocalTransform(const glm::vec3& newPosition, const glm::quat& newRotation, uint32_t flags) {
    ++m_posesApplied;
    Transform& t = GetTransform();
    if ((flags & ARPoseRotation) && TracksRotation()) t.SetLocalRotation(newRotation);
    if ((flags & ARPosePosition) && TracksPosition()) t.SetLocalPosition(newPosition);
}

}  // namespace engine
