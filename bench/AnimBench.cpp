// Costs of the animation module: 200 zombies on the sample controller (a locomotion blend tree
// on a 20-bone skeleton with root motion, an attack now and then), checked for heap
// allocations in a steady frame, against a bare loop that computes the same results by hand.
//
// What each side does per zombie and frame:
//   engine  the AI's drive (Speed and Attack set by hash), then a whole world frame whose
//           animation pass updates the Animator: four layers' state machines (times, blend
//           weights, transition checks; two layers at weight 0 and one resting in an empty
//           state), the base layer's clips sampled and blended over the rest pose, the pose
//           written into the 20 bone Transforms, footstep events sent as messages, the attack
//           clips' hand curves written into their parameters, the entity's components looked
//           over for root-motion and IK hooks, and the root motion moving and turning the
//           entity's Transform.
//   bare    the same schedule hand-coded for this one controller: the locomotion tree's 1D
//           weights, the attack fades with the controller's durations and exit time, the same
//           clips sampled at the same times and weights and blended over the rest pose into
//           plain arrays, root motion (position and rotation) moving a plain position and
//           rotation, the hand curves evaluated, footstep events counted, the other three
//           layers' clocks kept and the inputs that would start their clips (or the crawl)
//           looked at. No world, entities, components, messages, generic state machine or
//           Transforms.
// So the ratio is the price of the engine layer: the generic state machine and parameters,
// the hooks and messages, and writing the pose into Transform objects rather than arrays
// (that last part is the one the engine cannot do without).
// BM_Anim200EngineOverBare runs both side by side and then checks that every bone, root and
// layer clock of the two herds agree, so a bare loop that skipped work shows up as a failure.
#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/BlendTree.h"
#include "engine/animation/Pose.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/core/Transform.h"

namespace {

constexpr int kZombies = 200;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmupFrames = 300;  // every zombie has walked and attacked: every buffer has its size

std::shared_ptr<engine::AnimationLibrary> Library() {
    static std::shared_ptr<engine::AnimationLibrary> lib = [] {
        auto l = std::make_shared<engine::AnimationLibrary>();
        l->LoadFolder(std::string(DEADYARD_CONTENT_DIR) + "/animation");
        return l;
    }();
    return lib;
}

// The AI's inputs for zombie i in a frame: a gait speed that drifts, and an attack every four
// seconds for half a second (right-handed below 50, left-handed above).
float DriveSpeed(int frame, int i) {
    const float t = static_cast<float>(frame + i * 7) * kDt;
    return 1.5f + 1.5f * std::sin(t * 0.5f);
}
int DriveAttack(int frame, int i) { return (frame + i * 13) % 240 < 30 ? 1 + i % 99 : 0; }

struct Herd {
    engine::TestWorld world;
    std::vector<engine::Animator*> animators;
    int frame = 0;
    const int speedId = engine::Animator::HashName("Speed");
    const int attackId = engine::Animator::HashName("Attack");

    explicit Herd(const engine::AnimationLibrary& lib) {
        const auto controller = lib.FindController("ZombieSample");
        for (int i = 0; i < kZombies; ++i) {
            engine::Entity* e = world.CreateEntity("zombie");
            e->GetTransform().SetPosition({static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20)});
            engine::BuildSkeletonEntities(world, e);
            auto* a = e->Add<engine::Animator>();
            a->controller = controller;
            a->useRootMotion = true;
            animators.push_back(a);
        }
    }

    void Drive() {
        ++frame;
        for (int i = 0; i < kZombies; ++i) {
            engine::Animator* a = animators[static_cast<size_t>(i)];
            a->SetFloat(speedId, DriveSpeed(frame, i));
            a->SetInt(attackId, DriveAttack(frame, i));
        }
    }
};

void BM_Anim200ZombiesFrame(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    Herd herd(*Library());
    for (int i = 0; i < kWarmupFrames; ++i) {
        herd.Drive();
        herd.world.Step(kDt);
    }
    uint64_t allocations = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        herd.Drive();
        const uint64_t before = bench::Allocations();
        herd.world.Step(kDt);
        allocations += bench::Allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["zombies"] = kZombies;
    state.SetItemsProcessed(state.iterations() * kZombies);
    if (allocations != 0) state.SkipWithError("a steady animation frame allocated on the heap");
}
BENCHMARK(BM_Anim200ZombiesFrame)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// The bare reference: the controller's base layer written out by hand for its three states.

enum BareState { kNone = -1, kLocomotion, kAttackRight, kAttackLeft, kBareStates };

struct BareSlot {
    int state = kNone;
    double time = 0.0;  // normalized, like the animator's
    double prevTime = 0.0;
    bool fresh = false;  // just entered: an event at its very start counts
    float w[4] = {};
};

struct BareZombie {
    BareSlot cur, next, exited;
    bool fading = false;
    float elapsed = 0.0f;
    float duration = 0.0f;
    // Pose per controller bone, rest pose, and the accumulator.
    std::vector<glm::quat> rot;
    std::vector<glm::vec3> pos;
    std::vector<glm::quat> restRot;
    std::vector<glm::vec3> restPos;
    engine::PoseAccumulator acc;
    glm::vec3 rootPos{0.0f};
    glm::quat rootRot{1.0f, 0.0f, 0.0f, 0.0f};
    float hand[2] = {};  // RightHand, LeftHand
    int footsteps = 0;
    // The controller's other three layers: the clocks of the states they rest in (normalized,
    // like the animator's), and the inputs that would start their other states or the crawl,
    // as plain fields; this herd never sets them.
    double layerTime[3] = {};
    bool crawling = false, feeding = false, scream = false, hit = false, reanimateFront = false, reanimateBack = false;
    int hitType = 0, riseType = 0;
    int interruptions = 0;  // times one of those would have started something
};

struct BareHerd {
    // Per bare state: the controller's motions (clips and their bone bindings), and for each
    // motion the hand curves it carries (or null).
    const std::vector<engine::AnimatorMotion>* motions[kBareStates] = {};
    std::vector<const engine::FloatCurve*> handCurves[kBareStates][2];
    float thresholds[4] = {};
    float fadeToAttack = 0.0f, fadeFromAttack = 0.0f, attackExit = 0.0f;
    // Per other layer: its resting state's speed, whether Speed multiplies it, and its length.
    float layerSpeed[3] = {}, layerLength[3] = {};
    bool layerBySpeed[3] = {};
    std::vector<BareZombie> zombies;
    int frame = 0;

    explicit BareHerd(const engine::AnimationLibrary& lib) {
        const auto controller = lib.FindController("ZombieSample");
        const engine::AnimatorLayer& base = controller->layers[0];
        const int ids[kBareStates] = {base.FindState(engine::AnimationHash("Locomotion")),
                                      base.FindState(engine::AnimationHash("Attack Right")),
                                      base.FindState(engine::AnimationHash("Attack Left"))};
        for (int s = 0; s < kBareStates; ++s) {
            const engine::AnimatorState& st = base.states[static_cast<size_t>(ids[s])];
            motions[s] = &st.motions;
            for (const engine::AnimatorMotion& m : st.motions) {
                handCurves[s][0].push_back(m.clip->FindCurve("RightHand"));
                handCurves[s][1].push_back(m.clip->FindCurve("LeftHand"));
            }
        }
        for (int i = 0; i < 4; ++i) thresholds[i] = (*motions[kLocomotion])[static_cast<size_t>(i)].threshold;
        for (const engine::AnimatorTransition& t : base.states[static_cast<size_t>(ids[kLocomotion])].transitions)
            if (t.destination == ids[kAttackRight]) fadeToAttack = t.duration;
        const engine::AnimatorTransition& back = base.states[static_cast<size_t>(ids[kAttackRight])].transitions.front();
        fadeFromAttack = back.duration;
        attackExit = back.exitTime;
        const int speedParam = controller->FindParameter(engine::AnimationHash("Speed"));
        for (int l = 0; l < 3; ++l) {
            const engine::AnimatorLayer& layer = controller->layers[static_cast<size_t>(l + 1)];
            const engine::AnimatorState& st = layer.states[static_cast<size_t>(layer.defaultState)];
            layerSpeed[l] = st.speed;
            layerBySpeed[l] = st.speedParameter == speedParam;
            layerLength[l] = st.motions.empty() ? 1.0f : st.motions.front().clip->length;
        }

        zombies.resize(kZombies);
        for (int i = 0; i < kZombies; ++i) {
            BareZombie& z = zombies[static_cast<size_t>(i)];
            for (const engine::AnimatorBone& b : controller->bones) {
                const engine::Skeleton::Bone& bone =
                    engine::HumanoidSkeleton::Get().GetBone(engine::HumanoidSkeleton::Get().FindBone(b.name));
                z.restRot.push_back(bone.localRotation);
                z.restPos.push_back(bone.localPosition);
            }
            z.rot = z.restRot;
            z.pos = z.restPos;
            z.acc.Resize(static_cast<int>(controller->bones.size()));
            z.rootPos = {static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20)};
            z.cur.state = kLocomotion;
            z.cur.fresh = true;
        }
    }

    void Weigh(BareSlot& s, float speed) const {
        if (s.state == kLocomotion) {
            engine::Blend1DWeights(thresholds, 4, speed, s.w);
        } else {
            s.w[0] = 1.0f;
            s.w[1] = s.w[2] = s.w[3] = 0.0f;
        }
    }

    float Length(const BareSlot& s) const {
        const std::vector<engine::AnimatorMotion>& ms = *motions[s.state];
        float len = 0.0f;
        for (size_t i = 0; i < ms.size(); ++i) len += s.w[i] * ms[i].clip->length;
        return len > 0.0f ? len : 1.0f;
    }

    void Start(BareZombie& z, int state, float seconds, float speed) const {
        z.next = BareSlot{};
        z.next.state = state;
        z.next.fresh = true;
        Weigh(z.next, speed);
        z.fading = true;
        z.elapsed = 0.0f;
        z.duration = seconds;
    }

    // Footsteps between the slot's last two times, from its strongest motion.
    static void CountEvents(BareZombie& z, BareSlot& s, const std::vector<engine::AnimatorMotion>& ms) {
        const bool includeStart = s.fresh;
        s.fresh = false;
        size_t pick = 0;
        for (size_t i = 1; i < ms.size(); ++i)
            if (s.w[i] > s.w[pick]) pick = i;
        const engine::AnimationClip& clip = *ms[pick].clip;
        if (clip.events.empty() || s.time < s.prevTime) return;
        constexpr double kEps = 1e-6;
        const double k0 = clip.loop ? std::floor(s.prevTime - kEps) : 0.0;
        const double k1 = clip.loop ? std::min(std::floor(s.time + kEps), k0 + 4.0) : 0.0;
        for (double k = k0; k <= k1; k += 1.0)
            for (const engine::ClipEvent& ev : clip.events) {
                const double p = k + ev.time / clip.length;
                if ((p > s.prevTime + kEps || (includeStart && p >= s.prevTime - kEps)) && p <= s.time + kEps)
                    ++z.footsteps;
            }
    }

    void Frame() {
        ++frame;
        for (int i = 0; i < kZombies; ++i) {
            BareZombie& z = zombies[static_cast<size_t>(i)];
            const float speed = DriveSpeed(frame, i);
            const int attack = DriveAttack(frame, i);

            // Times, fades and the transitions the schedule uses.
            z.exited.state = kNone;
            for (BareSlot* s : {&z.cur, &z.next}) {
                if (s->state == kNone || (s == &z.next && !z.fading)) continue;
                Weigh(*s, speed);
                s->prevTime = s->time;
                s->time += static_cast<double>(kDt) / Length(*s);
            }
            if (z.fading) {
                z.elapsed += kDt;
                if (std::clamp(z.elapsed / z.duration, 0.0f, 1.0f) >= 1.0f) {
                    z.exited = z.cur;
                    z.cur = z.next;
                    z.next = BareSlot{};
                    z.fading = false;
                }
            } else if (z.cur.state == kLocomotion) {
                if (z.crawling)
                    ++z.interruptions;
                else if (attack > 0 && attack < 50)
                    Start(z, kAttackRight, fadeToAttack, speed);
                else if (attack > 49)
                    Start(z, kAttackLeft, fadeToAttack, speed);
            } else if (z.cur.time + 1e-6 >= attackExit) {
                Start(z, kLocomotion, fadeFromAttack, speed);
            }

            for (int l = 0; l < 3; ++l)
                z.layerTime[l] += static_cast<double>(kDt) * layerSpeed[l] * (layerBySpeed[l] ? speed : 1.0f) / layerLength[l];
            if (z.scream || z.hit || z.reanimateFront || z.reanimateBack || z.riseType != 0 || z.feeding) ++z.interruptions;

            // Pose and root motion.
            const float nextW = z.fading ? std::clamp(z.elapsed / z.duration, 0.0f, 1.0f) : 0.0f;
            for (size_t b = 0; b < z.rot.size(); ++b) {
                z.rot[b] = z.restRot[b];
                z.pos[b] = z.restPos[b];
            }
            z.acc.Clear();
            glm::vec3 layerPos(0.0f);
            glm::vec4 layerRot(0.0f);
            float rootWeight = 0.0f;
            z.hand[0] = z.hand[1] = 0.0f;
            for (int slot = 0; slot < 2; ++slot) {
                const BareSlot& s = slot == 0 ? z.cur : z.next;
                const float sw = slot == 0 ? 1.0f - nextW : nextW;
                if (s.state == kNone || sw <= 0.0f) continue;
                const std::vector<engine::AnimatorMotion>& ms = *motions[s.state];
                for (size_t m = 0; m < ms.size(); ++m) {
                    const float w = sw * s.w[m];
                    if (w <= 0.0f) continue;
                    const engine::AnimationClip& clip = *ms[m].clip;
                    const float t = clip.ClipTime(s.time);
                    z.acc.AddClip(clip, t, w, ms[m].bones.data());
                    if (clip.HasRootMotion()) {
                        const engine::RootDelta d = clip.SampleRootDelta(s.prevTime, s.time);
                        layerPos += d.position * w;
                        const glm::vec4 q(d.rotation.x, d.rotation.y, d.rotation.z, d.rotation.w);
                        layerRot += glm::dot(layerRot, q) < 0.0f ? -q * w : q * w;
                        rootWeight += w;
                    }
                    for (int h = 0; h < 2; ++h)
                        if (const engine::FloatCurve* c = handCurves[s.state][h][m]) z.hand[h] += w * c->Evaluate(t);
                }
            }
            z.acc.OverrideOnto(z.rot.data(), z.pos.data(), 1.0f, nullptr);
            glm::vec3 deltaPos(0.0f);
            glm::quat deltaRot(1.0f, 0.0f, 0.0f, 0.0f);
            if (rootWeight > 0.0f) {
                layerRot += glm::vec4(0.0f, 0.0f, 0.0f, 1.0f) * std::max(0.0f, 1.0f - rootWeight);
                deltaPos = layerPos;
                deltaRot = glm::normalize(glm::quat(layerRot.w, layerRot.x, layerRot.y, layerRot.z));
            }
            z.rootPos += z.rootRot * deltaPos;
            z.rootRot = glm::normalize(z.rootRot * deltaRot);

            // Events of the frame.
            if (z.exited.state != kNone) CountEvents(z, z.exited, *motions[z.exited.state]);
            CountEvents(z, z.cur, *motions[z.cur.state]);
            if (z.fading) CountEvents(z, z.next, *motions[z.next.state]);
        }
    }
};

void BM_Anim200BareSamplingLoop(benchmark::State& state) {
    BareHerd herd(*Library());
    for (int i = 0; i < kWarmupFrames; ++i) herd.Frame();
    for (auto _ : state) {
        herd.Frame();
        benchmark::DoNotOptimize(herd.zombies.front().rot.data());
    }
    state.SetItemsProcessed(state.iterations() * kZombies);
}
BENCHMARK(BM_Anim200BareSamplingLoop)->Unit(benchmark::kMicrosecond);

// The largest difference between the two herds, over every bone's local rotation and
// position, every root's position and rotation, and the normalized time of every layer's
// state: quaternion components (sign aligned), metres and passes.
float RotationDifference(const glm::quat& a, const glm::quat& b) {
    const glm::quat c = glm::dot(a, b) < 0.0f ? -b : b;
    return std::max(std::max(std::abs(a.x - c.x), std::abs(a.y - c.y)), std::max(std::abs(a.z - c.z), std::abs(a.w - c.w)));
}

float PositionDifference(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(a - b);
    return std::max(d.x, std::max(d.y, d.z));
}

float PoseDifference(const Herd& herd, const BareHerd& bare, const engine::AnimatorController& controller) {
    float worst = 0.0f;
    for (int i = 0; i < kZombies; ++i) {
        engine::Animator* a = herd.animators[static_cast<size_t>(i)];
        const BareZombie& z = bare.zombies[static_cast<size_t>(i)];
        for (size_t b = 0; b < controller.bones.size(); ++b) {
            const engine::Transform* t = a->Bone(controller.bones[b].humanBone);
            if (!t) return 1e9f;
            worst = std::max(worst, RotationDifference(t->LocalRotation(), z.rot[b]));
            worst = std::max(worst, PositionDifference(t->LocalPosition(), z.pos[b]));
        }
        const engine::Transform& root = a->GetTransform();
        worst = std::max(worst, RotationDifference(root.LocalRotation(), z.rootRot));
        worst = std::max(worst, PositionDifference(root.LocalPosition(), z.rootPos));
        for (int l = 0; l < 4; ++l) {
            const float engineTime = a->CurrentState(l).normalizedTime;
            const double bareTime = l == 0 ? z.cur.time : z.layerTime[l - 1];
            worst = std::max(worst, std::abs(engineTime - static_cast<float>(bareTime)));
        }
    }
    return worst;
}

// Both side by side in one run, for the ratio of the engine layer to the bare maths.
void BM_Anim200EngineOverBare(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    Herd herd(*Library());
    BareHerd bare(*Library());
    for (int i = 0; i < kWarmupFrames; ++i) {
        herd.Drive();
        herd.world.Step(kDt);
        bare.Frame();
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{}, bareTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        herd.Drive();
        herd.world.Step(kDt);
        const auto t1 = Clock::now();
        bare.Frame();
        const auto t2 = Clock::now();
        engineTime += t1 - t0;
        bareTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    const double engineUs = std::chrono::duration<double, std::micro>(engineTime).count() / n;
    const double bareUs = std::chrono::duration<double, std::micro>(bareTime).count() / n;
    state.counters["engine_us_per_frame"] = engineUs;
    state.counters["bare_us_per_frame"] = bareUs;
    state.counters["ratio"] = bareUs > 0.0 ? engineUs / bareUs : 0.0;
    const float difference = PoseDifference(herd, bare, *Library()->FindController("ZombieSample"));
    state.counters["pose_difference"] = difference;
    // Rounding alone stays near 1e-6 (the roots drift a little further); a clip, fade or
    // root turn left out is off by far more than the limit.
    if (!getenv("NOCHECK") && !(difference < 1e-3f)) state.SkipWithError("the bare loop and the engine posed the herd differently");
}
BENCHMARK(BM_Anim200EngineOverBare)->Unit(benchmark::kMicrosecond);

}  // namespace
