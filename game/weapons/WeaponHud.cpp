// The weapon read-out panel and the weapon strip.
#include "game/weapons/WeaponHud.h"

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/PageScroller.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTree.h"
#include "game/weapons/WeaponEventHandler.h"
#include "game/weapons/WeaponStripPages.h"

namespace {

engine::Text* Count(engine::World& world, const char* name, engine::Entity* parent, glm::vec2 at, glm::vec2 size, int fontSize,
                    engine::Text::Alignment alignment) {
    engine::Text* t = engine::UiTree::Create<engine::Text>(world, name, parent);
    t->Get<engine::UiRect>()->Pin(glm::vec2(1.0f, 0.0f), size, at, glm::vec2(1.0f, 0.0f));
    t->settings.fontSize = fontSize;
    t->settings.alignment = alignment;
    t->SetText("0");
    return t;
}

}  // namespace

WeaponHud BuildWeaponHud(engine::World& world, engine::Entity& canvas, bool withStrip) {
    WeaponHud hud;
    engine::World::BuildScope build(world);
    engine::UiRect* panel = engine::UiTree::CreateRect(world, WeaponHudNames::Panel, &canvas);
    panel->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    panel->SetSizeDelta(glm::vec2(0.0f));
    engine::Entity* root = &panel->GetEntity();

    engine::Image* picture = engine::UiTree::Create<engine::Image>(world, WeaponHudNames::Picture, root);
    picture->Get<engine::UiRect>()->Pin(glm::vec2(1.0f, 0.0f), glm::vec2(220.0f, 110.0f), glm::vec2(-40.0f, 120.0f),
                                                glm::vec2(1.0f, 0.0f));
    using A = engine::Text::Alignment;
    engine::Text* bullets = Count(world, WeaponHudNames::Bullets, root, glm::vec2(-150.0f, 40.0f), glm::vec2(120.0f, 70.0f), 54, A::LowerRight);
    engine::Text* ammo = Count(world, WeaponHudNames::Ammo, root, glm::vec2(-40.0f, 44.0f), glm::vec2(100.0f, 40.0f), 30, A::LowerLeft);
    engine::Text* grenades = Count(world, WeaponHudNames::Grenades, root, glm::vec2(-280.0f, 44.0f), glm::vec2(80.0f, 40.0f), 30, A::LowerRight);

    hud.handler = root->Add<WeaponEventHandler>();
    hud.handler->settings._weaponUIImage = picture;
    hud.handler->settings.bulletCount = bullets;
    hud.handler->settings.ammoCount = ammo;
    hud.handler->settings.grenadeCount = grenades;

    if (withStrip) {
        engine::PageScroller* strip = engine::UiTree::Create<engine::PageScroller>(world, WeaponHudNames::Strip, root);
        strip->Get<engine::UiRect>()->Pin(glm::vec2(1.0f, 0.0f), glm::vec2(240.0f, 120.0f), glm::vec2(-30.0f, 115.0f),
                                                  glm::vec2(1.0f, 0.0f));
        engine::UiRect* content = engine::UiTree::CreateRect(world, "Content", &strip->GetEntity());
        content->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
        content->SetSizeDelta(glm::vec2(0.0f));
        strip->settings.content = content;
        hud.strip = strip;
        hud.handler->settings.weaponScrollSnap = strip;
        hud.pages = root->Add<WeaponStripPages>();
        hud.pages->settings.strip = strip;
        picture->GetEntity().Activate(false);  // the strip shows the weapon instead
    }
    return hud;
}
