// WeaponStripPages: keeps the pages of the HUD's weapon strip in step with the owned weapons.
// On each "Weapon" message that carries the owned list it makes one page per weapon (the
// weapon's picture, "Picture", at the top and its name, "Name", under it), and it rests the
// strip on the selected index without a swipe, so the strip always shows the weapon in hand.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MessageHub.h"
#include "engine/core/Ref.h"

namespace engine {
class PageScroller;
class UiRect;
}  // namespace engine

class WeaponStripPages : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::PageScroller> strip;
        glm::vec2 pictureSize{220.0f, 110.0f};
        int nameFontSize = 26;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    WeaponStripPages() = default;
    // The settings; the pages are made again.
    WeaponStripPages(const WeaponStripPages& o) : engine::Component(o), settings(o.settings) {}

    int PageCount() const { return static_cast<int>(m_pages.size()); }

    void OnEnabled() override;
    void OnDisabled() override;

private:
    void OnWeapon(const engine::HubMessage& m);

    std::vector<engine::Ref<engine::UiRect>> m_pages;
    engine::EventToken m_listener;
};
