// The base of every in-level screen: a component on a canvas that hears the hub message
// "GameState" (sent by the game UI manager on every change) from its creation to its
// destruction, hands each one to OnGameStateChanged, and fades its canvas in or out.
//
// What it finds on its own entity at creation:
//   canvasGroup  the CanvasGroup (fades need one)
//   anim         the UI animator that carries the canvas-group fade clips "CanvasGroupFadeIn" /
//                "CanvasGroupFadeOut"; an animator with other states only (a screen's own
//                "CanvasFadeIn" animator) is not it. May be none: the fades are then instant.
//   view         the direct child named "View" (the screen's content); may be none
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MessageHub.h"
#include "engine/core/Ref.h"
#include "game/core/GameState.h"

namespace engine {
class CanvasGroup;
class Entity;
class UiAnimator;
}  // namespace engine

namespace Core {

class ViewModel : public engine::Component {
public:
    static constexpr const char* kGameStateMessage = "GameState";
    static constexpr const char* kViewName = "View";
    static constexpr const char* kFadeInClip = "CanvasGroupFadeIn";
    static constexpr const char* kFadeOutClip = "CanvasGroupFadeOut";

    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::UiAnimator> anim;
    engine::Ref<engine::Entity> view;

    // Creation step: finds the references above and starts listening to "GameState".
    void OnCreate() override;
    // Destruction step: stops listening.
    void OnDestroying() override;

    virtual void OnGameStateChanged(const GameState& message) = 0;
    // Only from fully hidden (alpha exactly 0): plays "CanvasGroupFadeIn" on the animation, or
    // without one shows the view and makes the group opaque, interactable and blocking.
    virtual void FadeIn();
    // Only from visible (alpha above 0): plays "CanvasGroupFadeOut", or hides the view and
    // makes the group transparent, not interactable and not blocking.
    virtual void FadeOut();

    // The canvas group's alpha; -1 without a group.
    float Alpha() const;
    // Still listening to "GameState" (tests check that destruction removes the listener).
    bool Listening() const { return m_gameStateListener.Active(); }

protected:
    ViewModel() = default;
    // A copy finds its own references when it is created.
    ViewModel(const ViewModel& o) : engine::Component(o) {}

    // The instant show and hide of the base fades (view, alpha, interactivity, blocking).
    void ShowAtOnce();
    void HideAtOnce();

private:
    void OnGameStateMessage(const engine::HubMessage& message);

    engine::EventToken m_gameStateListener;
};

}  // namespace Core
