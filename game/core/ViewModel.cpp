// The screen base: "GameState" listener and the canvas-group fades.
#include "game/core/ViewModel.h"

#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiAnimator.h"

namespace Core {

// Gathers the screen's references, then subscribes to the hub, whose messages are unpacked and
// passed to the derived screen's OnGameStateChanged. The fades share those references and check
// each before use, so a screen lacking some of its pieces still runs.
void ViewModel::OnCreate() {
    engine::Entity& self = GetEntity();
    view = nullptr;
    const engine::Transform& t = self.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        engine::Entity& child = t.Child(i)->GetEntity();
        if (child.Name() == kViewName) {
            view = &child;
            break;
        }
    }
    canvasGroup = self.Get<engine::CanvasGroup>();
    anim = nullptr;
    std::vector<engine::UiAnimator*> animators;
    self.GetAll(animators);
    // Either clip is enough to qualify, and the first match wins.
    for (engine::UiAnimator* a : animators)
        if (a->HasState(kFadeInClip) || a->HasState(kFadeOutClip)) {
            anim = a;
            break;
        }
    // The callback captures a bare this, so the token must be reset before the object dies;
    // overrides of OnDestroying have to call the base.
    m_gameStateListener = GetWorld().Hub().Subscribe(
        kGameStateMessage, [this](const engine::HubMessage& m) { OnGameStateMessage(m); });
}

void ViewModel::OnDestroying() { m_gameStateListener.Reset(); }

void ViewModel::OnGameStateMessage(const engine::HubMessage& message) {
    // A payload of another type gives null here and never reaches the derived screen.
    const GameState* state = message.payload.AsPtr<GameState>();
    if (!state) {
        engine::Log::Warn("[{}] a \"GameState\" message without a game state is ignored", GetEntity().Name());
        return;
    }
    OnGameStateChanged(*state);
}

float ViewModel::Alpha() const {
    const engine::CanvasGroup* g = canvasGroup.Get();
    return g ? g->Alpha() : -1.0f;
}

void ViewModel::ShowAtOnce() {
    if (engine::Entity* v = view.Get()) v->Activate(true);
    if (engine::CanvasGroup* g = canvasGroup.Get()) g->SetVisible(true);
}

void ViewModel::HideAtOnce() {
    if (engine::Entity* v = view.Get()) v->Activate(false);
    if (engine::CanvasGroup* g = canvasGroup.Get()) g->SetVisible(false);
}

// Stricter than FadeOut: at alpha 0.4, halfway through a fade, this does nothing, while FadeOut
// still starts.
void ViewModel::FadeIn() {
    engine::CanvasGroup* g = canvasGroup.Get();
    if (!g || g->Alpha() != 0.0f) return;
    if (engine::UiAnimator* a = anim.Get()) {
        a->SetEnabled(true);
        a->Play(kFadeInClip);
        return;
    }
    ShowAtOnce();
}

void ViewModel::FadeOut() {
    engine::CanvasGroup* g = canvasGroup.Get();
    if (!g || g->Alpha() <= 0.0f) return;
    if (engine::UiAnimator* a = anim.Get()) {
        a->SetEnabled(true);
        // The view stays active here so that its content remains while the clip plays; only the
        // instant path deactivates it.
        a->Play(kFadeOutClip);
        return;
    }
    HideAtOnce();
}

}  // namespace Core
