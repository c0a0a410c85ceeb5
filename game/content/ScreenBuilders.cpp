// The level's screens built in code: trees, view models, references and button bindings.
#include "game/content/ScreenBuilders.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/core/Templates.h"
#include "engine/ui/UiAnimator.h"
#include "engine/ui/UiRect.h"
#include "game/core/GameUIManager.h"
#include "game/core/PopupViewModel.h"
#include "game/player/HealthBar.h"
#include "game/ui/CompassElement.h"
#include "game/ui/CompassMarker.h"
#include "game/ui/CompleteViewModel.h"
#include "game/ui/CustomIAPItem.h"
#include "game/ui/CustomIAPItemDetail.h"
#include "game/ui/CustomShopManager.h"
#include "game/ui/ItemShopManager.h"
#include "game/ui/ShopUIViewModel.h"
#include "game/ui/WeaponShopManager.h"
#include "engine/ui/LayoutGroup.h"
#include "game/ui/HudCompass.h"
#include "game/ui/InputUIHandler.h"
#include "game/ui/KillCounter.h"
#include "game/ui/PanelAnimationHandler.h"
#include "game/ui/PauseKey.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/PauseViewModel.h"
#include "game/ui/ProfileViewModel.h"
#include "game/ui/SPInBehaviour.h"
#include "game/ui/SPOutBehaviour.h"
#include "game/ui/ScoreEventHandler.h"
#include "game/ui/TimeViewModel.h"
#include "game/ui/TopPanelHandler.h"
#include "game/ui/TopPanelManager.h"
#include "game/weapons/ReloadPrompt.h"
#include "game/weapons/WeaponEventHandler.h"
#include "game/weapons/WeaponHud.h"

namespace Screens {

namespace {

using engine::Entity;
using engine::World;
using Velmora::GameUIManager;

// Fade lengths by level: a whole screen takes longest, a panel inside a screen a little less, and
// a tab's colour change least. MakeScreen, MakePanel and MakeTabButton put these into the animator
// states they add, so a change here reaches every screen, panel or tab they build.
constexpr float kScreenFade = 0.3f;  // seconds, real time
constexpr float kPanelFade = 0.25f;
constexpr float kTabFade = 0.15f;

const glm::vec2 kCenter{0.5f, 0.5f};
const glm::vec4 kPanelColor{0.05f, 0.05f, 0.07f, 0.85f};
const glm::vec4 kDimColor{0.0f, 0.0f, 0.0f, 0.6f};
// Multiplied grey handed to PauseMenu as its top panel's disabled colour; the panel itself is
// built black, so this value does not show until PauseMenu applies it.
const glm::vec4 kTopPanelDisabled{0.25f, 0.25f, 0.25f, 1.0f};
const glm::vec4 kTabPressed{1.0f, 0.75f, 0.2f, 1.0f};
const glm::vec4 kTabNormal{1.0f, 1.0f, 1.0f, 1.0f};
// Captions beside figures: dimmer than the figures they name.
const glm::vec4 kCaptionColor{0.75f, 0.74f, 0.70f, 1.0f};
// Kept at low alpha so that the scene still shows through behind the HUD's figures, unlike the
// panel colour, which is nearly opaque.
const glm::vec4 kFiguresShadeColor{0.0f, 0.0f, 0.0f, 0.35f};

// ---- Tree pieces ----

// A pair of fade states: in makes the group opaque, interactable and blocking; out the reverse.
void AddFadeStates(engine::UiAnimator& a, const char* in, const char* out, float duration) {
    engine::UiAnimatorState s;
    s.name = in;
    s.duration = duration;
    s.alpha = 1.0f;
    s.interactable = true;
    s.blocksInput = true;
    a.AddState(s);
    engine::UiAnimatorState o;
    o.name = out;
    o.duration = duration;
    o.alpha = 0.0f;
    o.interactable = false;
    o.blocksInput = false;
    a.AddState(o);
}

// A screen root: canvas, hidden canvas group, UI animator with the given fade states.
Entity* MakeScreen(World& w, Entity* parent, const char* name, int order, const char* fadeIn, const char* fadeOut) {
    // The order of the steps matters little to the tree, but all three components are needed: the
    // canvas draws, the group carries alpha and input, and the animator plays the two states the
    // view model asks for by name. The names come from the caller because each view model has its
    // own pair of state names.
    Entity* e = w.CreateEntity(name, parent);
    e->Add<engine::Canvas>()->SetSortOrder(order);
    // A screen starts hidden, so a freshly built level shows none of its screens until a fade-in
    // state is played on them.
    e->Add<engine::CanvasGroup>()->SetVisible(false);
    AddFadeStates(*e->Add<engine::UiAnimator>(), fadeIn, fadeOut, kScreenFade);
    return e;
}

// The rect starts out filling its parent. Callers that need a fixed box call Pin on the result,
// which changes this same rect instead of adding another.
Entity* MakeRect(World& w, Entity* parent, const char* name) {
    Entity* e = w.CreateEntity(name, parent);
    e->Add<engine::UiRect>()->Stretch();
    return e;
}

// Reuses the rect an entity already has, so it works both on a bare entity and on one from
// MakeRect or MakeImage. Positions are offsets from the anchor, with y growing upwards, so things
// hung from the top edge have a negative y. The rect is returned so that callers can chain
// SetPivot.
engine::UiRect* Pin(Entity* e, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos) {
    engine::UiRect* r = e->Get<engine::UiRect>();
    if (!r) r = e->Add<engine::UiRect>();
    r->Pin(anchor, size, pos);
    return r;
}

Entity* MakeLabel(World& w, Entity* parent, const char* name, const char* text, glm::vec2 anchor, glm::vec2 size,
                  glm::vec2 pos, int fontSize = 36) {
    Entity* e = w.CreateEntity(name, parent);
    Pin(e, anchor, size, pos);
    engine::Text* t = e->Add<engine::Text>();
    t->SetText(text);
    t->settings.fontSize = fontSize;
    t->settings.alignment = engine::Text::Alignment::MiddleCenter;
    // A label must not take the pointer, or the text lying over a button would catch the tap meant
    // for the button under it. The qualified name is needed because Text has its own settings
    // member, which hides the one inherited from Graphic.
    t->Graphic::settings.pointerTarget = false;
    return e;
}

// The image keeps the default pointer behaviour. Images that are mere decoration on the HUD, such
// as the shade and the health bar, have pointerTarget switched off by their caller.
Entity* MakeImage(World& w, Entity* parent, const char* name, glm::vec4 color) {
    Entity* e = MakeRect(w, parent, name);
    e->Add<engine::Image>()->Graphic::settings.color = color;
    return e;
}

// A coin's picture beside a sum of coins; it takes no pointer.
Entity* MakeCoin(World& w, Entity* parent, const char* name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos) {
    Entity* e = MakeRect(w, parent, name);
    Pin(e, anchor, size, pos);
    engine::Image* coin = e->Add<engine::Image>();
    coin->settings.sprite = "coin";
    coin->Graphic::settings.pointerTarget = false;
    return e;
}

// Every button built here has a child named "Label" of the button's own size, so that name is not
// unique in a screen with several buttons. Code that must find one particular label by name has to
// rename it first, as MakeShopLists does for the primary button.
Entity* MakeButton(World& w, Entity* parent, const char* name, const char* label, glm::vec2 anchor, glm::vec2 size,
                   glm::vec2 pos) {
    Entity* e = w.CreateEntity(name, parent);
    Pin(e, anchor, size, pos);
    e->Add<engine::Image>()->settings.sprite = "button";
    e->Add<engine::Button>();
    MakeLabel(w, e, "Label", label, kCenter, size, glm::vec2(0.0f), 32);
    return e;
}

// A switchable panel: stretched, with a backdrop and the panel fade states. With `canvas` the
// panel is a nested canvas (its rect is the canvas) that can be switched off as a whole.
Entity* MakePanel(World& w, Entity* parent, const char* name, bool canvas = false) {
    Entity* e = w.CreateEntity(name, parent);
    if (canvas)
        e->Add<engine::Canvas>()->Stretch();
    else
        e->Add<engine::UiRect>()->Stretch();
    // The backdrop colour is a default: BuildMenuShop replaces it with an opaque one where the
    // panel lies over other buttons.
    e->Add<engine::Image>()->Graphic::settings.color = kPanelColor;
    e->Add<engine::CanvasGroup>()->SetVisible(false);
    // These two state names are a contract with whoever switches the panels: OpenMenuShop and the
    // menu shop's Back button play them by the same strings, so a rename has to be made in all
    // places.
    AddFadeStates(*e->Add<engine::UiAnimator>(), "Panel In", "Panel Out", kPanelFade);
    return e;
}

// A tab button with the pressed / normal states its switcher plays.
Entity* MakeTabButton(World& w, Entity* parent, const char* name, const char* label, glm::vec2 pos) {
    // Tabs are 300 wide and the shop places them at x -160 and 160, so their centres are 320 apart
    // and a gap of 20 stays between them.
    Entity* e = MakeButton(w, parent, name, label, glm::vec2(0.5f, 1.0f), glm::vec2(300.0f, 80.0f), pos);
    // The animator sits on the button's own entity beside its Image, and its states carry a colour
    // and no change of alpha or input, so a tab stays clickable in either state.
    engine::UiAnimator* a = e->Add<engine::UiAnimator>();
    engine::UiAnimatorState pressed;
    pressed.name = "Hover to Pressed";
    pressed.duration = kTabFade;
    pressed.color = kTabPressed;
    a->AddState(pressed);
    engine::UiAnimatorState normal;
    normal.name = "Pressed to Normal";
    normal.duration = kTabFade;
    normal.color = kTabNormal;
    a->AddState(normal);
    return e;
}

// ---- Finding parts by name ----

class Parts {
public:
    // Holds a reference to the root and the bare pointer to the screen name, so an instance must
    // not outlive either. The wiring functions use it as a local and pass string constants; the
    // button callbacks capture Ref handles and not the Parts object, which is gone by the time of
    // a click.
    Parts(Entity& root, const char* screen) : m_root(root), m_screen(screen) {}

    // Returns null after a warning when the name is missing, so callers must accept null. The
    // wiring asks a root for parts several levels down (DayText lies under Time, which lies under
    // the view) and for parts that start inactive, such as the popup's Message, so it relies on
    // FindChild reaching both. Names that repeat within a screen need a Parts with a narrower
    // root.
    Entity* Find(const char* name) const {
        Entity* e = m_root.FindChild(name);
        if (!e) engine::Log::Warn("[Screens] {}: no '{}'; what needs it is skipped", m_screen, name);
        return e;
    }
    // Tells two failures apart in the log: Find reports a missing entity, and this reports an
    // entity that lacks the component. The text in `what` serves the message alone; the type
    // parameter decides what is looked up.
    template <class T>
    T* Get(const char* name, const char* what) const {
        Entity* e = Find(name);
        if (!e) return nullptr;
        T* t = e->Get<T>();
        if (!t) engine::Log::Warn("[Screens] {}: '{}' has no {}; what needs it is skipped", m_screen, name, what);
        return t;
    }
    engine::Text* Label(const char* name) const { return Get<engine::Text>(name, "label"); }

    // Release lets the handler stay subscribed after the temporary subscription ends with this
    // statement. Nothing keeps a handle for unsubscribing later, so a callback must cope with its
    // target having gone, which is why those bound here capture a Ref. A missing button is logged
    // by Get and the handler is dropped.
    void Bind(const char* button, std::function<void()> onClick) const {
        if (engine::Button* b = Get<engine::Button>(button, "button")) b->onClick.Subscribe(std::move(onClick)).Release();
    }
    // The button calls `call` on the game UI manager while it lives.
    void BindUi(const char* button, GameUIManager* ui, void (GameUIManager::*call)()) const {
        // A Ref and not the raw pointer, because the button may be clicked after the manager is
        // destroyed. With a null manager the binding is still made and the click simply does
        // nothing.
        const engine::Ref<GameUIManager> ref(ui);
        Bind(button, [ref, call] {
            if (GameUIManager* m = ref.Get()) (m->*call)();
        });
    }
    // One warning for the screen instead of one for each of its buttons; the wiring continues
    // without the manager.
    void WarnWithoutUi(GameUIManager* ui) const {
        if (!ui) engine::Log::Warn("[Screens] {}: no game UI manager; its buttons do nothing", m_screen);
    }
    // This merely reports the missing group: the caller goes on, so a screen without a group still
    // gets its view model and bindings.
    void RequireGroup() const {
        if (!m_root.Get<engine::CanvasGroup>())
            engine::Log::Warn("[Screens] {}: no canvas group on '{}'; it cannot fade", m_screen, m_root.Name());
    }

private:
    Entity& m_root;
    const char* m_screen;
};

// ---- Trees ----

Entity* MakePopupTree(World& w, Entity* parent) {
    // The state names are taken from PopupViewModel's constants, so the states the animator holds
    // and the ones the view model refers to cannot drift apart.
    Entity* root = MakeScreen(w, parent, kPopup, kPopupOrder, PopupViewModel::kFadeInState, PopupViewModel::kFadeOutState);
    Entity* view = MakeRect(w, root, Core::ViewModel::kViewName);
    // Three switches start off: the view, the message box and the dialog. The view holds the
    // dimming background; the box and the dialog are separate children, so either can be shown
    // without the other. Turning on the view alone shows just the dimmed background.
    view->Activate(false);
    MakeImage(w, view, "Background", kDimColor);
    Entity* message = MakeImage(w, view, "Message", kPanelColor);
    Pin(message, kCenter, glm::vec2(900.0f, 420.0f), glm::vec2(0.0f));
    MakeLabel(w, message, "Content", "", kCenter, glm::vec2(820.0f, 220.0f), glm::vec2(0.0f, 60.0f));
    MakeButton(w, message, "OK", "OK", glm::vec2(0.5f, 0.0f), glm::vec2(240.0f, 90.0f), glm::vec2(0.0f, 80.0f));
    message->Activate(false);
    // The dialog is a bare entity with two large lines of text and neither a backdrop nor a
    // button, in contrast to the message box, which has its own panel colour and an OK button.
    Entity* dialog = w.CreateEntity("Dialog", view);
    dialog->Activate(false);
    Pin(dialog, kCenter, glm::vec2(1200.0f, 360.0f), glm::vec2(0.0f));
    MakeLabel(w, dialog, "Title", "", kCenter, glm::vec2(1200.0f, 160.0f), glm::vec2(0.0f, 70.0f), 96);
    MakeLabel(w, dialog, "Description", "", kCenter, glm::vec2(1200.0f, 100.0f), glm::vec2(0.0f, -80.0f), 48);
    return root;
}

Entity* MakeHudTree(World& w, Entity* parent, const LevelScreensOptions& options) {
    Entity* root = MakeScreen(w, parent, kHud, kHudOrder, Core::ViewModel::kFadeInClip, Core::ViewModel::kFadeOutClip);
    // Faded by its canvas-group clips, so the content stays active and only the alpha moves.
    Entity* view = MakeRect(w, root, Core::ViewModel::kViewName);
    // WireHud binds this button to the game UI manager, and BuildLevelScreens looks it up by this
    // name to hand it to the pause screen.
    MakeButton(w, view, "PauseButton", "II", glm::vec2(1.0f, 1.0f), glm::vec2(120.0f, 120.0f),
               glm::vec2(-90.0f, -90.0f));
    Entity* coins = MakeButton(w, view, "CoinsButton", "Coins", glm::vec2(1.0f, 1.0f), glm::vec2(220.0f, 100.0f),
                               glm::vec2(-300.0f, -90.0f));
    // When the shop buttons are not wanted the button is switched off rather than left out, so
    // WireHud finds it and binds it in both cases and logs no missing part.
    coins->Activate(options.shopButtons);
    Entity* time = w.CreateEntity("Time", view);
    Pin(time, glm::vec2(0.0f, 1.0f), glm::vec2(400.0f, 140.0f), glm::vec2(220.0f, -90.0f));
    MakeLabel(w, time, "DayText", "", kCenter, glm::vec2(400.0f, 70.0f), glm::vec2(0.0f, 30.0f), 44);
    MakeLabel(w, time, "TimeText", "", kCenter, glm::vec2(400.0f, 60.0f), glm::vec2(0.0f, -35.0f), 32);
    // The coin balance under the pause button, beside its coin.
    const glm::vec2 topRight(1.0f, 1.0f);
    // With the pivot in the top right corner the offsets are distances of that corner from the
    // view's corner. The balance spans 40 to 200 from the right edge and the coin 210 to 254,
    // which leaves a gap of 10. Vertically the label covers 170 to 230 and the coin 178 to 222, so
    // both are centred at 200.
    MakeCoin(w, view, "CoinIcon", topRight, glm::vec2(44.0f, 44.0f), glm::vec2(-210.0f, -178.0f))
        ->Get<engine::UiRect>()
        ->SetPivot(topRight);
    Entity* funds = MakeLabel(w, view, "Funds", "0", topRight, glm::vec2(160.0f, 60.0f), glm::vec2(-40.0f, -170.0f), 40);
    funds->Get<engine::UiRect>()->SetPivot(topRight);
    // Right-aligned so that a growing number extends towards the coin while its last digit stays
    // in place.
    funds->Get<engine::Text>()->settings.alignment = engine::Text::Alignment::MiddleRight;

    // Under the day and time: a column of captions and, right of them, the health bar and the
    // run's figures.
    const glm::vec2 topLeft(0.0f, 1.0f);
    const glm::vec2 caption(200.0f, 50.0f);
    // A faint shade behind the rows, as the weapon read-out has: the grey captions wash out
    // against a daylight sky without it.
    Entity* shade = MakeImage(w, view, "FiguresBackdrop", kFiguresShadeColor);
    // Sized to the rows below: it covers 165 to 400 from the top, while the first row starts at
    // 180 and the last ends at 340 + 50 = 390. Adding a row or moving one means resizing this
    // shade as well.
    Pin(shade, topLeft, glm::vec2(660.0f, 235.0f), glm::vec2(10.0f, -165.0f))->SetPivot(topLeft);
    shade->Get<engine::Image>()->Graphic::settings.pointerTarget = false;
    // Makes one 600 by 50 row with its caption and returns it for the figure to be added. `top` is
    // the positive distance from the view's top edge and is negated for the upward y axis: 240
    // becomes y -240. Captures by reference are fine here because the lambda is used within this
    // function alone.
    auto row = [&](const char* name, const char* text, float top) {
        Entity* r = w.CreateEntity(name, view);
        Pin(r, topLeft, glm::vec2(600.0f, 50.0f), glm::vec2(30.0f, -top))->SetPivot(topLeft);
        Entity* c = MakeLabel(w, r, "Caption", text, topLeft, caption, glm::vec2(0.0f), 30);
        c->Get<engine::UiRect>()->SetPivot(topLeft);
        // Captions end at x 200 and figures begin at x 216 of the row, so right-aligned captions
        // and left-aligned figures meet at one 16-wide gutter whatever the length of the text.
        c->Get<engine::Text>()->settings.alignment = engine::Text::Alignment::MiddleRight;
        c->Get<engine::Text>()->Graphic::settings.color = kCaptionColor;
        return r;
    };
    // Adds the number to a row under a name of its own, such as KillsValue, because WireHud looks
    // figures up by name and the row itself is already called Kills.
    auto figure = [&](Entity* r, const char* name) {
        Entity* f = MakeLabel(w, r, name, "0", topLeft, glm::vec2(200.0f, 50.0f), glm::vec2(216.0f, 0.0f), 36);
        f->Get<engine::UiRect>()->SetPivot(topLeft);
        f->Get<engine::Text>()->settings.alignment = engine::Text::Alignment::MiddleLeft;
    };
    // Health stands at 180 and the next row at 240, so 10 units separate the bar from the plain
    // figures, which follow each other without a gap at 240, 290 and 340.
    Entity* health = row("Health", "Health", 180.0f);
    Entity* frame = MakeImage(w, health, "HealthFrame", glm::vec4(0.0f, 0.0f, 0.0f, 0.55f));
    // A 42-high frame placed 4 below the top of a 50-high row leaves 4 units above and below it.
    // It starts at the same x of 216 as the figures in the other rows and ends at 516, clear of
    // the number at 530.
    Pin(frame, topLeft, glm::vec2(300.0f, 42.0f), glm::vec2(216.0f, -4.0f))->SetPivot(topLeft);
    frame->Get<engine::Image>()->Graphic::settings.pointerTarget = false;
    Entity* fill = MakeImage(w, frame, "HealthFill", glm::vec4(0.2f, 0.78f, 0.3f, 1.0f));
    // Inset by 4 on each side, so the dark frame shows as a rim: the fill is 292 by 34 inside a
    // frame of 300 by 42.
    fill->Get<engine::UiRect>()->Stretch(glm::vec2(4.0f), glm::vec2(4.0f));
    engine::Image* fillImage = fill->Get<engine::Image>();
    // A filled image shows part of itself according to a fill amount. With a horizontal fill from
    // the left, the bar loses health from its right end while its rect, and so the rim around it,
    // keeps its size.
    fillImage->settings.type = engine::Image::Type::Filled;
    fillImage->settings.fillMethod = engine::Image::FillMethod::Horizontal;
    fillImage->settings.fillOrigin = engine::Image::OriginLeft;
    fillImage->Graphic::settings.pointerTarget = false;
    // The number beside the bar, where the flash never washes it out.
    Entity* value = MakeLabel(w, health, "HealthValue", "100", topLeft, glm::vec2(100.0f, 50.0f),
                              glm::vec2(530.0f, 0.0f), 36);
    value->Get<engine::UiRect>()->SetPivot(topLeft);
    value->Get<engine::Text>()->settings.alignment = engine::Text::Alignment::MiddleLeft;
    figure(row("Kills", "Kills", 240.0f), "KillsValue");
    // The row is named ZombiesLeft and its figure ZombiesLeftValue; WireHud hands both to the kill
    // counter, which can thus reach the row with its caption as well as the number.
    figure(row("ZombiesLeft", "Zombies left", 290.0f), "ZombiesLeftValue");
    figure(row("Score", "Score", 340.0f), "ScoreValue");

    Entity* compass = w.CreateEntity("Compass", view);
    Pin(compass, glm::vec2(0.5f, 1.0f), glm::vec2(900.0f, 60.0f), glm::vec2(0.0f, -50.0f));
    // A stretched, empty container that WireHud passes to HudCompass as the parent for its
    // markers.
    MakeRect(w, compass, "Markers");
    return root;
}

// ---- The shop's lists ----

constexpr const char* kArmoryEntry = "IAPArmory";
// The two entry names serve both as the template keys registered in WireShop and as the names of
// the entities the builders create.
constexpr const char* kItemEntry = "IAPItem";
const glm::vec4 kEntryColor{0.16f, 0.16f, 0.2f, 0.95f};
const glm::vec4 kOwnedColor{0.45f, 0.9f, 0.45f, 1.0f};
const glm::vec4 kLockColor{0.9f, 0.5f, 0.4f, 1.0f};

// MakeLabel centres its text, which suits buttons and titles; this replaces the alignment for
// texts that must line up along an edge.
Entity* AlignedLabel(World& w, Entity* parent, const char* name, const char* text, glm::vec2 anchor, glm::vec2 size,
                     glm::vec2 pos, int fontSize, engine::Text::Alignment alignment) {
    Entity* e = MakeLabel(w, parent, name, text, anchor, size, pos, fontSize);
    e->Get<engine::Text>()->settings.alignment = alignment;
    return e;
}

// A weapon entry: its title, its price beside a coin, "Owned" once bought, a lock text while
// locked. The whole entry is the button that opens the weapon's detail.
Entity* BuildArmoryEntry(World& w) {
    // Created without a parent because it is the builder of a template; the shop manager is given
    // the template's key and the list to fill.
    Entity* e = w.CreateEntity(kArmoryEntry);
    Pin(e, glm::vec2(0.5f, 1.0f), glm::vec2(600.0f, 96.0f), glm::vec2(0.0f));
    engine::Image* bg = e->Add<engine::Image>();
    bg->settings.sprite = "button";
    bg->Graphic::settings.color = kEntryColor;
    e->Add<engine::Button>();
    const glm::vec2 left(0.0f, 0.5f), right(1.0f, 0.5f);
    Entity* title = AlignedLabel(w, e, "Title", "", left, glm::vec2(360.0f, 80.0f), glm::vec2(210.0f, 0.0f), 36,
                                 engine::Text::Alignment::MiddleLeft);
    Entity* price = w.CreateEntity("PriceTag", e);
    // The price tag groups the coin and the amount under one entity, so that both are shown or
    // hidden with a single switch.
    Pin(price, right, glm::vec2(180.0f, 80.0f), glm::vec2(-110.0f, 0.0f));
    MakeCoin(w, price, "Coin", glm::vec2(0.0f, 0.5f), glm::vec2(44.0f, 44.0f), glm::vec2(24.0f, 0.0f));
    Entity* amount = AlignedLabel(w, price, "Price", "", glm::vec2(0.0f, 0.5f), glm::vec2(120.0f, 80.0f),
                                  glm::vec2(116.0f, 0.0f), 36, engine::Text::Alignment::MiddleLeft);
    // Has the same anchor, size and offset as the price tag, because it takes its place: the tag
    // is in hideOnPurchase and this label is the item's ownedMark.
    Entity* owned = AlignedLabel(w, e, "Owned", "Owned", right, glm::vec2(180.0f, 80.0f), glm::vec2(-110.0f, 0.0f), 34,
                                 engine::Text::Alignment::MiddleRight);
    owned->Get<engine::Text>()->Graphic::settings.color = kOwnedColor;
    Entity* lock = AlignedLabel(w, e, "LockText", "", right, glm::vec2(220.0f, 80.0f), glm::vec2(-130.0f, 0.0f), 28,
                                engine::Text::Alignment::MiddleRight);
    lock->Get<engine::Text>()->Graphic::settings.color = kLockColor;
    // The lock text overlaps the price tag and the owned mark at the right end, so it starts
    // switched off.
    lock->Activate(false);
    CustomIAPItem* item = e->Add<CustomIAPItem>();
    item->settings.title = title->Get<engine::Text>();
    item->settings.price = amount->Get<engine::Text>();
    item->settings.locText = lock->Get<engine::Text>();
    // The price tag appears in two lists, so both the lock and the purchase decide whether it is
    // seen: a locked weapon shows its lock text there, a bought one its owned mark.
    item->settings.showOnUnlock = {price};
    item->settings.ownedMark = owned;
    item->settings.hideOnPurchase = {price};
    return e;
}

// An item entry: title, units per purchase, description, price beside a coin and its Buy
// button (a tap buys at once).
Entity* BuildItemEntry(World& w) {
    // Compared with the weapon entry, this one has a Buy button of its own and no owned mark or
    // hideOnPurchase list, since an item is bought in units and can be bought again.
    Entity* e = w.CreateEntity(kItemEntry);
    Pin(e, glm::vec2(0.5f, 1.0f), glm::vec2(1100.0f, 84.0f), glm::vec2(0.0f));
    e->Add<engine::Image>()->Graphic::settings.color = kEntryColor;
    const glm::vec2 left(0.0f, 0.5f), right(1.0f, 0.5f);
    // Offsets give a label's centre, so left edges have to be worked out: the title's is 180 - 150
    // = 30 and the description's 310 - 280 = 30, which lines the two up. The title ends at 330 and
    // the usage text starts at 420 - 60 = 360. Changing a width means moving the offset by half
    // the change.
    Entity* title = AlignedLabel(w, e, "Title", "", left, glm::vec2(300.0f, 44.0f), glm::vec2(180.0f, 14.0f), 34,
                                 engine::Text::Alignment::MiddleLeft);
    Entity* desc = AlignedLabel(w, e, "Description", "", left, glm::vec2(560.0f, 34.0f), glm::vec2(310.0f, -22.0f), 24,
                                engine::Text::Alignment::MiddleLeft);
    desc->Get<engine::Text>()->Graphic::settings.color = kCaptionColor;
    Entity* usage = AlignedLabel(w, e, "Usage", "", left, glm::vec2(120.0f, 44.0f), glm::vec2(420.0f, 14.0f), 32,
                                 engine::Text::Alignment::MiddleLeft);
    Entity* price = w.CreateEntity("PriceTag", e);
    Pin(price, right, glm::vec2(160.0f, 80.0f), glm::vec2(-290.0f, 0.0f));
    MakeCoin(w, price, "Coin", glm::vec2(0.0f, 0.5f), glm::vec2(40.0f, 40.0f), glm::vec2(22.0f, 0.0f));
    Entity* amount = AlignedLabel(w, price, "Price", "", glm::vec2(0.0f, 0.5f), glm::vec2(110.0f, 80.0f),
                                  glm::vec2(106.0f, 0.0f), 34, engine::Text::Alignment::MiddleLeft);
    Entity* buy = MakeButton(w, e, "BuyButton", "Buy", right, glm::vec2(170.0f, 70.0f), glm::vec2(-100.0f, 0.0f));
    // Lies across both the Buy button and the price: it covers 20 to 320 from the right edge, the
    // button 15 to 185 and the price 210 to 370. That is why both are listed in showOnUnlock below
    // and the lock text starts off.
    Entity* lock = AlignedLabel(w, e, "LockText", "", right, glm::vec2(300.0f, 70.0f), glm::vec2(-170.0f, 0.0f), 28,
                                engine::Text::Alignment::MiddleRight);
    lock->Get<engine::Text>()->Graphic::settings.color = kLockColor;
    lock->Activate(false);
    CustomIAPItem* item = e->Add<CustomIAPItem>();
    item->settings.title = title->Get<engine::Text>();
    item->settings.desc = desc->Get<engine::Text>();
    item->settings.usage = usage->Get<engine::Text>();
    item->settings.price = amount->Get<engine::Text>();
    item->settings.locText = lock->Get<engine::Text>();
    item->settings.showOnUnlock = {buy, price};
    return e;
}

// Makes an empty list whose layout group places the children added later, so the position an entry
// template pins for itself is just a starting value.
Entity* MakeList(World& w, Entity* parent, const char* name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos) {
    Entity* list = w.CreateEntity(name, parent);
    Pin(list, anchor, size, pos);
    engine::LayoutGroup* g = list->Add<engine::LayoutGroup>();
    g->settings.spacing = 10.0f;
    g->settings.padding = glm::vec4(0.0f, 0.0f, 10.0f, 10.0f);
    // Entries keep their own width and are centred: weapon entries are 600 wide in a list of 640,
    // item entries 1100 in one of 1160.
    g->settings.stretchCrossAxis = false;
    g->settings.crossAlign = engine::LayoutGroup::Align::Center;
    return list;
}

// The weapon list with its detail view, the item list, the balance and the message line.
void MakeShopLists(World& w, Entity* shop, Entity* weapons, Entity* items) {
    // The weapon list hangs on the left edge and the detail view on the right, each 20 units from
    // its side (340 - 320 and 430 - 410) and both 560 high. The space between them takes up any
    // difference in the panel's width.
    MakeList(w, weapons, "WeaponList", glm::vec2(0.0f, 0.5f), glm::vec2(640.0f, 560.0f), glm::vec2(340.0f, 0.0f));
    Entity* detail = MakeImage(w, weapons, "Detail", glm::vec4(0.0f, 0.0f, 0.0f, 0.35f));
    Pin(detail, glm::vec2(1.0f, 0.5f), glm::vec2(820.0f, 560.0f), glm::vec2(-430.0f, 0.0f));
    MakeLabel(w, detail, "Title", "", glm::vec2(0.5f, 1.0f), glm::vec2(780.0f, 70.0f), glm::vec2(0.0f, -45.0f), 52);
    // An empty box between title and description, handed to the detail component as its model
    // view.
    Entity* model = w.CreateEntity("ModelView", detail);
    Pin(model, glm::vec2(0.5f, 1.0f), glm::vec2(400.0f, 120.0f), glm::vec2(0.0f, -150.0f));
    MakeLabel(w, detail, "Description", "", glm::vec2(0.5f, 0.5f), glm::vec2(760.0f, 120.0f), glm::vec2(0.0f, 20.0f), 30);
    Entity* priceRow = w.CreateEntity("PriceRow", detail);
    // The detail's lower row has two places, at x -180 and x 180, and each is shared by two parts.
    // Before a purchase they hold the price and the Buy button, afterwards the owned text and the
    // primary button. WireShop lists the pairs in showInCanBuy and hideInCanBuy, and a part
    // missing from those lists would lie over its counterpart.
    Pin(priceRow, glm::vec2(0.5f, 0.0f), glm::vec2(300.0f, 70.0f), glm::vec2(-180.0f, 150.0f));
    MakeCoin(w, priceRow, "Coin", glm::vec2(0.0f, 0.5f), glm::vec2(50.0f, 50.0f), glm::vec2(30.0f, 0.0f));
    AlignedLabel(w, priceRow, "Price", "", glm::vec2(0.0f, 0.5f), glm::vec2(220.0f, 70.0f), glm::vec2(180.0f, 0.0f), 44,
                 engine::Text::Alignment::MiddleLeft);
    MakeButton(w, detail, "BuyButton", "Buy", glm::vec2(0.5f, 0.0f), glm::vec2(300.0f, 90.0f), glm::vec2(180.0f, 150.0f));
    Entity* owned = MakeLabel(w, detail, "Owned", "Owned", glm::vec2(0.5f, 0.0f), glm::vec2(300.0f, 70.0f),
                              glm::vec2(-180.0f, 150.0f), 40);
    owned->Get<engine::Text>()->Graphic::settings.color = kOwnedColor;
    Entity* primary = MakeButton(w, detail, "PrimaryButton", "Set Primary", glm::vec2(0.5f, 0.0f),
                                 glm::vec2(360.0f, 90.0f), glm::vec2(180.0f, 150.0f));
    // The detail has two buttons, each with a child named "Label", so this one gets a name of its
    // own for WireShop to find. The rename has to come before the lookup on the next statement,
    // which uses the new name.
    primary->FindChild("Label")->SetName("PrimaryText");
    // What the detail's primary button says stays readable when the button is off.
    primary->FindChild("PrimaryText")->Get<engine::Text>()->settings.fontSize = 30;
    MakeList(w, items, "ItemList", glm::vec2(0.5f, 0.5f), glm::vec2(1160.0f, 560.0f), glm::vec2(0.0f));

    // The balance and the message line are children of the shop and not of a tab's panel, so they
    // stay in view whichever of the two tabs is open.
    Entity* funds = w.CreateEntity("ShopFunds", shop);
    Pin(funds, glm::vec2(1.0f, 1.0f), glm::vec2(260.0f, 70.0f), glm::vec2(-180.0f, -60.0f));
    MakeCoin(w, funds, "Coin", glm::vec2(0.0f, 0.5f), glm::vec2(50.0f, 50.0f), glm::vec2(30.0f, 0.0f));
    AlignedLabel(w, funds, "Funds", "0", glm::vec2(0.0f, 0.5f), glm::vec2(190.0f, 70.0f), glm::vec2(160.0f, 0.0f), 44,
                 engine::Text::Alignment::MiddleLeft);
    // Starts empty and sits just above the Back button; WireShop gives it to the shop manager as
    // its message line.
    Entity* message = MakeLabel(w, shop, "Message", "", glm::vec2(0.5f, 0.0f), glm::vec2(1400.0f, 50.0f),
                                glm::vec2(0.0f, 140.0f), 30);
    message->Get<engine::Text>()->Graphic::settings.color = kLockColor;
}

// The shop panel: its tabs, the weapon and item lists, the balance, the message line, Back.
Entity* MakeShopPanel(World& w, Entity* parent) {
    // Shared by the pause screen and the main menu's shop, so a change to the layout or the part
    // names affects both. It builds the tree alone; WireShopTabs and WireShop add the behaviour.
    Entity* shop = MakePanel(w, parent, "Shop");
    shop->Add<SPOutBehaviour>();
    shop->Add<PanelAnimationHandler>();
    Entity* shopTabs = w.CreateEntity("ShopTabs", shop);
    Pin(shopTabs, glm::vec2(0.5f, 1.0f), glm::vec2(640.0f, 100.0f), glm::vec2(0.0f, -60.0f));
    MakeTabButton(w, shopTabs, "WeaponsTab", "Weapons", glm::vec2(-160.0f, -50.0f));
    MakeTabButton(w, shopTabs, "ItemsTab", "Items", glm::vec2(160.0f, -50.0f));
    Entity* weapons = MakePanel(w, shop, "Weapons");
    // MakePanel stretches the panel over its whole parent; this replaces that with margins. The
    // 140 at top and bottom clears the tab bar, which reaches 60 + 50 = 110 down from the top, and
    // the Back button, which reaches 70 + 45 = 115 up from the bottom.
    weapons->Get<engine::UiRect>()->Stretch(glm::vec2(40.0f, 140.0f), glm::vec2(40.0f, 140.0f));
    weapons->Add<SPInBehaviour>();
    weapons->Add<SPOutBehaviour>();
    Entity* items = MakePanel(w, shop, "Items");
    items->Get<engine::UiRect>()->Stretch(glm::vec2(40.0f, 140.0f), glm::vec2(40.0f, 140.0f));
    // Comes after both tab panels because their entities are the parents of the lists.
    MakeShopLists(w, shop, weapons, items);
    MakeButton(w, shop, "ReturnButton", "Back", glm::vec2(0.5f, 0.0f), glm::vec2(300.0f, 90.0f),
               glm::vec2(0.0f, 70.0f));
    return shop;
}

Entity* MakePauseTree(World& w, Entity* parent) {
    Entity* root = MakeScreen(w, parent, kPause, kPauseOrder, PauseViewModel::kFadeInState, PauseViewModel::kFadeOutState);
    // The view stays active, as on the HUD: the root's canvas group hides the screen, so the
    // panels below it exist from the start.
    Entity* view = MakeRect(w, root, Core::ViewModel::kViewName);
    MakeImage(w, view, "Backdrop", kDimColor);
    Entity* tabs = w.CreateEntity("Tabs", view);
    Pin(tabs, glm::vec2(0.5f, 1.0f), glm::vec2(640.0f, 100.0f), glm::vec2(0.0f, -60.0f));
    MakeButton(w, tabs, "MenuTab", "Menu", kCenter, glm::vec2(300.0f, 90.0f), glm::vec2(-160.0f, 0.0f));
    MakeButton(w, tabs, "ShopTab", "Shop", kCenter, glm::vec2(300.0f, 90.0f), glm::vec2(160.0f, 0.0f));
    Entity* panels = MakeRect(w, view, "Panels");
    // The panels are inset so that the tab bar stays free: it reaches 110 below the top edge, and
    // the panels begin at 140.
    panels->Get<engine::UiRect>()->Stretch(glm::vec2(160.0f, 80.0f), glm::vec2(160.0f, 140.0f));

    // The pause menu: a nested canvas that it switches on and off itself.
    Entity* menu = MakePanel(w, panels, "Menu", true);
    menu->Add<PanelAnimationHandler>();
    // Made before the title and description, which are placed over its area: the bar covers the
    // top 200 units, and the two texts are centred 70 and 150 below the edge.
    Entity* topPanel = MakeImage(w, menu, "TopPanel", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    Pin(topPanel, glm::vec2(0.5f, 1.0f), glm::vec2(1600.0f, 200.0f), glm::vec2(0.0f, -100.0f));
    MakeLabel(w, menu, "Title", "Paused", glm::vec2(0.5f, 1.0f), glm::vec2(1200.0f, 100.0f), glm::vec2(0.0f, -70.0f), 72);
    MakeLabel(w, menu, "Description", "", glm::vec2(0.5f, 1.0f), glm::vec2(1200.0f, 60.0f), glm::vec2(0.0f, -150.0f));
    const glm::vec2 button(420.0f, 100.0f);
    MakeButton(w, menu, "ResumeButton", "Resume", kCenter, button, glm::vec2(0.0f, 120.0f));
    MakeButton(w, menu, "LevelSelectButton", "Main Menu", kCenter, button, glm::vec2(-240.0f, -20.0f));
    // A confirm button sits directly under the button it confirms: their centres are 120 apart and
    // each is 100 high, which leaves 20 between them. It starts off, so leaving or restarting
    // takes a second, separate press.
    MakeButton(w, menu, "LevelSelectConfirmButton", "Confirm", kCenter, button, glm::vec2(-240.0f, -140.0f))
        ->Activate(false);
    MakeButton(w, menu, "RestartButton", "Restart", kCenter, button, glm::vec2(240.0f, -20.0f));
    MakeButton(w, menu, "RestartConfirmButton", "Confirm", kCenter, button, glm::vec2(240.0f, -140.0f))
        ->Activate(false);

    // The shop: its weapon and item tabs.
    MakeShopPanel(w, panels);
    return root;
}

Entity* MakeCompleteTree(World& w, Entity* parent, const LevelScreensOptions& options) {
    Entity* root = MakeScreen(w, parent, kComplete, kCompleteOrder, CompleteViewModel::kFadeInState,
                              CompleteViewModel::kFadeOutState);
    Entity* view = MakeImage(w, root, Core::ViewModel::kViewName, kPanelColor);
    // The view is switched off on top of the hidden canvas group, unlike those of the HUD and the
    // pause screen, so it has to be activated before a fade can show anything.
    view->Activate(false);
    const glm::vec2 top(0.5f, 1.0f);
    const glm::vec2 row(700.0f, 60.0f);
    MakeLabel(w, view, "Title", "", top, glm::vec2(1200.0f, 140.0f), glm::vec2(0.0f, -120.0f), 96);
    // Each figure sits right of a caption naming it: the view models fill the figures only.
    const struct {
        const char* name;
        const char* caption;
        const char* initial;
    } rows[] = {{"Score", "Score", "0"}, {"Time", "Time", ""}, {"Killed", "Kills", "0"}, {"Coins", "Coins", "0"}};
    // A row 700 wide is split into a caption and a figure of 350 each.
    const glm::vec2 half(row.x * 0.5f, row.y);
    // The bound must match the number of entries in `rows`. The rows are 70 apart, so their y
    // values are -260, -330, -400 and -470.
    for (int i = 0; i < 4; ++i) {
        const float y = -260.0f - 70.0f * static_cast<float>(i);
        // The x offset is -175 - 20 = -195, so the caption ends 20 left of the centre line and its
        // figure starts 20 right of it. The name gets a "Caption" suffix because the plain name,
        // such as "Score", belongs to the figure that WireCompleteScreen looks up.
        Entity* caption = MakeLabel(w, view, (std::string(rows[i].name) + "Caption").c_str(), rows[i].caption, top, half,
                                    glm::vec2(-half.x * 0.5f - 20.0f, y));
        caption->Get<engine::Text>()->settings.alignment = engine::Text::Alignment::MiddleRight;
        Entity* figure = MakeLabel(w, view, rows[i].name, rows[i].initial, top, half, glm::vec2(half.x * 0.5f + 20.0f, y));
        figure->Get<engine::Text>()->settings.alignment = engine::Text::Alignment::MiddleLeft;
    }
    // The coin balance, named by its coin as on the HUD.
    MakeCoin(w, view, "CoinIcon", glm::vec2(1.0f, 1.0f), glm::vec2(44.0f, 44.0f), glm::vec2(-410.0f, -90.0f));
    // The label covers 140 to 380 from the right edge and the coin 388 to 432, so the left-aligned
    // sum begins next to its coin.
    Entity* funds = MakeLabel(w, view, "Funds", "0", glm::vec2(1.0f, 1.0f), glm::vec2(240.0f, 60.0f),
                              glm::vec2(-260.0f, -90.0f));
    funds->Get<engine::Text>()->settings.alignment = engine::Text::Alignment::MiddleLeft;
    const glm::vec2 bottom(0.5f, 0.0f);
    const glm::vec2 button(380.0f, 110.0f);
    Entity* cont = MakeButton(w, view, "ButtonContinue", "Continue", bottom, button, glm::vec2(-420.0f, 140.0f));
    // The continue's price in coins, under the button beside a coin.
    MakeCoin(w, cont, "ContinueCoin", glm::vec2(0.5f, 0.0f), glm::vec2(32.0f, 32.0f), glm::vec2(-30.0f, -30.0f));
    // The price and its coin are children of the Continue button, so they disappear with it when
    // the button is switched off.
    Entity* price = MakeLabel(w, cont, "ContinueFunds", "0", glm::vec2(0.5f, 0.0f), glm::vec2(120.0f, 50.0f),
                              glm::vec2(50.0f, -30.0f), 28);
    price->Get<engine::Text>()->settings.alignment = engine::Text::Alignment::MiddleLeft;
    // Has the same place and size as Continue, so at most one of the two may be active.
    // CompleteViewModel receives both as entities for that choice.
    MakeButton(w, view, "ButtonNext", "Next", bottom, button, glm::vec2(-420.0f, 140.0f));
    MakeButton(w, view, "ButtonRestart", "Restart", bottom, button, glm::vec2(0.0f, 140.0f));
    MakeButton(w, view, "ButtonHome", "Home", bottom, button, glm::vec2(420.0f, 140.0f));
    // The shop between days: a won day's coins buy the next day's rounds before Next.
    MakeButton(w, view, "ButtonCoins", "Shop", glm::vec2(1.0f, 1.0f), glm::vec2(220.0f, 90.0f),
               glm::vec2(-300.0f, -170.0f));
    return root;
}

Entity* MakeProfileTree(World& w, Entity* parent) {
    Entity* root = w.CreateEntity(kProfile, parent);
    // Without a parent there is no canvas above the panel to draw it, so the root gets one. It is
    // added before Pin, which then finds the canvas as the entity's rect and sets its size and
    // position.
    if (!parent) root->Add<engine::Canvas>();
    Pin(root, glm::vec2(0.0f, 1.0f), glm::vec2(600.0f, 520.0f), glm::vec2(340.0f, -300.0f));
    root->Add<engine::Image>()->Graphic::settings.color = kPanelColor;
    MakeLabel(w, root, "Heading", "Your record", glm::vec2(0.5f, 1.0f), glm::vec2(560.0f, 60.0f),
              glm::vec2(0.0f, -45.0f), 40);
    // Each figure right of a caption naming it: the view model fills the figures only.
    const struct {
        const char* name;
        const char* caption;
    } rows[] = {{"Coins", "Coins"},       {"Score", "Score"},
                {"CampaignDay", "Story"}, {"CampaignKilled", "Story kills"},
                {"SurvivalDay", "Survival"}, {"SurvivalKilled", "Survival kills"}};
    // Columns of 270 with a gap of 20: a caption is centred at -135 - 10 = -145 and so runs from
    // -280 to -10, inside the panel's half width of 300.
    const glm::vec2 half(270.0f, 60.0f);
    // The bound must match the six entries in `rows`. The last row is centred at -115 - 68 * 5 =
    // -455 and ends at 485, which fits the panel's height of 520; a seventh row would end at 553
    // and run out of it.
    for (int i = 0; i < 6; ++i) {
        const float y = -115.0f - 68.0f * static_cast<float>(i);
        Entity* caption = MakeLabel(w, root, (std::string(rows[i].name) + "Caption").c_str(), rows[i].caption,
                                    glm::vec2(0.5f, 1.0f), half, glm::vec2(-half.x * 0.5f - 10.0f, y), 32);
        caption->Get<engine::Text>()->settings.alignment = engine::Text::Alignment::MiddleRight;
        caption->Get<engine::Text>()->Graphic::settings.color = kCaptionColor;
        // Figures start empty and not at "0", so nothing is shown as a record before the view
        // model has filled it in.
        Entity* figure = MakeLabel(w, root, rows[i].name, "", glm::vec2(0.5f, 1.0f), half,
                                   glm::vec2(half.x * 0.5f + 10.0f, y), 32);
        figure->Get<engine::Text>()->settings.alignment = engine::Text::Alignment::MiddleLeft;
    }
    return root;
}

// The label is left blank because one template serves all the compass points; the text of each
// point is given in its CompassElement.
Entity* BuildCompassMarker(World& w) {
    Entity* e = w.CreateEntity(kCompassMarker);
    Pin(e, glm::vec2(0.5f, 0.5f), glm::vec2(60.0f, 60.0f), glm::vec2(0.0f));
    Entity* label = MakeLabel(w, e, "Label", "", kCenter, glm::vec2(60.0f, 60.0f), glm::vec2(0.0f), 36);
    e->Add<CompassMarker>()->settings.label = label->Get<engine::Text>();
    return e;
}

}  // namespace

// ---- Wiring ----

PopupViewModel* WirePopup(Entity& root) {
    // Works on any root that has the expected part names, not just on the tree from MakePopupTree.
    // A missing part is logged and leaves a null in the settings, and the rest is still wired. The
    // component is added and its settings filled within one build scope, which is how each of the
    // wiring functions for a whole screen does it.
    World::BuildScope build(root.GetWorld());
    const Parts p(root, kPopup);
    p.RequireGroup();
    PopupViewModel* vm = root.Add<PopupViewModel>();
    vm->settings._bg = p.Get<engine::Image>("Background", "image");
    vm->settings._popup = p.Find("Message");
    vm->settings._content = p.Label("Content");
    vm->settings._ok = p.Get<engine::Button>("OK", "button");
    vm->settings._dialog = p.Find("Dialog");
    vm->settings._title = p.Label("Title");
    vm->settings._desc = p.Label("Description");
    return vm;
}

// Each block below is guarded by its own part, so a HUD without a compass, for example, still gets
// its time, balance, health and counters. A null `ui` costs the two buttons their effect and
// nothing else.
InputUIHandler* WireHud(Entity& root, GameUIManager* ui, const std::string& fundsMessage) {
    World::BuildScope build(root.GetWorld());
    const Parts p(root, kHud);
    p.RequireGroup();
    p.WarnWithoutUi(ui);
    InputUIHandler* vm = root.Add<InputUIHandler>();
    p.BindUi("PauseButton", ui, &GameUIManager::OnPauseButton);
    p.BindUi("CoinsButton", ui, &GameUIManager::OnCoinsClicked);
    if (Entity* time = p.Find("Time")) {
        TimeViewModel* t = time->Add<TimeViewModel>();
        t->settings.dayText = p.Label("DayText");
        t->settings.timeText = p.Label("TimeText");
    }
    if (engine::Text* funds = p.Label("Funds")) {
        // The handler goes on the label's own entity. It is told which event to follow by
        // `fundsMessage`, so the caller decides what feeds the balance, and the HUD needs no
        // reference to the source.
        ScoreEventHandler* h = funds->GetEntity().Add<ScoreEventHandler>();
        h->settings.eventName = fundsMessage;
        h->settings.scoreText = funds;
    }
    if (Entity* compass = p.Find("Compass")) {
        HudCompass* c = compass->Add<HudCompass>();
        c->settings.markerParent = compass->FindChild("Markers");
    }
    // The bar component sits on the Health row, while fill, frame and number are looked up
    // separately; a missing one gives a null setting for that piece.
    if (Entity* health = p.Find("Health")) {
        VEZID::HealthBar* bar = health->Add<VEZID::HealthBar>();
        bar->settings.fill = p.Get<engine::Image>("HealthFill", "image");
        bar->settings.frame = p.Get<engine::Image>("HealthFrame", "image");
        bar->settings.valueText = p.Label("HealthValue");
    }
    // One counter on the Kills row also fills the score and the zombies-left figure, so without
    // the Kills row neither of those two is wired.
    if (Entity* kills = p.Find("Kills")) {
        KillCounter* counter = kills->Add<KillCounter>();
        counter->settings.killsText = p.Label("KillsValue");
        counter->settings.scoreText = p.Label("ScoreValue");
        counter->settings.zombiesLeftText = p.Label("ZombiesLeftValue");
        counter->settings.zombiesLeftRow = p.Find("ZombiesLeft");
    }
    return vm;
}

// The shop manager over the lists, the detail view and its buttons, the list show/hide
// followers and the entry templates.
static TopPanelManager* WireShopTabs(Entity& shop, const Parts& s) {
    // Panels and tab buttons are listed in the same order, and the index passed to PanelAnim
    // refers to it: 0 is the weapons, 1 the items. A part that was not found leaves a null in its
    // slot, which keeps the other index right.
    TopPanelManager* tabs = shop.Add<TopPanelManager>();
    tabs->settings.panels = {s.Find("Weapons"), s.Find("Items")};
    tabs->settings.buttons = {s.Find("WeaponsTab"), s.Find("ItemsTab")};
    const engine::Ref<TopPanelManager> tabsRef(tabs);
    s.Bind("WeaponsTab", [tabsRef] {
        if (TopPanelManager* t = tabsRef.Get()) t->PanelAnim(0);
    });
    s.Bind("ItemsTab", [tabsRef] {
        if (TopPanelManager* t = tabsRef.Get()) t->PanelAnim(1);
    });
    return tabs;
}

static void WireShop(Entity& shop, const Parts& s) {
    engine::Templates& templates = shop.GetWorld().GetTemplates();
    // The shop can be wired more than once in a world, on the pause screen and in the main menu,
    // and both use the same two keys, so a template that is already there is left alone.
    if (!templates.Has(kArmoryEntry)) templates.Register(kArmoryEntry, BuildArmoryEntry);
    if (!templates.Has(kItemEntry)) templates.Register(kItemEntry, BuildItemEntry);
    CustomShopManager* manager = shop.Add<CustomShopManager>();
    manager->settings.IAPArmory = kArmoryEntry;
    manager->settings.IAPItem = kItemEntry;
    // Looked up straight on the shop and not through Parts, so a shop without one of the lists
    // gets a null here and no warning in the log.
    manager->settings.weaponScrollView = shop.FindChild("WeaponList");
    manager->settings.itemScrollView = shop.FindChild("ItemList");
    manager->settings.message = s.Label("Message");
    if (Entity* funds = shop.FindChild("ShopFunds")) manager->settings.funds = funds->FindChild("Funds")->Get<engine::Text>();
    Entity* detailRoot = shop.FindChild("Detail");
    if (detailRoot) {
        // A narrower root for the lookups: Title, Description, Price and BuyButton are also names
        // used inside the list entries, so searching the whole shop could return an entry's part
        // instead of the detail's.
        const Parts d(*detailRoot, "PauseView/Shop/Detail");
        CustomIAPItemDetail* detail = detailRoot->Add<CustomIAPItemDetail>();
        detail->settings.modelView = d.Find("ModelView");
        detail->settings.title = d.Label("Title");
        detail->settings.desc = d.Label("Description");
        detail->settings._price = d.Label("Price");
        // These two lists are the pairs that share a place in the detail's lower row, so they have
        // to be kept in step with the layout in MakeShopLists.
        detail->settings.showInCanBuy = {d.Find("BuyButton"), d.Find("PriceRow")};
        detail->settings.hideInCanBuy = {d.Find("Owned"), d.Find("PrimaryButton")};
        detail->settings.primaryButton = d.Find("PrimaryButton");
        detail->settings.primaryText = d.Label("PrimaryText");
        manager->settings.detailView = detail;
        const engine::Ref<CustomIAPItemDetail> ref(detail);
        d.Bind("BuyButton", [ref] {
            if (CustomIAPItemDetail* x = ref.Get()) x->OnBuyClicked();
        });
        d.Bind("PrimaryButton", [ref] {
            if (CustomIAPItemDetail* x = ref.Get()) x->OnSetPrimaryClicked();
        });
    }
    // The weapon tab gets the detail view as the panel it governs, the item tab its list. Without
    // a detail view a null is passed on here.
    if (Entity* weapons = shop.FindChild("Weapons")) weapons->Add<WeaponShopManager>()->settings.detailPanel = detailRoot;
    if (Entity* items = shop.FindChild("Items")) items->Add<ItemShopManager>()->settings.listView = shop.FindChild("ItemList");
}

// `pauseButton` belongs to the HUD's tree, not to this one, and is handed to both the view model
// and the pause menu. The caller therefore has to build the HUD first.
PauseViewModel* WirePauseScreen(Entity& root, GameUIManager* ui, Entity* pauseButton) {
    World::BuildScope build(root.GetWorld());
    const Parts p(root, kPause);
    p.RequireGroup();
    p.WarnWithoutUi(ui);
    PauseViewModel* vm = root.Add<PauseViewModel>();
    vm->settings.pauseButton = pauseButton;

    // Top-level panels; a missing one keeps its place so the tab indices still line up.
    TopPanelHandler* top = root.Add<TopPanelHandler>();
    Entity* menu = p.Find("Menu");
    Entity* shop = p.Find("Shop");
    // The order fixes the indices used with PanelAnim below: 0 is the menu and 1 the shop.
    top->settings.panels = {menu, shop};
    const engine::Ref<TopPanelHandler> topRef(top);
    // The shop is the "paused" state's "shop" sub-state: the shop's view model makes its panel
    // current. Leaving it by the menu tab returns from the shop (the inventory takes what was
    // bought) as the Back button does.
    root.Add<ShopUIViewModel>();
    const engine::Ref<GameUIManager> uiRef(ui);
    // The panel changes first and works even without a manager. The sub-state is then checked so
    // that the return call is made just when the shop is really open: a tap on the tab while the
    // menu is already showing leaves the game state alone.
    p.Bind("MenuTab", [topRef, uiRef] {
        if (TopPanelHandler* t = topRef.Get()) t->PanelAnim(0);
        GameUIManager* m = uiRef.Get();
        if (m && m->stateSub() == Core::GameState::SubState::Shop) m->OnShopReturnButton();
    });
    // With a manager the tap changes the state alone, and the shop's view model follows by
    // switching the panel. The direct PanelAnim(1) is the fallback for a screen wired without a
    // manager, where no state change would come.
    p.Bind("ShopTab", [topRef, uiRef] {
        if (GameUIManager* m = uiRef.Get()) m->OnCoinsClicked();
        else if (TopPanelHandler* t = topRef.Get()) t->PanelAnim(1);
    });

    if (menu) {
        // Rooted at the menu because the shop's detail view also has a Title and a Description; a
        // search from the screen's root could find those.
        const Parts m(*menu, "PauseView/Menu");
        Velmora::PauseMenu* pm = menu->Add<Velmora::PauseMenu>();
        pm->settings.pauseButton = pauseButton;
        pm->settings.pauseMenuCanvas = menu->Get<engine::Canvas>();
        if (!pm->settings.pauseMenuCanvas) engine::Log::Warn("[Screens] PauseView/Menu: no canvas to open and close");
        pm->settings.titleText = m.Label("Title");
        pm->settings.descriptionText = m.Label("Description");
        pm->settings.levelSelectButton = m.Get<engine::Button>("LevelSelectButton", "button");
        pm->settings.levelSelectConfirmButton = m.Get<engine::Button>("LevelSelectConfirmButton", "button");
        pm->settings.restartButton = m.Get<engine::Button>("RestartButton", "button");
        pm->settings.restartConfirmButton = m.Get<engine::Button>("RestartConfirmButton", "button");
        pm->settings.topPanel = m.Get<engine::Image>("TopPanel", "image");
        pm->settings.topPanelDisabledColor = kTopPanelDisabled;
        const engine::Ref<Velmora::PauseMenu> pmRef(pm);
        // Resume goes straight to the manager, since nothing is lost by it. The level select and
        // restart buttons instead call PauseMenu first, and the manager is reached through their
        // confirm buttons.
        m.BindUi("ResumeButton", ui, &GameUIManager::OnResumeButton);
        m.Bind("LevelSelectButton", [pmRef] {
            if (Velmora::PauseMenu* x = pmRef.Get()) x->LevelSelectPressed();
        });
        m.Bind("RestartButton", [pmRef] {
            if (Velmora::PauseMenu* x = pmRef.Get()) x->RestartPressed();
        });
        // Leaving for the home screen and restarting end the running level, so these calls are
        // bound to the confirm buttons, which MakePauseTree leaves switched off.
        m.BindUi("LevelSelectConfirmButton", ui, &GameUIManager::OnHomeButton);
        m.BindUi("RestartConfirmButton", ui, &GameUIManager::OnRestartButton);
    }

    if (shop) {
        const Parts s(*shop, "PauseView/Shop");
        WireShopTabs(*shop, s);
        // PanelAnim is called whether or not there is a manager, so Back leads to the menu panel
        // in either case.
        s.Bind("ReturnButton", [uiRef, topRef] {
            if (GameUIManager* m = uiRef.Get()) m->OnShopReturnButton();
            if (TopPanelHandler* t = topRef.Get()) t->PanelAnim(0);
        });
        WireShop(*shop, s);
    }
    return vm;
}

// Two of the figures concern coins: "Coins" is the row in the result list, "Funds" the balance
// beside the coin picture, and each has its own setting.
CompleteViewModel* WireCompleteScreen(Entity& root, GameUIManager* ui) {
    World::BuildScope build(root.GetWorld());
    const Parts p(root, kComplete);
    p.RequireGroup();
    p.WarnWithoutUi(ui);
    CompleteViewModel* vm = root.Add<CompleteViewModel>();
    vm->settings.Title = p.Label("Title");
    vm->settings.score = p.Label("Score");
    vm->settings.time = p.Label("Time");
    vm->settings.killed = p.Label("Killed");
    vm->settings.coins = p.Label("Coins");
    vm->settings.continueFunds = p.Label("ContinueFunds");
    vm->settings.fundsText = p.Label("Funds");
    // Continue and Next are handed over as entities, for showing and hiding, and are also bound as
    // buttons below. Both bindings are made at once, so the view model can swap the two without
    // touching the handlers.
    vm->settings.ButtonContinue = p.Find("ButtonContinue");
    vm->settings.ButtonNext = p.Find("ButtonNext");
    p.BindUi("ButtonContinue", ui, &GameUIManager::OnContinueButton);
    p.BindUi("ButtonNext", ui, &GameUIManager::OnNextButton);
    p.BindUi("ButtonRestart", ui, &GameUIManager::OnRestartButton);
    p.BindUi("ButtonHome", ui, &GameUIManager::OnHomeButton);
    p.BindUi("ButtonCoins", ui, &GameUIManager::OnCoinsClicked);
    return vm;
}

ProfileViewModel* WireProfilePanel(Entity& root) {
    World::BuildScope build(root.GetWorld());
    // The group check and the manager are left out here on purpose of the tree: this panel is
    // built with neither a canvas group nor buttons, and it is shown without a fade.
    const Parts p(root, kProfile);
    ProfileViewModel* vm = root.Add<ProfileViewModel>();
    vm->settings.coinValue = p.Label("Coins");
    vm->settings.score = p.Label("Score");
    vm->settings.campainDay = p.Label("CampaignDay");
    vm->settings.campainKilled = p.Label("CampaignKilled");
    vm->settings.survivalDay = p.Label("SurvivalDay");
    vm->settings.survivalKilled = p.Label("SurvivalKilled");
    return vm;
}

// ---- Whole screens ----

PopupViewModel* BuildPopup(World& world, Entity* parent) {
    // This scope encloses both the building of the tree and the wiring, whose own scope nests
    // inside it, so tree and view model are finished as one step.
    World::BuildScope build(world);
    return WirePopup(*MakePopupTree(world, parent));
}

InputUIHandler* BuildHud(World& world, Entity* parent, GameUIManager* ui, const LevelScreensOptions& options) {
    World::BuildScope build(world);
    Entity* root = MakeHudTree(world, parent, options);
    // Adds the handlers for the parts MakeHudTree made. The weapon read-out is left to the call
    // below, which gets the view as its parent so that it fades together with the rest of the HUD.
    InputUIHandler* vm = WireHud(*root, ui, options.fundsMessage);
    // The weapon read-out builds its own parts and their handlers.
    if (Entity* view = root->FindChild(Core::ViewModel::kViewName))
        BuildWeaponHud(world, *view, options.weaponStrip, options.reloadKey);
    return vm;
}

PauseViewModel* BuildPauseScreen(World& world, Entity* parent, GameUIManager* ui, Entity* pauseButton) {
    World::BuildScope build(world);
    return WirePauseScreen(*MakePauseTree(world, parent), ui, pauseButton);
}

CompleteViewModel* BuildCompleteScreen(World& world, Entity* parent, GameUIManager* ui,
                                       const LevelScreensOptions& options) {
    World::BuildScope build(world);
    return WireCompleteScreen(*MakeCompleteTree(world, parent, options), ui);
}

ProfileViewModel* BuildProfilePanel(World& world, Entity* parent) {
    World::BuildScope build(world);
    return WireProfilePanel(*MakeProfileTree(world, parent));
}

LevelScreens BuildLevelScreens(World& world, const LevelScreensOptions& options) {
    World::BuildScope build(world);
    LevelScreens s;
    // All the level's screens hang under this one entity, which carries the manager and the pause
    // key. The manager has to exist before the screens because their buttons are bound to it, and
    // the screens before the manager's own references, which is why those are filled in further
    // down.
    Entity* root = world.CreateEntity(kGameUIManager);
    GameUIManager* ui = root->Add<GameUIManager>();
    s.manager = ui;
    root->Add<PauseKey>();

    InputUIHandler* hud = BuildHud(world, root, ui, options);
    Entity* hudRoot = &hud->GetEntity();
    // Taken from the finished HUD, so the HUD must be built before the pause screen. If it is not
    // found, the pause screen is built with a null button.
    Entity* pauseButton = hudRoot->FindChild("PauseButton");
    PauseViewModel* pause = BuildPauseScreen(world, root, ui, pauseButton);
    CompleteViewModel* complete = BuildCompleteScreen(world, root, ui, options);
    PopupViewModel* popup = BuildPopup(world, root);

    // The HUD's root serves both as the input UI and as the HUD canvas, so switching either one
    // affects the same entity.
    ui->settings.MobileInputUI = hudRoot;
    ui->settings.hudCanvas = hudRoot;
    ui->settings.menuCanvas = &pause->GetEntity();
    ui->settings.gameOverCanvas = &complete->GetEntity();
    // One end screen serves the win and the loss.
    ui->settings.CompleteView = &complete->GetEntity();
    ui->settings.FaileView = &complete->GetEntity();

    s.hud = hud;
    s.pause = pause;
    s.pausePanels = pause->Get<TopPanelHandler>();
    // The rest of the result is collected by looking the parts up again. A part that does not
    // exist leaves its field as it was in the fresh LevelScreens, so users of the struct have to
    // check a field before using it.
    if (Entity* menu = pause->GetEntity().FindChild("Menu")) s.pauseMenu = menu->Get<Velmora::PauseMenu>();
    if (Entity* shop = pause->GetEntity().FindChild("Shop")) {
        s.shopTabs = shop->Get<TopPanelManager>();
        s.shop = shop->Get<CustomShopManager>();
    }
    s.complete = complete;
    s.popup = popup;
    if (Entity* time = hudRoot->FindChild("Time")) s.time = time->Get<TimeViewModel>();
    if (Entity* compass = hudRoot->FindChild("Compass")) s.compass = compass->Get<HudCompass>();
    if (Entity* health = hudRoot->FindChild("Health")) s.health = health->Get<VEZID::HealthBar>();
    if (Entity* kills = hudRoot->FindChild("Kills")) s.kills = kills->Get<KillCounter>();
    // This panel comes from BuildWeaponHud and not from the tree above, so it is found by the name
    // that builder publishes.
    if (Entity* panel = hudRoot->FindChild(WeaponHudNames::Panel)) {
        s.weapons = panel->Get<WeaponEventHandler>();
        s.reloadPrompt = panel->Get<ReloadPrompt>();
    }
    return s;
}

// ---- Templates and compass points ----

Entity* BuildMenuShop(World& world, Entity* canvas) {
    // Reuses the pause screen's shop panel and its wiring, but has no game UI manager behind it:
    // Back closes the panel itself instead of changing a game state. The panel is built hidden,
    // and OpenMenuShop brings it up.
    World::BuildScope build(world);
    Entity* shop = MakeShopPanel(world, canvas);
    shop->Get<engine::UiRect>()->Stretch(glm::vec2(120.0f, 60.0f), glm::vec2(120.0f, 60.0f));
    // Opaque over the menu's buttons.
    shop->Get<engine::Image>()->Graphic::settings.color = glm::vec4(0.05f, 0.05f, 0.07f, 1.0f);
    const Parts s(*shop, "MainMenu/Shop");
    WireShopTabs(*shop, s);
    WireShop(*shop, s);
    const engine::Ref<Entity> shopRef(shop);
    // Plays the closing state that MakePanel gave the panel. The panel is faded out and kept, so
    // the same shop can be opened again.
    s.Bind("ReturnButton", [shopRef] { PlayPanelState(shopRef.Get(), "Panel Out"); });
    return shop;
}

// Expects the panel made by BuildMenuShop. Tabs and manager are initialised on each opening, after
// the fade has been started, so the shop starts afresh every time and not in the state in which it
// was left. A panel without one of the two components still opens.
void OpenMenuShop(Entity& shop) {
    PlayPanelState(&shop, "Panel In");
    if (TopPanelManager* tabs = shop.Get<TopPanelManager>()) tabs->Init();
    if (CustomShopManager* manager = shop.Get<CustomShopManager>()) manager->Init();
}

// Must have run before a marker is made, because the compass points below refer to the template by
// its key alone.
void RegisterScreenTemplates(World& world) { world.GetTemplates().Register(kCompassMarker, BuildCompassMarker); }

// Places four fixed points around the world's origin, with north along +z and east along +x. They
// do not follow the player, so `distance` should be large compared with the level: at 1000, a
// player 100 units east of the origin sees north about 5.7 degrees off, at 10000 about 0.6.
void BuildCompassDirections(World& world, float distance) {
    World::BuildScope build(world);
    struct Point {
        const char* name;
        const char* text;
        glm::vec3 at;
    };
    const Point points[] = {{"CompassNorth", "N", {0.0f, 0.0f, 1.0f}},
                            {"CompassEast", "E", {1.0f, 0.0f, 0.0f}},
                            {"CompassSouth", "S", {0.0f, 0.0f, -1.0f}},
                            {"CompassWest", "W", {-1.0f, 0.0f, 0.0f}}};
    for (const Point& pt : points) {
        Entity* e = world.CreateEntity(pt.name);
        // The table holds unit directions, so scaling gives the position: with a distance of 1000,
        // east lands at (1000, 0, 0).
        e->GetTransform().SetPosition(pt.at * distance);
        CompassElement* c = e->Add<CompassElement>();
        c->settings.compassMarkerPrefab = kCompassMarker;
        c->settings.textDirection = pt.text;
    }
}

}  // namespace Screens
