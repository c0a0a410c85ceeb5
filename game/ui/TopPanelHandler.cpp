// The pause screen's top-level panel switcher.
#include "game/ui/TopPanelHandler.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UiAnimator.h"
#include "game/ui/CustomShopManager.h"
#include "game/ui/ShopPanelMessages.h"
#include "game/ui/TopPanelManager.h"

// Keeps one panel of a list faded in and the shop lists in step with the tab it shows. Init sets
// up the whole list from the configured index, while PanelAnim touches only the panel left and the
// one entered. Both go through MakeCurrent for the fade-in, the inner tab switcher and the shop
// rebuild, and send their list requests after it.
bool PlayPanelState(engine::Entity* panel, const std::string& state) {
    if (!panel) return false;
    engine::UiAnimator* a = panel->Get<engine::UiAnimator>();
    if (!a) return false;
    a->SetEnabled(true);
    return a->Play(state);
}

// The index counts only for a "Shop" panel: with its tab 1 current it is the item tab, and without
// a tab switcher it is neither tab. Null gives false, so callers may pass a missing panel.
bool TopPanelHandler::IsTab(const engine::Entity* panel, std::string_view name, int index) {
    if (!panel) return false;
    if (panel->Name() == "Shop") {
        const TopPanelManager* tabs = panel->Get<TopPanelManager>();
        return tabs && tabs->currentPanelIndex == index;
    }
    return panel->Name() == name;
}

engine::Entity* TopPanelHandler::PanelAt(int index) const {
    if (index < 0 || index >= static_cast<int>(settings.panels.size())) {
        engine::Log::Error("[TopPanelHandler] {} has no panel {} (it has {})", GetEntity().Name(), index,
                           settings.panels.size());
        return nullptr;
    }
    engine::Entity* p = settings.panels[static_cast<size_t>(index)].Get();
    if (!p) engine::Log::Error("[TopPanelHandler] {}: panel {} is missing", GetEntity().Name(), index);
    return p;
}

void TopPanelHandler::OnStart() {
    if (settings._initOnStart) Init();
}

void TopPanelHandler::Init() {
    // The current panel gets the fade-out too; MakeCurrent then plays its fade-in over it.
    for (const engine::Ref<engine::Entity>& p : settings.panels) PlayPanelState(p.Get(), settings.panelFadeOut);
    engine::Entity* panel = PanelAt(settings.currentPanelIndex);
    currentPanel = panel;
    if (!panel) return;
    MakeCurrent(panel);
    ShopPanelMessages& lists = GetWorld().Module<ShopPanelMessages>();
    if (IsWeaponTab(panel))
        lists.Send(ShopPanelMessages::kWeaponShop, true, kShowDelay);
    else if (IsItemTab(panel))
        lists.Send(ShopPanelMessages::kItemShop, true, kShowDelay);
}

// The panel must not be null, as it is dereferenced untested; both callers check first.
void TopPanelHandler::MakeCurrent(engine::Entity* panel) {
    currentPanel = panel;
    currentPanelAnimator = panel->Get<engine::UiAnimator>();
    PlayPanelState(panel, settings.panelFadeIn);
    if (TopPanelManager* tabs = panel->Get<TopPanelManager>()) tabs->Init();
    if (panel->Name() == "Shop") {
        if (CustomShopManager* shop = CustomShopManager::GetInstance())
            shop->Init();
        else
            engine::Log::Warn("[TopPanelHandler] no shop manager to rebuild the shop");
    }
}

void TopPanelHandler::PanelAnim(int newPanel) {
    if (newPanel == settings.currentPanelIndex) return;
    engine::Entity* next = PanelAt(newPanel);
    // Leaving before any change means a bad index keeps the present panel current.
    if (!next) return;
    const int current = settings.currentPanelIndex;
    // Looked up without PanelAt, so a missing old panel logs no error and doesn't block the
    // switch.
    engine::Entity* old = current >= 0 && current < static_cast<int>(settings.panels.size())
                              ? settings.panels[static_cast<size_t>(current)].Get()
                              : nullptr;
    PlayPanelState(old, settings.panelFadeOut);
    settings.currentPanelIndex = newPanel;
    nextPanel = next;
    MakeCurrent(next);

    ShopPanelMessages& lists = GetWorld().Module<ShopPanelMessages>();
    if (IsWeaponTab(old))
        lists.Send(ShopPanelMessages::kWeaponShop, false);
    else if (IsWeaponTab(next))
        lists.Send(ShopPanelMessages::kWeaponShop, true, kShowDelay);
    // Tested apart from the weapon pair, since one switch can hide one list and show the other.
    if (IsItemTab(old))
        lists.Send(ShopPanelMessages::kItemShop, false);
    else if (IsItemTab(next))
        lists.Send(ShopPanelMessages::kItemShop, true, kShowDelay);
}
