// The scene object that carries the AR session: while it is active and enabled the world's
// ARSession runs its backend; deactivating it (plain 3D mode) stops the session.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class ARSessionComponent : public Component {
public:
    ARSessionComponent() = default;
    ARSessionComponent(const ARSessionComponent& o) = default;

    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace engine
