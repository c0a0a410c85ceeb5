// The AR session with the simulated room: states over time, camera frames, plane detection,
// anchors, tracking loss and regain, pose drivers, mouse-and-keys driving and pose tracks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/ar/ARTrackers.h"
#include "engine/ar/ARPoseDriver.h"
#include "engine/ar/ARPoseTrack.h"
#include "engine/ar/ARSession.h"
#include "engine/ar/ARSessionComponent.h"
#include "engine/ar/SimulatedARSession.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Screen.h"
#include "tests/support/engine/TestWorld.h"
#include "tests/support/TempDir.h"

namespace {

using namespace engine;

// Tolerance for values that should agree apart from float rounding. Checks that depend on which
// frame something happens in use wider ones.
constexpr float kEps = 1e-4f;

// A world with a simulated session, the session object and the origin with its managers.
struct ARRig {
    // Declared first and so destroyed last: the pointers below lead into it, and stateToken goes
    // before both the session it listens to and the vector its callback fills.
    TestWorld world;
    // Owned by the session once SetBackend() has taken it; not to be used after a test sets
    // another backend.
    SimulatedARSession* sim = nullptr;
    Entity* sessionObject = nullptr;
    Entity* origin = nullptr;
    PlaneTracker* planes = nullptr;
    AnchorTracker* anchors = nullptr;
    CameraFeed* camera = nullptr;
    std::vector<ARSessionState> states;
    EventToken stateToken;

    explicit ARRig(SimulatedARConfig config = {}, bool start = true) {
        auto backend = std::make_unique<SimulatedARSession>(std::move(config));
        // Taken before the move below, which leaves `backend` empty.
        sim = backend.get();
        ARSession& s = Session();
        s.SetBackend(std::move(backend));
        // Subscribed before the session object exists, so the very first change, to
        // SessionInitializing, is recorded too. The callback captures `this`, so a rig must stay
        // where it was built.
        stateToken = s.stateChanged.Subscribe([this](ARSessionState st) { states.push_back(st); });
        origin = world.CreateEntity("ARSessionOrigin");
        planes = origin->Add<PlaneTracker>();
        anchors = origin->Add<AnchorTracker>();
        camera = origin->Add<CameraFeed>();
        sessionObject = world.CreateEntity("ARSession");
        // The active state is set before the component is added. With `start` false the component
        // lands on an inactive object and the session does not start.
        sessionObject->Activate(start);
        sessionObject->Add<ARSessionComponent>();
    }
    ARSession& Session() { return world.Module<ARSession>(); }
    const SimulatedARConfig& Config() const { return sim->Config(); }
    // Steps until the session tracks.
    void StepToTracking() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on and its later checks may fail as well.
        ASSERT_TRUE(world.StepUntil([&] { return Session().State() == ARSessionState::SessionTracking; }, 200));
    }
};

TEST(ARSessionTest, WithoutABackendOrWhileSwitchedOffNothingHappens) {
    TestWorld world;
    ARSession& s = world.Module<ARSession>();
    // Asking the session to run is not enough: with no backend it stays in None and receives no
    // frames.
    s.SetRunning(true);
    world.StepFrames(50);
    EXPECT_EQ(s.State(), ARSessionState::None);
    EXPECT_EQ(s.FramesReceived(), 0u);
    EXPECT_EQ(ARSession::CurrentState(world), ARSessionState::None);

    // The opposite case: a backend is set, but the object that would start the session is
    // inactive.
    ARRig off({}, /*start=*/false);
    off.world.StepFrames(100);
    EXPECT_EQ(off.Session().State(), ARSessionState::None);
    EXPECT_TRUE(off.states.empty());
    EXPECT_TRUE(off.Session().Planes().empty());
}

TEST(ARSessionTest, InitializesThenTracksWithCameraFramesFromTheScreen) {
    ARRig rig;
    // The session is already initializing, but its camera has not started, so the image still
    // takes its size from this.
    rig.world.Module<Screen>().SetSize(1280, 720);
    ARSession& s = rig.Session();
    EXPECT_EQ(s.State(), ARSessionState::SessionInitializing);  // started when the object went live
    EXPECT_EQ(s.CameraImageWidth(), 0);
    EXPECT_EQ(s.CameraImageHeight(), 0);

    int frames = 0;
    EventToken t = rig.camera->frameReceived.Subscribe([&](const ARCameraFrame& f) {
        ++frames;
        EXPECT_TRUE(f.hasProjectionMatrix);
        EXPECT_EQ(f.imageWidth, 1280);
        EXPECT_EQ(f.imageHeight, 720);
    });
    // Before the camera starts the image has no size.
    rig.world.StepFrames(4);  // 0.08 s < 0.1 s
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(rig.camera->ImageHeight(), 0);
    // Six frames make 0.12 s, just past the 0.1 s at which camera frames begin.
    rig.world.StepFrames(2);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(rig.camera->ImageWidth(), 1280);
    // Camera images arrive before tracking does, so a frame received is no sign that the device
    // pose can be used.
    EXPECT_EQ(s.DevicePoseFlags(), ARPoseNone);  // not tracking yet

    // The projection is the camera image's: 60 degrees vertically at 16:9.
    const glm::mat4& p = s.LastFrame().projectionMatrix;
    // Half of 60 degrees gives 1 / tan(30°) = 1.732 for y. The x term is smaller by the aspect
    // ratio, 1.732 * 720 / 1280 = 0.974, and the next line undoes that ratio to compare the two.
    EXPECT_NEAR(p[1][1], 1.0f / std::tan(glm::radians(30.0f)), 1e-4f);
    EXPECT_NEAR(p[0][0] * 1280.0f / 720.0f, p[1][1], 1e-4f);

    rig.StepToTracking();
    // The state can only change on a frame, so the time may be late by one 0.02 s step; the rest
    // of the tolerance is for rounding.
    EXPECT_NEAR(rig.world.GetTime().TimeSinceStart(), rig.Config().initializingSeconds, 0.021f);
    EXPECT_EQ(s.DevicePoseFlags(), ARPosePosition | ARPoseRotation);
    EXPECT_EQ(ARSession::CurrentState(rig.world), ARSessionState::SessionTracking);
    // Compares the whole list, so a repeated or extra change of state would fail here as well.
    EXPECT_EQ(rig.states,
              (std::vector<ARSessionState>{ARSessionState::SessionInitializing, ARSessionState::SessionTracking}));
}

TEST(ARSessionTest, FloorAndTablePlanesAreFoundOverTheFirstSecondsAndGrow) {
    ARRig rig;
    int boundaryEvents = 0;
    std::vector<EventToken> tokens;
    int added = 0, updated = 0;
    EventToken changed = rig.planes->planesChanged.Subscribe([&](const ARPlanesChangedArgs& a) {
        added += static_cast<int>(a.added.size());
        updated += static_cast<int>(a.updated.size());
        // Planes are subscribed to as they are announced, because they do not exist earlier. The
        // tokens are collected outside the callback so that they outlive it.
        for (const Ref<ARPlane>& p : a.added)
            tokens.push_back(p->boundaryChanged.Subscribe([&](ARPlane&) { ++boundaryEvents; }));
    });
    rig.StepToTracking();
    // Detection is timed from the start of tracking, so no plane may be there yet.
    EXPECT_TRUE(rig.Session().Planes().empty());

    const SimulatedARConfig& c = rig.Config();
    const float trackingBegan = rig.world.GetTime().TimeSinceStart();
    // The result is not checked here; running out of steps shows in the next line as a count of 0.
    rig.world.StepUntil([&] { return !rig.planes->Trackables().empty(); }, 200);
    // Exactly one: the floor is found alone, and the table top comes later.
    ASSERT_EQ(rig.planes->Trackables().size(), 1u);
    // Only the lower bound is checked, with an allowance of one and a half frames for where the
    // steps fall.
    EXPECT_GE(rig.world.GetTime().TimeSinceStart() - trackingBegan, c.floorDetectSeconds - 0.03f);
    ARPlane* floor = rig.planes->GetPlane(rig.sim->FloorPlaneId());
    ASSERT_NE(floor, nullptr);
    // Planes are children of the origin, which is why the local position below can be compared
    // directly with the room's height.
    EXPECT_EQ(floor->GetEntity().ParentEntity(), rig.origin);
    EXPECT_EQ(floor->TrackingState(), ARTrackingState::Tracking);
    EXPECT_NEAR(floor->Center().y, c.room.floorY, kEps);
    EXPECT_NEAR(floor->GetTransform().LocalPosition().y, c.room.floorY, kEps);
    // The first report covers only part of the floor; the rest comes through updates.
    EXPECT_LT(floor->Size().x, c.room.floorSize.x);
    EXPECT_EQ(floor->Boundary().size(), 4u);

    // It only grows, up to the whole floor; the table top turns up on the way.
    float last = floor->Extents().x;
    // 250 steps of 0.02 s are 5 s, enough for both planes to reach full size. The check allows
    // equality because the extent stays put once the floor is fully grown.
    for (int i = 0; i < 250; ++i) {
        rig.world.Step(0.02f);
        EXPECT_GE(floor->Extents().x, last);
        last = floor->Extents().x;
    }
    // A plane's size is two-dimensional, so its y is the floor's depth and not a height.
    EXPECT_NEAR(floor->Size().x, c.room.floorSize.x, kEps);
    EXPECT_NEAR(floor->Size().y, c.room.floorSize.y, kEps);
    ARPlane* table = rig.planes->GetPlane(rig.sim->TablePlaneId());
    ASSERT_NE(table, nullptr);
    EXPECT_NEAR(table->Center().y, c.room.TableTopY(), kEps);
    EXPECT_NEAR(table->Center().x, c.room.tableCenter.x, kEps);
    EXPECT_NEAR(table->Size().x, c.room.tableSize.x, kEps);
    // Each plane is added once and its growth arrives as updates, so the count stays at two.
    EXPECT_EQ(added, 2);
    // More than two boundary changes for two planes means that at least one of them changed its
    // outline repeatedly.
    EXPECT_GT(boundaryEvents, 2);

    // Grown planes are quiet.
    const int updatesThen = updated, boundaryThen = boundaryEvents;
    // A further 2 s must bring neither updates nor boundary events, so both are reported on a
    // change and not every frame.
    rig.world.StepFrames(100);
    EXPECT_EQ(updated, updatesThen);
    EXPECT_EQ(boundaryEvents, boundaryThen);
}

TEST(ARSessionTest, AnchorsAreAddedAtAPoseAndRemovedWithAnAnnouncement) {
    ARRig rig;
    rig.StepToTracking();
    ARPose pose;
    pose.position = {1.0f, 0.5f, -2.0f};
    pose.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    ARAnchor* a = rig.anchors->AddAnchor(pose);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetEntity().ParentEntity(), rig.origin);
    EXPECT_EQ(a->TrackingState(), ARTrackingState::Tracking);
    EXPECT_NEAR(glm::distance(a->GetTransform().LocalPosition(), pose.position), 0.0f, kEps);
    // q and -q describe the same rotation, so the absolute value of the dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(a->GetTransform().LocalRotation(), pose.rotation)), 1.0f, kEps);
    // An anchor has to be known to both the session and the manager under the same id.
    ASSERT_NE(rig.Session().FindAnchor(a->TrackableId()), nullptr);
    EXPECT_EQ(rig.anchors->GetAnchor(a->TrackableId()), a);

    // The default pose is enough here: ids must differ whatever the pose. This anchor is also the
    // one left in the count after `a` is removed.
    ARAnchor* b = rig.anchors->AddAnchor(ARPose{});
    EXPECT_NE(a->TrackableId(), b->TrackableId());

    std::vector<bool> readableWhenAnnounced;
    EventToken t = rig.anchors->anchorsChanged.Subscribe([&](const ARAnchorsChangedArgs& args) {
        // Records whether the reference still resolves inside the callback, as listeners may want
        // to read the anchor they are losing.
        for (const Ref<ARAnchor>& r : args.removed) readableWhenAnnounced.push_back(r.Get() != nullptr);
    });
    Ref<ARAnchor> ref(a);
    EXPECT_TRUE(rig.anchors->RemoveAnchor(a));
    EXPECT_EQ(readableWhenAnnounced, std::vector<bool>{true});
    // The anchor's object outlives its removal until the end of the frame, so its id can still be
    // read through `ref`.
    EXPECT_EQ(rig.Session().FindAnchor(ref->TrackableId()), nullptr);
    EXPECT_FALSE(rig.anchors->RemoveAnchor(ref.Get()));  // already gone from the manager
    // Ends the frame in which the removal took place, which is when the object is really
    // destroyed.
    rig.world.Step(0.02f);
    EXPECT_FALSE(ref);  // its object went at the frame's end
    EXPECT_EQ(rig.anchors->Trackables().size(), 1u);
    EXPECT_FALSE(rig.anchors->RemoveAnchor(nullptr));

    // An anchor of another manager is not this one's to remove.
    Entity* other = rig.world.CreateEntity("OtherOrigin");
    AnchorTracker* second = other->Add<AnchorTracker>();
    ARAnchor* foreign = second->AddAnchor(ARPose{});
    // The refusal must also leave the anchor intact: its own manager can still remove it on the
    // next line.
    EXPECT_FALSE(rig.anchors->RemoveAnchor(foreign));
    EXPECT_TRUE(second->RemoveAnchor(foreign));
}

TEST(ARSessionTest, TrackingIsLostAndRegained) {
    ARRig rig;
    rig.StepToTracking();
    // Gives the floor time to be detected, as the checks below need a plane as well as an anchor.
    rig.world.StepSeconds(3.0f);
    ARAnchor* a = rig.anchors->AddAnchor(ARPose{});
    ARPlane* floor = rig.planes->GetPlane(rig.sim->FloorPlaneId());
    ASSERT_NE(floor, nullptr);
    Entity* follower = rig.world.CreateEntity("Device");
    ARPoseDriver* driver = follower->Add<ARPoseDriver>();
    ARPose where;
    where.position = {0.0f, 1.2f, 0.0f};
    rig.sim->SetScriptedPose(where);
    rig.world.Step(0.02f);
    EXPECT_NEAR(follower->GetTransform().Position().y, 1.2f, kEps);
    // Drops the start-up states, so the list at the end holds just the loss and the return.
    rig.states.clear();

    rig.sim->LoseTracking();
    where.position = {5.0f, 1.2f, 0.0f};
    // The device is moved while tracking is lost. A driver that kept applying poses would be seen
    // at x = 5 instead of 0.
    rig.sim->SetScriptedPose(where);
    rig.world.Step(0.02f);
    EXPECT_EQ(rig.Session().State(), ARSessionState::SessionInitializing);
    // The plane and the anchor are kept during the loss and only drop to Limited; the same
    // pointers are used again after tracking returns.
    EXPECT_EQ(floor->TrackingState(), ARTrackingState::Limited);
    EXPECT_EQ(a->TrackingState(), ARTrackingState::Limited);
    EXPECT_EQ(rig.Session().DevicePoseFlags(), ARPoseNone);
    // Taken after the frame in which tracking was lost, so the 20 frames that follow must add
    // nothing.
    const uint64_t applied = driver->PosesApplied();
    rig.world.StepFrames(20);
    EXPECT_EQ(driver->PosesApplied(), applied);
    EXPECT_NEAR(follower->GetTransform().Position().x, 0.0f, kEps);  // stays where tracking left it

    rig.sim->RegainTracking();
    rig.world.Step(0.02f);
    EXPECT_EQ(rig.Session().State(), ARSessionState::SessionTracking);
    EXPECT_EQ(floor->TrackingState(), ARTrackingState::Tracking);
    EXPECT_EQ(a->TrackingState(), ARTrackingState::Tracking);
    // The follower takes up the current pose within a single frame; it does not ease back from
    // where it stood.
    EXPECT_NEAR(follower->GetTransform().Position().x, 5.0f, kEps);
    EXPECT_EQ(rig.states,
              (std::vector<ARSessionState>{ARSessionState::SessionInitializing, ARSessionState::SessionTracking}));
}

TEST(ARSessionTest, PoseDriversFollowTheirTrackingType) {
    struct Case {
        ARPoseDriver::TrackingType type;
        bool moves, turns;
    } cases[] = {
        {ARPoseDriver::TrackingType::RotationAndPosition, true, true},
        {ARPoseDriver::TrackingType::RotationOnly, false, true},
        {ARPoseDriver::TrackingType::PositionOnly, true, false},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so each driver starts from an untracked session and an unmoved
        // entity.
        ARRig rig;
        Entity* e = rig.world.CreateEntity("Device");
        ARPoseDriver* d = e->Add<ARPoseDriver>();
        d->trackingType = c.type;
        ARPose pose;
        pose.position = {0.5f, 1.5f, 2.0f};
        pose.rotation = glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0));
        rig.sim->SetScriptedPose(pose);
        rig.world.StepFrames(5);  // not tracking: nothing applied
        EXPECT_EQ(d->PosesApplied(), 0u);
        rig.StepToTracking();
        const glm::vec3 p = e->GetTransform().LocalPosition();
        const glm::quat q = e->GetTransform().LocalRotation();
        // Compared as booleans, so the part a type leaves out must really stay behind. An entity
        // still at the origin is sqrt(0.25 + 2.25 + 4) = 2.55 from the pose.
        EXPECT_EQ(glm::distance(p, pose.position) < kEps, c.moves) << int(c.type);
        // An unturned entity gives a dot product of cos(20°) = 0.94 against the 40 degree pose,
        // far below the threshold, so the two outcomes cannot be mixed up.
        EXPECT_EQ(std::abs(glm::dot(q, pose.rotation)) > 1.0f - kEps, c.turns) << int(c.type);
        // A disabled driver is left alone.
        d->SetEnabled(false);
        const uint64_t n = d->PosesApplied();
        // The session goes on tracking here, so only the disabled state can keep the count from
        // rising.
        rig.world.StepFrames(3);
        EXPECT_EQ(d->PosesApplied(), n);
    }
}

TEST(ARSessionTest, MouseAndKeysMoveTheDevice) {
    ARRig rig;
    ScriptedInputSource& input = rig.world.Module<Input>().AddSource<ScriptedInputSource>();
    rig.StepToTracking();
    // The device starts at the origin, so the distances below can be read straight from its
    // position.
    EXPECT_NEAR(glm::length(rig.Session().DevicePose().position), 0.0f, kEps);

    input.PressKey(Key::W);
    rig.world.StepSeconds(1.0f);
    input.ReleaseKey(Key::W);
    // One more frame lets the release be read before the position is taken; otherwise the key
    // could still count as held.
    rig.world.Step(0.02f);
    const glm::vec3 walked = rig.Session().DevicePose().position;
    EXPECT_NEAR(walked.z, rig.Config().walkSpeed, 0.05f);  // forward is +Z at the start
    EXPECT_NEAR(walked.x, 0.0f, kEps);

    // The mouse turns it only while the right button is held (or the pointer is locked).
    input.MoveMouse(100.0f, 0.0f);
    rig.world.Step(0.02f);
    glm::vec3 fwd = rig.Session().DevicePose().rotation * glm::vec3(0, 0, 1);
    // Moving the mouse alone leaves the device looking along +Z, so x stays 0.
    EXPECT_NEAR(fwd.x, 0.0f, kEps);
    input.PressMouseButton(1);
    // 600 pixels for 90 degrees is 0.15 degrees a pixel. Turning (0, 0, 1) by 90 degrees about y
    // gives (1, 0, 0), hence the check on x.
    input.MoveMouse(600.0f, 0.0f);  // 90 degrees to the right
    rig.world.Step(0.02f);
    fwd = rig.Session().DevicePose().rotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(fwd.x, 1.0f, 1e-3f);
    input.ReleaseMouseButton(1);

    // Walking now goes along +X.
    input.PressKey(Key::W);
    rig.world.StepSeconds(1.0f);
    input.ReleaseKey(Key::W);
    rig.world.Step(0.02f);
    // Only the distance covered since the turn counts, so the position from the first walk is
    // subtracted.
    EXPECT_NEAR(rig.Session().DevicePose().position.x - walked.x, rig.Config().walkSpeed, 0.05f);

    // F8 loses tracking and gives it back.
    input.PressKey(Key::F8);
    rig.world.Step(0.02f);
    input.ReleaseKey(Key::F8);
    EXPECT_TRUE(rig.sim->TrackingLost());
    EXPECT_EQ(rig.Session().State(), ARSessionState::SessionInitializing);
    // A frame with the key up separates the two presses, so that the second one is seen as new and
    // switches tracking back on.
    rig.world.Step(0.02f);
    input.PressKey(Key::F8);
    rig.world.Step(0.02f);
    EXPECT_EQ(rig.Session().State(), ARSessionState::SessionTracking);
}

TEST(ARSessionTest, SwitchingTheSessionObjectOffStopsAndForgetsTracking) {
    ARRig rig;
    rig.StepToTracking();
    rig.world.StepSeconds(1.0f);
    ASSERT_FALSE(rig.planes->Trackables().empty());
    rig.sessionObject->Activate(false);
    // No step lies between switching off and this check: the state falls back at once, not on the
    // next frame.
    EXPECT_EQ(rig.Session().State(), ARSessionState::None);
    EXPECT_EQ(rig.Session().DevicePoseFlags(), ARPoseNone);
    // The planes already found stay in the manager's list; only their tracking state is cleared.
    EXPECT_EQ(rig.planes->Trackables().front()->TrackingState(), ARTrackingState::None);
    const float seconds = rig.sim->SessionSeconds();
    rig.world.StepFrames(10);
    // Exact equality is meant: the simulated clock must not advance at all while the session is
    // off.
    EXPECT_EQ(rig.sim->SessionSeconds(), seconds);
    rig.sessionObject->Activate(true);
    // Switching on again goes through initialization afresh and does not resume tracking where it
    // stopped.
    EXPECT_EQ(rig.Session().State(), ARSessionState::SessionInitializing);
    rig.StepToTracking();
}

TEST(ARSessionTest, ANewBackendRemovesWhatTheOldOneFound) {
    ARRig rig;
    rig.StepToTracking();
    rig.world.StepSeconds(2.0f);
    // Both the floor and the table must have been found, as the removal count below relies on two.
    ASSERT_EQ(rig.planes->Trackables().size(), 2u);
    // A reference and not a plain pointer, so the test can ask afterwards whether the plane's
    // object is gone.
    Ref<ARPlane> floor(rig.planes->Trackables().front().Get());
    int removed = 0;
    EventToken t = rig.planes->planesChanged.Subscribe(
        [&](const ARPlanesChangedArgs& a) { removed += static_cast<int>(a.removed.size()); });
    // Replaces the backend that rig.sim points to, so rig.sim is not used from here on.
    rig.Session().SetBackend(std::make_unique<SimulatedARSession>());
    // The removals are announced inside SetBackend() itself, before any frame is stepped.
    EXPECT_EQ(removed, 2);
    EXPECT_TRUE(rig.Session().Planes().empty());
    EXPECT_EQ(rig.Session().CameraImageHeight(), 0);
    // As with anchors, the planes' objects only go when the frame ends.
    rig.world.Step(0.02f);
    EXPECT_FALSE(floor);
    EXPECT_EQ(rig.Session().State(), ARSessionState::SessionInitializing);  // the new one started at once
}

// ---- Pose tracks ----

TEST(ARPoseTrackTest, SamplesBetweenPosesAndHoldsOrLoopsAtTheEnds) {
    const auto r = ARPoseTrack::Parse(R"({ "poses": [
        { "time": 1.0, "position": [0, 0, 0] },
        { "time": 3.0, "position": [2, 0, 4], "euler": [0, 90, 0] } ] })",
                                      "track.json");
    ASSERT_TRUE(r.Ok()) << testing::PrintToString(r.errors);
    // The duration is the time of the last pose, 3, and not the 2 s between the first and the
    // last.
    EXPECT_FLOAT_EQ(r.value.Duration(), 3.0f);
    // Time 0 lies before the first pose at 1, so that pose is held.
    EXPECT_NEAR(r.value.Sample(0.0f).position.x, 0.0f, kEps);
    // Time 2 is halfway between the poses at 1 and 3: the position is (1, 0, 2) and the turn half
    // of 90 degrees.
    const ARPose mid = r.value.Sample(2.0f);
    EXPECT_NEAR(mid.position.x, 1.0f, kEps);
    EXPECT_NEAR(mid.position.z, 2.0f, kEps);
    EXPECT_NEAR(glm::degrees(glm::angle(mid.rotation)), 45.0f, 1e-2f);
    // Without "loop" a time past the end holds the last pose.
    EXPECT_NEAR(r.value.Sample(10.0f).position.z, 4.0f, kEps);

    auto looped = ARPoseTrack::Parse(R"({ "loop": true, "poses": [
        { "time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0, 1] },
        { "time": 2, "position": [0, 2, 0], "rotation": [0, 0, 0, 1] } ] })",
                                     "loop.json");
    ASSERT_TRUE(looped.Ok()) << testing::PrintToString(looped.errors);
    // The loop is 2 s long, so time 3 wraps to 1, halfway up to y = 2.
    EXPECT_NEAR(looped.value.Sample(3.0f).position.y, 1.0f, kEps);
}

TEST(ARPoseTrackTest, MissingOrMalformedTracksNameTheFileAndField) {
    // Each case: the text and how its one error line goes on after "bad.json: ".
    struct Case {
        const char* text;
        // Only the beginning of the message, since malformed JSON is followed by detail in
        // brackets that the test does not fix.
        const char* expect;
    } cases[] = {
        {"not json", "malformed JSON ("},
        {"[1, 2]", "expected an object at the top level"},
        {R"({ "poses": [] })", "poses: must hold at least one pose"},
        {R"({ "poses": 3 })", "poses: expected an array"},
        {R"({ "loop": 1, "poses": [ { "time": 0 } ] })", "loop: expected true or false"},
        {R"({ "poses": [ 5 ] })", "poses[0]: expected an object"},
        {R"({ "poses": [ { "position": [0, 0, 0] } ] })", "poses[0].time: required field missing"},
        {R"({ "poses": [ { "time": -1 } ] })", "poses[0].time: must be at least 0"},
        {R"({ "poses": [ { "time": 1 }, { "time": 1 } ] })", "poses[1].time: must be later than the pose before it"},
        {R"({ "poses": [ { "time": 0, "position": [0, 0] } ] })", "poses[0].position: expected an array of 3 numbers"},
        {R"({ "poses": [ { "time": 0, "position": [0, "a", 0] } ] })", "poses[0].position[1]: expected a number"},
        {R"({ "poses": [ { "time": 0, "rotation": [0, 0, 0, 0] } ] })", "poses[0].rotation: must not be zero"},
        {R"({ "poses": [ { "time": 0, "euler": [0, 0] } ] })", "poses[0].euler: expected an array of 3 numbers"},
        {R"({ "poses": [ { "time": 0, "euler": [0, 0, 0], "rotation": [0, 0, 0, 1] } ] })",
         "poses[0]: has both rotation and euler"},
    };
    for (const Case& c : cases) {
        const auto r = ARPoseTrack::Parse(c.text, "bad.json");
        EXPECT_FALSE(r.Ok()) << c.text;
        // Exactly one error: a fault in one field must not set off further complaints about the
        // same track.
        ASSERT_EQ(r.errors.size(), 1u) << c.text << " -> " << testing::PrintToString(r.errors);
        EXPECT_THAT(r.errors[0], testing::StartsWith(std::string("bad.json: ") + c.expect)) << c.text;
        // A track that fails to parse returns no poses at all, not even those read before the
        // error.
        EXPECT_TRUE(r.value.keys.empty());
    }
    const auto missing = ARPoseTrack::Load("/nonexistent/track.json");
    EXPECT_FALSE(missing.Ok());
    // The line opens with the bare file name, as parse errors do, and gives the full path in the
    // message.
    EXPECT_THAT(missing.errors, testing::ElementsAre("track.json: cannot open '/nonexistent/track.json'"));
}

TEST(ARPoseTrackTest, TheSimulatedSessionPlaysATrackOrFallsBackToTheMouseWithOneLogLine) {
    test_support::TempDir dir;
    const auto good = dir / "walk.json";
    test_support::WriteFile(good, R"({ "poses": [ { "time": 0, "position": [0, 0, 0] },
                                                  { "time": 1, "position": [0, 0, 3] } ] })");
    {
        SimulatedARConfig c;
        c.poseTrackPath = good.string();
        ARRig rig(c);
        EXPECT_TRUE(rig.sim->UsesPoseTrack());
        rig.StepToTracking();
        rig.world.StepSeconds(0.5f);
        // The track is timed from the start of tracking: 0.5 s at 3 units a second is 1.5. One
        // 0.02 s frame is worth 0.06, so the tolerance covers a single frame either way.
        EXPECT_NEAR(rig.Session().DevicePose().position.z, 1.5f, 0.07f);
        rig.world.StepSeconds(1.0f);
        // By now 1.5 s have passed on a track of 1 s, so the device rests on the last pose.
        EXPECT_NEAR(rig.Session().DevicePose().position.z, 3.0f, kEps);
    }
    const auto bad = dir / "bad.json";
    test_support::WriteFile(bad, "{ \"poses\": 3 }");
    // One path that cannot be opened and one that opens but does not parse; both must end in the
    // same fallback.
    for (const std::string& path : {(dir / "missing.json").string(), bad.string()}) {
        // Has to exist before the rig, because the track is loaded and its failure logged while
        // the rig is being built.
        LogCapture log;
        SimulatedARConfig c;
        c.poseTrackPath = path;
        ARRig rig(c);
        EXPECT_FALSE(rig.sim->UsesPoseTrack());
        // One line for the problem (naming the file), one for what it costs.
        EXPECT_EQ(log.Count(engine::LogLevel::Error, std::filesystem::path(path).filename().string() + ": "), 1)
            << path;
        EXPECT_EQ(log.Count("pose track"), 1) << path;
        EXPECT_EQ(log.Count("follows the mouse and keys"), 1);
        // Added after the rig has been built, before any frame is stepped, so the key press below
        // reaches the fallback controls.
        ScriptedInputSource& input = rig.world.Module<Input>().AddSource<ScriptedInputSource>();
        rig.StepToTracking();
        input.PressKey(Key::W);
        rig.world.StepSeconds(0.5f);
        // A lower bound is enough: it shows that W moves the device, and MouseAndKeysMoveTheDevice
        // checks the speed.
        EXPECT_GT(rig.Session().DevicePose().position.z, 0.5f);
        // Counted again after many frames, so a message repeated on every step would be caught.
        EXPECT_EQ(log.Count("pose track"), 1);
    }
}

}  // namespace
