// The hit-direction marks.
#include "game/damage/HitDirectionIndicator.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace {

// Turns a hit's world position into two marks on a ring. ShowHitFrom, called by the hub callback
// or directly, stores the source and the camera and sets m_age to 0; OnFrame then ages the hit and
// has Place work out angle and colour afresh until Alpha reaches 0 or the main camera changes,
// when Hide switches the marks off. A negative m_age means no hit is showing, and OnFrame leaves
// at once.
void ShowImage(const engine::Ref<engine::Image>& ref, bool shown) {
    if (engine::Image* image = ref.Get()) image->SetEnabled(shown);
}

}  // namespace

float HitDirectionIndicator::AngleFrom(const engine::Camera& camera, const glm::vec3& source) {
    const engine::Transform& t = camera.GetTransform();
    // On the ground plane; a camera looking straight down has its up pointing ahead.
    glm::vec3 forward = t.Forward();
    forward.y = 0.0f;
    if (glm::length(forward) < 1e-4f) {
        forward = t.Up();
        forward.y = 0.0f;
    }
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0.0f, 0.0f, 1.0f);
    // Left-handed, Y up: right is up x forward.
    const glm::vec3 right = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward);
    const glm::vec3 d = source - t.Position();
    // Both axes are level, so the source's height drops out. Facing +Z, a source 3 to the right
    // and 3 ahead gives atan2(3, 3), 45 degrees; one exactly at the camera gives 0.
    return glm::degrees(std::atan2(glm::dot(d, right), glm::dot(d, forward)));
}

bool HitDirectionIndicator::OutsideView(const engine::Camera& camera, const glm::vec3& source) {
    const float halfV = glm::radians(camera.settings.fieldOfView) * 0.5f;
    // The field of view is taken as vertical and widened by the aspect: 60 degrees at 16:9 gives
    // about 45.7 to each side, so a source at 40 lights no marks and one at 50 does.
    const float halfH = glm::degrees(std::atan(std::tan(halfV) * camera.Aspect()));
    return std::fabs(AngleFrom(camera, source)) > halfH;
}

float HitDirectionIndicator::Alpha() const {
    if (m_age < 0.0f) return 0.0f;
    if (m_age <= settings.holdSeconds) return 1.0f;
    if (settings.fadeSeconds <= 0.0f) return 0.0f;
    // With the defaults a hit 1.0 s old is 0.4 s into its 0.8 s fade, so alpha is 0.5. The check
    // above keeps a zero fade out of the division.
    return std::max(0.0f, 1.0f - (m_age - settings.holdSeconds) / settings.fadeSeconds);
}

bool HitDirectionIndicator::ShowHitFrom(const glm::vec3& source) {
    engine::Camera* camera = engine::Camera::Main(GetWorld());
    if (!camera || !OutsideView(*camera, source)) return false;
    m_camera = camera->RefThis<engine::Camera>();
    m_source = source;
    m_age = 0.0f;
    Place();
    return true;
}

void HitDirectionIndicator::OnStart() {
    ShowImage(settings.arc, false);
    ShowImage(settings.tip, false);
}

void HitDirectionIndicator::OnEnabled() {
    m_listener = GetWorld().Hub().Subscribe(kMessage, [this](const engine::HubMessage& m) {
        if (m.payload.Is<glm::vec3>()) ShowHitFrom(m.payload.AsVec3());
    });
}

void HitDirectionIndicator::OnDisabled() { m_listener.Reset(); }

void HitDirectionIndicator::OnFrame() {
    if (m_age < 0.0f) return;
    m_age += GetWorld().GetTime().DeltaTime();
    if (Alpha() <= 0.0f || engine::Camera::Main(GetWorld()) != m_camera.Get()) {
        Hide();
        return;
    }
    Place();
}

void HitDirectionIndicator::Hide() {
    m_age = -1.0f;
    ShowImage(settings.arc, false);
    ShowImage(settings.tip, false);
}

void HitDirectionIndicator::Place() {
    if (const engine::Camera* camera = m_camera.Get()) m_angle = AngleFrom(*camera, m_source);
    const float a = glm::radians(m_angle);
    // Sine goes to x and cosine to y because the angle runs clockwise from ahead: 0 gives (0, 1)
    // and 90 gives (1, 0).
    const glm::vec2 out(std::sin(a), std::cos(a));
    glm::vec4 c = settings.color;
    c.a *= Alpha();
    auto put = [&](const engine::Ref<engine::Image>& ref, float distance) {
        engine::Image* image = ref.Get();
        if (!image) return;
        image->SetEnabled(true);
        image->Graphic::settings.color = c;
        if (engine::UiRect* rect = image->GetEntity().Get<engine::UiRect>()) {
            rect->SetAnchoredPosition(out * distance);
            // Counter-clockwise degrees: the marks lie across the line from the centre.
            rect->SetRotation(-m_angle);
        }
    };
    put(settings.arc, settings.radius);
    put(settings.tip, settings.radius + settings.tipOffset);
}
