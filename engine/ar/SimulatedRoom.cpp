// Drawing the simulated AR room.
#include "engine/ar/SimulatedRoom.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshView.h"

namespace engine {

namespace {

// Builds the drawn room as entities: a root under the caller's parent, with a child each for
// floor, walls and table, made by a helper that gives it a position, a material of its own and a
// mesh view. Sizes and places are read from the room's fields once, while building, so changing
// those fields later does not move what is already drawn. Walls and table are each merged from
// stretched copies of one unit box, laid out from y = 0 and then raised to floorY as a whole.
Entity* Part(World& world, Entity* parent, const char* name, std::shared_ptr<Mesh> mesh, const glm::vec4& color,
             const glm::vec3& position) {
    Entity* e = world.CreateEntity(name, parent);
    e->GetTransform().SetLocalPosition(position);
    auto material = Material::Create("Standard", color);
    material->name = name;
    material->SetFloat("_Glossiness", 0.1f);
    e->Add<MeshView>(std::move(mesh), std::move(material));
    return e;
}

}  // namespace

Entity* SimulatedRoom::BuildVisual(World& world, Entity* parent) const {
    Entity* root = world.CreateEntity("SimulatedRoom", parent);
    // With floorY 0 the slab's middle is at -0.1, so it spans -0.15 to -0.05.
    const float slab = 0.1f;
    // Planked floor colour; its top sits 5 cm under floorY.
    Part(world, root, "Floor", Mesh::Box(glm::vec3(floorSize.x, slab, floorSize.y)), glm::vec4(0.42f, 0.33f, 0.24f, 1.0f),
         glm::vec3(0.0f, floorY - 0.05f - slab * 0.5f, 0.0f));

    // Four walls in one mesh.
    auto walls = std::make_shared<Mesh>();
    walls->name = "Walls";
    const float hx = floorSize.x * 0.5f, hz = floorSize.y * 0.5f, t = wallThickness, y = wallHeight * 0.5f;
    const auto box = Mesh::Box(glm::vec3(1.0f));
    // The walls stand outside the floor: by default hz is 18 and t 0.3, so this one spans z 18 to
    // 18.3. This pair is longer by 2t to close the corners, which lets the side pair stop at the
    // floor's edge without overlapping it.
    walls->Append(*box, glm::vec3(0.0f, y, hz + t * 0.5f), glm::vec3(floorSize.x + 2.0f * t, wallHeight, t));
    walls->Append(*box, glm::vec3(0.0f, y, -hz - t * 0.5f), glm::vec3(floorSize.x + 2.0f * t, wallHeight, t));
    walls->Append(*box, glm::vec3(hx + t * 0.5f, y, 0.0f), glm::vec3(t, wallHeight, floorSize.y));
    walls->Append(*box, glm::vec3(-hx - t * 0.5f, y, 0.0f), glm::vec3(t, wallHeight, floorSize.y));
    walls->MarkChanged();
    Part(world, root, "Walls", walls, glm::vec4(0.78f, 0.76f, 0.70f, 1.0f), glm::vec3(0.0f, floorY, 0.0f));

    // Table: a top on four legs, one mesh.
    auto table = std::make_shared<Mesh>();
    table->name = "Table";
    const float top = 0.04f, leg = 0.06f;
    // The leg centres sit one leg width in from the edge: 0.8 - 0.06 = 0.74 in x, leaving 3 cm of
    // overhang.
    const float lx = tableSize.x * 0.5f - leg, lz = tableSize.y * 0.5f - leg, legH = tableHeight - top;
    table->Append(*box, glm::vec3(0.0f, tableHeight - top * 0.5f, 0.0f), glm::vec3(tableSize.x, top, tableSize.y));
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            table->Append(*box, glm::vec3(sx * lx, legH * 0.5f, sz * lz), glm::vec3(leg, legH, leg));
    table->MarkChanged();
    // Only x and z come from tableCenter; the height is floorY, so the drawn top ends at
    // TableTopY().
    Part(world, root, "Table", table, glm::vec4(0.55f, 0.36f, 0.20f, 1.0f),
         glm::vec3(tableCenter.x, floorY, tableCenter.z));
    return root;
}

}  // namespace engine
