// A tab switcher inside a panel (the shop's weapon and item tabs): index-aligned lists of
// panels and their tab buttons; the current panel plays "Panel In" and its button "Hover to
// Pressed", the one left "Panel Out" and "Pressed to Normal". Moving onto or off the weapon or
// item tab tells the shop lists to show (0.1 s later) or hide (at once), as TopPanelHandler.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Entity;
class UiAnimator;
}  // namespace engine

class TopPanelManager : public engine::Component {
public:
    static constexpr float kShowDelay = 0.1f;  // real seconds

    struct Settings {
        std::vector<engine::Ref<engine::Entity>> panels;
        std::vector<engine::Ref<engine::Entity>> buttons;
        std::string panelFadeIn = "Panel In";
        std::string panelFadeOut = "Panel Out";
        std::string buttonFadeIn = "Hover to Pressed";
        std::string buttonFadeOut = "Pressed to Normal";
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // The tab and button shown, and the switch in progress.
    engine::Ref<engine::Entity> currentPanel;
    engine::Ref<engine::Entity> nextPanel;
    engine::Ref<engine::Entity> currentButton;
    engine::Ref<engine::Entity> nextButton;
    int currentPanelIndex = 0;
    int currentButtonlIndex = 0;
    engine::Ref<engine::UiAnimator> currentPanelAnimator;
    engine::Ref<engine::UiAnimator> nextPanelAnimator;
    engine::Ref<engine::UiAnimator> currentButtonAnimator;
    engine::Ref<engine::UiAnimator> nextButtonAnimator;

    // The current tab and its button in.
    void Init();
    // Bound to the tab buttons. Nothing happens for the current index.
    void PanelAnim(int newPanel);

private:
    engine::Entity* At(const std::vector<engine::Ref<engine::Entity>>& list, int index, const char* what) const;
};
