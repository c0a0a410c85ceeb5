// The AI state machine framework: state table, targets, root-motion bookkeeping, sensor and
// arrival forwarding, layered audio.
#include "game/ai/AIStateMachine.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/AISensor.h"
#include "game/ai/AIState.h"
#include "game/ai/AIStateMachineLink.h"
#include "game/ai/AIWaypointNetwork.h"
#include "game/ai/LayerEnabler.h"
#include "game/ai/RootMotionConfigurator.h"
#include "game/audio/AudioManager.h"
#include "game/audio/ILayeredAudioSource.h"
#include "game/core/GameManager.h"
#include "game/core/PhysicsLayer.h"

namespace Morvane {

// Runs one current state out of a table with a slot per state type. OnCreate gathers the
// components and the layered audio source, OnStart fills the table, enters the first state and
// binds the animator's links, and from then on OnFrame lets the current state choose its
// successor. The fixed step and the target trigger's contacts both maintain _isTargetReached.
// Sensor, root-motion and IK calls are handed on to the current state, so after Disable empties it
// they reach no state until another is entered.
AIStateMachine::AIStateMachine() {
    // Finding this one link name is taken to mean the links are registered, so later machines do
    // not register them again.
    if (!engine::AnimatorBehaviours::Has(RootMotionConfigurator::kName)) RegisterAIStateMachineLinks();
}

AIStateMachine::~AIStateMachine() = default;

// ---- properties -----------------------------------------------------------------------------

glm::vec3 AIStateMachine::DesiredVelocity() const {
    // This is the rigid body's velocity, not the navigation agent's; without a body it is zero.
    engine::RigidBody* rb = _rigidbody.Get();
    return rb ? rb->Velocity() : glm::vec3(0.0f);
}

glm::vec3 AIStateMachine::sensorPosition() const {
    glm::vec3 pos(0.0f);
    float radius = 0.0f;
    // Without a sensor the conversion zeroes both outputs, so the position is the origin and the
    // radius 0.
    AIState::ConvertSphereColliderToWorldSpace(settings._sensorTrigger.Get(), pos, radius);
    return pos;
}

float AIStateMachine::sensorRadius() const {
    glm::vec3 pos(0.0f);
    float radius = 0.0f;
    AIState::ConvertSphereColliderToWorldSpace(settings._sensorTrigger.Get(), pos, radius);
    return radius;
}

int AIStateMachine::targetColliderID() const {
    const engine::Collider* c = target().collider();
    // -1 stands for a target without a collider, such as a waypoint.
    return c ? static_cast<int>(c->Id().index) : -1;
}

ILayeredAudioSource* AIStateMachine::layeredAudioSource() const { return _layeredAudioSource.Get(); }

// A type outside the table and an empty slot both give null, so callers need a single check.
AIState* AIStateMachine::FindState(AIStateType type) const {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= kAIStateTypeCount) return nullptr;
    return _states[static_cast<size_t>(i)].Get();
}

// ---- lifecycle ------------------------------------------------------------------------------

void AIStateMachine::OnCreate() {
    // Any of these may be absent. The references stay empty then, and the code using them checks
    // before each use.
    _animator = engine::Ref<engine::Animator>(Get<engine::Animator>());
    _navAgent = engine::Ref<engine::NavAgent>(Get<engine::NavAgent>());
    _collider = engine::Ref<engine::Collider>(Get<engine::Collider>());
    _rigidbody = engine::Ref<engine::RigidBody>(Get<engine::RigidBody>());
    m_audioSource = engine::Ref<engine::AudioSource>(Get<engine::AudioSource>());
    _layeredAudioSource.Reset();

    _aiBodyPartLayer = engine::Physics::LayerFromName(GetWorld(), "Enemy");
    // Worlds that never named their layers still use the game's fixed layer numbers.
    if (_aiBodyPartLayer < 0) _aiBodyPartLayer = PhysicsLayer::ENEMY;
    // Only bodies below the root bone that are on the body part layer are collected; others under
    // the same bone are left out. Clearing first keeps a second run from listing them twice.
    _bodyParts.clear();
    if (engine::Entity* root = settings._rootBone.Get()) {
        std::vector<engine::RigidBody*> bodies;
        root->FindAllInChildren<engine::RigidBody>(bodies, true);
        for (engine::RigidBody* rb : bodies)
            if (_aiBodyPartLayer >= 0 && rb->GetEntity().Layer() == _aiBodyPartLayer)
                _bodyParts.emplace_back(rb);
    }

    engine::Animator* anim = _animator.Get();
    engine::AudioSource* source = m_audioSource.Get();
    // Asks for as many audio layers as the animator has, since animation layer indices are used as
    // audio layer indices in Play and Stop. The minimum is one.
    if (anim && source)
        if (AudioManager* manager = AudioManager::instance(GetWorld()))
            _layeredAudioSource = engine::Ref<ILayeredAudioSource>(
                manager->RegisterLayeredAudioSource(source, std::max(1, anim->LayerCount())));
}

void AIStateMachine::OnStart() {
    const std::string& name = GetEntity().Name();
    // Gates the notices about absent pieces. A sensor sphere without an AISensor is reported
    // regardless, because there the setup is half done.
    const bool tell = NamesMissingPieces();
    if (engine::SphereShape* sensor = settings._sensorTrigger.Get()) {
        if (AISensor* s = sensor->Get<AISensor>())
            s->setParentStateMachine(this);
        else
            WarnMissing("sensor", "it perceives nothing (the sensor sphere carries no AISensor)");
    } else if (tell) {
        WarnMissing("sensor", "it perceives nothing");
    }
    if (tell) {
        if (!_animator) WarnMissing("animator", "animation steps are skipped");
        if (!_navAgent) WarnMissing("navigation agent", "movement steps are skipped");
        if (!m_audioSource) WarnMissing("audio source", "it plays no layered sounds");
        if (settings._rootBone && _bodyParts.empty()) WarnMissing("body parts", "ragdoll steps are skipped");
    }

    // Emptied first, so a slot found full below was filled by this very pass.
    _states.fill({});
    std::vector<AIState*> states;
    GetEntity().GetAll<AIState>(states);
    for (AIState* s : states) {
        const int i = static_cast<int>(s->GetStateType());
        // Guards the array index: a type outside the table gets no slot and no owner from here.
        if (i < 0 || i >= kAIStateTypeCount) continue;
        if (_states[static_cast<size_t>(i)]) continue;  // the first of each type wins
        _states[static_cast<size_t>(i)] = engine::Ref<AIState>(s);
        s->SetStateMachine(this);
    }
    // The state is made current before its OnEnterState runs, so a call back into the machine from
    // there already finds it. With no state of the configured type the machine starts without a
    // current one.
    if (AIState* initial = FindState(settings._currentStateType)) {
        *_currentState = engine::Ref<AIState>(initial);
        initial->OnEnterState();
    } else {
        *_currentState = engine::Ref<AIState>();
        if (states.empty()) engine::Log::Warn("[AIStateMachine] '{}' has no AI states; it stands still", name);
    }

    if (engine::Animator* anim = _animator.Get()) {
        std::vector<AIStateMachineLink*> links;
        anim->GetBehaviours(links);
        // Links such as the audio player ignore their callbacks until they have this reference.
        for (AIStateMachineLink* l : links) l->setStateMachine(this);
    }
}

void AIStateMachine::OnFixedStep() {
    // Threats last one step: one that is not reported again after this point is gone.
    VisualThreat.Clear();
    AudioThreat.Clear();
    AITarget& t = target();
    if (t.type() != AITargetType::None) {
        t.setDistance(glm::distance(GetTransform().Position(), t.position()));
        // The distance decides first, and the target trigger's contacts can still change the flag.
        // With a stopping distance of 1, a distance of 0.8 counts as reached and exactly 1 does
        // not.
        _isTargetReached = t.distance() < settings._stoppingDistance;
    } else {
        _isTargetReached = false;
    }
}

void AIStateMachine::OnFrame() {
    // Kept in a local so the check after OnUpdate can tell whether the state was replaced
    // meanwhile.
    AIState* running = _currentState->Get();
    if (!running) return;
    const AIStateType next = running->OnUpdate();
    // The update may have dropped or replaced the current state (a hit that ragdolls, a
    // Disable); then there is nothing left to leave and this frame's choice is void.
    if (_currentState->Get() != running) return;
    if (next == settings._currentStateType) return;
    AIState* found = FindState(next);
    // A wanted type with no state falls back to Idle; if there is no Idle either, the running
    // state stays and gets no exit call.
    if (!found) found = FindState(AIStateType::Idle);
    if (found) {
        // While these two calls run, _currentState and _currentStateType still describe the state
        // being left. SwitchTo differs: it updates both before entering the new one.
        running->OnExitState();
        found->OnEnterState();
        *_currentState = engine::Ref<AIState>(found);
    }
    settings._currentStateType = next;
}

// The order is exit, replace, enter, so the old state leaves while still current and the new one
// is current when it enters. A null state leaves the machine without a current one.
void AIStateMachine::SwitchTo(AIState* state, AIStateType type) {
    if (AIState* cur = _currentState->Get()) cur->OnExitState();
    *_currentState = engine::Ref<AIState>(state);
    settings._currentStateType = type;
    if (state) state->OnEnterState();
}

void AIStateMachine::SetStateOverride(AIStateType state) {
    // Asking for the present type must not leave and re-enter it. A type without a state is
    // ignored as well, and the current state carries on.
    if (state == settings._currentStateType) return;
    AIState* s = FindState(state);
    if (!s) return;
    SwitchTo(s, state);
}

// Counts and recorded requests go together; a leftover record would let a late removal lower a
// count that newer requests have raised.
void AIStateMachine::ForgetRootMotionRequests() {
    _rootPositionRefCount = 0;
    _rootRotationRefCount = 0;
    // The requests go as well, so later removals have nothing to undo.
    _animatiorRootMotion.clear();
}

// Brings a disabled or busy machine back to a fresh start. Components are switched on and old
// targets dropped before the state is entered, so its OnEnterState meets a working character.
// Unlike SetStateOverride, this re-enters a state that is already current. If the type has no
// state, the rest of the reset still happens.
void AIStateMachine::ResetState(AIStateType state) {
    ForgetRootMotionRequests();
    _isTargetReached = false;
    if (engine::Animator* a = _animator.Get()) a->SetEnabled(true);
    if (engine::Collider* c = _collider.Get()) c->SetEnabled(true);
    if (engine::NavAgent* n = _navAgent.Get()) n->SetEnabled(true);
    _inMeleeRange = false;
    VisualThreat.Clear();
    AudioThreat.Clear();
    ClearTarget();
    if (engine::NavAgent* n = _navAgent.Get()) n->ResetPath();
    if (AIState* s = FindState(state)) SwitchTo(s, state);
}

// The state gets its exit call before the animator, collider and agent are switched off, so it can
// still use them. With no current state OnFrame returns at once; ResetState undoes all this.
void AIStateMachine::Disable() {
    ClearTarget();
    if (AIState* cur = _currentState->Get()) cur->OnExitState();
    *_currentState = engine::Ref<AIState>();
    if (engine::Animator* a = _animator.Get()) a->SetEnabled(false);
    if (engine::Collider* c = _collider.Get()) c->SetEnabled(false);
    if (engine::NavAgent* n = _navAgent.Get()) n->SetEnabled(false);
}

void AIStateMachine::OnDestroying() {
    // The source came from the manager, so it is handed back there if the manager still exists;
    // the reference is dropped either way.
    if (ILayeredAudioSource* src = _layeredAudioSource.Get())
        if (AudioManager* manager = AudioManager::instance(GetWorld())) manager->UnregisterLayeredAudioSource(src);
    _layeredAudioSource.Reset();
}

// ---- waypoints and targets ------------------------------------------------------------------

glm::vec3 AIStateMachine::GetWaypointPosition(bool increment) {
    // With a network the position is one of its waypoints; without one it is a wander point near
    // the player. Both paths make the point the current target, and a failure returns the origin
    // and leaves the target alone.
    const glm::vec3 here = GetTransform().Position();
    engine::Random& rng = GetWorld().GetRandom();
    if (AIWaypointNetwork* net = settings._waypointNetwork.Get()) {
        const int count = static_cast<int>(net->settings.Waypoints.size());
        // An empty network has nothing to patrol.
        if (count == 0) return glm::vec3(0.0f);
        // An index outside the list, such as a starting -1, is replaced by a first pick. That pick
        // is used as it is, even when increment is set.
        if (settings._currentWaypoint < 0 || settings._currentWaypoint >= count) {
            settings._currentWaypoint = settings._randomPatrol ? rng.Range(0, count) : 0;
        } else if (increment) {
            // The loop redraws until the index differs from the present one, so with a single
            // waypoint it would never end; that case takes the branch below.
            if (settings._randomPatrol && count > 1) {
                int next = settings._currentWaypoint;
                while (next == settings._currentWaypoint) next = rng.Range(0, count);
                settings._currentWaypoint = next;
            } else {
                // Wraps at the end: with 4 waypoints, 3 is followed by 0.
                settings._currentWaypoint = (settings._currentWaypoint + 1) % count;
            }
        }
        engine::Entity* wp = net->settings.Waypoints[static_cast<size_t>(settings._currentWaypoint)].Get();
        // The slot's entity may be gone; the index stays on it, so only an incrementing call moves
        // on.
        if (!wp) return glm::vec3(0.0f);
        const glm::vec3 p = wp->GetTransform().Position();
        SetTarget(AITargetType::Waypoint, nullptr, p, glm::distance(here, p));
        return p;
    }

    // No network: wander around the player.
    auto randomPointNearPlayer = [&](glm::vec3& out) {
        engine::Entity* player = Velmora::GameManager::instance() ? Velmora::GameManager::Player() : nullptr;
        if (!player) return false;
        float x = 0.0f, y = 0.0f;
        // Redraws points outside the unit circle, which spreads them evenly over the disc: (0.9,
        // 0.9) gives 1.62 and is thrown away.
        do {
            x = rng.Range(-1.0f, 1.0f);
            y = rng.Range(-1.0f, 1.0f);
        } while (x * x + y * y > 1.0f);
        const engine::Transform& pt = player->GetTransform();
        // The point lies within 2 units of a spot one unit ahead of the player, at that spot's
        // height.
        out = pt.Position() + pt.Forward() * 1.0f + glm::vec3(x * 2.0f, 0.0f, y * 2.0f);
        return true;
    };
    // -1 means no wander point has been chosen. Without a player the index stays at -1, so the
    // next call tries again.
    if (settings._currentWaypoint == -1) {
        if (!randomPointNearPlayer(_currentWayPoint)) {
            WarnMissing("player", "it has no point to wander to");
            return glm::vec3(0.0f);
        }
    }
    ++settings._currentWaypoint;
    // The result can be ignored: without a player nothing is written, and the previous point stays
    // in use.
    if (increment) randomPointNearPlayer(_currentWayPoint);
    m_waypointTarget.Set(GetWorld(), AITargetType::Waypoint, nullptr, _currentWayPoint,
                         glm::distance(here, _currentWayPoint));
    SetTarget(m_waypointTarget);
    return _currentWayPoint;
}

void AIStateMachine::SetTarget(AITargetType t, engine::Collider* c, const glm::vec3& p, float d) {
    SetTarget(t, c, p, d, settings._stoppingDistance);
}

// Overwrites the record in use instead of switching to another, and places the target trigger on
// it with radius s. Touching that sphere is what OnTriggerBegin takes as arrival.
void AIStateMachine::SetTarget(AITargetType t, engine::Collider* c, const glm::vec3& p, float d, float s) {
    AITarget& rec = target();
    rec.Set(GetWorld(), t, c, p, d);
    if (engine::SphereShape* trig = settings._targetTrigger.Get()) {
        trig->SetRadius(s);
        trig->GetTransform().SetPosition(rec.position());
        trig->SetEnabled(true);
    }
}

// Stores the address of t, not a copy, so t must outlive its time as target. The machine's own
// record is stored as null.
void AIStateMachine::SetTarget(AITarget& t) {
    *_target = (&t == &m_ownTarget) ? nullptr : &t;
    if (engine::SphereShape* trig = settings._targetTrigger.Get()) {
        trig->SetRadius(settings._stoppingDistance);
        trig->GetTransform().SetPosition(t.position());
        trig->SetEnabled(true);
    }
}

void AIStateMachine::ClearTarget() {
    // Wipes the record in use, which may be one passed in by reference. The trigger goes off too,
    // so an old target can no longer report an arrival.
    target().Clear();
    if (engine::SphereShape* trig = settings._targetTrigger.Get()) trig->SetEnabled(false);
}

// ---- movement and root motion ---------------------------------------------------------------

void AIStateMachine::NavAgentControl(bool positionUpdate, bool rotationUpdate) {
    // Sets whether the agent itself moves and turns the object, or leaves that to root motion.
    if (engine::NavAgent* n = _navAgent.Get()) {
        n->settings.updatePosition = positionUpdate;
        n->settings.updateRotation = rotationUpdate;
    }
}

// Several requests can be open at once, and the counts are their sums. A removal adds its
// arguments as well, so they must be negative to undo a request: adding 1 and later removing with
// -1 returns the count to 0.
void AIStateMachine::AddRootMotionRequest(int rootPosition, int rootRotation, bool add) {
    if (add) {
        _rootPositionRefCount += rootPosition;
        _rootRotationRefCount += rootRotation;
        _animatiorRootMotion.insert(_animatiorRootMotion.begin(), {rootPosition, rootRotation});
        return;
    }
    // A removal with nothing recorded (a request made before a reset) has nothing to undo.
    if (_animatiorRootMotion.empty()) return;
    // The entry's values are not read; the list only tells how many requests are open.
    _animatiorRootMotion.erase(_animatiorRootMotion.begin());
    // The floor at zero keeps an unmatched removal from cancelling out the next request.
    _rootPositionRefCount = std::max(0, _rootPositionRefCount + rootPosition);
    _rootRotationRefCount = std::max(0, _rootRotationRefCount + rootRotation);
}

// ---- layers and audio -----------------------------------------------------------------------

void AIStateMachine::SetLayerActive(std::string_view layerName, bool active) {
    bool found = false;
    for (auto& e : _animLayersActive)
        if (e.first == layerName) {
            e.second = active;
            found = true;
            break;
        }
    if (!found) _animLayersActive.emplace_back(std::string(layerName), active);
    if (active) return;
    ILayeredAudioSource* src = _layeredAudioSource.Get();
    engine::Animator* anim = _animator.Get();
    if (!src || !anim) return;
    // A layer the controller does not have has no sound to stop.
    const int index = anim->GetLayerIndex(layerName);
    if (index >= 0) src->Stop(index);
}

bool AIStateMachine::IsLayerActive(std::string_view layerName) const {
    for (const auto& e : _animLayersActive)
        if (e.first == layerName) return e.second;
    // A name that was never set counts as inactive.
    return false;
}

bool AIStateMachine::PlayAudio(const AudioCollectionPtr& clipPool, int bank, int layer, bool looping) {
    ILayeredAudioSource* src = _layeredAudioSource.Get();
    // False when there is no layered source, the same as for a sound that did not start.
    return src ? src->Play(clipPool, bank, layer, looping) : false;
}

void AIStateMachine::StopAudio(int layer) {
    if (ILayeredAudioSource* src = _layeredAudioSource.Get()) src->Stop(layer);
}

void AIStateMachine::MuteAudio(bool mute) {
    if (ILayeredAudioSource* src = _layeredAudioSource.Get()) src->Mute(mute);
}

// ---- physics and animation hooks ------------------------------------------------------------

void AIStateMachine::OnTriggerEvent(AITriggerEventType type, engine::Collider& other) {
    if (AIState* cur = _currentState->Get()) cur->OnTriggerEvent(type, other);
}

void AIStateMachine::TakeDamage(const glm::vec3&, const glm::vec3&, int, engine::RigidBody*, engine::Component*, int) {}

void AIStateMachine::OnTriggerBegin(engine::Collider& other) {
    // Contacts with anything but this machine's own target trigger say nothing about arrival. If
    // no trigger is set the comparison is with null, and no contact matches.
    if (&other != static_cast<engine::Collider*>(settings._targetTrigger.Get())) return;
    _isTargetReached = true;
    if (AIState* cur = _currentState->Get()) cur->OnDestinationReached(true);
}

void AIStateMachine::OnTriggerStay(engine::Collider& other) {
    if (&other != static_cast<engine::Collider*>(settings._targetTrigger.Get())) return;
    // OnFixedStep rewrites the flag from the bare distance each step, so a body still touching the
    // sphere has to raise it again. The state is not told here; it heard at the begin event.
    _isTargetReached = true;
}

void AIStateMachine::OnTriggerEnd(engine::Collider& other) {
    if (&other != static_cast<engine::Collider*>(settings._targetTrigger.Get())) return;
    // The flag changes before the state is told, so the state reads the new value if it asks the
    // machine.
    _isTargetReached = false;
    if (AIState* cur = _currentState->Get()) cur->OnDestinationReached(false);
}

void AIStateMachine::OnRootMotion() {
    // The state applies the root motion first, so listeners of the event see its result. The event
    // fires without a current state too, as long as there is an animator.
    if (AIState* cur = _currentState->Get()) cur->OnAnimatorUpdated();
    if (engine::Animator* anim = _animator.Get()) AnimatorMoveEvent->Invoke(*this, *anim);
}

void AIStateMachine::OnIKPass(int layer) {
    // As in the root-motion pass, the state goes before the listeners; only the listeners are told
    // the layer.
    if (AIState* cur = _currentState->Get()) cur->OnAnimatorIKUpdated();
    if (engine::Animator* anim = _animator.Get()) AnimatorIKEvent->Invoke(*this, layer, *anim);
}

// ---- diagnostics ----------------------------------------------------------------------------

bool AIStateMachine::HasWarned(const char* piece) const {
    for (const char* w : m_warned)
        if (std::strcmp(w, piece) == 0) return true;
    return false;
}

void AIStateMachine::WarnMissing(const char* piece, const char* consequence) {
    if (HasWarned(piece)) return;
    // Just the pointer is kept, so piece must live as long as the machine; the callers here pass
    // string literals. Recording it makes a repeated failure, such as wandering without a player,
    // log once.
    m_warned.push_back(piece);
    engine::Log::Warn("[AIStateMachine] '{}' has no {}: {}", GetEntity().Name(), piece, consequence);
}

}  // namespace Morvane
