// Melee weapon models from boxes and cylinders.
#include "game/weapons/MeleeModels.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshView.h"

namespace {

using engine::Entity;
using engine::Material;
using engine::Mesh;

// Runs from the member initialisers of MeleeLooks, so a colour and gloss pair becomes a material
// once there, and the builders below only pass the pointers on.
std::shared_ptr<Material> Finish(const glm::vec4& c, float gloss) {
    std::shared_ptr<Material> m = Material::Create("Standard", c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// One world's melee materials, shared by every copy.
class MeleeLooks : public engine::WorldModule {
public:
    // The world is not used here: the materials come from the initialisers below, and
    // BuildMeleeModel reaches them through the world's module.
    explicit MeleeLooks(engine::World&) {}
    std::shared_ptr<Material> blade = Finish({0.78f, 0.80f, 0.82f, 1.0f}, 0.9f);
    std::shared_ptr<Material> grip = Finish({0.08f, 0.07f, 0.06f, 1.0f}, 0.2f);
    std::shared_ptr<Material> skin = Finish({0.72f, 0.52f, 0.40f, 1.0f}, 0.15f);
    std::shared_ptr<Material> sleeve = Finish({0.20f, 0.24f, 0.18f, 1.0f}, 0.1f);
    std::shared_ptr<Material> wood = Finish({0.66f, 0.48f, 0.28f, 1.0f}, 0.35f);
    std::shared_ptr<Material> tape = Finish({0.10f, 0.10f, 0.11f, 1.0f}, 0.1f);
};

// A pair is a box's size and the offset of its centre, so a part spans offset minus and plus half
// its size. The blade bar, 0.2 long at z 0.12, runs from 0.02 to 0.22, where the tip (0.05 at
// 0.245) takes over and ends at 0.27.
std::shared_ptr<Mesh> Boxes(const char* name, std::initializer_list<std::pair<glm::vec3, glm::vec3>> parts) {
    auto mesh = std::make_shared<Mesh>();
    for (const auto& [size, at] : parts) mesh->Append(*Mesh::Box(size), at);
    mesh->name = name;
    mesh->MarkChanged();
    return mesh;
}

// A cylinder along +Z from `from` to `from + length`.
void AppendTube(Mesh& mesh, float radius, float length, float from) {
    // Dereferencing makes a copy, so the rotation below edits this tube's vertices and not the
    // mesh that Cylinder returned.
    Mesh tube = *Mesh::Cylinder(radius, length, 12);
    // A quarter turn about X carries +Y onto +Z. Normals need the same turn as positions, or the
    // lighting would still belong to an upright cylinder.
    const glm::quat toZ = glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    for (glm::vec3& p : tube.positions) p = toZ * p;
    for (glm::vec3& n : tube.normals) n = toZ * n;
    // The offset places the tube's middle, hence the half length: the bat's handle, 0.32 long from
    // -0.06, is centred at 0.10 and ends at 0.26.
    mesh.Append(tube, glm::vec3(0.0f, 0.0f, from + 0.5f * length));
}

Entity* Part(engine::World& world, Entity* parent, const char* name, std::shared_ptr<Mesh> mesh,
             const std::shared_ptr<Material>& material) {
    Entity* e = world.CreateEntity(name, parent);
    e->Add<engine::MeshView>(std::move(mesh), material);
    return e;
}

Entity* Knife(engine::World& world, Entity* parent, const MeleeLooks& looks) {
    // Body carries the blade's own view and parents the other parts, so a clip that moves Body
    // takes handle, fist and forearm along.
    Entity* body = world.CreateEntity("Body", parent);
    // The blade: a long flat bar with a narrower tip, edge down.
    body->Add<engine::MeshView>(Boxes("KnifeBlade", {{{0.01f, 0.042f, 0.2f}, {0.0f, 0.0f, 0.12f}},
                                                     {{0.008f, 0.024f, 0.05f}, {0.0f, 0.008f, 0.245f}}}),
                                looks.blade);
    Part(world, body, "Handle",
         Boxes("KnifeHandle", {{{0.05f, 0.014f, 0.012f}, {0.0f, 0.0f, 0.016f}},
                               {{0.022f, 0.03f, 0.1f}, {0.0f, 0.0f, -0.04f}}}),
         looks.grip);
    Part(world, body, "Fist", Boxes("Fist", {{{0.052f, 0.06f, 0.075f}, {0.0f, -0.004f, -0.035f}}}), looks.skin);
    Part(world, body, "Forearm", Boxes("Forearm", {{{0.064f, 0.066f, 0.3f}, {0.0f, -0.01f, -0.22f}}}), looks.sleeve);
    return body;
}

Entity* Bat(engine::World& world, Entity* parent, const MeleeLooks& looks) {
    Entity* body = world.CreateEntity("Body", parent);
    auto wood = std::make_shared<Mesh>();
    // The three tubes meet end to end: -0.06 to 0.26, 0.26 to 0.40, then 0.40 to 0.82. Changing
    // one length means moving the start of the next, or a gap opens.
    AppendTube(*wood, 0.016f, 0.32f, -0.06f);  // handle
    AppendTube(*wood, 0.024f, 0.14f, 0.26f);   // the taper
    AppendTube(*wood, 0.034f, 0.42f, 0.40f);   // barrel
    wood->name = "BatWood";
    wood->MarkChanged();
    body->Add<engine::MeshView>(std::move(wood), looks.wood);
    auto tape = std::make_shared<Mesh>();
    // Its radius is 3 mm more than the handle's, so the tape covers the wood instead of sharing
    // its surface. It runs from -0.08 to 0.08, and the knob closes the end from -0.1 to -0.08.
    AppendTube(*tape, 0.019f, 0.16f, -0.08f);
    AppendTube(*tape, 0.024f, 0.02f, -0.1f);  // the knob
    tape->name = "BatTape";
    tape->MarkChanged();
    Part(world, body, "Tape", std::move(tape), looks.tape);
    Part(world, body, "Hands",
         Boxes("Hands", {{{0.055f, 0.06f, 0.07f}, {0.0f, 0.0f, -0.03f}}, {{0.055f, 0.06f, 0.07f}, {0.0f, 0.0f, 0.05f}}}),
         looks.skin);
    return body;
}

}  // namespace

Entity* BuildMeleeModel(engine::World& world, Entity* parent, std::string_view kind) {
    engine::World::BuildScope build(world);
    const MeleeLooks& looks = world.Module<MeleeLooks>();
    // The match is exact and case-sensitive. Both builders name their root "Body", the name the
    // swing clips move, so a new kind has to do the same.
    if (kind == "knife") return Knife(world, parent, looks);
    if (kind == "bat") return Bat(world, parent, looks);
    engine::Log::Error("[MeleeModels] no model for the melee kind \"{}\"", kind);
    return nullptr;
}
