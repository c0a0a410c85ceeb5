// Clips: the humanoid skeleton, key and curve sampling, root motion across loops, the clip
// asset loader's validation, the clip library, and the shipped clips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <fstream>
#include <set>

#include "AnimTestSupport.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"

using engine::AnimationClip;
using engine::HumanBone;
using engine::HumanoidSkeleton;

namespace {

// Tests clips from the bottom up: the bone table and the entities built from it, sampling on keys
// written out in code, the JSON parser, the folder loader, and last the content folder on disk.
// The sampling tests fill in clips by hand, so a failure there points at the maths and not at the
// parser. The loader tests pass text to AnimationClip::Parse, directly where they inspect the
// errors and through animtest::Clip where a clip must come back. Where log lines are checked, the
// LogCapture is created before the call that should write them.
constexpr float kTol = 1e-4f;

// Compares axis by axis, so the tolerance is an absolute bound on each component, not on the
// distance between the points. The EXPECT form lets the calling test go on after a mismatch.
void ExpectVec(const glm::vec3& a, const glm::vec3& b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(HumanoidSkeleton, BonesHaveNamesParentsAndAStandingBindPose) {
    const engine::Skeleton& s = HumanoidSkeleton::Get();
    ASSERT_EQ(s.BoneCount(), engine::kHumanBoneCount);
    // A set drops repeated names, so its size equals the bone count at the end only when each name
    // is unique.
    std::set<std::string> names;
    for (int i = 0; i < s.BoneCount(); ++i) {
        const auto& b = s.GetBone(i);
        names.insert(b.name);
        // For bone 0 this also demands a negative parent index, which marks a bone without a
        // parent.
        EXPECT_LT(b.parent, i) << b.name;  // parents come first
        EXPECT_EQ(HumanoidSkeleton::FindBone(b.name), static_cast<HumanBone>(i));
        EXPECT_EQ(HumanoidSkeleton::BoneName(static_cast<HumanBone>(i)), b.name);
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(engine::kHumanBoneCount));
    // LastBone doubles as "no bone": it is the answer for an unknown name and for the parent of
    // the topmost bone.
    EXPECT_EQ(HumanoidSkeleton::FindBone("Tail"), HumanBone::LastBone);
    EXPECT_EQ(HumanoidSkeleton::Parent(HumanBone::Hips), HumanBone::LastBone);
    EXPECT_EQ(HumanoidSkeleton::Parent(HumanBone::LeftHand), HumanBone::LeftLowerArm);
}

TEST(HumanoidSkeleton, BuildsOneEntityPerBoneInTheHierarchy) {
    engine::TestWorld w;
    engine::Entity* root = w.CreateEntity("zombie");
    // Placed off the origin so that the checks below also show that the bones follow the root: the
    // expected x values are offsets from 2.0, not from 0.
    root->GetTransform().SetPosition({2.0f, 0.0f, 5.0f});
    const engine::BoneEntityTable bones = engine::BuildSkeletonEntities(w, root);
    for (int i = 0; i < engine::kHumanBoneCount; ++i) {
        // Has to be an ASSERT, because the next line dereferences the entry.
        ASSERT_TRUE(bones[static_cast<size_t>(i)]);
        EXPECT_EQ(bones[static_cast<size_t>(i)]->Name(), HumanoidSkeleton::BoneName(static_cast<HumanBone>(i)));
    }
    const auto at = [&](HumanBone b) { return bones[static_cast<size_t>(b)]->GetTransform().Position(); };
    // The first bone has no parent bone, so it hangs directly on the entity that was passed in.
    EXPECT_EQ(bones[0]->ParentEntity(), root);
    EXPECT_EQ(bones[static_cast<size_t>(HumanBone::LeftFoot)]->ParentEntity(),
              bones[static_cast<size_t>(HumanBone::LeftLowerLeg)].Get());
    // A 1.8 m figure standing on its origin, facing +Z, left hand out on -X.
    EXPECT_NEAR(at(HumanBone::Hips).y, 0.95f, kTol);
    EXPECT_GT(at(HumanBone::Head).y, 1.5f);
    EXPECT_LT(at(HumanBone::Head).y, 1.8f);
    EXPECT_NEAR(at(HumanBone::LeftFoot).y, 0.07f, kTol);
    EXPECT_LT(at(HumanBone::LeftHand).x, 2.0f - 0.6f);
    EXPECT_GT(at(HumanBone::RightHand).x, 2.0f + 0.6f);
    EXPECT_NEAR(at(HumanBone::Head).x, 2.0f, kTol);
    EXPECT_EQ(root->FindChild("RightHand"), bones[static_cast<size_t>(HumanBone::RightHand)].Get());
}

// The components are pitch, yaw and a third angle left at zero here, in degrees. The last case
// tells the two orders apart: pitch takes +Y to +Z and yaw then takes +Z to +X, whereas yaw
// applied first would leave +Y alone and the result would stop at +Z.
TEST(ClipSampling, EulerKeysYawFirstThenPitch) {
    // Yaw 90 turns +Z to +X (left-handed, Y up).
    ExpectVec(engine::RotationFromEulerDegrees({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    // Pitch 90 tips +Y forward to +Z.
    ExpectVec(engine::RotationFromEulerDegrees({90, 0, 0}) * glm::vec3(0, 1, 0), {0, 0, 1});
    // Pitch then yaw: the pitched-forward up axis ends up pointing +X.
    ExpectVec(engine::RotationFromEulerDegrees({90, 90, 0}) * glm::vec3(0, 1, 0), {1, 0, 0});
}

TEST(ClipSampling, KeysInterpolateAndClampAtTheEnds) {
    // The first stretch moves only along z and the second only along y, so sampling the wrong pair
    // of keys shows up on the wrong axis.
    const std::vector<engine::PositionKey> pos = {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 2}}, {2.0f, {0, 4, 2}}};
    ExpectVec(engine::NearestPoint(pos, -1.0f), {0, 0, 0});
    // The function interpolates between the keys around the time, whatever its name suggests: a
    // quarter of the way from z 0 to z 2 is 0.5, while the closest key alone would give 0.
    ExpectVec(engine::NearestPoint(pos, 0.25f), {0, 0, 0.5f});
    ExpectVec(engine::NearestPoint(pos, 1.5f), {0, 2, 2});
    ExpectVec(engine::NearestPoint(pos, 9.0f), {0, 4, 2});
    const std::vector<engine::RotationKey> rot = {{0.0f, engine::RotationFromEulerDegrees({0, 0, 0})},
                                                  {1.0f, engine::RotationFromEulerDegrees({0, 90, 0})}};
    // Halfway between yaw 0 and yaw 90 is yaw 45, which turns +Z to equal parts of +X and +Z.
    const glm::quat half = engine::SampleRotation(rot, 0.5f);
    ExpectVec(half * glm::vec3(0, 0, 1), glm::normalize(glm::vec3(1, 0, 1)));
}

TEST(ClipSampling, CurvesAreLinearOrSmoothWithoutOvershoot) {
    engine::FloatCurve c;
    c.keys = {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 0.0f}};
    EXPECT_NEAR(c.Evaluate(0.25f), 0.25f, kTol);
    EXPECT_NEAR(c.Evaluate(1.5f), 0.5f, kTol);
    EXPECT_NEAR(c.Evaluate(-3.0f), 0.0f, kTol);
    // The same keys are evaluated again, so any difference from the values above comes from the
    // flag alone.
    c.smooth = true;
    // With u = 0.25 this is 0.1875 - 0.03125 = 0.15625, below the linear 0.25 because the curve
    // eases out of each key.
    EXPECT_NEAR(c.Evaluate(0.25f), 0.15625f, kTol);  // 3u^2 - 2u^3
    EXPECT_NEAR(c.Evaluate(1.0f), 1.0f, kTol);
    // Scans both stretches in fine steps. The peak at t = 1, where the direction reverses, is
    // where a spline that carries its slope through the key would rise above 1.
    for (float t = 0.0f; t <= 2.0f; t += 0.01f) {
        EXPECT_LE(c.Evaluate(t), 1.0f + kTol);
        EXPECT_GE(c.Evaluate(t), -kTol);
    }
}

TEST(ClipSampling, ClipTimeWrapsLoopsAndClampsOthers) {
    AnimationClip clip;
    clip.length = 2.0f;
    clip.loop = true;
    // The argument counts passes through the clip and the result is in seconds: 0.25 of a 2 s clip
    // is 0.5 s.
    EXPECT_NEAR(clip.ClipTime(0.25), 0.5f, kTol);
    // Three whole passes are dropped and the remaining 0.75 gives 1.5 s.
    EXPECT_NEAR(clip.ClipTime(3.75), 1.5f, kTol);
    // Negative time wraps backwards from the end: -0.25 becomes 0.75 of a pass. A plain remainder
    // would keep the sign and give -0.5 s.
    EXPECT_NEAR(clip.ClipTime(-0.25), 1.5f, kTol);
    clip.loop = false;
    EXPECT_NEAR(clip.ClipTime(3.75), 2.0f, kTol);
    EXPECT_NEAR(clip.ClipTime(-1.0), 0.0f, kTol);
}

TEST(ClipSampling, RootMotionCountsWholeLoopsAndWrapsAcrossTheEnd) {
    AnimationClip walk;
    walk.length = 1.0f;
    walk.loop = true;
    walk.rootPositions = {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 2}}};  // 2 m per pass
    ExpectVec(walk.SampleRootDelta(0.25, 0.5).position, {0, 0, 0.5f});
    // Adds the 0.2 m left before the end to the 0.2 m after the restart. Subtracting the two
    // wrapped samples would give 0.2 - 1.8 = -1.6 m, a jump backwards.
    ExpectVec(walk.SampleRootDelta(0.9, 1.1).position, {0, 0, 0.4f});   // across the loop end
    // Both ends fall on the same phase, so their samples are equal and the whole 6 m comes from
    // counting three passes of 2 m.
    ExpectVec(walk.SampleRootDelta(0.5, 3.5).position, {0, 0, 6.0f});   // three whole passes
    ExpectVec(walk.SampleRootDelta(0.5, 0.5).position, {0, 0, 0});
    walk.loop = false;
    ExpectVec(walk.SampleRootDelta(0.9, 1.1).position, {0, 0, 0.2f});  // stops at the end
    // Both times clamp to the end of the clip, so a finished clip that does not loop adds no more
    // movement.
    ExpectVec(walk.SampleRootDelta(1.5, 2.5).position, {0, 0, 0});
}

TEST(ClipSampling, RootMotionIsInTheFrameOfTheStretchStart) {
    // Turns 90 degrees over the clip while its curve moves it along the clip's +X: seen from a
    // root already turned 90 degrees, that is straight ahead.
    AnimationClip turn;
    turn.length = 1.0f;
    turn.rootRotations = {{0.0f, engine::RotationFromEulerDegrees({0, 0, 0})},
                          {0.5f, engine::RotationFromEulerDegrees({0, 90, 0})},
                          {1.0f, engine::RotationFromEulerDegrees({0, 90, 0})}};
    turn.rootPositions = {{0.0f, {0, 0, 0}}, {0.5f, {0, 0, 0}}, {1.0f, {1, 0, 0}}};
    // At 0.5 the clip already faces +X. Its 1 m along +X, turned back by that 90 degree yaw,
    // becomes 1 m along +Z.
    const engine::RootDelta late = turn.SampleRootDelta(0.5, 1.0);
    ExpectVec(late.position, {0, 0, 1});
    const engine::RootDelta early = turn.SampleRootDelta(0.0, 0.25);
    // A quarter of the clip is half of the first turn, so 45 degrees. Comparing rotated vectors
    // avoids the sign question, since q and -q are the same rotation.
    ExpectVec(early.rotation * glm::vec3(0, 0, 1), engine::RotationFromEulerDegrees({0, 45, 0}) * glm::vec3(0, 0, 1));
}

// Each case: the clip text and the part of its one error line that names the field.
struct BadClip {
    // Becomes the last part of the test's name, so it must be unique in the list and use only
    // letters, digits and underscores.
    const char* label;
    const char* json;
    const char* field;
};

// Holds no state of its own; it only ties the BadClip parameter to the test below.
class ClipLoaderRefuses : public testing::TestWithParam<BadClip> {};

TEST_P(ClipLoaderRefuses, NamingTheFileAndField) {
    engine::LogCapture log;
    const auto r = AnimationClip::Parse(GetParam().json, "clips/bad.json");
    EXPECT_FALSE(r.Ok());
    EXPECT_FALSE(r.value);
    // Exactly one error is required, so a new case should break a single rule and be valid
    // otherwise. The ASSERT also guards the indexing that follows.
    ASSERT_EQ(r.errors.size(), 1u) << testing::PrintToString(r.errors);
    EXPECT_THAT(r.errors[0], testing::StartsWith("clips/bad.json: "));
    EXPECT_THAT(r.errors[0], testing::HasSubstr(GetParam().field));
    // The parser logs the error itself, with the same text it returns and only once, so a caller
    // that logs the returned errors again would double them.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, r.errors[0]), 1);
}

// Indexed fields name the offending entry, counted from 0: with key times 0.5 then 0.2 the error
// is at rotation[1], the key that goes backwards. A key is a time followed by three components,
// which is why ShortKey with three numbers is refused.
INSTANTIATE_TEST_SUITE_P(
    Clips, ClipLoaderRefuses,
    testing::Values(
        BadClip{"NotJson", "{ nope", "malformed JSON"},
        BadClip{"NoName", R"({"length": 1, "bones": {"Head": {"rotation": [[0,0,0,0]]}}})", "name"},
        BadClip{"NegativeLength", R"({"name": "a", "length": -1, "bones": {"Head": {"rotation": [[0,0,0,0]]}}})", "length"},
        BadClip{"UnknownBone", R"({"name": "a", "length": 1, "bones": {"Tail": {"rotation": [[0,0,0,0]]}}})", "bones.Tail"},
        BadClip{"KeysOutOfOrder",
                R"({"name": "a", "length": 1, "bones": {"Head": {"rotation": [[0.5,0,0,0], [0.2,0,0,0]]}}})",
                "bones.Head.rotation[1]"},
        BadClip{"KeyPastTheEnd", R"({"name": "a", "length": 1, "bones": {"Head": {"rotation": [[0,0,0,0], [2,0,0,0]]}}})",
                "bones.Head.rotation[1]"},
        BadClip{"ShortKey", R"({"name": "a", "length": 1, "bones": {"Head": {"position": [[0,0,0]]}}})",
                "bones.Head.position[0]"},
        BadClip{"BadRig", R"({"name": "a", "rig": "robot", "length": 1, "curves": {"x": {"keys": [[0,1]]}}})", "rig"},
        BadClip{"UnknownField", R"({"name": "a", "length": 1, "lenght": 2, "curves": {"x": {"keys": [[0,1]]}}})", "lenght"},
        BadClip{"EventWithoutFunction",
                R"({"name": "a", "length": 1, "curves": {"x": {"keys": [[0,1]]}}, "events": [{"time": 0.5}]})",
                "events[0].function"},
        BadClip{"EventPastTheEnd",
                R"({"name": "a", "length": 1, "curves": {"x": {"keys": [[0,1]]}}, "events": [{"time": 3, "function": "F"}]})",
                "events[0].time"},
        BadClip{"CurveInterpolation",
                R"({"name": "a", "length": 1, "curves": {"x": {"interpolation": "cubic", "keys": [[0,1]]}}})",
                "curves.x.interpolation"},
        BadClip{"RootFromBoneWithoutPositions",
                R"({"name": "a", "length": 1, "bones": {"Hips": {"rotation": [[0,0,0,0]]}}, "rootMotion": {"fromBone": "Hips"}})",
                "rootMotion.fromBone"}),
    [](const testing::TestParamInfo<BadClip>& i) { return i.param.label; });

TEST(ClipLoader, ReadsTracksEventsCurvesAndSortsEvents) {
    // The events are written with the later one first, so the order checked below can only come
    // from sorting by time.
    const auto clip = animtest::Clip(R"({
        "name": "swing", "length": 2, "loop": true,
        "bones": { "RightUpperArm": { "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]], "position": [[0, 0.1, 0, 0]] } },
        "events": [ {"time": 1.5, "function": "Late", "value": "text"}, {"time": 0.5, "function": "Early", "value": 2} ],
        "curves": { "RightHand": { "interpolation": "smooth", "keys": [[0, 0], [1, 1]] } } })");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "swing");
    EXPECT_TRUE(clip->loop);
    ASSERT_EQ(clip->tracks.size(), 1u);
    EXPECT_EQ(clip->tracks[0].humanBone, HumanBone::RightUpperArm);
    EXPECT_EQ(clip->tracks[0].positions.size(), 1u);
    ASSERT_EQ(clip->events.size(), 2u);
    EXPECT_EQ(clip->events[0].function, "Early");
    // An event's value keeps the type it has in the JSON: a number here, text in the other event.
    EXPECT_EQ(clip->events[0].value.AsInt(), 2);
    EXPECT_EQ(clip->events[1].value.AsString(), "text");
    ASSERT_NE(clip->FindCurve("RightHand"), nullptr);
    EXPECT_TRUE(clip->FindCurve("RightHand")->smooth);
    // The stored hash must match AnimationHash of the name, because the controller's curve
    // parameters refer to curves by that hash.
    EXPECT_EQ(clip->FindCurve("RightHand")->nameHash, engine::AnimationHash("RightHand"));
}

// The generic rig accepts names outside the humanoid table, such as "Slide", and marks the track
// with LastBone. Under the default rig an unknown name is an error, as the UnknownBone case shows.
TEST(ClipLoader, GenericClipsTakeAnyBoneName) {
    const auto clip = animtest::Clip(
        R"({"name": "fire", "rig": "generic", "length": 0.2, "bones": {"Slide": {"position": [[0, 0, 0, 0], [0.1, 0, 0, -0.04]]}}})");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->tracks[0].humanBone, HumanBone::LastBone);
}

TEST(ClipLoader, RootMotionFromABoneMovesTheRootAndPinsTheBone) {
    const auto clip = animtest::Clip(R"({"name": "step", "length": 1,
        "bones": {"Hips": {"position": [[0, 0.1, 0.95, 0.2], [1, 0.3, 0.9, 1.2]]}},
        "rootMotion": {"fromBone": "Hips"}})");
    ASSERT_TRUE(clip);
    // The root takes the bone's travel on the ground: x 0.3 - 0.1 = 0.2 and z 1.2 - 0.2 = 1.0. The
    // drop in height from 0.95 to 0.9 is left out.
    ExpectVec(clip->SampleRootDelta(0.0, 1.0).position, {0.2f, 0.0f, 1.0f});
    // x and z are held at the first key's 0.1 and 0.2; if they were kept as well, the body would
    // travel twice, once with the root and once with the bone.
    ExpectVec(clip->tracks[0].positions[1].value, {0.1f, 0.9f, 0.2f});  // height kept, ground travel gone
}

TEST(ClipLoader, AClipWithoutKeysIsSkippedWithALogLine) {
    engine::LogCapture log;
    const auto r =
        AnimationClip::Parse(R"({"name": "empty", "length": 1, "events": [{"time": 0, "function": "F"}]})", "clips/empty.json");
    // Ok() only says that no error was found. A clip with events but no bone or curve keys is Ok
    // and still yields no value, so callers have to check the value too.
    EXPECT_TRUE(r.Ok()) << "nothing is wrong in it";
    EXPECT_FALSE(r.value);
    EXPECT_TRUE(log.Contains("clips/empty.json"));
    EXPECT_TRUE(log.Contains("skipped"));
}

// Gives each test an empty folder of its own under the system's temporary directory and removes it
// afterwards.
class ClipFolder : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("deadyard_clips_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted earlier run may have left behind, since stray files would change
        // the counts of loaded clips and errors.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the library reads the folder.
    void Write(const char* name, const char* text) { std::ofstream(m_dir / name) << text; }
    std::filesystem::path m_dir;
};

TEST_F(ClipFolder, LoadsGoodClipsAndReportsBadOnes) {
    // Clips are found by the name inside the JSON, not by the file name: this one is looked up as
    // "idle".
    Write("a.json", R"({"name": "idle", "length": 1, "bones": {"Head": {"rotation": [[0, 0, 0, 0]]}}})");
    Write("b.json", R"({"name": "bad", "length": 1, "bones": {"Horn": {"rotation": [[0, 0, 0, 0]]}}})");
    Write("c.json", R"({"name": "empty", "length": 1})");
    Write("notes.txt", "not a clip");
    engine::LogCapture log;
    engine::ClipLibrary lib;
    EXPECT_EQ(lib.LoadFolder(m_dir), 1);
    EXPECT_EQ(lib.Count(), 1);
    EXPECT_TRUE(lib.Find("idle"));
    EXPECT_FALSE(lib.Find("bad"));
    // Only b.json counts as an error. The clip without keys is merely logged, and the text file
    // adds neither a clip nor an error.
    ASSERT_EQ(lib.Errors().size(), 1u);
    EXPECT_THAT(lib.Errors()[0], testing::HasSubstr("b.json"));
    EXPECT_THAT(lib.Errors()[0], testing::HasSubstr("bones.Horn"));
    EXPECT_TRUE(log.Contains("c.json"));
}

TEST_F(ClipFolder, AMissingFolderIsAnErrorNotACrash) {
    engine::LogCapture log;
    engine::ClipLibrary lib;
    // The folder is never created, so this covers a bad path: nothing is loaded, and the failure
    // is both recorded and logged.
    EXPECT_EQ(lib.LoadFolder(m_dir / "nowhere"), 0);
    EXPECT_EQ(lib.Errors().size(), 1u);
    EXPECT_TRUE(log.Contains("nowhere"));
}

// The shipped assets: every clip loads, and the zombie's clips carry the events and curves
// the game reads.
TEST(ShippedAnimation, EveryClipAndControllerLoadsCleanly) {
    engine::LogCapture log;
    engine::AnimationLibrary lib;
    const int loaded = lib.LoadFolder(animtest::ContentAnimationDir());
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(lib.Errors().empty()) << lib.Errors().front();
    // A lower bound, so adding assets does not break the test; the names that must exist are
    // listed below.
    EXPECT_GE(loaded, 20);
    ASSERT_TRUE(lib.FindController("ZombieSample"));
    EXPECT_TRUE(lib.FindController("ZombieSample")->warnings.empty()) << lib.FindController("ZombieSample")->warnings.front();
    ASSERT_TRUE(lib.FindController("EnemySample"));
    EXPECT_TRUE(lib.FindController("EnemySample")->warnings.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, ""), 0);
    for (const char* name : {"zombie_idle", "zombie_walk", "zombie_jog", "zombie_run", "zombie_attack_right",
                             "zombie_attack_left", "zombie_feed", "zombie_hit_front", "zombie_hit_back", "zombie_hit_left",
                             "zombie_hit_right", "zombie_crawl", "zombie_standup_front", "zombie_standup_back",
                             "zombie_scream", "zombie_death", "weapon_fire", "weapon_reload", "weapon_draw",
                             "weapon_holster", "weapon_idle"})
        EXPECT_TRUE(lib.FindClip(name)) << name;
}

TEST(ShippedAnimation, GaitsStepAndAttacksStrikeAboveTheThreshold) {
    engine::AnimationLibrary lib;
    lib.LoadFolder(animtest::ContentAnimationDir());
    for (const char* gait : {"zombie_walk", "zombie_jog", "zombie_run"}) {
        const auto clip = lib.FindClip(gait);
        // Stops the test if a gait is missing, which speedOf further down relies on, as it
        // dereferences the clip without a check.
        ASSERT_TRUE(clip) << gait;
        EXPECT_TRUE(clip->loop);
        EXPECT_TRUE(clip->HasRootMotion());
        int steps = 0;
        // The comparison adds 1 for each matching event and 0 for others, so events of other kinds
        // are allowed.
        for (const auto& e : clip->events) steps += e.function == "FootStep";
        EXPECT_EQ(steps, 2) << gait;
    }
    // Faster gaits cover more ground per second.
    const auto speedOf = [&](const char* n) {
        const auto c = lib.FindClip(n);
        // One whole pass gives the distance, and dividing by the length makes clips of different
        // duration comparable: 2 m in 1 s is 2 m/s, the same 2 m in 0.5 s is 4 m/s.
        return c->SampleRootDelta(0.0, 1.0).position.z / c->length;
    };
    EXPECT_LT(speedOf("zombie_walk"), speedOf("zombie_jog"));
    EXPECT_LT(speedOf("zombie_jog"), speedOf("zombie_run"));
    for (const auto& [clipName, curveName] : {std::pair{"zombie_attack_right", "RightHand"}, std::pair{"zombie_attack_left", "LeftHand"}}) {
        const auto clip = lib.FindClip(clipName);
        ASSERT_TRUE(clip);
        const engine::FloatCurve* c = clip->FindCurve(curveName);
        ASSERT_NE(c, nullptr) << clipName;
        float above = 0.0f;  // seconds of the strike window
        // Each sample above 0.9 stands for 0.01 s, so 12 such samples make a window of about 0.12
        // s. The bounds below keep the strike long enough to register and short enough to be a
        // blow.
        for (float t = 0.0f; t < clip->length; t += 0.01f) above += c->Evaluate(t) > 0.9f ? 0.01f : 0.0f;
        EXPECT_GT(above, 0.1f);
        EXPECT_LT(above, 0.5f);
        // The curve must be below the threshold at both ends, so the strike window opens and
        // closes within the clip.
        EXPECT_LT(c->Evaluate(0.0f), 0.9f);
        EXPECT_LT(c->Evaluate(clip->length), 0.9f);
    }
    const auto scream = lib.FindClip("zombie_scream");
    ASSERT_TRUE(scream);
    // The exact count makes the index below valid and rules out a second event in the clip.
    ASSERT_EQ(scream->events.size(), 1u);
    EXPECT_EQ(scream->events[0].function, "Scream");
}

}  // namespace
