// The zombie state machine: animator parameters, damage by body part, hit reactions, ragdoll,
// standing up and revival.
#include "game/ai/AIZombieStateMachine.h"

#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Physics.h"
#include "game/ai/AISoundEmitter.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/damage/Health.h"

namespace Morvane {

namespace {
constexpr const char* kLowerBody = "Lower Body";
constexpr const char* kUpperBody = "Upper Body";
constexpr const char* kCinematic = "Cinematic";
}  // namespace

// The order of the strings must follow the Param enumerators, since a parameter's number is used
// directly as the index. OnCreate hashes these names, and the rest of the code sets animator
// values through the hashes.
const char* AIZombieStateMachine::ParamName(int p) {
    static const char* names[PCount] = {"Speed",          "Seeking",           "Feeding",
                                        "Attack",         "Crawling",          "Screaming",
                                        "Scream",         "Hit",               "HitType",
                                        "Lower Body Damage", "Upper Body Damage", "Lower Body Damaged",
                                        "Reanimate From Back", "Reanimate From Front", "State"};
    return names[p];
}

VEZID::Health* AIZombieStateMachine::health() const { return _health.Get(); }

// Looks the handler up at each call instead of reading _deathHandler, so a handler added later
// changes the answer.
bool AIZombieStateMachine::NamesMissingPieces() const { return Get<IDeathHandler>() == nullptr; }

// True from the moment TakeDamage starts the routine until it has fired the stand-up trigger. The
// pose blend in OnAfterFrame runs on after that, with this already false again.
bool AIZombieStateMachine::isReanimating() const {
    return !_reanimationCoroutine.IsNull() && IsRoutineRunning(_reanimationCoroutine);
}

// Without a Health this reads 0 and SetHitPoints does nothing, so callers need no check of their
// own.
int AIZombieStateMachine::HitPoints() const {
    const VEZID::Health* h = _health.Get();
    return h ? h->Value() : 0;
}

void AIZombieStateMachine::SetHitPoints(int hp) {
    if (VEZID::Health* h = _health.Get()) h->SetValue(hp);
}

// Keeps the pointer and not a copy of the text, so `piece` must outlive the zombie; the callers
// here pass string literals. The comparison is by content, so equal literals at different
// addresses still count as one.
void AIZombieStateMachine::WarnOnce(const char* piece, const std::string& line) {
    for (const char* w : m_zombieWarned)
        if (std::strcmp(w, piece) == 0) return;
    m_zombieWarned.push_back(piece);
    engine::Log::Warn("[AIZombieStateMachine] '{}' {}", GetEntity().Name(), line);
}

// ---- lifecycle ------------------------------------------------------------------------------

void AIZombieStateMachine::OnCreate() {
    AIStateMachine::OnCreate();
    _health = engine::Ref<VEZID::Health>(Get<VEZID::Health>());
    _deathHandler = engine::Ref<IDeathHandler>(Get<IDeathHandler>());
    for (int p = 0; p < PCount; ++p) m_hashes[p] = engine::Animator::HashName(ParamName(p));
}

// Records which parameters the controller has as one bit each: parameter 3 sets bit 3, value 8.
// What is absent is gathered into a single log line, so a bare controller doesn't flood the log.
void AIZombieStateMachine::CheckController() {
    m_presentParams = 0;
    engine::Animator* a = _animator.Get();
    if (!a) return;
    std::string missing;
    for (int p = 0; p < PCount; ++p) {
        if (a->HasParameter(m_hashes[p]))
            m_presentParams |= 1u << p;
        else
            missing += std::string(missing.empty() ? "" : ", ") + ParamName(p);
    }
    if (!missing.empty())
        WarnOnce("parameters", "animator controller lacks the parameters " + missing + "; setting them is skipped");
    // A negative index marks an absent layer, and UpdateAnimatorDamage then leaves its weight
    // alone.
    _lowerBodyLayer = a->GetLayerIndex(kLowerBody);
    _upperBodyLayer = a->GetLayerIndex(kUpperBody);
    std::string missingLayers;
    for (const char* l : {kLowerBody, kUpperBody, kCinematic})
        if (a->GetLayerIndex(l) < 0) missingLayers += std::string(missingLayers.empty() ? "" : ", ") + l;
    if (!missingLayers.empty())
        WarnOnce("layers", "animator controller lacks the layers " + missingLayers + "; their weights are not set");
}

void AIZombieStateMachine::OnStart() {
    AIStateMachine::OnStart();
    if (!_health) WarnOnce("health", "has no Health: any hit kills it");
    CheckController();
    _bodyPartSnapShots.clear();
    _originSnapShots.clear();
    // Walks the skeleton once with an explicit stack and fills both snapshot lists in the same
    // order. OnAfterFrame relies on that order when it writes world rotations: a parent has to be
    // set before its children.
    if (engine::Entity* root = AIStateMachine::settings._rootBone.Get()) {
        std::vector<engine::Entity*> stack{root};
        // Depth first, parents before their children, the root bone first.
        while (!stack.empty()) {
            engine::Entity* e = stack.back();
            stack.pop_back();
            // The same struct is pushed twice. The first copy carries only the bone, as Reanimate
            // fills in its pose at the end of each fall; the second also holds the local pose at
            // start, which ResetState puts back.
            BodyPartSnapshot s;
            s.transform = e->RefThis();
            _bodyPartSnapShots.push_back(s);
            s.position = e->GetTransform().LocalPosition();
            s.rotation = e->GetTransform().LocalRotation();
            _originSnapShots.push_back(s);
            const engine::Transform& t = e->GetTransform();
            // Pushed last to first, so that the first child is popped first.
            for (int i = t.ChildCount() - 1; i >= 0; --i) stack.push_back(&t.Child(i)->GetEntity());
        }
        m_blendScratch.resize(_bodyPartSnapShots.size());
    }
    // Has to be read before the UpdateAnimatorDamage call below, which may already take the
    // no-crawling area out of the mask. ResetState restores this value.
    if (engine::NavAgent* n = _navAgent.Get()) m_originalAreaMask = n->settings.areaMask;
    m_groundHits.reserve(16);
    UpdateAnimatorDamage();
}

void AIZombieStateMachine::OnFrame() {
    AIStateMachine::OnFrame();
    const float dt = GetWorld().GetTime().DeltaTime();
    _playerTrackingTimer -= dt;
    if (engine::Animator* a = _animator.Get()) {
        // An override of exactly -1 means none is set; any other value, 0 included, replaces the
        // zombie's speed in the animator. The hunger below still uses _speed.
        if (Has(PSpeed)) a->SetFloat(m_hashes[PSpeed], _speedOverride != -1.0f ? _speedOverride : _speed);
        if (Has(PFeeding)) a->SetBool(m_hashes[PFeeding], _feeding);
        if (Has(PSeeking)) a->SetInt(m_hashes[PSeeking], _seeking);
        if (Has(PAttack)) a->SetInt(m_hashes[PAttack], _attackType);
        if (Has(PState)) a->SetInt(m_hashes[PState], static_cast<int>(AIStateMachine::settings._currentStateType));
        // While the cinematic layer is active the scream value is held at 0, whatever the
        // animator's own parameter says.
        if (IsLayerActive(kCinematic))
            _isScreaming = 0.0f;
        else
            _isScreaming = Has(PScreaming) ? a->GetFloat(m_hashes[PScreaming]) : 0.0f;
    }
    // Hunger grows with the cube of the speed, so a zombie standing still uses nothing and one at
    // twice the speed uses eight times as much. With a rate of 1 and a speed of 2, one second
    // costs 1 / 100 * 8 = 0.08 of the satisfaction, which stops at 0.
    const float hunger = (settings._depletionRate * dt / 100.0f) * _speed * _speed * _speed;
    settings._satisfaction = std::max(0.0f, settings._satisfaction - hunger);
    HeadForALostPlayer(dt);
}

// A zombie that has neither seen the player nor stood within reach for _lostPlayerSeconds
// hears the player where they are: the position becomes its target as a sound, and it
// chases it. Whatever kept it away (a wall between them, a corner it wandered into, a patrol
// far off) the level does not wait on it for good.
void AIZombieStateMachine::HeadForALostPlayer(float dt) {
    // A time of 0 or less turns the feature off. A ragdoll, a zombie getting up or one without a
    // current state doesn't count time either, and starts from zero once it is animated again.
    if (settings._lostPlayerSeconds <= 0.0f || _boneControlType != AIBoneControlType::Animated || !currentState()) {
        m_lostPlayerTimer = 0.0f;
        return;
    }
    if (VisualThreat.type() == AITargetType::Visual_Player || inMeleeRange()) {
        m_lostPlayerTimer = 0.0f;
        return;
    }
    m_lostPlayerTimer += dt;
    if (m_lostPlayerTimer <= settings._lostPlayerSeconds) return;
    // Cleared before the checks below, so an attempt that fails for want of a living player, a
    // pursuit state or a reachable position is repeated only after another full wait, not every
    // frame.
    m_lostPlayerTimer = 0.0f;
    engine::Entity* player = Velmora::GameManager::instance() ? Velmora::GameManager::Player() : nullptr;
    if (!player || !player->IsActiveInTree()) return;
    if (const VEZID::Health* h = player->Get<VEZID::Health>(); h && !h->IsAlive()) return;
    AIState* pursuit = FindState(AIStateType::Pursuit);
    if (!pursuit) return;
    const glm::vec3 at = player->GetTransform().Position();
    // Only a position is passed and no collider, so the zombie walks to where the player was at
    // this moment. The test that follows reads the target type back to learn whether the position
    // was accepted.
    SetTarget(AITargetType::Audio, nullptr, at, glm::distance(at, GetTransform().Position()));
    // A player off the navmesh leaves the target empty: nothing to walk to, try again later.
    if (targetType() != AITargetType::Audio) return;
    SwitchTo(pursuit, AIStateType::Pursuit);
}

// ---- tracking, screaming ----------------------------------------------------------------------

void AIZombieStateMachine::StartPlayerTracking() {
    // A running countdown is not extended: the player's position can be followed only for the time
    // granted when tracking began. OnFrame counts it down.
    if (_playerTrackingTimer > 0.0f) return;
    // A cleverer zombie tracks for longer. With an intelligence of 0.5, a scale of 8 and a base of
    // 4 the timer starts at 0.5 * 8 + 4 = 8 seconds.
    _playerTrackingTimer = settings._intelligence * static_cast<float>(settings._predictionIntelligenceScale) +
                           static_cast<float>(settings._predictionBase);
}

void AIZombieStateMachine::StopTrackingPlayer() { _playerTrackingTimer = 0.0f; }

// Works as a counter, so several callers can hold it at once and each true needs its own false.
// While the sum is above 0, TakeDamage drops the hit points to 0 at the next hit.
void AIZombieStateMachine::DontReanimate(bool reanimate) { _dontReanimateOverride += reanimate ? 1 : -1; }

// Returns true when a scream is under way or has just been started, so a repeated call during a
// scream makes no second one.
bool AIZombieStateMachine::Scream() {
    if (isScreaming()) return true;
    engine::Animator* a = _animator.Get();
    if (!a || IsLayerActive(kCinematic) || settings._screamPrefab.empty()) return false;
    // Checked before the trigger is set, so the animation doesn't play without its sound object.
    if (!GetWorld().GetTemplates().Has(settings._screamPrefab)) {
        WarnOnce("scream", "has no scream template \"" + settings._screamPrefab + "\": it cannot scream");
        return false;
    }
    if (Has(PScream)) a->SetTrigger(m_hashes[PScream]);
    const glm::vec3 at =
        settings._screamPosition == AIScreamPosition::Entity ? GetTransform().Position() : VisualThreat.position();
    engine::Entity* e = GetWorld().GetTemplates().Make(settings._screamPrefab, at, glm::quat(1, 0, 0, 0));
    // The emitter may sit anywhere under the created object; with none there, the scream is still
    // made but its radius is not set.
    if (e)
        if (AISoundEmitter* emitter = e->FindInChildren<AISoundEmitter>())
            emitter->SetRadius(settings._screamRadius, false);
    return true;
}

// ---- damage -----------------------------------------------------------------------------------

void AIZombieStateMachine::UpdateAnimatorDamage() {
    // Only ever takes the area away, so calling this again is harmless and the zombie stays barred
    // from it until ResetState restores the mask. Index 3 clears bit 3, value 8; a negative index
    // turns this off.
    if (settings._lowerBodyDamage >= settings._crawlThreshold && settings._noCrawlingNavAreaIndex >= 0)
        if (engine::NavAgent* n = _navAgent.Get())
            n->settings.areaMask &= ~(1u << (settings._noCrawlingNavAreaIndex % 32));
    engine::Animator* a = _animator.Get();
    if (!a) return;
    const Settings& s = settings;
    // Limping lies strictly between the two thresholds. With 30 and 90, damage of 30 still walks
    // normally, 31 to 89 limps and 90 crawls. Crawling also switches the upper body layer off,
    // however badly that part is hurt.
    const bool limping = s._limpThreshold < s._lowerBodyDamage && s._lowerBodyDamage < s._crawlThreshold;
    const bool upperHurt = s._upperBodyThreshold < s._upperBodyDamage && s._lowerBodyDamage < s._crawlThreshold;
    if (_lowerBodyLayer >= 0) a->SetLayerWeight(_lowerBodyLayer, limping ? 1.0f : 0.0f);
    if (_upperBodyLayer >= 0) a->SetLayerWeight(_upperBodyLayer, upperHurt ? 1.0f : 0.0f);
    if (Has(PCrawling)) a->SetBool(m_hashes[PCrawling], settings._lowerBodyDamage >= settings._crawlThreshold);
    if (Has(PLowerBodyDamage)) a->SetInt(m_hashes[PLowerBodyDamage], settings._lowerBodyDamage);
    if (Has(PUpperBodyDamage)) a->SetInt(m_hashes[PUpperBodyDamage], settings._upperBodyDamage);
    if (Has(PLowerBodyDamaged)) a->SetBool(m_hashes[PLowerBodyDamaged], limping);
    SetLayerActive(kLowerBody, limping);
    SetLayerActive(kUpperBody, upperHurt);
}

void AIZombieStateMachine::TakeDamage(const glm::vec3& position, const glm::vec3& force, int damage,
                                      engine::RigidBody* bodyPart, engine::Component* /*enemyHandler*/,
                                      int hitDirection) {
    const float magnitude = glm::length(force);
    // Read before anything below can change the hit points. The end of the method compares against
    // it so that OnDeath is raised only when this hit took them from above 0 to 0.
    const int earlier = HitPoints();
    const float now = GetWorld().GetTime().TimeSinceStart();
    if (_dontReanimateOverride > 0 || !settings._reanimate) SetHitPoints(0);

    const std::string* tag = bodyPart ? &bodyPart->GetEntity().Tag() : nullptr;
    const bool head = tag && *tag == "Head";
    const bool body = tag && *tag == "Body";
    const bool leg = tag && *tag == "Leg";

    if (_boneControlType == AIBoneControlType::Ragdoll) {
        if (!bodyPart) return;
        // The time check keeps thuds from overlapping: PlayRagdollSound moves
        // _nextRagdollSoundTime on by the length of the clip it plays.
        if (!head && now > _nextRagdollSoundTime && settings._ragdollCollection && HitPoints() > 0)
            PlayRagdollSound(1, position);
        if (magnitude > 1.0f) bodyPart->Push(force, engine::PushKind::Impulse);
        // Only head hits lower the hit points. Body and leg hits add to running totals, which are
        // weighed against the hit points further down.
        if (head)
            SetHitPoints(std::max(HitPoints() - damage, 0));
        else if (body)
            settings._upperBodyDamage += damage;
        else if (leg)
            settings._lowerBodyDamage += damage;
        UpdateAnimatorDamage();
        OnTakenDamage->Invoke(*this);
        // Either total kills once it exceeds the hit points, and head hits lower that limit. With
        // 100 hit points a body total of 60 is survived, but a head hit of 50 then leaves 50,
        // which is below 60, and the zombie dies.
        if (HitPoints() < settings._upperBodyDamage || HitPoints() < settings._lowerBodyDamage) SetHitPoints(0);
    } else {
        // A force above 100 knocks the zombie down by itself. Below that it falls from a leg hit,
        // a lethal one, or for failing a condition of the flinch branch further down.
        bool shouldRagdoll = magnitude > 100.0f;
        if (bodyPart) {
            if (head) {
                SetHitPoints(std::max(HitPoints() - damage, 0));
                if (HitPoints() == 0) shouldRagdoll = true;
            } else if (body) {
                settings._upperBodyDamage += damage;
                UpdateAnimatorDamage();
            } else if (leg) {
                settings._lowerBodyDamage += damage;
                UpdateAnimatorDamage();
                shouldRagdoll = true;
            }
            if (HitPoints() < settings._upperBodyDamage || HitPoints() < settings._lowerBodyDamage) {
                SetHitPoints(0);
                shouldRagdoll = true;
            }
        }

        // The light reaction: the zombie stays animated and only flinches. A zombie already
        // crawling, in a cinematic or still getting up can't flinch and goes to ragdoll instead.
        // This branch returns early, so it never touches the reanimation routine.
        if (_boneControlType == AIBoneControlType::Animated && settings._lowerBodyDamage < settings._crawlThreshold &&
            !shouldRagdoll && !IsLayerActive(kCinematic)) {
            float angle = 0.0f;
            // The angle is worked out only when the caller gives no side; -1 and 1 choose the side
            // directly. A hit straight above or below the zombie's origin leaves the angle at 0,
            // and so counts as the middle.
            if (hitDirection == 0) {
                // Measured about the vertical: where around the zombie the hit came from.
                glm::vec3 to = position - GetTransform().Position();
                to.y = 0.0f;
                glm::vec3 forward = GetTransform().Forward();
                forward.y = 0.0f;
                if (glm::length(to) > 0.0f) angle = AIState::FindSignedAngle(glm::normalize(to), forward);
            }
            int hitType = 0;
            if (head || body) {
                // Head hits give 1 to 3 and body hits 4 to 6, in the order below the limit,
                // middle, above it. An angle of 15 is beyond the head's limit of 10 and gives 3,
                // but within the body's 20 and gives 5. Other parts leave 0.
                const float limit = head ? 10.0f : 20.0f;
                const int base = head ? 1 : 4;
                if (hitDirection == -1 || angle < -limit)
                    hitType = base;
                else if (hitDirection == 1 || angle > limit)
                    hitType = base + 2;
                else
                    hitType = base + 1;
            }
            if (engine::Animator* a = _animator.Get()) {
                if (Has(PHitType)) a->SetInt(m_hashes[PHitType], hitType);
                if (Has(PHit)) a->SetTrigger(m_hashes[PHit]);
            }
            OnTakenDamage->Invoke(*this);
            return;
        }
        GoRagdoll(position, force, magnitude, bodyPart, earlier);
    }

    // Each hit on a fallen zombie starts the wait anew, so it stays down while it keeps being hit.
    // The old routine has to stop first, or two of them would try to stand it up.
    if (!_reanimationCoroutine.IsNull()) StopRoutine(_reanimationCoroutine);
    _reanimationCoroutine = {};
    if (HitPoints() > 0) {
        if (IsEnabledInTree()) _reanimationCoroutine = StartRoutine(Reanimate(), kReanimateRoutine);
    } else if (earlier > 0) {
        OnDeath->Invoke(*this);
    }
}

void AIZombieStateMachine::GoRagdoll(const glm::vec3& position, const glm::vec3& force, float magnitude,
                                     engine::RigidBody* bodyPart, int earlierHitPoints) {
    // The state leaves while the agent and the animator are still enabled. Clearing the current
    // state and its type afterwards leaves no behaviour to act for the fallen body.
    if (AIState* cur = _currentState->Get()) cur->OnExitState();
    *_currentState = engine::Ref<AIState>();
    AIStateMachine::settings._currentStateType = AIStateType::None;
    if (engine::NavAgent* n = _navAgent.Get()) n->SetEnabled(false);
    if (engine::Animator* a = _animator.Get()) a->SetEnabled(false);
    if (engine::Collider* c = _collider.Get()) c->SetEnabled(false);
    MuteAudio(true);
    const float now = GetWorld().GetTime().TimeSinceStart();
    // Uses the hit points from before this hit, so a blow that kills is still heard, while hitting
    // a zombie that was already dead is not.
    if (now > _nextRagdollSoundTime && settings._ragdollCollection && earlierHitPoints > 0)
        PlayRagdollSound(0, position);
    _inMeleeRange = false;
    // Must come before the push, because a kinematic body ignores impulses. The animator is off by
    // now and doesn't fight the physics over the bones.
    SetBodiesKinematic(false);
    if (magnitude > 1.0f && bodyPart) bodyPart->Push(force, engine::PushKind::Impulse);
    _boneControlType = AIBoneControlType::Ragdoll;
    OnRagdoll->Invoke(*this);
}

void AIZombieStateMachine::PlayRagdollSound(int bank, const glm::vec3& position) {
    // Dereferenced without a check: callers test _ragdollCollection first. Bank 0 is used for the
    // fall and bank 1 for hits on a body already down.
    const AudioCollection& c = *settings._ragdollCollection;
    const engine::AudioClipPtr& clip = c.GetClip(bank, GetWorld().GetRandom());
    AudioManager* manager = AudioManager::instance(GetWorld());
    if (!clip || !manager) return;
    _nextRagdollSoundTime = GetWorld().GetTime().TimeSinceStart() + clip->LengthSeconds();
    manager->PlayOneShotSound(c.audioGroup(), clip, position, c.volume(), c.spatialBlend(), c.priority());
}

void AIZombieStateMachine::SetBodiesKinematic(bool kinematic) {
    for (const engine::Ref<engine::RigidBody>& r : _bodyParts)
        if (engine::RigidBody* rb = r.Get()) rb->SetIsKinematic(kinematic);
}

// ---- standing up ------------------------------------------------------------------------------

bool AIZombieStateMachine::HasBone(engine::HumanBone bone) const {
    engine::Animator* a = _animator.Get();
    return a && a->Bone(bone) != nullptr;
}

// Falls back to the zombie's own position, so the pose calculations always have a point to work
// with.
glm::vec3 AIZombieStateMachine::BonePosition(engine::HumanBone bone) const {
    engine::Animator* a = _animator.Get();
    engine::Transform* t = a ? a->Bone(bone) : nullptr;
    return t ? t->Position() : GetTransform().Position();
}

// Started by TakeDamage while hit points remain. It waits, freezes the bodies, records the fallen
// pose, then either gives the zombie up or sets off the stand-up animation; OnAfterFrame does the
// blending from there.
engine::Routine AIZombieStateMachine::Reanimate() {
    if (_boneControlType != AIBoneControlType::Ragdoll || !_animator) co_return;
    co_await engine::Seconds(settings._reanimationWaitTime);

    _ragdollEndTime = GetWorld().GetTime().TimeSinceStart();
    SetBodiesKinematic(true);
    _boneControlType = AIBoneControlType::RagdollToAnim;
    // Taken in world space, after the bodies are frozen and before the animator is back on, so it
    // is the pose the ragdoll came to rest in.
    for (BodyPartSnapshot& s : _bodyPartSnapShots)
        if (engine::Entity* e = s.transform.Get()) {
            s.position = e->GetTransform().Position();
            s.rotation = e->GetTransform().Rotation();
        }

    using HB = engine::HumanBone;
    if (!HasBone(HB::Head) || !HasBone(HB::LeftFoot) || !HasBone(HB::RightFoot))
        WarnOnce("bones", "has no head or feet bones: it stands up whatever its pose");
    _ragdollHeadPosition = BonePosition(HB::Head);
    _ragdollFeetPosition = (BonePosition(HB::LeftFoot) + BonePosition(HB::RightFoot)) * 0.5f;
    engine::Entity* hips = AIStateMachine::settings._rootBone.Get();
    _ragdollHipPosition = hips ? hips->GetTransform().Position() : GetTransform().Position();

    const bool judged = HasBone(HB::Head) && HasBone(HB::LeftFoot) && HasBone(HB::RightFoot);
    // Lying down means head and feet at nearly the same height. With an allowed error of 0.3, a
    // head at 0.6 and feet at 0.2 differ by 0.4, and the zombie stays down.
    if (judged && std::abs(_ragdollFeetPosition.y - _ragdollHeadPosition.y) >= settings._headFeetHeightError) {
        // Propped up on something: it cannot stand from here and dies without a kill report.
        SetHitPoints(0);
        if (engine::NavAgent* n = _navAgent.Get()) n->SetEnabled(false);
        // Looked up again: a handler added after this component was created is found here.
        if (!_deathHandler) _deathHandler = engine::Ref<IDeathHandler>(Get<IDeathHandler>());
        if (IDeathHandler* handler = _deathHandler.Get()) handler->HandleDead(true);
        OnDeath->Invoke(*this);
        SetEnabled(false);
        co_return;
    }

    engine::Animator* a = _animator.Get();
    // The animator went off with the fall in the middle of its states; back on, it enters them
    // again, and the walk's root motion must be asked for once, not twice.
    ForgetRootMotionRequests();
    a->SetEnabled(true);
    if (engine::Entity* root = AIStateMachine::settings._rootBone.Get()) {
        const engine::Transform& t = root->GetTransform();
        glm::vec3 axis(0.0f);
        switch (AIStateMachine::settings._rootBoneAlignment) {
            case AIBoneAlignmentType::XAxis: axis = t.Right(); break;
            case AIBoneAlignmentType::YAxis: axis = t.Up(); break;
            case AIBoneAlignmentType::ZAxis: axis = t.Forward(); break;
            case AIBoneAlignmentType::XAxisInverted: axis = -t.Right(); break;
            case AIBoneAlignmentType::YAxisInverted: axis = -t.Up(); break;
            case AIBoneAlignmentType::ZAxisInverted: axis = -t.Forward(); break;
        }
        // The configured axis tells which way the hips face. If it points upwards or is exactly
        // level the zombie lies on its back, otherwise on its front, and the matching animation is
        // triggered.
        const Param p = axis.y >= 0.0f ? PReanimateFromBack : PReanimateFromFront;
        if (Has(p)) a->SetTrigger(m_hashes[p]);
    }
}

// Moves and turns the whole zombie so that the first animated pose lies where the ragdoll lay. It
// needs the animator to have posed the bones already, which is why it is called from OnAfterFrame.
void AIZombieStateMachine::PlaceOnGround() {
    engine::Transform& self = GetTransform();
    engine::Entity* hips = AIStateMachine::settings._rootBone.Get();
    const glm::vec3 hip = hips ? hips->GetTransform().Position() : self.Position();
    // Shifts the zombie by the gap between the two hip positions. With the zombie at x = 4, its
    // animated hip at 4.5 and the ragdoll's at 4, it moves to 3.5, which brings the hip to 4.
    glm::vec3 p = self.Position() + (_ragdollHipPosition - hip);

    float height = std::numeric_limits<float>::lowest();
    // Starts 3 units up so that ground slightly above the estimated position is found too. The
    // highest hit wins, leaving out the zombie's own parts, which would otherwise lift it onto
    // itself.
    engine::Physics::CastRayAll(GetWorld(), p + glm::vec3(0, 3, 0), glm::vec3(0, -1, 0),
                                engine::Physics::kMaxQueryDistance, settings._geometryLayers,
                                engine::QueryTriggers::Ignore, m_groundHits);
    for (const engine::CastHit& h : m_groundHits)
        if (h.entity && !h.entity->GetTransform().IsChildOf(self)) height = std::max(height, h.point.y);
    // No ground below: it keeps the height that puts its hip where the ragdoll's was.
    if (height != std::numeric_limits<float>::lowest()) p.y = height;
    // Ends on the navmesh where a point lies within reach, because the agent is enabled again from
    // this place once the blend is over.
    if (engine::NavMesh* mesh = GetWorld().FindModule<engine::NavMesh>())
        if (mesh->IsBaked())
            if (auto hit = mesh->NearestPoint(p + glm::vec3(0, 1, 0), 5.0f)) p = hit->position;
    const engine::NavAgent* agent = _navAgent.Get();
    self.SetPosition(p + glm::vec3(0, agent ? agent->settings.baseOffset : 0.0f, 0));

    glm::vec3 ragdollDir = _ragdollHeadPosition - _ragdollFeetPosition;
    glm::vec3 animatedDir = BonePosition(engine::HumanBone::Head) -
                            (BonePosition(engine::HumanBone::LeftFoot) +
                             BonePosition(engine::HumanBone::RightFoot)) * 0.5f;
    ragdollDir.y = 0.0f;
    animatedDir.y = 0.0f;
    // Both directions are flattened first, so the turn is about the vertical and doesn't tilt the
    // zombie. Directions close to zero length are skipped, as normalizing them would give no
    // usable result.
    if (glm::length(ragdollDir) > 1e-4f && glm::length(animatedDir) > 1e-4f)
        self.SetRotation(self.Rotation() * glm::rotation(glm::normalize(animatedDir), glm::normalize(ragdollDir)));
}

void AIZombieStateMachine::OnAfterFrame() {
    if (_boneControlType != AIBoneControlType::RagdollToAnim) return;
    const float now = GetWorld().GetTime().TimeSinceStart();
    // Repeated each frame during the transition, while t below is still 0 and the bones show the
    // recorded pose. The zombie's root can therefore jump into place without being seen to.
    if (now <= _ragdollEndTime + _mecanimTransitionTime) PlaceOnGround();

    const float blend = settings._reanimationBlendTime;
    // With the ragdoll ending at 10, a transition of 0.1 and a blend of 1.5, t is 0 until 10.1,
    // 0.5 at 10.85 and 1 from 11.6 on.
    const float t =
        blend > 0.0f ? std::clamp((now - _ragdollEndTime - _mecanimTransitionTime) / blend, 0.0f, 1.0f) : 1.0f;
    const size_t n = _bodyPartSnapShots.size();
    if (m_blendScratch.size() < n) m_blendScratch.resize(n);
    // All animated rotations are read before any is written. Turning a parent changes the world
    // rotation of its children, so reading and writing in one loop would blend from values already
    // altered.
    for (size_t i = 0; i < n; ++i)
        if (engine::Entity* e = _bodyPartSnapShots[i].transform.Get()) m_blendScratch[i] = e->GetTransform().Rotation();
    for (size_t i = 0; i < n; ++i) {
        const BodyPartSnapshot& s = _bodyPartSnapShots[i];
        engine::Entity* e = s.transform.Get();
        if (!e) continue;
        engine::Transform& bt = e->GetTransform();
        // Only the root bone's position is blended; the others keep their offsets from their
        // parents and follow it.
        if (e == AIStateMachine::settings._rootBone.Get()) bt.SetPosition(glm::mix(s.position, bt.Position(), t));
        bt.SetRotation(glm::slerp(s.rotation, m_blendScratch[i], t));
    }

    // Undoes what GoRagdoll switched off, and only now, so the agent and the collider don't act on
    // a zombie that is still being moved into place.
    if (t >= 1.0f) {
        _boneControlType = AIBoneControlType::Animated;
        if (engine::NavAgent* a = _navAgent.Get()) a->SetEnabled(true);
        if (engine::Collider* c = _collider.Get()) c->SetEnabled(true);
        MuteAudio(false);  // back on its feet: heard again
        if (AIState* alerted = FindState(AIStateType::Alerted)) SwitchTo(alerted, AIStateType::Alerted);
    }
}

// ---- revival ----------------------------------------------------------------------------------

void AIZombieStateMachine::ResetState(AIStateType state) {
    // A routine still waiting from the last fall would otherwise go on running into the zombie's
    // new life.
    if (!_reanimationCoroutine.IsNull()) StopRoutine(_reanimationCoroutine);
    _reanimationCoroutine = {};
    // A zombie that failed to stand up disabled itself; a reused copy must run again.
    SetEnabled(true);
    AIStateMachine::ResetState(state);
    settings._satisfaction = 1.0f;
    settings._lowerBodyDamage = 0;
    settings._upperBodyDamage = 0;
    _boneControlType = AIBoneControlType::Animated;
    settings._reanimate = true;
    m_lostPlayerTimer = 0.0f;
    _ragdollEndTime = std::numeric_limits<float>::lowest();
    // A copy that died as a ragdoll comes back with its bones animated, not loose.
    SetBodiesKinematic(true);
    // These are the local poses from OnStart, so they hold wherever the zombie now stands. Only
    // the root bone needs its position back, as the limbs are restored by rotation.
    for (const BodyPartSnapshot& s : _originSnapShots)
        if (engine::Entity* e = s.transform.Get()) {
            engine::Transform& t = e->GetTransform();
            if (e == AIStateMachine::settings._rootBone.Get()) t.SetLocalPosition(s.position);
            t.SetLocalRotation(s.rotation);
        }
    if (engine::NavAgent* n = _navAgent.Get())
        if (!_originSnapShots.empty()) n->settings.areaMask = m_originalAreaMask;
    MuteAudio(false);
    // Comes after the damage and the mask are restored: it derives the layers and the crawling
    // from the damage, and may take an area out of the mask.
    UpdateAnimatorDamage();
}

}  // namespace Morvane
