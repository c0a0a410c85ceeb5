// The level's AR session objects.
#include "game/content/ARBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/ar/ARTrackers.h"
#include "engine/ar/ARSession.h"
#include "engine/ar/ARSessionComponent.h"
#include "engine/ar/SimulatedARSession.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshView.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLibrary.h"
#include "game/ar/ARCameraHandler.h"
#include "game/ar/AREnvironmentHandler.h"
#include "game/ar/ARHandler.h"
#include "game/ar/ARPlaneVisualizer.h"
#include "game/ar/ScanLine.h"
#include "game/content/ArenaBuilder.h"
#include "game/content/SceneData.h"
#include "game/core/GameManager.h"

namespace {

// Detected planes are drawn a couple of centimetres above themselves, so the floor's stays
// visible over the arena's ground lying on the same floor.
constexpr float kPlaneLift = 0.02f;

// What every plane object gets: a translucent surface sized by the visualizer (a 2 x 2 mesh,
// so scaling by the half extents covers the plane) and the visualizer.
void AddPlaneVisual(engine::Entity& e, const std::shared_ptr<engine::Mesh>& mesh,
                    const std::shared_ptr<engine::Material>& material) {
    e.Add<engine::MeshView>(mesh, material)->SetEnabled(false);
    e.Add<ARPlaneVisualizer>();
}

std::shared_ptr<engine::Mesh> PlaneMesh() {
    std::shared_ptr<engine::Mesh> m = engine::Mesh::Plane(glm::vec2(2.0f), 8);
    for (glm::vec3& p : m->positions) p.y += kPlaneLift;
    m->name = "ARPlane";
    m->MarkChanged();
    return m;
}

std::shared_ptr<engine::Material> PlaneMaterial() {
    auto m = engine::Material::Create("Unlit", glm::vec4(0.25f, 0.85f, 1.0f, 0.28f));
    m->name = "ARPlane";
    m->blend = engine::BlendMode::AlphaBlend;
    m->doubleSided = true;
    return m;
}

constexpr const char* kScanLineTexture = "ScanLine";

// The strip's picture: a bright line across its middle with a soft glow fading to nothing at
// its top and bottom edges (the strip is much taller than the line it shows).
engine::ImageData ScanLinePicture() {
    engine::ImageData img;
    img.width = 4;
    img.height = 64;
    img.rgba.resize(static_cast<size_t>(img.width * img.height * 4));
    for (int y = 0; y < img.height; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height) - 0.5f;
        const float line = std::exp(-(v * v) / (2.0f * 0.02f * 0.02f));
        const float glow = 0.35f * std::exp(-(v * v) / (2.0f * 0.12f * 0.12f));
        const auto a = static_cast<uint8_t>(std::min(1.0f, line + glow) * 255.0f + 0.5f);
        for (int x = 0; x < img.width; ++x) {
            uint8_t* p = &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = a;
        }
    }
    return img;
}

engine::Entity* BuildScanLine(engine::World& world, engine::Camera& camera) {
    engine::Entity* e = world.CreateEntity("ScanLine", &camera.GetEntity());
    engine::TextureLibrary& textures = world.Module<engine::TextureLibrary>();
    if (!textures.Find(kScanLineTexture)) textures.Add(kScanLineTexture, ScanLinePicture(), false, true);
    auto material = engine::Material::Create("Unlit", glm::vec4(0.35f, 1.0f, 0.55f, 0.9f));
    material->SetTexture("_MainTex", kScanLineTexture);
    material->name = "ScanLine";
    material->blend = engine::BlendMode::Additive;
    material->doubleSided = true;
    material->renderQueue = 100;  // over the other transparent things
    e->Add<engine::MeshView>(engine::Mesh::Quad(glm::vec2(1.0f)), material);
    e->Add<ScanLine>()->settings.m_Camera = &camera;
    return e;
}

}  // namespace

engine::SimulatedARConfig LevelSimulatedARConfig() {
    engine::SimulatedARConfig c;
    // The arena's ground lies on the room's floor; the table stands a few steps ahead.
    c.room.floorY = 0.0f;
    // Higher than the yard's walls, so the room shows around the pinned arena.
    c.room.wallHeight = 5.0f;
    c.room.tableCenter = glm::vec3(1.2f, 0.0f, 3.5f);
    return c;
}

ARSessionObjects BuildARSession(engine::World& world, const Arena& arena, const SceneData& data) {
    ARSessionObjects out;
    engine::Entity* player = world.FindTagged("Player");
    engine::Camera* camera = player ? player->FindInChildren<engine::Camera>(true) : nullptr;
    engine::ARSession& session = world.Module<engine::ARSession>();
    if (data.options.arSim) {
        engine::SimulatedARConfig config = LevelSimulatedARConfig();
        config.poseTrackPath = data.options.arPoseTrack;
        // A phone's AR camera builds its projection with the game camera's clip planes; the
        // simulated one does the same, so what sits just past the camera's near plane (the
        // scan line) is not clipped away.
        if (camera) {
            config.fieldOfView = camera->settings.fieldOfView;
            config.nearClip = camera->settings.nearClip;
            config.farClip = camera->settings.farClip;
        }
        session.SetBackend(std::make_unique<engine::SimulatedARSession>(std::move(config)));
    }

    out.session = world.CreateEntity("ARSession");
    out.session->Add<engine::ARSessionComponent>();

    out.origin = world.CreateEntity("ARSessionOrigin");
    engine::PlaneTracker* planes = out.origin->Add<engine::PlaneTracker>();
    auto mesh = PlaneMesh();
    auto material = PlaneMaterial();
    planes->settings.planeBuilder = [mesh, material](engine::Entity& e) { AddPlaneVisual(e, mesh, material); };
    out.origin->Add<engine::AnchorTracker>();
    engine::CameraFeed* cameraManager = out.origin->Add<engine::CameraFeed>();
    // The drawn room stands in for the camera image; without a renderer nothing is built.
    if (data.options.arSim && world.FindModule<engine::Renderer>())
        LevelSimulatedARConfig().room.BuildVisual(world, out.origin);

    out.environment = world.CreateEntity("AREnvironment");
    AREnvironmentHandler* env = out.environment->Add<AREnvironmentHandler>();
    env->settings.refrenceAxis = arena.root;

    const bool isAR = Velmora::GameManager::IsAR();
    if (player) {
        ARHandler* pose = player->Add<ARHandler>();
        pose->settings.m_Camera = camera;
        pose->settings.m_CameraManager = cameraManager;
        pose->SetEnabled(isAR);  // the player's pose follows the device only in AR
    }
    if (camera) {
        camera->GetEntity().Add<ARCameraHandler>()->settings.m_CameraManager = cameraManager;
        out.scanLine = BuildScanLine(world, *camera);
        out.scanLine->Activate(isAR);
    } else {
        engine::Log::Info("[LevelAR] the player has no camera: no AR projection or scan line");
    }

    // The session objects belong to the game manager, which runs plain 3D mode without them.
    if (Velmora::GameManager* gm = Velmora::GameManager::instance()) {
        if (!gm->ARGameManager::settings.ARSession) {
            gm->ARGameManager::settings.ARSession = out.session;
            gm->ARGameManager::settings.ARSessionOrigin = out.origin;
        }
    }
    if (!isAR) {
        out.session->Activate(false);
        out.origin->Activate(false);
    }
    return out;
}
