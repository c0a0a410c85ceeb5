// The pause screen: fades in when the game is paused from the pause button, out when play goes
// on or the level ends, and shows the HUD's pause button only while playing. Its fades are its
// animator's "CanvasFadeIn" / "CanvasFadeOut" (instant without an animator).
#pragma once

#include "engine/core/Ref.h"
#include "game/core/ViewModel.h"

namespace engine {
class Entity;
class UiAnimator;
}  // namespace engine

class PauseViewModel : public Core::ViewModel {
public:
    static constexpr const char* kFadeInState = "CanvasFadeIn";
    static constexpr const char* kFadeOutState = "CanvasFadeOut";

    struct Settings {
        engine::Ref<engine::Entity> pauseButton;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    engine::Ref<engine::UiAnimator> animator;  // found at creation

    void OnCreate() override;
    void OnGameStateChanged(const Core::GameState& message) override;
    void FadeIn() override;
    void FadeOut() override;

private:
    void SetPauseButton(bool shown);
};
