// The yard's looks. Shapes come from the engine's mesh factories; variety comes from vertex
// colours worked out from a small value noise, so the ground reads as worn dirt and grass
// and the walls as blocks without any picture file.
#include "game/content/LevelVisuals.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshView.h"
#include "game/content/ArenaBuilder.h"
#include "game/core/GameManager.h"
#include "game/environment/DayAndNightControl.h"
#include "game/environment/DayNightLighting.h"
#include "game/environment/LevelViewCamera.h"

namespace {

using engine::Entity;
using engine::Material;
using engine::Mesh;
using engine::MeshView;
using engine::World;

// ---- Noise for vertex colours ----

uint32_t Hash(int x, int z, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Lattice(int x, int z, uint32_t seed) { return static_cast<float>(Hash(x, z, seed) & 0xFFFFu) / 65535.0f; }

// Smooth value noise in 0..1 with features about one unit apart.
float ValueNoise(float x, float z, uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x));
    const int iz = static_cast<int>(std::floor(z));
    float fx = x - static_cast<float>(ix);
    float fz = z - static_cast<float>(iz);
    fx = fx * fx * (3.0f - 2.0f * fx);
    fz = fz * fz * (3.0f - 2.0f * fz);
    const float a = Lattice(ix, iz, seed), b = Lattice(ix + 1, iz, seed);
    const float c = Lattice(ix, iz + 1, seed), d = Lattice(ix + 1, iz + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fz;
}

// Two octaves: patches with some grain in them.
float Patches(float x, float z, uint32_t seed) {
    return 0.7f * ValueNoise(x * 0.18f, z * 0.18f, seed) + 0.3f * ValueNoise(x * 0.9f, z * 0.9f, seed + 7u);
}

glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// ---- Pieces ----

std::shared_ptr<Material> Surface(const glm::vec4& color, float gloss = 0.1f) {
    std::shared_ptr<Material> m = Material::Create("Standard", color);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

Entity* Piece(World& world, Entity* parent, const char* name, std::shared_ptr<const Mesh> mesh,
              std::shared_ptr<Material> material, const glm::vec3& position,
              const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    Entity* e = world.CreateEntity(name, parent);
    e->GetTransform().SetLocalPositionAndRotation(position, rotation);
    e->Add<MeshView>(std::move(mesh), std::move(material));
    return e;
}

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)); }

// The yard's floor: dirt with grassy patches towards the walls and a worn, darker middle.
std::shared_ptr<Mesh> YardGround(float half) {
    std::shared_ptr<Mesh> m = Mesh::Plane(glm::vec2(2.0f * half), 60);
    m->name = "YardGround";
    m->colors.resize(m->positions.size());
    const glm::vec4 worn = LevelVisuals::kDirt * glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
    for (size_t i = 0; i < m->positions.size(); ++i) {
        const glm::vec3& p = m->positions[i];
        const float edge = Clamp01((std::max(std::fabs(p.x), std::fabs(p.z)) - half * 0.45f) / (half * 0.5f));
        const float grass = Clamp01((Patches(p.x, p.z, 11u) - 0.62f + 0.35f * edge) * 3.0f);
        const float centre = Clamp01(1.0f - glm::length(glm::vec2(p.x, p.z)) / (half * 0.5f));
        glm::vec4 c = Mix(LevelVisuals::kDirt, LevelVisuals::kGrass, grass);
        c = Mix(c, worn, centre * 0.6f);
        const float grain = 0.88f + 0.24f * ValueNoise(p.x * 2.3f, p.z * 2.3f, 23u);
        m->colors[i] = glm::vec4(glm::vec3(c) * grain, 1.0f);
    }
    m->MarkChanged();
    return m;
}

// The land outside the walls: grass that darkens in clumps.
std::shared_ptr<Mesh> OuterGround(float half) {
    std::shared_ptr<Mesh> m = Mesh::Plane(glm::vec2(2.0f * half), 40);
    m->name = "OuterGround";
    m->colors.resize(m->positions.size());
    for (size_t i = 0; i < m->positions.size(); ++i) {
        const glm::vec3& p = m->positions[i];
        const float v = 0.75f + 0.4f * Patches(p.x, p.z, 5u);
        m->colors[i] = glm::vec4(glm::vec3(LevelVisuals::kGrass) * v, 1.0f);
    }
    m->MarkChanged();
    return m;
}

// A wall as courses of blocks: each vertex takes the shade of the block it sits in. The box
// is split along its long side so the shading has vertices to vary over.
std::shared_ptr<Mesh> WallMesh(const glm::vec3& size) {
    const bool alongX = size.x >= size.z;
    const float length = alongX ? size.x : size.z;
    const int blocks = std::max(1, static_cast<int>(length / 1.5f));
    auto m = std::make_shared<Mesh>();
    m->name = "Wall";
    const float step = length / static_cast<float>(blocks);
    for (int i = 0; i < blocks; ++i) {
        const float along = -0.5f * length + step * (static_cast<float>(i) + 0.5f);
        const glm::vec3 offset = alongX ? glm::vec3(along, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, along);
        const glm::vec3 piece = alongX ? glm::vec3(step, size.y, size.z) : glm::vec3(size.x, size.y, step);
        const size_t first = m->positions.size();
        m->Append(*Mesh::Box(piece), offset);
        const float shade = 0.86f + 0.2f * Lattice(i, blocks, 3u);
        m->colors.resize(m->positions.size(), glm::vec4(1.0f));
        for (size_t v = first; v < m->positions.size(); ++v) m->colors[v] = glm::vec4(glm::vec3(shade), 1.0f);
    }
    m->MarkChanged();
    return m;
}

// A crate: a box with darker planks framing each face.
std::shared_ptr<Mesh> CrateMesh(const glm::vec3& size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Crate";
    m->Append(*Mesh::Box(size * 0.96f), glm::vec3(0.0f));
    m->colors.assign(m->positions.size(), glm::vec4(1.0f));
    const float t = 0.08f * size.x;
    const glm::vec3 h = size * 0.5f;
    auto plank = [&](const glm::vec3& at, const glm::vec3& s) {
        const size_t first = m->positions.size();
        m->Append(*Mesh::Box(s), at);
        m->colors.resize(m->positions.size(), glm::vec4(0.62f, 0.6f, 0.58f, 1.0f));
        for (size_t v = first; v < m->positions.size(); ++v) m->colors[v] = glm::vec4(0.62f, 0.6f, 0.58f, 1.0f);
    };
    // The twelve edges.
    for (float a : {-1.0f, 1.0f})
        for (float b : {-1.0f, 1.0f}) {
            plank({0.0f, a * (h.y - t * 0.5f), b * (h.z - t * 0.5f)}, {size.x, t, t});
            plank({a * (h.x - t * 0.5f), 0.0f, b * (h.z - t * 0.5f)}, {t, size.y, t});
            plank({a * (h.x - t * 0.5f), b * (h.y - t * 0.5f), 0.0f}, {t, t, size.z});
        }
    m->MarkChanged();
    return m;
}

// Appends `src` moved by `m` (a rotation, uniform scale and offset) to `dst`.
void AppendPlaced(Mesh& dst, const Mesh& src, const glm::mat4& m) {
    const uint32_t base = static_cast<uint32_t>(dst.positions.size());
    const glm::mat3 turn(m);
    for (size_t i = 0; i < src.positions.size(); ++i) {
        dst.positions.push_back(glm::vec3(m * glm::vec4(src.positions[i], 1.0f)));
        dst.normals.push_back(glm::normalize(turn * src.normals[i]));
    }
    for (uint32_t index : src.indices) dst.indices.push_back(base + index);
}

glm::mat4 Placed(const glm::vec3& at, const glm::quat& rotation, float scale) {
    return glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.0f), glm::vec3(scale));
}

// The trees beyond the walls never move, so they are baked into two meshes (bark and
// leaves): two draws for the whole ring instead of five per tree.
struct Forest {
    std::shared_ptr<const Mesh> trunk = Mesh::Cylinder(0.18f, 2.4f, 10);
    std::shared_ptr<const Mesh> deadTrunk = Mesh::Cylinder(0.18f, 3.2f, 10);
    std::shared_ptr<const Mesh> branch = Mesh::Cylinder(0.06f, 1.4f, 6);
    std::shared_ptr<const Mesh> blob = Mesh::Sphere(1.0f, 12, 8);
    std::shared_ptr<Mesh> bark = std::make_shared<Mesh>();
    std::shared_ptr<Mesh> leaves = std::make_shared<Mesh>();

    // A trunk and a canopy of a few overlapping blobs (or bare branches, for the dead ones).
    void Add(const glm::vec3& at, float scale, bool dead, int index) {
        const glm::mat4 tree = Placed(at, Yaw(static_cast<float>(index) * 47.0f), scale);
        const float height = dead ? 3.2f : 2.4f;
        AppendPlaced(*bark, dead ? *deadTrunk : *trunk, tree * Placed({0.0f, height * 0.5f, 0.0f}, glm::quat(1, 0, 0, 0), 1.0f));
        if (dead) {
            for (int b = 0; b < 3; ++b) {
                const glm::quat tilt = Yaw(static_cast<float>(b) * 120.0f) *
                                       glm::angleAxis(glm::radians(40.0f), glm::vec3(0.0f, 0.0f, 1.0f));
                // The cylinder is centred: move it half its length along itself, out of the trunk.
                const glm::vec3 base(0.0f, height * (0.55f + 0.15f * static_cast<float>(b)), 0.0f);
                AppendPlaced(*bark, *branch, tree * Placed(base + tilt * glm::vec3(0.0f, 0.7f, 0.0f), tilt, 1.0f));
            }
            return;
        }
        const glm::vec3 blobs[] = {{0.0f, 3.1f, 0.0f}, {0.55f, 2.7f, 0.2f}, {-0.45f, 2.8f, -0.3f}, {0.1f, 3.7f, -0.1f}};
        const float radii[] = {1.1f, 0.8f, 0.85f, 0.7f};
        for (int i = 0; i < 4; ++i) AppendPlaced(*leaves, *blob, tree * Placed(blobs[i], glm::quat(1, 0, 0, 0), radii[i]));
    }
};

// ---- The arena's boxes ----

struct Looks {
    std::shared_ptr<Material> vertexLit;  // white: the vertex colours are the look
    std::shared_ptr<Material> wall;
    std::shared_ptr<Material> wallCap;
    std::shared_ptr<Material> wood;
    std::shared_ptr<Material> paint;
    std::shared_ptr<Material> glass;
    std::shared_ptr<Material> rubber;
    std::shared_ptr<Material> chrome;
    std::shared_ptr<Material> lamp;
    std::shared_ptr<Material> post;
    std::shared_ptr<Material> puddle;
};

// A wall, and its cap and pillars added to `trim` (all the walls' trim is one mesh: it never
// moves, and one draw serves it all).
void DressWall(World& world, Entity* root, const ArenaBox& box, const Looks& looks, Mesh& trim) {
    Piece(world, root, box.name.c_str(), WallMesh(box.size), looks.wall, box.center, Yaw(box.yawDegrees));
    const glm::mat4 wall = Placed(box.center, Yaw(box.yawDegrees), 1.0f);
    const float capHeight = 0.12f;
    const glm::vec3 cap(box.size.x + 0.12f, capHeight, box.size.z + 0.12f);
    AppendPlaced(trim, *Mesh::Box(cap), wall * Placed({0.0f, box.size.y * 0.5f + capHeight * 0.5f, 0.0f}, glm::quat(1, 0, 0, 0), 1.0f));
    // Pillars every few metres, standing out a little on both faces.
    const bool alongX = box.size.x >= box.size.z;
    const float length = alongX ? box.size.x : box.size.z;
    const int pillars = static_cast<int>(length / 5.0f);
    const auto pillarMesh = Mesh::Box(alongX ? glm::vec3(0.45f, box.size.y + 0.1f, box.size.z + 0.2f)
                                             : glm::vec3(box.size.x + 0.2f, box.size.y + 0.1f, 0.45f));
    for (int i = 0; i <= pillars; ++i) {
        const float along = -0.5f * length + length * static_cast<float>(i) / static_cast<float>(std::max(pillars, 1));
        const glm::vec3 at = alongX ? glm::vec3(along, 0.05f, 0.0f) : glm::vec3(0.0f, 0.05f, along);
        AppendPlaced(trim, *pillarMesh, wall * Placed(at, glm::quat(1, 0, 0, 0), 1.0f));
    }
}

void DressCarBody(World& world, Entity* root, const ArenaBox& box, const Looks& looks) {
    Entity* car = Piece(world, root, box.name.c_str(), Mesh::Box(box.size * glm::vec3(1.0f, 0.7f, 1.0f)), looks.paint,
                        box.center + glm::vec3(0.0f, box.size.y * 0.15f, 0.0f), Yaw(box.yawDegrees));
    const glm::vec3 h = box.size * 0.5f;
    // Wheels sit in the lower part the paint leaves open.
    const glm::quat axle = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    const auto wheel = Mesh::Cylinder(0.36f, 0.24f, 16);
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            Piece(world, car, "Wheel", wheel, looks.rubber, {sx * (h.x - 0.1f), -h.y * 0.7f + 0.05f, sz * (h.z - 0.85f)},
                  axle);
    // Bumpers and lights.
    const auto bumper = Mesh::Box({box.size.x + 0.04f, 0.14f, 0.12f});
    Piece(world, car, "BumperFront", bumper, looks.chrome, {0.0f, -h.y * 0.45f, h.z + 0.02f});
    Piece(world, car, "BumperBack", bumper, looks.chrome, {0.0f, -h.y * 0.45f, -h.z - 0.02f});
    const auto headlight = Mesh::Box({0.3f, 0.12f, 0.04f});
    for (float sx : {-1.0f, 1.0f}) Piece(world, car, "Headlight", headlight, looks.lamp, {sx * (h.x - 0.3f), 0.0f, h.z + 0.01f});
}

void DressCarCabin(World& world, Entity* root, const ArenaBox& box, const Looks& looks) {
    Entity* cabin = Piece(world, root, box.name.c_str(), Mesh::Box(box.size * glm::vec3(0.98f, 0.9f, 0.98f)),
                          looks.glass, box.center - glm::vec3(0.0f, box.size.y * 0.05f, 0.0f), Yaw(box.yawDegrees));
    // The roof and the pillars between the windows, in the car's paint.
    const glm::vec3 h = box.size * 0.5f;
    Piece(world, cabin, "Roof", Mesh::Box({box.size.x, 0.08f, box.size.z}), looks.paint, {0.0f, h.y * 0.9f, 0.0f});
    const auto pillar = Mesh::Box({box.size.x + 0.01f, box.size.y * 0.9f, 0.08f});
    for (float sz : {-1.0f, 0.0f, 1.0f}) Piece(world, cabin, "Pillar", pillar, looks.paint, {0.0f, 0.0f, sz * (h.z - 0.04f)});
}

void DressPost(World& world, Entity* root, const ArenaBox& box, const Looks& looks, int index) {
    Entity* post = Piece(world, root, box.name.c_str(), Mesh::Box(box.size), looks.post, box.center, Yaw(box.yawDegrees));
    // Every other post carries a lamp: something to see by at night.
    if (index % 2 == 0) {
        Entity* lamp =
            Piece(world, post, "Lamp", Mesh::Sphere(0.16f, 12, 8), looks.lamp, {0.0f, box.size.y * 0.5f + 0.12f, 0.0f});
        // A warm pool of light on the dirt around it.
        engine::Light* glow = lamp->Add<engine::Light>(engine::Light::Type::Point);
        glow->settings.color = {1.0f, 0.78f, 0.5f, 1.0f};
        glow->settings.intensity = 1.4f;
        glow->settings.range = 7.0f;
    } else {
        Piece(world, post, "Cap", Mesh::Box({box.size.x + 0.06f, 0.06f, box.size.z + 0.06f}), looks.wallCap,
              {0.0f, box.size.y * 0.5f + 0.03f, 0.0f});
    }
}

// Puddles on the dirt, the grass beyond the walls and the ring of trees.
void BuildSurroundings(World& world, Entity* root, const Looks& looks) {
    // Puddles: flat, dark and shiny, just above the dirt.
    const glm::vec3 puddles[] = {{2.0f, 0.01f, 2.5f}, {-4.0f, 0.01f, -2.0f}, {7.5f, 0.01f, -6.0f}};
    const glm::vec2 puddleSizes[] = {{1.6f, 1.0f}, {1.1f, 1.4f}, {2.0f, 0.9f}};
    for (int i = 0; i < 3; ++i)
        Piece(world, root, "Puddle", Mesh::Plane(puddleSizes[i]), looks.puddle, puddles[i], Yaw(static_cast<float>(i) * 35.0f));

    // Outside the walls: grass a little below the yard's floor, and a ring of trees.
    const float outside = ArenaBuilder::kHalfSize + ArenaBuilder::kWallThickness;
    Piece(world, root, "OuterGround", OuterGround(70.0f), looks.vertexLit, {0.0f, -0.02f, 0.0f});
    Forest forest;
    constexpr int kTrees = 28;
    for (int i = 0; i < kTrees; ++i) {
        const float angle = 6.2831853f * (static_cast<float>(i) + 0.4f * Lattice(i, 1, 9u)) / static_cast<float>(kTrees);
        const float distance = outside + 3.0f + 9.0f * Lattice(i, 2, 9u);
        const glm::vec3 at(std::cos(angle) * distance, 0.0f, std::sin(angle) * distance);
        forest.Add(at, 0.85f + 0.6f * Lattice(i, 3, 9u), i % 5 == 2, i);
    }
    forest.bark->name = "Bark";
    forest.leaves->name = "Leaves";
    forest.bark->MarkChanged();
    forest.leaves->MarkChanged();
    Entity* trees = world.CreateEntity("Trees", root);
    Piece(world, trees, "Bark", forest.bark, Surface({0.28f, 0.2f, 0.14f, 1.0f}, 0.05f), glm::vec3(0.0f));
    Piece(world, trees, "Leaves", forest.leaves, Surface({0.16f, 0.27f, 0.12f, 1.0f}, 0.05f), glm::vec3(0.0f));
}

}  // namespace

Entity* BuildLevelVisuals(World& world, const Arena& arena, DayAndNightControl* clock) {
    World::BuildScope build(world);
    // Under the arena, so the looks go wherever the arena is placed (the AR anchor moves it).
    Entity* root = world.CreateEntity("LevelVisuals", arena.root);

    Looks looks;
    looks.vertexLit = Surface(glm::vec4(1.0f), 0.05f);
    looks.wall = Surface(LevelVisuals::kWall, 0.05f);
    looks.wallCap = Surface(LevelVisuals::kWall * glm::vec4(1.15f, 1.15f, 1.15f, 1.0f), 0.1f);
    looks.wood = Surface(LevelVisuals::kWood, 0.08f);
    looks.paint = Surface(LevelVisuals::kCarPaint, 0.6f);
    looks.glass = Surface({0.12f, 0.16f, 0.2f, 1.0f}, 0.9f);
    looks.rubber = Surface({0.06f, 0.06f, 0.06f, 1.0f}, 0.1f);
    looks.chrome = Surface({0.7f, 0.7f, 0.72f, 1.0f}, 0.9f);
    looks.lamp = Surface({1.0f, 0.9f, 0.65f, 1.0f}, 0.2f);
    looks.lamp->SetColor("_EmissionColor", {0.9f, 0.75f, 0.45f, 1.0f});
    looks.post = Surface(LevelVisuals::kWood * glm::vec4(0.7f, 0.7f, 0.7f, 1.0f), 0.05f);
    looks.puddle = Surface({0.12f, 0.12f, 0.13f, 1.0f}, 0.95f);

    // In AR the room is the backdrop: its floor stands in for the yard's ground, and nothing
    // is drawn beyond the walls.
    const bool inRoom = Velmora::GameManager::IsAR();
    int posts = 0;
    auto trim = std::make_shared<Mesh>();
    trim->name = "WallTrim";
    for (const ArenaBox& box : ArenaBuilder::Boxes()) {
        if (box.name == "Ground") {
            if (inRoom) continue;
            // The top of the ground box is y = 0.
            const float half = box.size.x * 0.5f;
            Piece(world, root, "Ground", YardGround(half), looks.vertexLit, {box.center.x, 0.0f, box.center.z});
        } else if (box.name.rfind("Wall", 0) == 0) {
            DressWall(world, root, box, looks, *trim);
        } else if (box.name.rfind("Crate", 0) == 0) {
            Piece(world, root, box.name.c_str(), CrateMesh(box.size), looks.wood, box.center, Yaw(box.yawDegrees));
        } else if (box.name == "Car Body") {
            DressCarBody(world, root, box, looks);
        } else if (box.name == "Car Cabin") {
            DressCarCabin(world, root, box, looks);
        } else if (box.name.rfind("Post", 0) == 0) {
            DressPost(world, root, box, looks, posts++);
        } else {
            // A box the yard gained later: at least it shows.
            Piece(world, root, box.name.c_str(), Mesh::Box(box.size), looks.wallCap, box.center, Yaw(box.yawDegrees));
        }
    }

    trim->MarkChanged();
    Piece(world, root, "WallTrim", trim, looks.wallCap, glm::vec3(0.0f));
    if (!inRoom) BuildSurroundings(world, root, looks);

    // The sun and moon, turned by the level clock.
    Entity* sunEntity = world.CreateEntity("Sun", root);
    engine::Light* sun = sunEntity->Add<engine::Light>(engine::Light::Type::Directional);
    DayNightLighting* lighting = sunEntity->Add<DayNightLighting>();
    lighting->settings.sun = sun->RefThis<engine::Light>();
    if (clock) lighting->settings.clock = clock->RefThis<DayAndNightControl>();
    lighting->settings.colorCameraSky = !inRoom;

    // A view for a level with no camera of its own; it stands down as soon as there is one.
    Entity* view = world.CreateEntity("LevelViewCamera", root);
    view->GetTransform().SetLocalPosition(arena.playerStart + glm::vec3(0.0f, LevelVisuals::kEyeHeight, 0.0f));
    view->Add<LevelViewCamera>();
    return root;
}
