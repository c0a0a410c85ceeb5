// Listener registration with the world's audio system.
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace engine {

// Joins the world's AudioSystem on enable and leaves it on disable; the system picks who hears, so
// the answer is false before the first enable.
bool AudioListener::IsActiveListener() const {
    return m_system && m_system->ActiveListener() == this;
}

void AudioListener::OnEnabled() {
    m_system = &GetWorld().Module<AudioSystem>();
    m_system->AddListener(*this);
}

void AudioListener::OnDisabled() {
    if (m_system) m_system->RemoveListener(*this);
}

}  // namespace engine
