// The popup screen and the timed dialog.
#include "game/core/PopupViewModel.h"

#include <utility>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"

// Drives one canvas that shows either a message waiting for OK or a dialog that closes on a timer;
// opening one switches the other's panel off. Both entry points fill their panel and then call the
// fade, which plays an animator state or falls back to the base class's instant show and hide.
// Dialogs also start a coroutine each, and a shared count of running timers decides when the
// screen may fade out.
void PopupViewModel::OnCreate() {
    Core::ViewModel::OnCreate();
    animator = Get<engine::UiAnimator>();
}

void PopupViewModel::OnDestroying() {
    m_okListener.Reset();
    Core::ViewModel::OnDestroying();
}

// Returns false without an animator, or when Play itself reports false; the fades then switch the
// canvas at once instead.
bool PopupViewModel::PlayState(const char* state) {
    engine::UiAnimator* a = animator.Get();
    if (!a) return false;
    a->SetEnabled(true);
    return a->Play(state);
}

void PopupViewModel::FadeIn() {
    engine::CanvasGroup* g = canvasGroup.Get();
    if (!g || g->Alpha() >= 1.0f) return;
    if (engine::Entity* v = view.Get()) v->Activate(true);
    if (!PlayState(kFadeInState)) ShowAtOnce();
}

void PopupViewModel::FadeOut() {
    engine::CanvasGroup* g = canvasGroup.Get();
    if (!g || g->Alpha() <= 0.0f) return;
    if (engine::Entity* v = view.Get()) v->Activate(false);
    if (!PlayState(kFadeOutState)) HideAtOnce();
}

void PopupViewModel::Show(const std::string& text, Action action) {
    if (engine::Entity* d = settings._dialog.Get()) d->Activate(false);
    if (engine::Image* bg = settings._bg.Get()) bg->SetEnabled(true);
    engine::Entity* popup = settings._popup.Get();
    if (!popup) {
        engine::Log::Warn("[popup] {} has no popup panel to show \"{}\"", GetEntity().Name(), text);
        return;
    }
    popup->Activate(true);
    if (engine::Text* content = settings._content.Get()) content->SetText(text);
    if (engine::Button* ok = settings._ok.Get()) {
        if (action) {
            m_okListener = ok->onClick.Subscribe(std::move(action));
        } else {
            // The button keeps this callback, so it holds a weak handle and does nothing once the
            // popup is gone.
            engine::Ref<PopupViewModel> self(this);
            m_okListener = ok->onClick.Subscribe([self] {
                if (PopupViewModel* p = self.Get()) p->FadeOut();
            });
        }
    }
    FadeIn();
}

void PopupViewModel::Hide() { FadeOut(); }

void PopupViewModel::ShowDialog(const std::string& title, const std::string& desc, Action action, float showTime,
                                DialogClock clock) {
    engine::Log::Info("[popup] PopupViewModel [ShowDialog]");
    if (engine::Entity* popup = settings._popup.Get()) popup->Activate(false);
    if (engine::Image* bg = settings._bg.Get()) bg->SetEnabled(false);
    engine::Entity* dialog = settings._dialog.Get();
    if (!dialog || !IsEnabledInTree()) {
        // Nothing to show it on, or no timer can run: the action must still run, or the level
        // would never start.
        engine::Log::Warn("[popup] {} cannot show the dialog \"{}\" ({}); its action runs now", GetEntity().Name(),
                          title, dialog ? "the popup is inactive" : "no dialog panel");
        if (action) action();
        return;
    }
    dialog->Activate(true);
    if (engine::Text* t = settings._title.Get()) t->SetText(title);
    if (engine::Text* d = settings._desc.Get()) d->SetText(desc);
    FadeIn();
    // Each running timer counts once. With dialogs of 3 s and 5 s opened together the count goes
    // 2, 1, 0, and only the second ending fades the screen.
    m_dialogsPending += 1;
    StartRoutine(DialogRoutine(std::move(action), showTime, clock), "ShowDialog");
}

// Disabling stops the dialog timers: none is pending any more.
void PopupViewModel::OnDisabled() { m_dialogsPending = 0; }

// The action is taken by value so that the coroutine owns it across the wait, long after
// ShowDialog has returned.
engine::Routine PopupViewModel::DialogRoutine(Action action, float showTime, DialogClock clock) {
    if (clock == DialogClock::Real)
        co_await engine::RealSeconds(showTime);
    else
        co_await engine::Seconds(showTime);
    // Lowered before the action runs: an action that opens a follow-up dialog brings the count
    // from 0 back to 1, so the check below leaves the screen up.
    m_dialogsPending -= 1;
    // The action may destroy this popup, so members are reached afterwards only through the weak
    // handle.
    const engine::Ref<PopupViewModel> self(this);
    if (action) action();
    if (PopupViewModel* p = self.Get())
        if (p->m_dialogsPending == 0) p->FadeOut();
}
