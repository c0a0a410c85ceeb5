// The person-like player: eyes and ears from the world, hands on SDL's event queue.
#include "tests/apps/PersonPlayer.h"

#include <SDL2/SDL.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/bot/Bearings.h"
#include "game/core/PhysicsLayer.h"
#include "game/damage/Health.h"
#include "game/level/Agent.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerHandler.h"
#include "game/weapons/FirearmFactories.h"
#include "game/weapons/ReloadPrompt.h"
#include "game/weapons/WeaponHud.h"
#include "tests/apps/WindowPlay.h"

namespace window_test {
namespace {

using bearings::Elevation;
using bearings::Heading;
using bearings::Wrap;

// A person aims at the upper body: the head when it has one, else a chest's height.
glm::vec3 AimPoint(engine::Entity& zombie) {
    // Tries three sources in order: the centre of the head's collider, the head's own position
    // when it has no collider, and a point 1.4 above the entity's origin when no child is called
    // Head.
    if (engine::Entity* head = zombie.FindChild("Head")) {
        if (engine::Collider* c = head->Get<engine::Collider>()) return c->Bounds().Center();
        return head->GetTransform().Position();
    }
    return zombie.GetTransform().Position() + glm::vec3(0.0f, 1.4f, 0.0f);
}

// Start guess of the view's turn per pixel of mouse movement, degrees; the person learns the
// real figure from how the view answers, as anyone does with a new mouse.
constexpr float kFirstDegreesPerPixel = 0.2f;
// Frames a tapped key stays down.
constexpr int kTapFrames = 3;

}  // namespace

PersonPlayer::Hud PersonPlayer::ReadTheScreen(WindowPlay& play) {
    // Both readers hold `play` by reference, so the WindowPlay must outlive the Hud; each keeps
    // its own copy of the path. The reload check accepts "Reload" anywhere in the text, while the
    // dry check needs an exact match with the default no-ammo text.
    const std::string prompt = std::string(WeaponHudNames::Panel) + "/" + WeaponHudNames::Prompt;
    return {[&play, prompt] { return play.Text(prompt).find("Reload") != std::string::npos; },
            [&play, prompt] { return play.Text(prompt) == ReloadPrompt::Settings{}.noAmmoText; }};
}

PersonPlayer::PersonPlayer(WindowPlay& play, Hud hud, Settings settings)
    : m_play(play), m_hud(std::move(hud)), m_settings(settings), m_degreesPerPixel(kFirstDegreesPerPixel) {}

// Act also calls this when there is no living player or no camera, so a key held in the frame
// before does not stay down.
void PersonPlayer::Stop() { m_play.ReleaseAll(); }

// Move passes the wanted state of all four movement keys each time it gets this far, so a key no
// longer wanted is let go without remembering which were down. Taking an int keeps SDL out of the
// header.
void PersonPlayer::Hold(int scancode, bool down) {
    const auto key = static_cast<SDL_Scancode>(scancode);
    if (down)
        m_play.KeyDown(key);
    else
        m_play.KeyUp(key);
}

// Picks the smallest weighed distance among agents that are active and not dead; an agent without
// a Health counts as alive. `out` is untouched when this returns false.
bool PersonPlayer::FindTarget(const glm::vec3& eye, Target& out) const {
    const VEZID::LevelManager* lm = VEZID::LevelManager::instance();
    if (!lm) return false;
    bool any = false;
    for (const engine::Ref<VEZID::Agent>& ref : lm->Agents()) {
        VEZID::Agent* agent = ref.Get();
        if (!agent || !agent->GetEntity().IsActiveInTree()) continue;
        const VEZID::Health* health = agent->Get<VEZID::Health>();
        if (health && !health->IsAlive()) continue;
        const glm::vec3 point = AimPoint(agent->GetEntity());
        // Height is dropped, so this is distance along the ground and a raised head does not make
        // a zombie count as farther.
        const float d = glm::distance(glm::vec3(eye.x, 0.0f, eye.z), glm::vec3(point.x, 0.0f, point.z));
        // The one it already watches keeps its attention unless another is clearly nearer.
        const bool attended = agent->GetEntity().RefThis() == m_attended;
        // A watched zombie at 5.0 weighs 4.0, so one at 4.5 does not draw attention away but one
        // at 3.9 does.
        const float weighed = attended ? d - 1.0f : d;
        if (!any || weighed < out.distance) {
            out = Target{agent->GetEntity().RefThis(), point, weighed};
            any = true;
        }
    }
    // During the loop `distance` held the weighed value. Move compares it with closeDistance and
    // safeDistance, so the real one must go back in: a watched zombie at 4.9 would otherwise read
    // 3.9 and start the retreat meant for 4.0.
    if (any) out.distance = glm::distance(glm::vec3(eye.x, 0.0f, eye.z), glm::vec3(out.point.x, 0.0f, out.point.z));
    return any;
}

bool PersonPlayer::CrosshairOnZombie(const glm::vec3& eye, const glm::vec3& forward) const {
    const auto hit = engine::Physics::CastRay(m_play.World(), eye, forward, 60.0f, PlayerShotMask(),
                                              engine::QueryTriggers::Ignore);
    if (!hit || !hit->entity) return false;
    // The ray may meet a child part of the zombie, while Agent and Health are looked up on the
    // root.
    engine::Entity* root = hit->entity->Root();
    if (!root) return false;
    const VEZID::Agent* agent = root->Get<VEZID::Agent>();
    const VEZID::Health* health = root->Get<VEZID::Health>();
    return agent && (!health || health->IsAlive());
}

bool PersonPlayer::InSight(const glm::vec3& eye, const Target& target) const {
    const glm::vec3 along = target.point - eye;
    const float distance = glm::length(along);
    // Too short to divide by: the direction below would blow up near zero length.
    if (distance < 1e-3f) return true;
    // The ray runs 0.3 past the aim point, so a surface lying just behind that point is still met.
    const auto hit = engine::Physics::CastRay(m_play.World(), eye, along / distance, distance + 0.3f,
                                              PlayerShotMask(), engine::QueryTriggers::Ignore);
    // Meeting nothing counts as seeing the target. Anything met first that belongs to another root
    // hides it.
    return !hit || !hit->entity || hit->entity->Root() == target.zombie.Get();
}

float PersonPlayer::OpenSpace(const glm::vec3& from, const glm::vec3& direction, float reach) const {
    // Zombies and the player's own body are masked out, so only other things count as walls. With
    // nothing in the way the result is `reach` itself, which means callers must pass a reach
    // greater than the margin they compare with.
    const uint32_t mask = ~(engine::LayerBit(PhysicsLayer::AI_ENTITY) | engine::LayerBit(PhysicsLayer::PLAYER));
    const auto hit =
        engine::Physics::CastRay(m_play.World(), from, direction, reach, mask, engine::QueryTriggers::Ignore);
    return hit ? hit->distance : reach;
}

void PersonPlayer::Look(const glm::vec3& eye, const glm::vec3& forward, const Target* target) {
    (void)eye;
    const double now = m_play.Seconds();
    // Learn how far the view turned for what the hand did last frame.
    const float heading = Heading(forward);
    const float elevation = Elevation(forward);
    // Only a frame that follows a sideways mouse movement can teach anything. Movements under 4
    // pixels and ratios outside 0.01 to 5 are dropped, which also rejects a turn against the hand.
    // Example: from the guess of 0.2, 10 pixels that turned the view 3 degrees give 0.3, and the
    // new figure is 0.7 * 0.2 + 0.3 * 0.3 = 0.23.
    if (m_lastPixels.x != 0.0f) {
        const float turned = Wrap(heading - m_lastHeading);
        const float perPixel = turned / m_lastPixels.x;
        if (std::fabs(m_lastPixels.x) >= 4.0f && perPixel > 0.01f && perPixel < 5.0f)
            m_degreesPerPixel = 0.7f * m_degreesPerPixel + 0.3f * perPixel;
    }
    m_lastHeading = heading;
    // Cleared before the early returns below; otherwise a frame without mouse movement would be
    // measured against old pixels.
    m_lastPixels = glm::vec2(0.0f);
    if (!target) return;
    // A change of target restarts the reaction wait. With no target m_attended is kept, so the
    // same zombie coming back is not noticed anew.
    if (target->zombie != m_attended) {
        m_attended = target->zombie;
        m_noticedAt = now;
    }
    if (now - m_noticedAt < m_settings.reactionSeconds) return;

    const glm::vec3 want = glm::normalize(target->point - eye);
    // A hand is never still: two slow waves (no randomness, so a seed replays) move the aim
    // around the point it wants by up to `tremor` degrees.
    const float t = static_cast<float>(now);
    // The weights 0.6 and 0.4 add up to 1, which keeps each axis within `tremor` degrees.
    const float shakeYaw = m_settings.tremor * (0.6f * std::sin(t * 2.3f) + 0.4f * std::sin(t * 7.1f + 1.0f));
    const float shakePitch = m_settings.tremor * (0.6f * std::sin(t * 1.7f + 2.0f) + 0.4f * std::sin(t * 5.3f));
    const float maxStep = m_settings.maxTurnSpeed * WindowPlay::kFrameSeconds;
    // Only a share of the error is turned per frame, so the turn slows as it closes in: at a gain
    // of 0.25, an error of 20 degrees asks for 5, and the 15 left then ask for 3.75, each subject
    // to the cap.
    const float yaw =
        std::clamp(m_settings.turnGain * Wrap(Heading(want) + shakeYaw - heading), -maxStep, maxStep);
    const float pitch =
        std::clamp(m_settings.turnGain * (Elevation(want) + shakePitch - elevation), -maxStep, maxStep);
    const float perPixel = std::max(m_degreesPerPixel, 0.01f);
    // Mouse right turns right; mouse forward (up the desk, y down in SDL's terms) looks up.
    const float dx = std::round(yaw / perPixel);
    // The vertical movement uses the same degrees per pixel, which is learned from sideways turns
    // alone.
    const float dy = std::round(-pitch / perPixel);
    m_play.MoveMouseBy(dx, dy);
    // Stores the rounded pixels that were really sent, so the next frame's ratio compares like
    // with like.
    m_lastPixels = glm::vec2(dx, dy);
}

void PersonPlayer::Move(const Target* target, bool hidden) {
    const VEZID::PlayerHandler* player = VEZID::PlayerHandler::Current();
    if (!player) return;
    const double now = m_play.Seconds();
    // No target counts as very far away: it ends any retreat and leaves m_closest as it was.
    const float distance = target ? target->distance : 1e9f;
    m_closest = std::min(m_closest, distance);
    // Two thresholds keep the person from dithering: with the defaults the retreat starts under
    // 4.0 and ends beyond 6.5, so at 5.0 it goes on if begun and does not begin otherwise.
    if (!m_givingGround && distance < m_settings.closeDistance) {
        m_givingGround = true;
        m_strafeSince = now;
    }
    if (m_givingGround && distance > m_settings.safeDistance) m_givingGround = false;

    const engine::Transform& body = player->GetTransform();
    const glm::vec3 chest = body.Position() + glm::vec3(0.0f, 1.0f, 0.0f);
    glm::vec3 back = -body.Forward();
    glm::vec3 right = body.Right();
    // Flattened so that the wall probes run level however the body is tilted.
    back.y = right.y = 0.0f;
    back = glm::normalize(back);
    right = glm::normalize(right);
    // The extra 0.5 lets a free direction pass the margin test: with a margin of 1.5, open ground
    // returns 2.0 and passes, while a wall at 1.2 returns 1.2 and blocks.
    const float reach = m_settings.wallMargin + 0.5f;

    bool backOff = false;
    int side = 0;
    if (m_givingGround) {
        backOff = OpenSpace(chest, back, reach) > m_settings.wallMargin;
        if (now - m_strafeSince > m_settings.strafeSeconds) {
            m_strafeSide = -m_strafeSide;
            m_strafeSince = now;
        }
        // A blocked side is swapped at once without waiting for strafeSeconds. The new side is
        // probed again before a key is chosen, so walls on both sides leave `side` at 0.
        const float open = OpenSpace(chest, right * static_cast<float>(m_strafeSide), reach);
        if (open <= m_settings.wallMargin) {
            m_strafeSide = -m_strafeSide;
            m_strafeSince = now;
        }
        if (OpenSpace(chest, right * static_cast<float>(m_strafeSide), reach) > m_settings.wallMargin)
            side = m_strafeSide;
        // Cornered: step past it rather than stand.
        if (!backOff && side == 0) side = m_strafeSide;
    }
    // Out of sight: first a step to the side, then straight on towards it.
    bool forward = false;
    // Act sets m_hiddenSince before calling Move, so it is valid whenever `hidden` is true. With
    // hiddenSeconds at 1.0, the sidestep starts after 1 second and W joins it after 3 if the way
    // ahead is open.
    if (!m_givingGround && hidden) {
        const double hiddenFor = now - m_hiddenSince;
        if (hiddenFor > m_settings.hiddenSeconds) {
            if (OpenSpace(chest, right * static_cast<float>(m_strafeSide), reach) <= m_settings.wallMargin)
                m_strafeSide = -m_strafeSide;
            side = m_strafeSide;
        }
        if (hiddenFor > 3.0 * m_settings.hiddenSeconds) {
            glm::vec3 ahead = body.Forward();
            ahead.y = 0.0f;
            forward = OpenSpace(chest, glm::normalize(ahead), reach) > m_settings.wallMargin;
        }
    }
    // W and S are never held together: `forward` needs m_givingGround to be false and `backOff`
    // needs it to be true.
    Hold(SDL_SCANCODE_W, forward);
    Hold(SDL_SCANCODE_S, backOff);
    Hold(SDL_SCANCODE_D, side > 0);
    Hold(SDL_SCANCODE_A, side < 0);
}

void PersonPlayer::Fire(bool onTarget) {
    const double now = m_play.Seconds();
    // The button goes up on the call after it went down. This comes before the target test, so it
    // is released even if the crosshair has left the zombie.
    if (m_play.IsMouseDown(SDL_BUTTON_LEFT)) {
        m_play.MouseButton(SDL_BUTTON_LEFT, false);
        return;
    }
    if (!onTarget || now - m_lastClick < m_settings.clickSeconds) return;
    m_play.MouseButton(SDL_BUTTON_LEFT, true);
    m_lastClick = now;
    ++m_clicks;
}

// The view is read once per call, so aiming and the crosshair test both use it as it stood before
// this frame's mouse movement.
void PersonPlayer::Act() {
    // Taps let go after a few frames.
    if (m_tapFrames > 0 && --m_tapFrames == 0) {
        // Both keys are released without recalling which was tapped. A tap sets the count to 3, so
        // this happens on the third call after it.
        Hold(SDL_SCANCODE_R, false);
        Hold(SDL_SCANCODE_Q, false);
    }
    VEZID::PlayerHandler* player = VEZID::PlayerHandler::Current();
    engine::Camera* camera = player ? player->GetEntity().FindInChildren<engine::Camera>() : nullptr;
    if (!player || !player->IsAlive() || !camera) {
        Stop();
        return;
    }
    if (m_settings.distractedUntilHurt) {
        const VEZID::Health* health = player->GetHealth();
        const int now = health ? health->Value() : 0;
        // The first call records the starting health, and later calls return until the value drops
        // below it. The flag is then cleared for good, so healing does not bring the distraction
        // back.
        if (m_healthSeen < 0) m_healthSeen = now;
        if (now >= m_healthSeen) return;
        m_settings.distractedUntilHurt = false;
    }
    const glm::vec3 eye = camera->GetTransform().Position();
    const glm::vec3 forward = glm::normalize(camera->GetTransform().Forward());
    Target target;
    const bool found = FindTarget(eye, target);
    // Called without a target too, so that the recorded heading stays one frame old.
    Look(eye, forward, found ? &target : nullptr);
    const bool hidden = found && !InSight(eye, target);
    // -1 stands for "not hidden". The time is set only on the first hidden frame, so Move can
    // measure how long it has lasted.
    if (!hidden)
        m_hiddenSince = -1.0;
    else if (m_hiddenSince < 0.0)
        m_hiddenSince = m_play.Seconds();
    Move(found ? &target : nullptr, hidden);

    const double now = m_play.Seconds();
    // One tap at a time, over a second apart. The reload prompt is asked first, and each reader is
    // tested before use because calling an empty std::function throws.
    if (m_tapFrames == 0 && now - m_lastKeyTap > 1.0) {
        if (m_hud.reloadPrompt && m_hud.reloadPrompt()) {
            Hold(SDL_SCANCODE_R, true);
            m_tapFrames = kTapFrames;
            m_lastKeyTap = now;
            ++m_reloads;
        } else if (m_hud.dry && m_hud.dry()) {
            Hold(SDL_SCANCODE_Q, true);
            m_tapFrames = kTapFrames;
            m_lastKeyTap = now;
            ++m_changes;
        }
    }
    // Runs with false as well, since Fire must still let go of a pressed button.
    Fire(found && CrosshairOnZombie(eye, forward));
}

}  // namespace window_test
