// Camera matrices and screen conversions (left-handed, clip depth -1..1).
#include "engine/render/Camera.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"

namespace engine {

// Turns a camera's settings and its entity's transform into matrices, and converts between world
// points and screen pixels. While enabled, a camera is listed in the world's RenderScene, which is
// also where Main looks. PixelRect underlies the rest: Aspect feeds the projection from it, and
// the screen conversions map through it. Nothing is cached, so each call reflects the current
// settings, transform and screen size.
void Camera::OnEnabled() { GetWorld().Module<RenderScene>().Add(this); }

void Camera::OnDisabled() { GetWorld().Module<RenderScene>().Remove(this); }

glm::vec4 Camera::PixelRect() const {
    const glm::vec2 screen = GetWorld().Module<Screen>().Size();
    const glm::vec4 r = glm::clamp(settings.viewportRect, glm::vec4(0.0f), glm::vec4(1.0f));
    // The origin stays put and the size is cut at the screen's edge: x 0.75 with width 0.5 leaves
    // 0.25.
    const float w = std::min(r.z, 1.0f - r.x);
    const float h = std::min(r.w, 1.0f - r.y);
    return {r.x * screen.x, r.y * screen.y, w * screen.x, h * screen.y};
}

float Camera::Aspect() const {
    const glm::vec4 px = PixelRect();
    return px.z > 0.0f && px.w > 0.0f ? px.z / px.w : 1.0f;
}

glm::mat4 Camera::ProjectionMatrix() const {
    if (m_customProjection) return m_projection;
    // Values a designer could mistype are pulled back into a usable range rather than
    // producing a NaN matrix that blanks the screen.
    const float fov = std::clamp(std::isfinite(settings.fieldOfView) ? settings.fieldOfView : 60.0f, 0.01f, 179.0f);
    const float n = std::isfinite(settings.nearClip) && settings.nearClip > 1e-5f ? settings.nearClip : 1e-5f;
    const float far = settings.farClip;
    // Far must stay beyond near or the depth terms divide by zero. With near 0.3 and far 0.1 this
    // gives about 0.301.
    const float f = std::isfinite(far) && far > n * 1.0001f ? far : n * 1.0001f + 1e-3f;
    return glm::perspectiveLH_NO(glm::radians(fov), Aspect(), n, f);
}

void Camera::SetProjectionMatrix(const glm::mat4& m) {
    m_projection = m;
    m_customProjection = true;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const glm::mat4 rotation = glm::mat4_cast(glm::conjugate(t.Rotation()));
    // Translating on the right moves the point by minus the position first, then applies the
    // inverse rotation. The conjugate is that inverse only for a unit quaternion.
    return glm::translate(rotation, -t.Position());
}

glm::vec3 Camera::WorldToScreen(const glm::vec3& world) const {
    const glm::mat4 view = ViewMatrix();
    const glm::vec4 viewPos = view * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * viewPos;
    const glm::vec4 px = PixelRect();
    // A point level with the camera has no projection, so it gets the viewport's centre instead of
    // a division by zero.
    if (std::abs(clip.w) < 1e-12f) return {px.x + px.z * 0.5f, px.y + px.w * 0.5f, viewPos.z};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {px.x + (ndc.x * 0.5f + 0.5f) * px.z, px.y + (ndc.y * 0.5f + 0.5f) * px.w, viewPos.z};
}

// Unprojects the same point on the near and far clip planes and joins them, so it also works with
// a projection set by hand. The divide by w is needed because the inverse yields homogeneous
// points.
Ray Camera::ViewportRay(const glm::vec2& viewport) const {
    const glm::mat4 inv = glm::inverse(ViewProjectionMatrix());
    const glm::vec2 ndc = viewport * 2.0f - 1.0f;
    const glm::vec4 nearH = inv * glm::vec4(ndc, -1.0f, 1.0f);
    const glm::vec4 farH = inv * glm::vec4(ndc, 1.0f, 1.0f);
    const glm::vec3 nearP = glm::vec3(nearH) / nearH.w;
    const glm::vec3 farP = glm::vec3(farH) / farH.w;
    Ray ray;
    ray.origin = nearP;
    const glm::vec3 d = farP - nearP;
    const float len = glm::length(d);
    ray.direction = len > 1e-12f ? d / len : GetTransform().Forward();
    return ray;
}

Ray Camera::ScreenRay(const glm::vec2& screen) const {
    const glm::vec4 px = PixelRect();
    // Undoes the viewport's offset and scale: pixel 960 in a viewport starting at 640 and 640 wide
    // gives 0.5. An empty viewport also gives 0.5.
    const glm::vec2 v(px.z > 0.0f ? (screen.x - px.x) / px.z : 0.5f, px.w > 0.0f ? (screen.y - px.y) / px.w : 0.5f);
    return ViewportRay(v);
}

Camera* Camera::Main(World& world) {
    const auto& cams = world.Module<RenderScene>().Cameras();
    for (Camera* c : cams)
        if (c->GetEntity().HasTag("MainCamera")) return c;
    return cams.empty() ? nullptr : cams.front();
}

}  // namespace engine
