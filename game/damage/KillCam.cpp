// The death view and the kill-camera sequence.
#include "game/damage/KillCam.h"

#include <glm/geometric.hpp>

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace VEZID {
namespace {

// Switches the player between first person and an outside view of the body, and moves the outside
// camera. StartDeadBody saves where the camera and the body are and ResetDeadBody puts them back,
// with m_deathView telling whether a saved place exists. UpdateKillCam makes one frame of camera
// motion and has two drivers: OnFrame during a death view, and the routine begun by StartKillCam,
// which takes over while it runs. An empty reference in the settings skips just the step that
// needs it.
void EnableCamera(const engine::Ref<engine::Camera>& ref, bool enabled) {
    if (engine::Camera* c = ref.Get()) c->SetEnabled(enabled);
}

void ActivateObject(const engine::Ref<engine::Entity>& ref, bool active) {
    if (engine::Entity* e = ref.Get()) e->Activate(active);
}

// Steps at most maxStep without overshooting: from 0 towards 5 with a step of 0.1 gives 0.1, while
// a goal 0.05 away is returned itself. The zero-length test keeps the division from a zero
// divisor.
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    if (length <= maxStep || length <= 0.0f) return to;
    return from + d / length * maxStep;
}

}  // namespace

void KillCam::SetCamera(engine::Entity* e) { settings.killCamera = e ? e->RefThis() : engine::Ref<engine::Entity>(); }

void KillCam::SetBodyModel(engine::Entity* e) { settings.bodyModel = e ? e->RefThis() : engine::Ref<engine::Entity>(); }

void KillCam::StartDeadBody() {
    EnableCamera(settings.fpsCamera, false);
    EnableCamera(settings.weaponCamera, false);
    if (engine::Entity* cam = settings.killCamera.Get()) {
        // A repeated start must not save the pose again: by then UpdateKillCam has moved the
        // camera, and its original place under the player would be lost.
        if (!m_deathView) {
            m_cameraLocalPosition = cam->GetTransform().LocalPosition();
            m_cameraLocalRotation = cam->GetTransform().LocalRotation();
        }
        cam->Activate(true);
    }
    if (engine::Entity* body = settings.bodyModel.Get()) {
        _origin = body->GetTransform().Position();
        body->Activate(true);
    }
    for (const engine::Ref<engine::Entity>& e : settings.hideInDeathView) ActivateObject(e, false);
    m_deathView = true;
}

void KillCam::ResetDeadBody() {
    ActivateObject(settings.killCamera, false);
    if (engine::Entity* body = settings.bodyModel.Get()) {
        body->Activate(false);
        // Only a death view stored where the body belongs.
        if (m_deathView) body->GetTransform().SetPosition(_origin);
    }
    if (engine::Entity* cam = settings.killCamera.Get(); cam && m_deathView)
        cam->GetTransform().SetLocalPositionAndRotation(m_cameraLocalPosition, m_cameraLocalRotation);
    // The hidden pieces come back only if a death view put them away, so m_deathView may be
    // cleared only after this loop and the two restores above.
    if (m_deathView)
        for (const engine::Ref<engine::Entity>& e : settings.hideInDeathView) ActivateObject(e, true);
    m_deathView = false;
    EnableCamera(settings.fpsCamera, true);
    EnableCamera(settings.weaponCamera, true);
}

void KillCam::StartKillCam() {
    _StartKillCam();
    StartRoutine(CoUpdateKillCam(), kRoutine);
}

void KillCam::SetBodyAnimator(bool enabled) {
    engine::Entity* body = settings.bodyModel.Get();
    if (engine::Animator* a = body ? body->Get<engine::Animator>() : nullptr) a->SetEnabled(enabled);
}

void KillCam::_StartKillCam() {
    engine::Log::Info("KillCam/StartKillCam");
    DisableComponents();
    EnableComponents();
    SetBodyAnimator(true);
    ActivateObject(settings.fpsModel, false);
}

void KillCam::DisableComponents() { SetBodyAnimator(false); }

void KillCam::EnableComponents() {
    ActivateObject(settings.killCamera, true);
    ActivateObject(settings.bodyModel, true);
}

// Unlike ResetDeadBody this restores no saved place and leaves m_deathView and the first-person
// cameras as they are.
void KillCam::Reset() {
    engine::Log::Info("KillCam/Reset");
    ActivateObject(settings.killCamera, false);
    SetBodyAnimator(true);
    ActivateObject(settings.bodyModel, false);
    ActivateObject(settings.fpsModel, true);
}

engine::Routine KillCam::CoUpdateKillCam() {
    float elapsed = 0.0f;
    for (;;) {
        // Tested before the frame's time is added: with frames of 0.5 s the camera moves six
        // times, and the next pass finds 3.0 and reports completion.
        if (elapsed >= kSequenceSeconds) {
            if (OnComplete) OnComplete();
            co_return;
        }
        elapsed += GetWorld().GetTime().DeltaTime();
        UpdateKillCam();
        co_await engine::NextFrame();
    }
}

void KillCam::UpdateKillCam() {
    engine::Entity* cam = settings.killCamera.Get();
    if (!cam) return;
    engine::World& world = GetWorld();
    const float dt = world.GetTime().DeltaTime();
    engine::Transform& t = cam->GetTransform();
    const engine::Transform* root = &t.Root();

    m_near.clear();
    engine::Physics::Overlap(world, t.Position(), settings.radius, engine::kAllLayers, engine::QueryTriggers::Ignore,
                             m_near);
    for (engine::Collider* c : m_near) {
        // Only a collider on the topmost object of the camera's hierarchy is exempt; colliders on
        // its other descendants still push.
        if (!c || &c->GetTransform() == root) continue;
        // Read again for each collider, because an earlier one in the list may already have moved
        // the camera this frame.
        const glm::vec3 at = t.Position();
        const glm::vec3 other = c->GetTransform().Position();
        if (glm::distance(at, other) <= settings.minDistance) continue;
        const glm::vec3 away = at - other;
        t.SetPosition(MoveTowards(at, at + away * kPushReach, kPushSpeed * dt));
    }

    if (engine::Entity* target = settings.lookAt.Get()) {
        const glm::vec3 goal = target->GetTransform().Position();
        // With the camera on top of its target there is no direction to look in, so the rotation
        // stays.
        if (glm::distance(goal, t.Position()) > 1e-4f) {
            const glm::quat from = t.Rotation();
            t.LookAt(goal);
            const glm::quat to = t.Rotation();
            // LookAt was used only to obtain the final rotation; the camera turns part of the way
            // there. A 0.02 s frame covers 4% of the remaining angle, and the cap stops frames
            // over 0.5 s from turning past the target.
            t.SetRotation(glm::slerp(from, to, std::min(kTurnRate * dt, 1.0f)));
        }
    }
}

void KillCam::OnFrame() {
    // While the sequence runs, its routine already moves the camera; without this test it would
    // move twice a frame.
    if (m_deathView && !IsRoutineRunning(kRoutine)) UpdateKillCam();
}

}  // namespace VEZID
