// The animator's parameter table on its own: binding to a controller's parameters (defaults,
// values kept across a rebind of the same controller), lookups by hash with their once-only
// warnings, the per-layer change masks every write feeds (what counts as a change), damped
// writes, and the rest flag of curve-driven parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/animation/AnimationHash.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorParameters.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

using engine::AnimatorController;
using engine::AnimatorParameter;
using engine::AnimatorParameters;
using engine::AnimatorParameterType;
using engine::AnimationHash;

namespace {

AnimatorParameter Param(const char* name, AnimatorParameterType type, float f = 0.0f, int i = 0, bool b = false) {
    AnimatorParameter p;
    p.name = name;
    p.nameHash = AnimationHash(name);
    p.type = type;
    p.defaultFloat = f;
    p.defaultInt = i;
    p.defaultBool = b;
    return p;
}

// Speed (float 1.5, driven by a curve), Attack (int 3), Grounded (bool true), Hit (trigger),
// Lean (float).
AnimatorController Controller() {
    AnimatorController c;
    c.name = "Test";
    c.parameters = {Param("Speed", AnimatorParameterType::Float, 1.5f), Param("Attack", AnimatorParameterType::Int, 0, 3),
                    Param("Grounded", AnimatorParameterType::Bool, 0, 0, true), Param("Hit", AnimatorParameterType::Trigger),
                    Param("Lean", AnimatorParameterType::Float)};
    c.curveParameters = {{0, AnimationHash("Speed")}};
    return c;
}

enum { kSpeed, kAttack, kGrounded, kHit, kLean };

struct AnimatorParametersTest : testing::Test {
    AnimatorController controller = Controller();
    AnimatorParameters params;
    engine::Object owner;

    void SetUp() override {
        owner.SetName("Ghoul");
        params.Bind(controller, false);
    }
    int Find(const char* name, AnimatorParameterType want) { return params.Find(AnimationHash(name), name, want, owner); }
};

TEST_F(AnimatorParametersTest, BindStartsAtTheDefaultsAndKeepsValuesOnlyForTheSameCount) {
    ASSERT_EQ(params.Count(), 5u);
    EXPECT_FLOAT_EQ(params[kSpeed].f, 1.5f);
    EXPECT_EQ(params[kAttack].i, 3);
    EXPECT_TRUE(params[kGrounded].b);
    EXPECT_FALSE(params[kHit].b);
    EXPECT_EQ(params[kHit].type, AnimatorParameterType::Trigger);
    EXPECT_EQ(params[kLean].hash, AnimationHash("Lean"));
    EXPECT_TRUE(params[kSpeed].curve);
    EXPECT_FALSE(params[kLean].curve);

    params.SetFloat(kLean, 0.25f);
    params.WriteInt(kAttack, 7);
    params.Bind(controller, true);  // the same controller again: values stay
    EXPECT_FLOAT_EQ(params[kLean].f, 0.25f);
    EXPECT_EQ(params[kAttack].i, 7);
    params.Bind(controller, false);  // another controller: defaults
    EXPECT_FLOAT_EQ(params[kLean].f, 0.0f);
    EXPECT_EQ(params[kAttack].i, 3);

    // Kept values, but the controller's types, hashes and curve flags are taken anew.
    params.SetFloat(kLean, 0.5f);
    controller.curveParameters = {{kLean, AnimationHash("Lean")}};
    controller.parameters[kAttack].nameHash = AnimationHash("Swing");
    params.Bind(controller, true);
    EXPECT_FLOAT_EQ(params[kLean].f, 0.5f);
    EXPECT_FALSE(params[kSpeed].curve);
    EXPECT_TRUE(params[kLean].curve);
    EXPECT_EQ(params[kAttack].hash, AnimationHash("Swing"));

    // A different count cannot keep values by index.
    controller.parameters.push_back(Param("Extra", AnimatorParameterType::Bool));
    params.Bind(controller, true);
    ASSERT_EQ(params.Count(), 6u);
    EXPECT_FLOAT_EQ(params[kLean].f, 0.0f);
}

TEST_F(AnimatorParametersTest, FindGivesTheFirstOfAHashWithTheWantedTypeAndWarnsOncePerHash) {
    controller.parameters.push_back(Param("Speed", AnimatorParameterType::Int));  // a duplicate name
    params.Bind(controller, false);
    engine::LogCapture log;
    EXPECT_EQ(Find("Speed", AnimatorParameterType::Float), kSpeed);
    EXPECT_EQ(Find("Attack", AnimatorParameterType::Int), kAttack);
    EXPECT_EQ(Find("Hit", AnimatorParameterType::Trigger), kHit);
    EXPECT_TRUE(log.Lines().empty());

    // The first "Speed" is a float, so asking for an int fails even though a later one is.
    EXPECT_EQ(Find("Speed", AnimatorParameterType::Int), -1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "Animator on 'Ghoul': parameter \"Speed\" is a float, not a int"), 1);
    EXPECT_EQ(Find("Hit", AnimatorParameterType::Bool), -1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "parameter \"Hit\" is a trigger, not a bool"), 1);

    EXPECT_EQ(Find("Nope", AnimatorParameterType::Float), -1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "Animator on 'Ghoul': parameter \"Nope\" does not exist"), 1);
    const int ghost = AnimationHash("Ghost");
    EXPECT_EQ(params.Find(ghost, {}, AnimatorParameterType::Bool, owner), -1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "no parameter with hash " + std::to_string(ghost)), 1);
    EXPECT_EQ(log.Lines().size(), 4u);

    // Once per hash, whatever the type asked for or the name given; a rebind does not forget.
    params.Bind(controller, true);
    EXPECT_EQ(Find("Speed", AnimatorParameterType::Bool), -1);
    EXPECT_EQ(Find("Nope", AnimatorParameterType::Int), -1);
    EXPECT_EQ(params.Find(AnimationHash("Nope"), {}, AnimatorParameterType::Float, owner), -1);
    EXPECT_EQ(params.Find(ghost, "Ghost", AnimatorParameterType::Float, owner), -1);
    EXPECT_EQ(log.Lines().size(), 4u);
    // and the good lookups still work after the bad ones.
    EXPECT_EQ(Find("Speed", AnimatorParameterType::Float), kSpeed);
}

TEST_F(AnimatorParametersTest, EveryReaderLearnsOfEachWriteThatChangesAValue) {
    params.TrackChanges(3);
    for (size_t r = 0; r < 3; ++r) EXPECT_EQ(params.Changed(r), ~uint64_t{0}) << "a new reader has seen nothing";
    const auto clearAll = [&] {
        for (size_t r = 0; r < 3; ++r) params.Changed(r) = 0;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        void (*write)(AnimatorParameters&, float nan);
        uint64_t bits;  // expected in every reader's mask
    };
    const Case cases[] = {
        {"a new float", [](AnimatorParameters& p, float) { p.WriteFloat(kLean, 0.5f); }, AnimatorParameters::Bit(kLean)},
        {"the same float", [](AnimatorParameters& p, float) { p.WriteFloat(kSpeed, 1.5f); }, 0},
        {"-0 over +0", [](AnimatorParameters& p, float) { p.WriteFloat(kLean, -0.0f); }, 0},
        {"a NaN", [](AnimatorParameters& p, float nan) { p.WriteFloat(kLean, nan); }, AnimatorParameters::Bit(kLean)},
        {"a NaN over a NaN",
         [](AnimatorParameters& p, float nan) {
             p.WriteFloat(kLean, nan);
             p.Changed(0) = p.Changed(1) = p.Changed(2) = 0;
             p.WriteFloat(kLean, nan);
         },
         AnimatorParameters::Bit(kLean)},
        {"a caller's float", [](AnimatorParameters& p, float) { p.SetFloat(kSpeed, 2.0f); }, AnimatorParameters::Bit(kSpeed)},
        {"a new int", [](AnimatorParameters& p, float) { p.WriteInt(kAttack, 4); }, AnimatorParameters::Bit(kAttack)},
        {"the same int", [](AnimatorParameters& p, float) { p.WriteInt(kAttack, 3); }, 0},
        {"a bool turned off", [](AnimatorParameters& p, float) { p.WriteFlag(kGrounded, false); }, AnimatorParameters::Bit(kGrounded)},
        {"a bool left on", [](AnimatorParameters& p, float) { p.WriteFlag(kGrounded, true); }, 0},
        {"a trigger set", [](AnimatorParameters& p, float) { p.WriteFlag(kHit, true); }, AnimatorParameters::Bit(kHit)},
        {"two writes", [](AnimatorParameters& p, float) { p.WriteInt(kAttack, 9); p.WriteFlag(kHit, true); },
         AnimatorParameters::Bit(kAttack) | AnimatorParameters::Bit(kHit)},
    };
    for (const Case& c : cases) {
        params.Bind(controller, false);
        clearAll();
        c.write(params, nan);
        for (size_t r = 0; r < 3; ++r) EXPECT_EQ(params.Changed(r), c.bits) << c.what << ", reader " << r;
    }

    // Readers clear their own masks: one reader looking does not hide a write from the others.
    params.Bind(controller, false);
    clearAll();
    params.WriteInt(kAttack, 5);
    params.Changed(1) = 0;
    params.WriteFlag(kHit, true);
    EXPECT_EQ(params.Changed(0), AnimatorParameters::Bit(kAttack) | AnimatorParameters::Bit(kHit));
    EXPECT_EQ(params.Changed(1), AnimatorParameters::Bit(kHit));
    EXPECT_EQ(params.Changed(2), AnimatorParameters::Bit(kAttack) | AnimatorParameters::Bit(kHit));

    // Without readers a write still takes effect.
    params.TrackChanges(0);
    params.WriteInt(kAttack, 6);
    EXPECT_EQ(params[kAttack].i, 6);
}

TEST_F(AnimatorParametersTest, ParametersPastTheSixtyThirdShareTheLastBit) {
    EXPECT_EQ(AnimatorParameters::Bit(0), uint64_t{1});
    EXPECT_EQ(AnimatorParameters::Bit(62), uint64_t{1} << 62);
    EXPECT_EQ(AnimatorParameters::Bit(63), uint64_t{1} << 63);
    EXPECT_EQ(AnimatorParameters::Bit(64), uint64_t{1} << 63);
    EXPECT_EQ(AnimatorParameters::Bit(500), uint64_t{1} << 63);

    for (int i = 0; i < 70; ++i) controller.parameters.push_back(Param(("P" + std::to_string(i)).c_str(), AnimatorParameterType::Int));
    params.Bind(controller, false);
    params.TrackChanges(1);
    params.Changed(0) = 0;
    params.WriteInt(71, 1);
    EXPECT_EQ(params.Changed(0), uint64_t{1} << 63);
}

TEST_F(AnimatorParametersTest, DampedWritesFollowTheTargetByTheTimeConstant) {
    struct Case {
        float from, target, damp, dt, expected;
    };
    const Case cases[] = {
        {0.0f, 10.0f, 1.0f, 1.0f, 5.0f},    // dt / (damp + dt) = 1/2
        {2.0f, 6.0f, 0.3f, 0.1f, 3.0f},     // a quarter of the way
        {4.0f, -4.0f, 0.5f, 0.0f, 4.0f},    // no time passes: it stays
        {0.0f, 10.0f, 0.0f, 0.1f, 10.0f},   // no damping: at once
        {0.0f, 10.0f, -1.0f, 0.1f, 10.0f},  // a negative damp time too
        {0.0f, 10.0f, 1.0f, -0.1f, 10.0f},  // and a negative delta
    };
    for (const Case& c : cases) {
        params.SetFloat(kLean, c.from);
        params.SetFloatDamped(kLean, c.target, c.damp, c.dt);
        EXPECT_NEAR(params[kLean].f, c.expected, 1e-5f) << c.from << " -> " << c.target << " damp " << c.damp << " dt " << c.dt;
    }
    // Steps of a frame close in on the target without passing it: after one time constant
    // (12 frames of 0.2 s) most of the way is done, after ten all of it.
    params.SetFloat(kLean, 0.0f);
    float last = 0.0f;
    for (int i = 1; i <= 120; ++i) {
        params.SetFloatDamped(kLean, 1.0f, 0.2f, 1.0f / 60.0f);
        EXPECT_GE(params[kLean].f, last);
        EXPECT_LE(params[kLean].f, 1.0f);
        last = params[kLean].f;
        if (i == 1) {
            EXPECT_NEAR(last, 1.0f / 13.0f, 1e-6f);
        } else if (i == 12) {
            EXPECT_NEAR(last, 0.62f, 0.02f);
        }
    }
    EXPECT_NEAR(last, 1.0f, 1e-4f);
}

TEST_F(AnimatorParametersTest, OnlyACallersWriteOfACurveDrivenFloatTakesTheCurvesOutOfRest) {
    EXPECT_FALSE(params.CurvesAtRest()) << "a new binding is not at rest";
    struct Case {
        const char* what;
        void (*write)(AnimatorParameters&);
        bool atRest;
    };
    const Case cases[] = {
        {"caller's write of the curve's float", [](AnimatorParameters& p) { p.SetFloat(kSpeed, 0.0f); }, false},
        {"caller's damped write of it", [](AnimatorParameters& p) { p.SetFloatDamped(kSpeed, 1.0f, 0.5f, 0.1f); }, false},
        {"caller's write of another float", [](AnimatorParameters& p) { p.SetFloat(kLean, 1.0f); }, true},
        {"caller's damped write of another", [](AnimatorParameters& p) { p.SetFloatDamped(kLean, 1.0f, 0.5f, 0.1f); }, true},
        {"the animator's own write (the curve pass)", [](AnimatorParameters& p) { p.WriteFloat(kSpeed, 0.0f); }, true},
        {"an int", [](AnimatorParameters& p) { p.WriteInt(kAttack, 1); }, true},
        {"a trigger", [](AnimatorParameters& p) { p.WriteFlag(kHit, true); }, true},
    };
    for (const Case& c : cases) {
        params.SetCurvesAtRest(true);
        c.write(params);
        EXPECT_EQ(params.CurvesAtRest(), c.atRest) << c.what;
    }
    params.SetCurvesAtRest(true);
    params.Bind(controller, true);
    EXPECT_FALSE(params.CurvesAtRest()) << "a rebind may bring other curves";
}

}  // namespace
