// First-person controller.
#include "game/player/VEZIDController.h"

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/core/GameManager.h"
#include "game/core/Input.h"
#include "game/core/MobileInput.h"

namespace VEZID {
namespace {

constexpr int kSlideIterations = 3;
// The lower probe rides this far above the capsule's bottom, so the ground under the feet and
// kerbs lower than this never stop the walk.
constexpr float kStepHeight = 0.1f;

}  // namespace

void VEZIDController::OnCreate() {
    Input::Attach(GetWorld());
    const bool haveManager = Velmora::GameManager::instance() != nullptr;
    isAR = Velmora::GameManager::IsAR();
    useMouseInput = haveManager && Velmora::GameManager::UseMouseInput();
}

void VEZIDController::OnStart() {
    engine::Camera* camera = engine::Camera::Main(GetWorld());
    if (!camera) camera = GetEntity().FindInChildren<engine::Camera>();
    m_Camera = camera;
    if (camera) m_OriginalCameraPosition = camera->GetTransform().LocalPosition();
    else engine::Log::Warn("[VEZIDController] no main camera: the view does not turn");
    m_StepCycle = 0.0f;
    m_NextStep = m_StepCycle / 2.0f;
    m_Jumping = false;
    m_AudioSource = Get<engine::AudioSource>();
    m_Capsule = Get<engine::CapsuleShape>();
    if (engine::CapsuleShape* c = m_Capsule.Get()) {
        m_CapsuleHeight = c->Height();
        m_CapsuleCenter = c->Center();
    }
    if (camera) settings.m_MouseLook.Init(GetTransform(), camera->GetTransform());
    settings.m_MouseLook.SetCursorLock(GetWorld(), useMouseInput);
}

engine::Camera* VEZIDController::GetCamera() const { return m_Camera.Get(); }

void VEZIDController::SetPause(bool flag) {
    isPaused = flag;
    // The on-screen controls need a free pointer: only mouse play locks it again.
    settings.m_MouseLook.SetCursorLock(GetWorld(), !flag && useMouseInput);
}

void VEZIDController::OnFrame() {
    if (isPaused || !DrivesPlayer()) return;
    UpdateCrouch(GetWorld().GetTime().DeltaTime());
    ApplyLookSettings();
    if (engine::Camera* camera = m_Camera.Get())
        settings.m_MouseLook.LookRotation(GetTransform(), camera->GetTransform());
}

void VEZIDController::ApplyLookSettings() {
    if (const Velmora::GameManager* gm = Velmora::GameManager::instance())
        settings.m_MouseLook.SetPlayerLook(gm->LookSensitivity(), gm->InvertLook());
}

// The toggle is read once a frame (a press is an edge of the frame); the view eases towards its
// height and is written only while it moves, so nothing else that places the camera is fought.
void VEZIDController::UpdateCrouch(float dt) {
    const bool touch = MobileInput::InputImpl.UseMobileInput;
    if (touch)
        m_Crouching = MobileInput::InputImpl.Crouch();
    else if (Input::GetButtonDown("Crouch"))
        m_Crouching = !m_Crouching;
    // The touch answerer's run needs to know (running is not allowed crouched).
    MobileInput::InputImpl.isCrouching = m_Crouching;

    const float target = m_Crouching ? settings.crouchDrop : 0.0f;
    if (m_viewDrop == target) return;
    const float step = settings.crouchEaseSpeed * dt;
    m_viewDrop = std::fabs(target - m_viewDrop) <= step ? target : m_viewDrop + (target > m_viewDrop ? step : -step);
    if (engine::Camera* camera = m_Camera.Get())
        camera->GetTransform().SetLocalPosition(m_OriginalCameraPosition - glm::vec3(0.0f, m_viewDrop, 0.0f));
}

void VEZIDController::OnDestroying() {
    // The answerer outlives the scene: the next player must not start out unable to run.
    if (m_Crouching) MobileInput::InputImpl.isCrouching = false;
}

void VEZIDController::OnFixedStep() {
    if (!DrivesPlayer()) return;
    const float dt = GetWorld().GetTime().DeltaTime();
    const float horizontal = Input::GetAxis("Horizontal");
    float vertical = Input::GetAxis("Vertical");
    // Touch play's RUN is in "Vertical" already (the answerer adds it, and leaves it out
    // crouched); with keys, "Run" doubles the forward walk.
    const bool touch = MobileInput::InputImpl.UseMobileInput;
    m_Running = !m_Crouching &&
                (touch ? MobileInput::InputImpl.runState != 0 : Input::GetButton("Run") && vertical > 0.0f);
    if (m_Running && !touch) vertical *= 2.0f;
    float speed = settings.walkSpeed;
    if (m_Crouching) speed *= k_Half;
    const glm::vec3 local(horizontal * speed * dt, 0.0f, vertical * speed * dt);
    glm::vec3 world = GetTransform().ToWorldDirection(local);
    world.y = 0.0f;  // the body only yaws, but a tilted parent must not lift it
    m_Move = world;
    if (world.x != 0.0f || world.z != 0.0f) MoveBody(world);
}

// Sweeps the capsule along the move as two spheres (near the feet and at the head) and stops
// skinWidth short of the nearest hit; what is left of the move slides along the hit surface.
glm::vec3 VEZIDController::MoveBody(const glm::vec3& offset) {
    engine::Transform& t = GetTransform();
    glm::vec3 position = t.Position();
    const engine::CapsuleShape* capsule = m_Capsule.Get();
    if (!capsule) {
        t.SetPosition(position + offset);
        return t.Position();
    }

    const float radius = capsule->Radius();
    const float half = std::fmax(capsule->Height() * k_Half - radius, 0.0f);
    const uint32_t mask = settings.collisionMask & ~engine::LayerBit(GetEntity().Layer());
    const glm::vec3 centerOffset = t.ToWorld(capsule->Center()) - position;
    const float lowY = std::fmin(-half + kStepHeight, half);
    const glm::vec3 probes[2] = {centerOffset + glm::vec3(0.0f, lowY, 0.0f), centerOffset + glm::vec3(0.0f, half, 0.0f)};

    glm::vec3 move = offset;
    for (int i = 0; i < kSlideIterations; ++i) {
        const float length = glm::length(move);
        if (length < 1e-6f) break;
        const glm::vec3 dir = move / length;
        bool hit = false;
        float nearest = length + settings.skinWidth;
        glm::vec3 normal(0.0f);
        for (const glm::vec3& p : probes) {
            const float reach = length + settings.skinWidth;
            const auto h = engine::Physics::CastSphere(GetWorld(), position + p, radius, dir, reach, mask,
                                                       engine::QueryTriggers::Ignore);
            if (h && h->distance < nearest) {
                nearest = h->distance;
                normal = h->normal;
                hit = true;
            }
        }
        if (!hit) {
            position += move;
            break;
        }
        const float travel = std::fmax(nearest - settings.skinWidth, 0.0f);
        position += dir * travel;
        glm::vec3 rest = move - dir * travel;
        normal.y = 0.0f;
        const float nl = glm::length(normal);
        if (nl < 1e-4f) break;  // a floor-like hit: nothing sensible to slide along
        normal /= nl;
        const float into = glm::dot(rest, normal);
        if (into < 0.0f) rest -= normal * into;
        move = rest;
    }
    t.SetPosition(position);
    return position;
}

}  // namespace VEZID
