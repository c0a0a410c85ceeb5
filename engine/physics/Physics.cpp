// The static short form's one call that needs no World argument.
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"

namespace engine {

void Physics::IgnorePair(Collider& a, Collider& b, bool ignore) {
    a.GetWorld().Module<PhysicsWorld>().IgnorePair(a, b, ignore);
}

}  // namespace engine
