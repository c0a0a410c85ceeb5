// AR placement with a scripted session: tracking starts -> the arena is pinned to an anchor at
// the session's origin -> detected planes are drawn -> the scan line sweeps; regains, merged
// planes, the first frames without a camera image, the handler's end, a removed anchor, plain
// 3D mode, and the level scene in the simulated room.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <memory>
#include <vector>

#include "FlowTestSupport.h"
#include "GameTestSupport.h"
#include "engine/ar/ARTrackers.h"
#include "engine/ar/ARSession.h"
#include "engine/ar/SimulatedARSession.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshView.h"
#include "game/ar/ARCameraHandler.h"
#include "game/ar/AREnvironmentHandler.h"
#include "game/ar/ARHandler.h"
#include "game/ar/ARPlaneVisualizer.h"
#include "game/ar/ScanLine.h"
#include "game/content/ARBuilder.h"
#include "game/content/ArenaBuilder.h"
#include "game/content/SceneData.h"
#include "game/core/GameManager.h"

namespace {

using engine::ARSessionState;

// Tolerance for positions and scales that pass through float transforms.
constexpr float kEps = 1e-4f;
// Fifty frames a second, so the 100 steps of the scan line's downward sweep come to 2 seconds.
constexpr float kFrame = 0.02f;

// A session the test drives by hand: the state it reports, camera frames, the device pose,
// and planes to report on the next update.
class ScriptedAR : public engine::ARSessionBackend {
public:
    // Reaches the session only through Start and Update, so a change made by a test takes effect
    // on the next step.
    ARSessionState state = ARSessionState::SessionInitializing;
    // While this is off the session has no camera image and reports an image height of 0.
    bool sendFrames = false;
    bool withProjection = true;
    int width = 1280, height = 720;
    // Its 50 degree field of view differs from the rig camera's 60, so a camera that kept its own
    // projection would fail the comparison.
    glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(50.0f), 1280.0f / 720.0f, 0.1f, 200.0f);
    engine::ARPose pose;
    // Sent once: Update empties the list, and a test must queue a plane again to change it.
    std::vector<engine::ARPlaneData> planesToReport;
    // Lets a test show that the session did not run its backend at all.
    int updates = 0;

    const char* Name() const override { return "scripted"; }
    void Start(engine::ARSession& s) override { s.SetState(state); }
    void Stop(engine::ARSession&) override {}
    // The state goes out last, so a listener told that tracking has started already finds this
    // update's frame, pose and planes in the session.
    void Update(engine::ARSession& s, float) override {
        ++updates;
        if (sendFrames) {
            engine::ARCameraFrame f;
            f.hasProjectionMatrix = withProjection;
            f.projectionMatrix = projection;
            f.imageWidth = width;
            f.imageHeight = height;
            s.SubmitFrame(f);
        }
        const bool tracking = state == ARSessionState::SessionTracking;
        // Outside tracking the pose is handed over with no valid parts flagged, so it should not
        // move anything.
        s.SetDevicePose(pose, tracking ? engine::ARPosePosition | engine::ARPoseRotation : engine::ARPoseNone);
        for (const engine::ARPlaneData& p : planesToReport) s.AddOrUpdatePlane(p);
        planesToReport.clear();
        s.SetState(state);
    }
};

// Builds a tracked rectangular plane. The extents are half sizes measured from the centre: (2,
// 1.5) gives corners at x = ±2 and y = ±1.5, listed in order round the edge. Reporting the same id
// again updates the plane instead of adding one.
engine::ARPlaneData Plane(engine::ARTrackableId id, glm::vec3 center, glm::vec2 extents) {
    engine::ARPlaneData p;
    p.id = id;
    p.pose.position = center;
    p.extents = extents;
    p.boundary = {{-extents.x, -extents.y}, {-extents.x, extents.y}, {extents.x, extents.y}, {extents.x, -extents.y}};
    p.trackingState = engine::ARTrackingState::Tracking;
    return p;
}

// The level's pieces that AR placement works with: the game manager (AR or not), an arena
// root with a child, the player with its camera, and the AR session objects built on them.
struct PlacementRig {
    // Declared before the world, so the services exist before it is built and are still there
    // while it is torn down.
    game_test::ServicesFixture services;
    engine::TestWorld world;
    Velmora::GameManager* gm = nullptr;
    // The session owns the backend; this pointer is only for scripting it.
    ScriptedAR* ar = nullptr;
    Arena arena;
    engine::Entity* player = nullptr;
    engine::Camera* camera = nullptr;
    ARSessionObjects objects;

    // Builds in two stages. The game manager gets its AR flag and its first step before the AR
    // objects are made, so they are set up against a manager that has already started.
    explicit PlacementRig(bool isAR = true) {
        {
            engine::World::BuildScope build(world);
            gm = world.CreateEntity("GameManager")->Add<Velmora::GameManager>();
            gm->m_IsAR = isAR;
        }
        auto backend = std::make_unique<ScriptedAR>();
        // Taken before the move, which leaves the unique_ptr empty.
        ar = backend.get();
        world.Module<engine::ARSession>().SetBackend(std::move(backend));
        world.Step(kFrame);  // the manager starts

        // This scope lasts to the end of the constructor, so the objects below take their first
        // step in the test itself.
        engine::World::BuildScope build(world);
        arena.root = world.CreateEntity("Arena");
        // Away from the origin, so a later position of zero can only come from pinning.
        arena.root->GetTransform().SetPosition(glm::vec3(3.0f, -1.0f, 2.0f));  // where the scene put it
        world.CreateEntity("Ground", arena.root);
        player = world.CreateEntity("Player");
        player->SetTag("Player");
        player->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -4.0f));
        engine::Entity* eye = world.CreateEntity("Camera", player);
        eye->GetTransform().SetLocalPosition(glm::vec3(0.0f, 1.6f, 0.0f));
        camera = eye->Add<engine::Camera>();
        // The scan line's expected size is worked out from this angle and the near distance below;
        // change them together with the numbers in the first test.
        camera->fieldOfView = 60.0f;
        camera->nearClip = 0.3f;
        SceneData data;
        // Comes last because it works on what is already there: the arena, and the player's camera
        // for the scan line.
        objects = BuildARSession(world, arena, data);
    }
    engine::ARSession& Session() { return world.Module<engine::ARSession>(); }
    AREnvironmentHandler* Env() { return objects.environment->Get<AREnvironmentHandler>(); }
    engine::AnchorTracker* Anchors() { return objects.origin->Get<engine::AnchorTracker>(); }
    engine::PlaneTracker* Planes() { return objects.origin->Get<engine::PlaneTracker>(); }
    // Null when no scan line was built, as happens without a player camera.
    ScanLine* Scan() { return objects.scanLine ? objects.scanLine->Get<ScanLine>() : nullptr; }
    // Null means that the arena sits at the top level of the scene, not under an anchor.
    engine::Entity* ArenaParent() { return arena.root->ParentEntity(); }
};

// One continuous run: each block starts from the session, anchor and planes that the block before
// it left, so the blocks cannot be reordered or taken out singly.
TEST(ARPlacementTest, TrackingPinsTheArenaThenPlanesAreDrawnAndTheScanLineSweeps) {
    PlacementRig rig;
    ASSERT_NE(rig.objects.scanLine, nullptr);
    EXPECT_EQ(rig.gm->ARSession.Get(), rig.objects.session);
    EXPECT_EQ(rig.gm->ARSessionOrigin.Get(), rig.objects.origin);
    EXPECT_TRUE(rig.objects.session->IsActive());
    EXPECT_TRUE(rig.player->Get<ARHandler>()->Enabled());

    // Initializing, no camera image yet: no anchor, and the scan line skips its frames.
    ScanLine* scan = rig.Scan();
    // Kept to show that the line has not moved at all while there is no image.
    const glm::vec3 scanStart = rig.objects.scanLine->GetTransform().LocalPosition();
    rig.world.StepFrames(5, kFrame);
    EXPECT_EQ(rig.Session().State(), ARSessionState::SessionInitializing);
    EXPECT_EQ(rig.Session().CameraImageHeight(), 0);
    EXPECT_EQ(rig.Env()->Anchor(), nullptr);
    EXPECT_EQ(rig.ArenaParent(), nullptr);
    EXPECT_EQ(scan->mTime, 0.0f) << "frames without a camera image are skipped";
    EXPECT_EQ(rig.objects.scanLine->GetTransform().LocalPosition(), scanStart);
    // The line's width depends on the image's width divided by its height. With a height of 0 that
    // would not be a finite number, so this shows that it did not reach the transform.
    EXPECT_TRUE(std::isfinite(rig.objects.scanLine->GetTransform().LocalScale().x));

    // Camera frames arrive: the camera takes their projection, the line starts at the top.
    rig.ar->sendFrames = true;
    rig.world.Step(kFrame);
    EXPECT_TRUE(rig.camera->HasCustomProjection());
    EXPECT_EQ(rig.camera->ProjectionMatrix(), rig.ar->projection);
    // The height of the camera's view 2% beyond its near plane: 0.3 * 1.02 = 0.306 away, times tan
    // 30 degrees is 0.1767, doubled is 0.3533. The angle is half of the camera's own 60 degrees,
    // not of the 50 in the frame's projection.
    const float h = 2.0f * 0.3f * 1.02f * std::tan(glm::radians(30.0f));
    EXPECT_NEAR(h, 0.3533f, 1e-4f);
    EXPECT_NEAR(rig.objects.scanLine->GetTransform().LocalPosition().y, h / 2.0f, kEps);
    EXPECT_NEAR(rig.objects.scanLine->GetTransform().LocalPosition().z, 0.306f, kEps);
    // The image's shape sets the width: 1.7778 * 0.3533 * 2.02 is about 1.269. The line's
    // thickness is 1/32 of that, about 0.040.
    const float w = (1280.0f / 720.0f) * h * 2.02f;
    EXPECT_NEAR(rig.objects.scanLine->GetTransform().LocalScale().x, w, kEps);
    EXPECT_NEAR(rig.objects.scanLine->GetTransform().LocalScale().y, w * 0.03125f, kEps);
    EXPECT_TRUE(rig.objects.scanLine->Get<engine::MeshView>()->Enabled());

    // Tracking starts with the device away from the session's origin.
    rig.ar->pose.position = glm::vec3(0.4f, 1.3f, -0.2f);
    // The device is both moved and turned, so an anchor made from its pose could not pass for one
    // at the session's origin.
    rig.ar->pose.rotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0));
    rig.ar->state = ARSessionState::SessionTracking;
    rig.world.Step(kFrame);
    engine::ARAnchor* anchor = rig.Env()->Anchor();
    ASSERT_NE(anchor, nullptr);
    EXPECT_TRUE(rig.Env()->IsAR());
    EXPECT_EQ(anchor->GetEntity().ParentEntity(), rig.objects.origin);
    EXPECT_NEAR(glm::length(anchor->Pose().position), 0.0f, kEps) << "the anchor is at the session's origin";
    // The absolute value is used because a quaternion and its negative are the same rotation.
    // Copying the device's 20 degree turn would give cos 10 degrees, about 0.985, and fail.
    EXPECT_NEAR(std::abs(anchor->Pose().rotation.w), 1.0f, kEps);
    EXPECT_EQ(rig.ArenaParent(), &anchor->GetEntity());
    EXPECT_NEAR(glm::length(rig.arena.root->GetTransform().Position()), 0.0f, kEps);
    // The anchor that holds the arena is not listed here; this list is separate from Anchor().
    EXPECT_TRUE(rig.Env()->Anchors().empty());
    // The device pose moves the player.
    EXPECT_NEAR(glm::distance(rig.player->GetTransform().Position(), rig.ar->pose.position), 0.0f, kEps);

    // A plane turns up and is drawn at its place and size.
    rig.ar->planesToReport.push_back(Plane(900, glm::vec3(0.0f, 0.0f, 1.0f), glm::vec2(2.0f, 1.5f)));
    // A new plane gets two steps before its visualizer is checked; the growth further down is
    // checked after one.
    rig.world.Step(kFrame);
    rig.world.Step(kFrame);
    engine::ARPlane* plane = rig.Planes()->GetPlane(900);
    ASSERT_NE(plane, nullptr);
    ARPlaneVisualizer* vis = plane->GetEntity().Get<ARPlaneVisualizer>();
    ASSERT_NE(vis, nullptr);
    EXPECT_TRUE(vis->Visible());
    EXPECT_TRUE(plane->GetEntity().Get<engine::MeshView>()->Enabled());
    EXPECT_NE(vis->mesh(), nullptr);
    // The mesh has no vertices here, so the plane's size is read from its entity's scale, which
    // takes the extents as they are: x from the first and z from the second.
    EXPECT_EQ(vis->mesh()->VertexCount(), 0);
    EXPECT_NEAR(plane->GetTransform().LocalScale().x, 2.0f, kEps);
    EXPECT_NEAR(plane->GetTransform().LocalScale().z, 1.5f, kEps);
    EXPECT_NEAR(plane->GetTransform().LocalPosition().z, 1.0f, kEps);
    // It grows: the visualizer follows.
    rig.ar->planesToReport.push_back(Plane(900, glm::vec3(0.0f, 0.0f, 1.5f), glm::vec2(3.0f, 2.0f)));
    // The id is the same, so the existing plane changes and the pointers taken above still refer
    // to it.
    rig.world.Step(kFrame);
    EXPECT_NEAR(plane->GetTransform().LocalScale().x, 3.0f, kEps);
    EXPECT_NEAR(plane->GetTransform().LocalPosition().z, 1.5f, kEps);

    // The scan line reaches the bottom edge after two seconds, then turns back.
    scan->mTime = 0.0f;
    // The sweep has been running since the first camera frame, so time and direction are put back
    // to the start; otherwise the step count below would not end at the bottom edge.
    scan->mMovingDown = true;
    rig.world.StepFrames(101, kFrame);  // this frame's t is mTime before its step: 100 steps in
    // The tolerance is wider because mTime is a sum of 100 float steps.
    EXPECT_NEAR(rig.objects.scanLine->GetTransform().LocalPosition().y, -h / 2.0f, 1e-3f);
    // Goes a little past the 2 second mark, so rounding in that sum cannot decide whether the turn
    // has happened.
    rig.world.StepFrames(2, kFrame);
    EXPECT_FALSE(scan->mMovingDown);
}

// An anchor is made on each change into tracking, not once per session. Losing tracking leaves the
// current one alone, and regaining it moves the arena to a new one.
TEST(ARPlacementTest, ARegainMakesANewAnchorAndLeavesTheOldOne) {
    PlacementRig rig;
    rig.world.Step(kFrame);  // the handler's start subscribes
    rig.ar->state = ARSessionState::SessionTracking;
    rig.world.Step(kFrame);
    engine::ARAnchor* first = rig.Env()->Anchor();
    ASSERT_NE(first, nullptr);
    // Turns false when the anchor is destroyed, which a raw pointer could not show.
    engine::Ref<engine::ARAnchor> firstRef(first);

    rig.ar->state = ARSessionState::SessionInitializing;  // lost
    // Ten frames without tracking, to show that the loss itself does not drop or replace the
    // anchor.
    rig.world.StepFrames(10, kFrame);
    EXPECT_EQ(rig.Env()->Anchor(), first);
    rig.ar->state = ARSessionState::SessionTracking;  // regained
    rig.world.Step(kFrame);
    engine::ARAnchor* second = rig.Env()->Anchor();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(rig.ArenaParent(), &second->GetEntity());
    EXPECT_TRUE(firstRef) << "the old anchor is left in place";
    // One for each time tracking started.
    EXPECT_EQ(rig.Anchors()->Trackables().size(), 2u);
    EXPECT_NE(rig.Session().FindAnchor(first->TrackableId()), nullptr);
    // The arena is placed at the new anchor's origin and keeps no offset from the old one.
    EXPECT_NEAR(glm::length(rig.arena.root->GetTransform().Position()), 0.0f, kEps);
}

// The arena becomes the anchor's child, and destroying an entity would take its children along.
// The handler therefore has to move the arena out before the anchor goes.
TEST(ARPlacementTest, TheArenaStaysWithTheSceneWhenItsAnchorGoes) {
    PlacementRig rig;
    rig.world.Step(kFrame);
    rig.ar->state = ARSessionState::SessionTracking;
    rig.world.Step(kFrame);
    engine::ARAnchor* anchor = rig.Env()->Anchor();
    ASSERT_NE(anchor, nullptr);
    // The framework refines the anchor; the arena moves with it.
    rig.Session().SetAnchorPose(anchor->TrackableId(), engine::ARPose{glm::vec3(0.5f, 0.0f, 0.0f), {1, 0, 0, 0}});
    rig.world.Step(kFrame);
    EXPECT_NEAR(rig.arena.root->GetTransform().Position().x, 0.5f, kEps);

    // These references are taken before the removal, since the raw anchor pointer must not be used
    // after it. The ground stands for the arena's children, which have to survive too.
    engine::Ref<engine::ARAnchor> ref(anchor);
    engine::Ref<engine::Entity> arenaRef(rig.arena.root);
    engine::Ref<engine::Entity> ground(rig.arena.root->FindChild("Ground"));
    EXPECT_TRUE(rig.Anchors()->RemoveAnchor(anchor));
    rig.world.Step(kFrame);
    EXPECT_FALSE(ref);
    ASSERT_TRUE(arenaRef) << "the arena outlives its anchor";
    EXPECT_TRUE(ground);
    EXPECT_EQ(rig.ArenaParent(), nullptr) << "back where the scene had it";
    // The last refined position stays. Going back to the scene's own placement would give x = 3.
    EXPECT_NEAR(rig.arena.root->GetTransform().Position().x, 0.5f, kEps) << "keeping its world placement";
    EXPECT_EQ(rig.Env()->Anchor(), nullptr);
}

TEST(ARPlacementTest, DestroyingTheHandlerEndsItsSubscriptionAndRemovesItsAnchor) {
    PlacementRig rig;
    engine::ARSession& s = rig.Session();
    rig.world.Step(kFrame);  // the handler's start subscribes
    ASSERT_TRUE(rig.Env()->Listening());
    // Compared as a difference, because the handler need not be the only listener on the session.
    const size_t listeners = s.stateChanged.ListenerCount();
    rig.ar->state = ARSessionState::SessionTracking;
    rig.world.Step(kFrame);
    // Copied by value, because the anchor is gone by the time the id is looked up.
    const engine::ARTrackableId id = rig.Env()->Anchor()->TrackableId();

    rig.world.Destroy(rig.objects.environment);
    rig.world.Step(kFrame);
    // Exactly one fewer: the handler removed its own subscription and nobody else's.
    EXPECT_EQ(s.stateChanged.ListenerCount(), listeners - 1);
    EXPECT_EQ(s.FindAnchor(id), nullptr) << "its anchor was removed";
    EXPECT_EQ(rig.Anchors()->GetAnchor(id), nullptr);
    // Another regain after it went reaches nobody (no dangling static subscription).
    rig.ar->state = ARSessionState::SessionInitializing;
    rig.world.Step(kFrame);
    rig.ar->state = ARSessionState::SessionTracking;
    rig.world.Step(kFrame);
    // A handler that still listened would have made an anchor when tracking came back.
    EXPECT_TRUE(rig.Anchors()->Trackables().empty());
}

// Covers three ways for a plane to disappear: merged into another, no longer tracked, and the
// session stopping. A merge switches the visualizer itself off, while a plane that lost tracking
// shows again once it is reported as tracked.
TEST(ARPlacementTest, AMergedPlaneHidesAndSwitchesItsColliderOffForGood) {
    PlacementRig rig;
    rig.ar->state = ARSessionState::SessionTracking;
    rig.ar->planesToReport.push_back(Plane(501, glm::vec3(0.0f), glm::vec2(2.0f)));
    rig.ar->planesToReport.push_back(Plane(502, glm::vec3(1.0f, 0.0f, 0.0f), glm::vec2(0.5f)));
    rig.world.StepFrames(2, kFrame);
    engine::ARPlane* small = rig.Planes()->GetPlane(502);
    ASSERT_NE(small, nullptr);
    // Added by the test before the merge, so there is a collider for the visualizer to switch off.
    auto* collider = small->GetEntity().Add<engine::MeshShape>();
    ARPlaneVisualizer* vis = small->GetEntity().Get<ARPlaneVisualizer>();
    EXPECT_TRUE(vis->Visible());

    engine::ARPlaneData merged = Plane(502, glm::vec3(1.0f, 0.0f, 0.0f), glm::vec2(0.5f));
    // The data names the absorbing plane by id; the tracker turns it into the plane that
    // SubsumedBy() returns.
    merged.subsumedBy = 501;
    rig.ar->planesToReport.push_back(merged);
    rig.world.StepFrames(2, kFrame);
    EXPECT_EQ(small->SubsumedBy(), rig.Planes()->GetPlane(501));
    EXPECT_FALSE(vis->Enabled());
    EXPECT_FALSE(collider->Enabled());
    EXPECT_FALSE(small->GetEntity().Get<engine::MeshView>()->Enabled());
    // Only the absorbed plane goes; the one that took it over stays visible.
    EXPECT_TRUE(rig.Planes()->GetPlane(501)->GetEntity().Get<ARPlaneVisualizer>()->Visible());

    // Planes hide when the session is no longer up, and a plane that is not tracked hides.
    engine::ARPlaneData lost = Plane(501, glm::vec3(0.0f), glm::vec2(2.0f));
    lost.trackingState = engine::ARTrackingState::None;
    rig.ar->planesToReport.push_back(lost);
    rig.world.StepFrames(2, kFrame);
    EXPECT_FALSE(rig.Planes()->GetPlane(501)->GetEntity().Get<ARPlaneVisualizer>()->Visible());
    rig.ar->planesToReport.push_back(Plane(501, glm::vec3(0.0f), glm::vec2(2.0f)));
    // A fresh tracked report is enough to bring the plane back, with no call on the visualizer.
    rig.world.Step(kFrame);
    ARPlaneVisualizer* big = rig.Planes()->GetPlane(501)->GetEntity().Get<ARPlaneVisualizer>();
    EXPECT_TRUE(big->Visible());
    rig.objects.session->Activate(false);  // the session stops: its state is None
    rig.world.Step(kFrame);
    EXPECT_FALSE(big->Visible());
    EXPECT_FALSE(big->GetEntity().Get<engine::MeshView>()->Enabled());
}

TEST(ARPlacementTest, AFrameWithoutAProjectionLeavesTheCameraAlone) {
    PlacementRig rig;
    rig.ar->sendFrames = true;
    rig.ar->withProjection = false;
    // Frames do arrive here, so it is the missing projection and not a missing frame that leaves
    // the camera alone.
    rig.world.StepFrames(3, kFrame);
    EXPECT_FALSE(rig.camera->HasCustomProjection());
    // The pose handler takes a frame's projection only when it has one, and only in AR.
    ARHandler* pose = rig.player->Get<ARHandler>();
    engine::ARCameraFrame f;
    // Calls the handler directly with a default frame, without going through the session.
    pose->OnCameraFrameReceived(f);
    EXPECT_FALSE(rig.camera->HasCustomProjection());
    f.hasProjectionMatrix = true;
    // Cannot be mistaken for the camera's own projection or the scripted one.
    f.projectionMatrix = glm::mat4(2.0f);
    pose->OnCameraFrameReceived(f);
    EXPECT_EQ(rig.camera->ProjectionMatrix(), glm::mat4(2.0f));
}

// Checks the AR switch at two levels: first the session objects are inactive and the backend is
// not run, then the handlers are called directly and must refuse on their own.
TEST(ARPlacementTest, PlainModeSwitchesTheSessionObjectsOffAndNeverAnchors) {
    PlacementRig rig(/*isAR=*/false);
    EXPECT_FALSE(rig.objects.session->IsActive());
    EXPECT_FALSE(rig.objects.origin->IsActive());
    ASSERT_NE(rig.objects.scanLine, nullptr);
    EXPECT_FALSE(rig.objects.scanLine->IsActive());
    ARHandler* pose = rig.player->Get<ARHandler>();
    ASSERT_NE(pose, nullptr);
    EXPECT_FALSE(pose->Enabled());

    // The backend is ready to track from a pose 5 units away, so an unmoved player shows that none
    // of this got through.
    rig.ar->state = ARSessionState::SessionTracking;
    rig.ar->pose.position = glm::vec3(5.0f, 0.0f, 0.0f);
    rig.world.StepFrames(10, kFrame);
    EXPECT_EQ(rig.Session().State(), ARSessionState::None) << "the session is not running";
    // The backend was not updated in any of the ten frames, nor in the rig's own step.
    EXPECT_EQ(rig.ar->updates, 0);
    EXPECT_EQ(rig.Env()->Anchor(), nullptr);
    EXPECT_EQ(rig.ArenaParent(), nullptr);
    EXPECT_NEAR(rig.player->GetTransform().Position().z, -4.0f, kEps);

    // Even a tracking notice does not anchor outside AR, and an enabled pose driver does not
    // move the player.
    rig.Env()->OnARSessionStateChanged(ARSessionState::SessionTracking);
    EXPECT_EQ(rig.Env()->Anchor(), nullptr);
    EXPECT_FALSE(rig.Env()->IsAR());
    // Switched on by hand, so the AR check inside ApplyDevicePose is what has to stop the
    // movement.
    pose->SetEnabled(true);
    pose->ApplyDevicePose(rig.ar->pose, engine::ARPosePosition | engine::ARPoseRotation);
    EXPECT_NEAR(rig.player->GetTransform().Position().x, 0.0f, kEps);
}

TEST(ARPlacementTest, WithoutAGameManagerTheArenaStaysWhereTheSceneHasIt) {
    engine::TestWorld world;
    // Done by hand here, because this test does not use the rig and its services.
    Store::Clear();
    auto backend = std::make_unique<ScriptedAR>();
    ScriptedAR* ar = backend.get();
    world.Module<engine::ARSession>().SetBackend(std::move(backend));
    Arena arena;
    arena.root = world.CreateEntity("Arena");
    const ARSessionObjects objects = BuildARSession(world, arena, SceneData{});
    EXPECT_EQ(objects.scanLine, nullptr);  // no player camera
    // No manager counts as not being in AR, so the session is switched off as in plain mode.
    EXPECT_FALSE(objects.session->IsActive());
    world.Step(kFrame);
    // Sent straight to the handler, since the inactive session would not report it. Without a
    // manager to ask, the handler must leave the arena alone.
    objects.environment->Get<AREnvironmentHandler>()->OnARSessionStateChanged(ARSessionState::SessionTracking);
    (void)ar;
    EXPECT_EQ(arena.root->ParentEntity(), nullptr);
    EXPECT_EQ(objects.environment->Get<AREnvironmentHandler>()->Anchor(), nullptr);
}

// The level scene in the simulated room, as `--ar-sim` plays it (headless: no room drawn).
TEST(ARPlacementTest, TheLevelInTheSimulatedRoomPinsTheArenaAndDrawsFloorAndTable) {
    SceneOptions options;
    options.arSim = true;
    flow_test::FlowWorld f(options);
    Velmora::GameManager* gm = f.Boot();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(Velmora::GameManager::IsAR());
    // Reaches the level through the menu, so the scene is loaded by the game's own flow instead of
    // being built by the test.
    ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Story));
    ASSERT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
    engine::World& world = f.world;
    auto* sim = world.Module<engine::ARSession>().BackendAs<engine::SimulatedARSession>();
    ASSERT_NE(sim, nullptr);
    engine::Entity* origin = gm->ARSessionOrigin.Get();
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->FindChild("SimulatedRoom"), nullptr) << "no renderer, no drawn room";

    // Long enough for the simulated session to start tracking and to report both of its planes.
    f.world.StepSeconds(4.0f, flow_test::kFrame);
    EXPECT_EQ(world.Module<engine::ARSession>().State(), ARSessionState::SessionTracking);
    auto* env = world.FindComponent<AREnvironmentHandler>();
    ASSERT_NE(env, nullptr);
    ASSERT_NE(env->Anchor(), nullptr);
    engine::Entity* arenaRoot = env->refrenceAxis.Get();
    ASSERT_NE(arenaRoot, nullptr);
    EXPECT_EQ(arenaRoot->ParentEntity(), &env->Anchor()->GetEntity());
    auto* planes = origin->Get<engine::PlaneTracker>();
    ASSERT_EQ(planes->Trackables().size(), 2u);
    for (const engine::Ref<engine::ARPlane>& p : planes->Trackables())
        EXPECT_TRUE(p->GetEntity().Get<ARPlaneVisualizer>()->Visible());
    // The expected height comes from the room's configuration, so changing the table there does
    // not break the test.
    EXPECT_NEAR(planes->GetPlane(sim->TablePlaneId())->Center().y, LevelSimulatedARConfig().room.TableTopY(), kEps);
    // The device pose is the player's.
    engine::Entity* player = world.FindTagged("Player");
    ASSERT_NE(player, nullptr);
    // The player's camera takes the camera image's projection, built with its own clip planes,
    // so the scan line just past its near plane is drawn.
    engine::Camera* camera = player->FindInChildren<engine::Camera>(true);
    ASSERT_NE(camera, nullptr);
    const glm::mat4 p = world.Module<engine::ARSession>().LastFrame().projectionMatrix;
    EXPECT_EQ(camera->ProjectionMatrix(), p);
    // Recovers the near distance from a left-handed projection with depth from -1 to 1. With near
    // 0.1 and far 200, p[2][2] is about 1.0010 and p[3][2] about -0.2001, and 0.2001 / 2.0010
    // gives 0.1 back.
    EXPECT_NEAR(-p[3][2] / (p[2][2] + 1.0f), camera->nearClip, 1e-4f);
    engine::Entity* scan = camera->GetEntity().FindChild("ScanLine");
    ASSERT_NE(scan, nullptr);
    EXPECT_TRUE(scan->IsActiveInTree());
    // Anything nearer than the near plane would be clipped and the line would not show.
    EXPECT_GT(scan->GetTransform().LocalPosition().z, camera->nearClip);
    EXPECT_NEAR(glm::distance(player->GetTransform().Position(),
                              world.Module<engine::ARSession>().DevicePose().position),
                0.0f, kEps);
}

// A recorded pose track walks the player; a missing one is one log line and the mouse drives.
TEST(ARPlacementTest, TheLevelPlaysAPoseTrackOrFallsBackToTheMouse) {
    game_test::TempDir dir;
    const auto track = dir / "walk.json";
    // Two keys: a walk to x = 2 over two seconds, with a quarter turn about y. That turn takes the
    // forward direction (0, 0, 1) to (1, 0, 0), which is what the facing check below reads.
    game_test::WriteFile(track, R"({ "poses": [ { "time": 0, "position": [0, 0, 0] },
                                              { "time": 2, "position": [2, 0, 0], "euler": [0, 90, 0] } ] })");
    // Both paths go through the same steps in a world of their own; only the checks at the end
    // differ.
    for (const std::string& path : {track.string(), (dir / "missing.json").string()}) {
        // Opened before the game boots, so a message logged while the track is being loaded is
        // counted.
        engine::LogCapture log;
        SceneOptions options;
        options.arSim = true;
        options.arPoseTrack = path;
        flow_test::FlowWorld f(options);
        ASSERT_NE(f.Boot(), nullptr);
        ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Story));
        ASSERT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
        auto* sim = f.world.Module<engine::ARSession>().BackendAs<engine::SimulatedARSession>();
        ASSERT_NE(sim, nullptr);
        // Outlasts the two second track, so the checks see the player resting at the last key: the
        // track neither loops nor returns to its start.
        f.world.StepSeconds(4.0f, flow_test::kFrame);
        engine::Entity* player = f.world.FindTagged("Player");
        ASSERT_NE(player, nullptr);
        if (path == track.string()) {
            EXPECT_TRUE(sim->UsesPoseTrack());
            EXPECT_EQ(log.Count("pose track"), 0);
            EXPECT_NEAR(player->GetTransform().Position().x, 2.0f, kEps);
            // The device turned a quarter to the right, and so did the player (in AR the
            // first-person controller leaves the turning to the device).
            EXPECT_NEAR((player->GetTransform().Rotation() * glm::vec3(0, 0, 1)).x, 1.0f, 1e-3f);
        } else {
            // A missing file does not stop the level from loading; the simulated session runs on
            // without a track.
            EXPECT_FALSE(sim->UsesPoseTrack());
            EXPECT_EQ(log.Count("pose track"), 1);
            EXPECT_NEAR(glm::length(player->GetTransform().Position()), 0.0f, kEps);  // nobody moved the mouse
        }
    }
}

}  // namespace
