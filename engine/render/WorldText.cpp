// World labels: their text, registration and where a camera shows them.
#include "engine/render/WorldText.h"

#include <glm/trigonometric.hpp>

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"

namespace engine {

void WorldText::SetText(std::string_view text) {
    if (text == m_text) return;
    m_text.assign(text.data(), text.size());
    RichText::Parse(m_text, m_parsed);
}

bool WorldText::ScreenPlacement(const Camera& camera, glm::vec2& screen, float& linePixels) const {
    const glm::vec3 p = camera.WorldToScreen(GetTransform().Position());
    if (p.z <= camera.settings.nearClip) return false;
    screen = glm::vec2(p.x, p.y);
    // Pixels per metre at distance z: half the viewport's height over z times tan(fov / 2).
    const float halfFov = glm::radians(camera.settings.fieldOfView) * 0.5f;
    linePixels = settings.size * camera.PixelHeight() * 0.5f / (p.z * std::tan(halfFov));
    return true;
}

void WorldText::OnEnabled() { GetWorld().Module<RenderScene>().Add(this); }

void WorldText::OnDisabled() { GetWorld().Module<RenderScene>().Remove(this); }

}  // namespace engine
