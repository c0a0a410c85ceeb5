// Decal registration, ageing and placement.
#include "engine/render/Decal.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/RenderScene.h"

namespace engine {

// Keeps a decal listed in the world's RenderScene while enabled, and times its life on the game
// clock. OnStart records the start and schedules the destruction; Age and Opacity are then worked
// out from that time on each call.
void Decal::OnEnabled() { GetWorld().Module<RenderScene>().Add(this); }

void Decal::OnDisabled() { GetWorld().Module<RenderScene>().Remove(this); }

void Decal::OnStart() {
    m_startTime = GetWorld().GetTime().GameTimeExact();
    if (settings.lifetime > 0.0f) {
        if (settings.destroyEntity)
            GetWorld().Destroy(&GetEntity(), settings.lifetime);
        else
            GetWorld().Destroy(this, settings.lifetime);
    }
}

float Decal::Age() const {
    // A negative start time means OnStart has not run yet.
    if (m_startTime < 0.0) return 0.0f;
    return static_cast<float>(GetWorld().GetTime().GameTimeExact() - m_startTime);
}

float Decal::Opacity() const {
    float a = std::clamp(settings.color.a, 0.0f, 1.0f);
    if (settings.lifetime > 0.0f && settings.fadeTime > 0.0f) {
        const float left = settings.lifetime - Age();
        // With lifetime 10, fadeTime 2 and age 9, one second is left, so the alpha is halved.
        a *= std::clamp(left / settings.fadeTime, 0.0f, 1.0f);
    }
    return a;
}

glm::quat Decal::OrientTo(const glm::vec3& surfaceNormal, float spinDegrees) {
    const float len = glm::length(surfaceNormal);
    const glm::vec3 forward = len > 1e-6f ? -surfaceNormal / len : glm::vec3(0.0f, 0.0f, 1.0f);
    // Any up that is not along the normal will do; the spin then turns the quad about it.
    const glm::vec3 up = std::abs(forward.y) < 0.99f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::quat look = glm::quatLookAtLH(forward, up);
    // The spin is on the right, so it turns the quad about its own Z before the look rotation lays
    // it on the surface.
    return look * glm::angleAxis(glm::radians(spinDegrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace engine
