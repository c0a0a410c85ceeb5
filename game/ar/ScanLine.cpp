// The AR view's sweeping scan line.
#include "game/ar/ScanLine.h"

#include <cmath>

#include "engine/ar/ARSession.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

// Moves a strip across the camera's view by placing it each frame in local space at a fixed depth.
// A frame without an AR session, image height or camera returns before mTime advances, so the
// sweep waits. When a pass ends, mMovingDown flips and the offset changes sign.
void ScanLine::OnStart() {
    if (!settings.m_Camera) settings.m_Camera = engine::Camera::Main(GetWorld());
    m_Renderer = Get<engine::MeshView>();
    cachedEnabledState = true;
}

void ScanLine::OnFrame() {
    const engine::ARSession* session = GetWorld().FindModule<engine::ARSession>();
    const int pixelWidth = session ? session->CameraImageWidth() : 0;
    const int pixelHeight = session ? session->CameraImageHeight() : 0;
    // No camera image yet: its aspect is unknown, so this frame is skipped.
    if (pixelHeight <= 0) return;
    const engine::Camera* camera = settings.m_Camera.Get();
    if (!camera) return;

    if (!cachedEnabledState) {
        mTime = 0.0f;
        mMovingDown = true;
        cachedEnabledState = true;
    }
    if (engine::MeshView* r = m_Renderer.Get())
        if (!r->Enabled()) r->SetEnabled(true);

    float t = mTime * 0.5f;
    mTime += GetWorld().GetTime().DeltaTime();
    if (t > 1.0f) {
        mMovingDown = !mMovingDown;
        mTime = 0.0f;
        t = 0.0f;
    }
    const float d = camera->settings.nearClip * 1.02f;
    // Height of the view at depth d, from a vertical angle in degrees: 60 degrees at d = 1 give
    // about 1.155.
    const float h = 2.0f * d * std::tan(camera->settings.fieldOfView * 0.017453292f * 0.5f);
    // At t = 0 this is -h/2; negated for the downward pass, it starts at the top.
    float y = t * h - h / 2.0f;
    if (mMovingDown) y = -y;
    engine::Transform& tr = GetTransform();
    tr.SetLocalPosition(glm::vec3(0.0f, y, d));
    const float w = (static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight)) * h * 2.02f;
    tr.SetLocalScale(glm::vec3(w, w * 0.03125f, 1.0f));
}
