// NavLink: an off-mesh link's ends in world space, as the bake collects them.
#include "engine/navigation/NavLink.h"

#include "engine/core/Transform.h"

namespace engine {

glm::vec3 NavLink::WorldStart() const { return GetTransform().ToWorld(settings.startPoint); }

glm::vec3 NavLink::WorldEnd() const { return GetTransform().ToWorld(settings.endPoint); }

NavOffMeshLink NavLink::AsLink() const {
    NavOffMeshLink l;
    l.start = WorldStart();
    l.end = WorldEnd();
    l.radius = settings.radius;
    l.bidirectional = settings.bidirectional;
    l.area = settings.area;
    return l;
}

}  // namespace engine
