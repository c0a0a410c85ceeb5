// grenadierSlug: the grenade launcher's slug. It explodes at its first contact; one that hits
// nothing within waitTime seconds disappears without exploding. Its explosion has no owner.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
struct Contact;
}

class grenadierSlug : public engine::Component {
public:
    struct Settings {
        std::string explosion;  // template name
        float waitTime = 5.0f;  // lifetime without a hit
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    grenadierSlug() = default;
    grenadierSlug(const grenadierSlug& o) : engine::Component(o), settings(o.settings) {}

    void OnStart() override;
    void OnContactBegin(const engine::Contact& c) override;

    bool HasExploded() const { return m_exploded; }

private:
    bool m_exploded = false;
};
