// The popup screen: a plain message with an OK button (Show), and the timed dialog (a title and
// a text that close by themselves, running an action when they do) that the level's intro
// uses. The level's dialogs wait in game time, so a pause holds them; a dialog of the screens
// may wait in real time and run out while the game is frozen. It fades with its animator's "CanvasFadeIn" / "CanvasFadeOut"; the game state does not
// move it.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/DialogClock.h"
#include "game/core/ViewModel.h"

namespace engine {
class Button;
class Entity;
class Image;
class Text;
class UiAnimator;
}  // namespace engine

class PopupViewModel : public Core::ViewModel {
public:
    using Action = std::function<void()>;

    static constexpr const char* kFadeInState = "CanvasFadeIn";
    static constexpr const char* kFadeOutState = "CanvasFadeOut";

    struct Settings {
        // The screen builder fills them; any may be missing, which skips its step.
        engine::Ref<engine::Image> _bg;
        engine::Ref<engine::Entity> _popup;
        engine::Ref<engine::Text> _content;
        engine::Ref<engine::Button> _ok;
        engine::Ref<engine::Entity> _dialog;
        engine::Ref<engine::Text> _title;
        engine::Ref<engine::Text> _desc;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    PopupViewModel() = default;
    // The settings; no dialog pending, and the animator is taken again at creation.
    PopupViewModel(const PopupViewModel& o) : Core::ViewModel(o), settings(o.settings) {}

    // Found at creation: the UI animator on this entity.
    engine::Ref<engine::UiAnimator> animator;

    void OnCreate() override;
    void OnDisabled() override;
    void OnDestroying() override;
    void OnGameStateChanged(const Core::GameState&) override {}
    // When not fully shown: shows the view and plays "CanvasFadeIn" (at once without animator).
    void FadeIn() override;
    // When not fully hidden: hides the view and plays "CanvasFadeOut".
    void FadeOut() override;

    // The plain message: hides the dialog, shows the background and the popup with `text`.
    // OK then runs `action`, or hides the popup when none is given. Each Show replaces the OK
    // action of the one before, so OK never runs a stale action.
    void Show(const std::string& text, Action action = {});
    void Hide();
    // The timed dialog: hides the popup and the background, shows `title` and `desc`, and
    // after `showTime` seconds on `clock` runs `action` (if any) and fades out. Dialogs that
    // overlap each run their own action; the screen fades out after the last one.
    void ShowDialog(const std::string& title, const std::string& desc, Action action, float showTime,
                    DialogClock clock = DialogClock::Game);

    // A dialog's timer is running.
    bool DialogShowing() const { return m_dialogsPending > 0; }

private:
    engine::Routine DialogRoutine(Action action, float showTime, DialogClock clock);
    bool PlayState(const char* state);

    engine::EventToken m_okListener;
    int m_dialogsPending = 0;
};
