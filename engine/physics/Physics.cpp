// The static short form's one call that needs no World argument.
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"

namespace engine {

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    a.GetWorld().Module<PhysicsWorld>().IgnoreCollision(a, b, ignore);
}

}  // namespace engine
