// DamangePopupManager: makes the floating numbers. One manager is the instance (the level
// has one); a second made while it lives logs "We messed UP!!" and stays idle. When the
// instance's object goes, the instance is cleared, so the next level's manager takes over.
//
// DisplayDamagePopup copies the popup template at the given object's position (no rotation,
// not parented) and sets it up with the text and colour. Hit zombies show the damage dealt,
// shot pick-ups their amount ("+10" in red).
#pragma once

#include <glm/vec4.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class Entity;
}

class DamagePopup;

class DamangePopupManager : public engine::Component {
public:
    static constexpr const char* kTemplateName = "DamagePopup";

    struct Settings {
        std::string damagePopupPrefab = kTemplateName;  // a template carrying a DamagePopup
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    DamangePopupManager() = default;
    DamangePopupManager(const DamangePopupManager& o) : engine::Component(o), settings(o.settings) {}

    // The manager that shows popups, or null.
    static DamangePopupManager* instance();

    // A popup at `parent`'s position; null without a parent, a template, or as an idle manager.
    DamagePopup* DisplayDamagePopup(std::string_view amount, engine::Entity* parent,
                                    std::optional<glm::vec4> colour = std::nullopt);
    // The same through the instance, when there is one.
    static DamagePopup* Show(std::string_view amount, engine::Entity* parent,
                             std::optional<glm::vec4> colour = std::nullopt);

    void OnCreate() override;
    void OnDestroying() override;

private:
    static DamangePopupManager* s_instance;
};
