// The pause screen's top-level panel switcher: one panel of its list is current (faded in with
// "Panel In"), the others are faded out ("Panel Out"). Making the panel named "Shop" current
// rebuilds the shop, and a panel with its own tab switcher (TopPanelManager) starts it. Moving
// onto or off the weapon tab or the item tab tells the shop lists to show or hide (see
// ShopPanelMessages): hiding at once, showing 0.5 s later so it follows the fade-in.
//
// The weapon tab is a panel named "Weapons", or a "Shop" panel whose tab switcher has tab 0
// current; the item tab is "Items", or a "Shop" panel on tab 1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Entity;
class UiAnimator;
}  // namespace engine

class TopPanelHandler : public engine::Component {
public:
    static constexpr float kShowDelay = 0.5f;  // real seconds

    struct Settings {
        bool _initOnStart = true;
        std::vector<engine::Ref<engine::Entity>> panels;
        std::string panelFadeIn = "Panel In";
        std::string panelFadeOut = "Panel Out";
        int currentPanelIndex = 0;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // The switch in progress.
    engine::Ref<engine::Entity> currentPanel;
    engine::Ref<engine::Entity> nextPanel;
    engine::Ref<engine::UiAnimator> currentPanelAnimator;

    void OnStart() override;

    // Every panel out, the one at currentPanelIndex in; then the matching list is shown.
    void Init();
    // Bound to the top-level buttons. Nothing happens for the current index.
    void PanelAnim(int newPanel);

    // The tab test: a "Shop" panel is the tab when its tab switcher has tab `index` current;
    // any other panel when its name is `name`.
    static bool IsTab(const engine::Entity* panel, std::string_view name, int index);
    static bool IsWeaponTab(const engine::Entity* panel) { return IsTab(panel, "Weapons", 0); }
    static bool IsItemTab(const engine::Entity* panel) { return IsTab(panel, "Items", 1); }

private:
    engine::Entity* PanelAt(int index) const;
    void MakeCurrent(engine::Entity* panel);
};

// Plays `state` on the panel's UI animator (enabling it); false without one.
bool PlayPanelState(engine::Entity* panel, const std::string& state);
