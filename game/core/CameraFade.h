// The camera-fade facility: a full-screen image drawn over every screen that fades from clear
// to a colour over a duration of real time (so it runs while the game is paused too), then
// calls back once. The overlay belongs to the scene that is active when the fade starts, so
// the next single scene load clears it; it also goes when this component goes.
#pragma once

#include <functional>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Entity;
class Image;
}  // namespace engine

class CameraFade : public engine::Component {
public:
    // Above every screen of the game.
    static constexpr int kSortOrder = 30000;

    CameraFade() = default;
    // A copy starts with no fade of its own.
    CameraFade(const CameraFade& o) : engine::Component(o) {}

    // Fades to `color` (its alpha is the final opacity) over `duration` real seconds, then
    // calls `onFaded`. A duration of 0 or less covers the view and calls back at once. A fade
    // started while another runs replaces it; the earlier callback is dropped.
    void FadeTo(const glm::vec4& color, float duration, std::function<void()> onFaded);

    bool IsFading() const { return IsRoutineRunning("CameraFade"); }
    // How far the fade has come: 0 clear .. 1 the full colour.
    float Amount() const { return m_amount; }
    engine::Image* Overlay() const;

    void OnDestroying() override;

private:
    engine::Routine FadeRoutine(double start, float duration, std::function<void()> onFaded);
    void EnsureOverlay();
    void Apply(float amount);

    engine::Ref<engine::Entity> m_overlay;
    engine::Ref<engine::Image> m_image;
    glm::vec4 m_color{0.0f, 0.0f, 0.0f, 1.0f};
    float m_amount = 0.0f;
};
