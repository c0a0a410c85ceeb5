// The weapon read-out panel, the reload prompt and the weapon strip.
#include "game/weapons/WeaponHud.h"

#include <glm/vec4.hpp>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/PageScroller.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTree.h"
#include "game/weapons/ReloadPrompt.h"
#include "game/weapons/WeaponEventHandler.h"
#include "game/weapons/WeaponStripPages.h"

namespace {

using Alignment = engine::Text::Alignment;

// Builds the weapon part of the HUD under a canvas: a full-size panel with the weapon picture, the
// counts and the reload prompt, and on request a strip for swiping between weapons. The widgets
// are made first and then handed to the components on the panel, which change them as messages
// arrive. Apart from the centred prompt, the read-outs and the strip are placed by their distance
// from the top-right corner, so moving one usually means moving its neighbours. The returned
// struct gives the caller the components and the strip.
const glm::vec2 kTopRight(1.0f, 1.0f);
const glm::vec4 kFigureColor{0.95f, 0.94f, 0.90f, 1.0f};
const glm::vec4 kCaptionColor{0.75f, 0.74f, 0.70f, 1.0f};
const glm::vec4 kPromptColor{1.0f, 0.82f, 0.30f, 1.0f};
const glm::vec4 kBackdropColor{0.0f, 0.0f, 0.0f, 0.35f};
// Almost transparent, as its image is there to receive the pointer and not to be seen.
const glm::vec4 kStripColor{1.0f, 1.0f, 1.0f, 0.06f};

// A label hanging from the canvas's top-right corner: `right` and `top` are its right and top
// edges' distances from the corner.
engine::Text* Label(engine::World& world, const char* name, engine::Entity* parent, const char* text, float right,
                    float top, glm::vec2 size, int fontSize, Alignment alignment, const glm::vec4& color) {
    engine::Text* t = engine::UiTree::Create<engine::Text>(world, name, parent);
    // Anchor and pivot are both the top-right corner, and the distances are negated to lead left
    // and down. A right of 40 and a top of 392 become the offset (-40, -392).
    t->Get<engine::UiRect>()->Pin(kTopRight, size, glm::vec2(-right, -top), kTopRight);
    t->settings.fontSize = fontSize;
    t->settings.alignment = alignment;
    // Text has settings of its own that hide those of its base, so the colour and the pointer flag
    // need the Graphic qualifier.
    t->Graphic::settings.color = color;
    t->Graphic::settings.pointerTarget = false;
    t->SetText(text);
    return t;
}

engine::Image* Picture(engine::World& world, const char* name, engine::Entity* parent, float right, float top,
                       glm::vec2 size) {
    engine::Image* image = engine::UiTree::Create<engine::Image>(world, name, parent);
    image->Get<engine::UiRect>()->Pin(kTopRight, size, glm::vec2(-right, -top), kTopRight);
    // Otherwise the picture could take a press or swipe meant for something else.
    image->Graphic::settings.pointerTarget = false;
    return image;
}

}  // namespace

WeaponHud BuildWeaponHud(engine::World& world, engine::Entity& canvas, bool withStrip, const std::string& reloadKey) {
    WeaponHud hud;
    // Lives until the function returns, so references filled in near the end are still set inside
    // the scope.
    engine::World::BuildScope build(world);
    engine::UiRect* panel = engine::UiTree::CreateRect(world, WeaponHudNames::Panel, &canvas);
    // Anchors from 0 to 1 with no size delta stretch the panel over the canvas, so its top-right
    // corner is the canvas's too.
    panel->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    panel->SetSizeDelta(glm::vec2(0.0f));
    engine::Entity* root = &panel->GetEntity();

    // Behind the counts, so they read over a bright sky.
    Picture(world, "Backdrop", root, 30.0f, 240.0f, glm::vec2(400.0f, 270.0f))->Graphic::settings.color = kBackdropColor;
    // Shared with the strip, which takes the same place as the picture.
    const glm::vec2 pictureSize(240.0f, 120.0f);
    engine::Image* picture = Picture(world, WeaponHudNames::Picture, root, 40.0f, 250.0f, pictureSize);
    Label(world, "AmmoCaption", root, "Ammo", 310.0f, 392.0f, glm::vec2(100.0f, 50.0f), 28, Alignment::MiddleRight,
          kCaptionColor);
    // The row is laid out from the right edge without gaps: the reserve covers 40 to 126, the
    // slash 126 to 150 and the magazine 150 to 300. Widening one of them means shifting those to
    // its left.
    engine::Text* bullets =
        Label(world, WeaponHudNames::Bullets, root, "0", 150.0f, 380.0f, glm::vec2(150.0f, 70.0f), 60,
              Alignment::MiddleRight, kFigureColor);
    Label(world, "AmmoSlash", root, "/", 126.0f, 392.0f, glm::vec2(24.0f, 50.0f), 34, Alignment::MiddleCenter,
          kCaptionColor);
    engine::Text* ammo = Label(world, WeaponHudNames::Ammo, root, "0", 40.0f, 392.0f, glm::vec2(86.0f, 50.0f), 34,
                               Alignment::MiddleLeft, kFigureColor);
    // This row ends at 460 + 44 = 504, just inside the backdrop, which reaches down to 240 + 270 =
    // 510.
    Label(world, "GrenadeCaption", root, "Grenades", 160.0f, 460.0f, glm::vec2(200.0f, 44.0f), 28,
          Alignment::MiddleRight, kCaptionColor);
    Picture(world, "GrenadeIcon", root, 112.0f, 464.0f, glm::vec2(36.0f, 36.0f))->settings.sprite = "icon_grenade";
    engine::Text* grenades = Label(world, WeaponHudNames::Grenades, root, "0", 40.0f, 460.0f, glm::vec2(64.0f, 44.0f),
                                   34, Alignment::MiddleLeft, kFigureColor);

    // The counts read "0" until the first messages reach this component.
    hud.handler = root->Add<WeaponEventHandler>();
    hud.handler->settings._weaponUIImage = picture;
    hud.handler->settings.bulletCount = bullets;
    hud.handler->settings.ammoCount = ammo;
    hud.handler->settings.grenadeCount = grenades;

    // Under the crosshair, where the eyes are.
    engine::Text* prompt = engine::UiTree::Create<engine::Text>(world, WeaponHudNames::Prompt, root);
    // Pinned to the centre, with the negative y offset moving it 120 units below.
    prompt->Get<engine::UiRect>()->Pin(glm::vec2(0.5f), glm::vec2(700.0f, 70.0f), glm::vec2(0.0f, -120.0f));
    prompt->settings.fontSize = 44;
    prompt->settings.alignment = Alignment::MiddleCenter;
    prompt->Graphic::settings.color = kPromptColor;
    prompt->Graphic::settings.pointerTarget = false;
    // Placed on the panel and not on the prompt's own object: the component deactivates that
    // object to hide the text, and would switch itself off with it and stop listening.
    hud.prompt = root->Add<ReloadPrompt>();
    hud.prompt->settings.text = prompt;
    // A key of "R" gives "R: Reload", and an empty key leaves just "Reload".
    hud.prompt->settings.reloadText = reloadKey.empty() ? "Reload" : reloadKey + ": Reload";

    if (withStrip) {
        engine::PageScroller* strip = engine::UiTree::Create<engine::PageScroller>(world, WeaponHudNames::Strip, root);
        // The same corner, size and distances as the weapon picture, 40 from the right and 250
        // from the top.
        strip->Get<engine::UiRect>()->Pin(kTopRight, pictureSize, glm::vec2(-40.0f, -250.0f), kTopRight);
        // What a finger finds: the pages' pictures and names take no pointer.
        strip->GetEntity().Add<engine::Image>()->Graphic::settings.color = kStripColor;
        engine::UiRect* content = engine::UiTree::CreateRect(world, "Content", &strip->GetEntity());
        content->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
        content->SetSizeDelta(glm::vec2(0.0f));
        strip->settings.content = content;
        hud.strip = strip;
        // The handler subscribes to page changes once, in its OnStart, so the strip has to be set
        // before that runs.
        hud.handler->settings.weaponScrollSnap = strip;
        hud.pages = root->Add<WeaponStripPages>();
        hud.pages->settings.strip = strip;
        // Smaller than the 240 by 120 strip, which leaves 90 units of width and 50 of height
        // around a page's picture.
        hud.pages->settings.pictureSize = glm::vec2(150.0f, 70.0f);
        // Only the picture's object is switched off; the handler keeps its reference and goes on
        // setting the sprite.
        picture->GetEntity().Activate(false);  // the strip shows the weapon instead
    }
    // Without the strip, the strip and pages members are left unassigned, so a caller should use
    // them only when it asked for one.
    return hud;
}
