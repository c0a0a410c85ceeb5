// WeaponIconController: one icon of the stand-alone weapon bar, a background and the
// weapon's picture.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

class WeaponIconController : public engine::Component {
public:
    // Editor-set.
    engine::Ref<engine::Image> iconBackGround;
    engine::Ref<engine::Image> iconWeapon;

    WeaponIconController() = default;
    WeaponIconController(const WeaponIconController& o)
        : engine::Component(o), iconBackGround(o.iconBackGround), iconWeapon(o.iconWeapon) {}

    engine::Image* GetIconBackground() const { return iconBackGround.Get(); }
    engine::Image* GetIconWeapon() const { return iconWeapon.Get(); }
};
