// The scene's on-screen controls for the input facade: at creation it decides whether the
// facade answers from them (when the game does not take mouse input) and hands them over.
// On the desktop the mouse then stands in for a finger, so the controls play with the mouse.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "game/core/Inputs.h"
#include "game/core/MobileInputImpl.h"

namespace VEZID {

class MobileInput : public engine::Component {
public:
    struct Settings {
        Inputs mobileInputs;
        // The controls' common parent, shown only while they answer the facade (null: left as built).
        engine::Ref<engine::Entity> controlsRoot;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // The facade's answerer, made at program start with its defaults; it keeps only weak
    // handles to a scene's controls, so it outlives every scene safely.
    static inline MobileInputImpl InputImpl;

    glm::vec3 MoveInput() const;
    glm::vec2 LookInput() const;
    glm::vec2 ShotInput() const;
    bool Shoot() const;
    bool Reload() const;
    bool Run() const;
    bool Jump() const;
    bool Crouch() const;

    void OnCreate() override;

private:
    // Answers from this component's own controls (the static answerer may hold another set).
    MobileInputImpl Own() const;
};

}  // namespace VEZID
