// WeaponIconController: one icon of the stand-alone weapon bar, a background and the
// weapon's picture.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

// Holds the two image references of one weapon icon and hands them out as plain pointers, with no
// behaviour of its own; a getter gives null when its reference resolves to nothing, so callers
// test the result before changing a sprite or colour.
class WeaponIconController : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Image> iconBackGround;
        engine::Ref<engine::Image> iconWeapon;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    WeaponIconController() = default;

    engine::Image* GetIconBackground() const { return settings.iconBackGround.Get(); }
    engine::Image* GetIconWeapon() const { return settings.iconWeapon.Get(); }
};
