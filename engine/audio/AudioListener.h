// The ears of a world: sounds are placed, panned and attenuated relative to the entity that
// carries the enabled listener (the camera or the player). One listener hears at a time: the
// one enabled most recently, so a view that takes over (a death camera) takes the ears with it
// and gives them back when it is disabled.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioListener : public Component {
public:
    AudioListener() = default;
    AudioListener(const AudioListener& o) : Component(o) {}

    // True while this is the listener that hears.
    bool IsActiveListener() const;

    void OnEnabled() override;
    void OnDisabled() override;

private:
    AudioSystem* m_system = nullptr;
};

}  // namespace engine
