// The tab switcher inside a panel.
#include "game/ui/TopPanelManager.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UiAnimator.h"
#include "game/ui/ShopPanelMessages.h"
#include "game/ui/TopPanelHandler.h"

namespace {
// Switches between tabs by playing paired states on a panel and its button, which share one index.
// Init only brings in the tab at the current index, while PanelAnim fades the old pair out, the
// new pair in, and then updates the shop lists. The references to the entities and animators are
// refreshed on both paths, so they follow the index.
engine::UiAnimator* AnimatorOf(engine::Entity* e) { return e ? e->Get<engine::UiAnimator>() : nullptr; }
}  // namespace

// Gives null for an index out of range or an empty entry and logs which; `what` serves only to
// name the list in that message.
engine::Entity* TopPanelManager::At(const std::vector<engine::Ref<engine::Entity>>& list, int index,
                                    const char* what) const {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        engine::Log::Error("[TopPanelManager] {} has no {} {} (it has {})", GetEntity().Name(), what, index, list.size());
        return nullptr;
    }
    engine::Entity* e = list[static_cast<size_t>(index)].Get();
    if (!e) engine::Log::Error("[TopPanelManager] {}: {} {} is missing", GetEntity().Name(), what, index);
    return e;
}

// Sends no list request itself; when TopPanelHandler starts this switcher, it sends the request
// afterwards. A missing button or panel is tolerated, because PlayPanelState accepts null.
void TopPanelManager::Init() {
    engine::Log::Info("[Init]" + GetEntity().Name());
    engine::Entity* button = At(settings.buttons, currentPanelIndex, "button");
    engine::Entity* panel = At(settings.panels, currentPanelIndex, "panel");
    currentButtonlIndex = currentPanelIndex;
    currentButton = button;
    currentPanel = panel;
    currentButtonAnimator = AnimatorOf(button);
    currentPanelAnimator = AnimatorOf(panel);
    PlayPanelState(button, settings.buttonFadeIn);
    PlayPanelState(panel, settings.panelFadeIn);
}

void TopPanelManager::PanelAnim(int newPanel) {
    if (newPanel == currentPanelIndex) return;
    engine::Entity* next = At(settings.panels, newPanel, "panel");
    // Only a missing panel stops the switch, and it does so before any state changes. A missing
    // button is logged further down and the panels still change.
    if (!next) return;
    engine::Entity* old = currentPanelIndex >= 0 && currentPanelIndex < static_cast<int>(settings.panels.size())
                              ? settings.panels[static_cast<size_t>(currentPanelIndex)].Get()
                              : nullptr;
    const std::vector<engine::Ref<engine::Entity>>& buttons = settings.buttons;
    // Checked by hand instead of through At, so a missing old button is skipped without an error.
    engine::Entity* oldButton = currentButtonlIndex >= 0 && currentButtonlIndex < static_cast<int>(buttons.size())
                                    ? buttons[static_cast<size_t>(currentButtonlIndex)].Get()
                                    : nullptr;
    engine::Entity* newButton = At(settings.buttons, newPanel, "button");

    PlayPanelState(old, settings.panelFadeOut);
    PlayPanelState(oldButton, settings.buttonFadeOut);
    nextPanel = next;
    nextButton = newButton;
    nextPanelAnimator = AnimatorOf(next);
    nextButtonAnimator = AnimatorOf(newButton);
    PlayPanelState(next, settings.panelFadeIn);
    PlayPanelState(newButton, settings.buttonFadeIn);
    currentPanelIndex = newPanel;
    currentButtonlIndex = newPanel;
    currentPanel = next;
    currentButton = newButton;
    currentPanelAnimator = nextPanelAnimator;
    currentButtonAnimator = nextButtonAnimator;

    ShopPanelMessages& lists = GetWorld().Module<ShopPanelMessages>();
    // Going from a panel named "Weapons" to one named "Items" hides the weapon list at once here,
    // and the second pair shows the item list 0.1 s later.
    if (TopPanelHandler::IsWeaponTab(old))
        lists.Send(ShopPanelMessages::kWeaponShop, false);
    else if (TopPanelHandler::IsWeaponTab(next))
        lists.Send(ShopPanelMessages::kWeaponShop, true, kShowDelay);
    if (TopPanelHandler::IsItemTab(old))
        lists.Send(ShopPanelMessages::kItemShop, false);
    else if (TopPanelHandler::IsItemTab(next))
        lists.Send(ShopPanelMessages::kItemShop, true, kShowDelay);
}
