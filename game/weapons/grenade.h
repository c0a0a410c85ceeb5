// grenade: the thrown grenade. Its fuse starts when it appears: waitTime seconds later it
// copies its explosion (owned by Owner, the thrower's owner) where it is and goes. The first
// thing it touches keeps it: it stops there and from then on rides along with that object (a
// walking zombie carries it), the fuse still running. Should that object leave the scene or
// go back into its pool (a despawned zombie), the grenade lets go and explodes at once where
// it is, rather than vanishing with it with its fuse stopped.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class Dispatcher;

namespace engine {
class Entity;
struct Contact;
}  // namespace engine

class grenade : public engine::Component {
public:
    struct Settings {
        std::string explosion;  // template name
        float waitTime = 2.0f;  // the fuse
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    grenade() = default;
    // The settings; a copy is neither owned nor stuck to anything.
    grenade(const grenade& o) : engine::Component(o), settings(o.settings) {}

    engine::Ref<Dispatcher> Owner;

    void OnStart() override;
    void OnContactBegin(const engine::Contact& c) override;
    void OnAfterFrame() override;

    // What it sticks to (null while free).
    engine::Entity* StuckTo() const { return m_stuckTo.Get(); }
    bool HasExploded() const { return m_exploded; }
    // Copies the explosion here now and removes the grenade (once).
    void Explode();

private:
    engine::Routine Fuse();

    engine::Ref<engine::Entity> m_stuckTo;
    glm::vec3 m_localPosition{0.0f};  // in the stuck-to object's space
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_stuck = false;
    bool m_exploded = false;
};
