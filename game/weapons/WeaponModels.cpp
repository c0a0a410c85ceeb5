// Weapon models from boxes and cylinders: one small builder per kind, sharing the rig's
// moving parts and a per-world set of materials.
#include "game/weapons/WeaponModels.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshView.h"

namespace {

using engine::Entity;
using engine::Material;
using engine::Mesh;
using engine::World;

// Rest places of the rig's moving parts, as the weapon clips key them.
constexpr glm::vec3 kSlideRest{0.0f, 0.03f, 0.0f};
// Meshes drawn on a part are offset from its rest place: the pistol's main magazine block, at y 0
// here, is centred at y -0.06 in the body.
constexpr glm::vec3 kMagazineRest{0.0f, -0.06f, -0.02f};
constexpr glm::vec3 kTriggerRest{0.0f, -0.02f, 0.0f};

// Makes a new material on each call; sharing comes from WeaponLooks, which calls this once per
// finish.
std::shared_ptr<Material> Finish(const glm::vec4& c, float gloss) {
    std::shared_ptr<Material> m = Material::Create("Standard", c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// One world's weapon materials.
class WeaponLooks : public engine::WorldModule {
public:
    // The member initialisers below make the materials together with the module. Weapons of one
    // world share these instances, so changing one of them at run time shows on each part that
    // uses it.
    explicit WeaponLooks(World&) {}
    std::shared_ptr<Material> steel = Finish({0.22f, 0.23f, 0.25f, 1.0f}, 0.7f);
    std::shared_ptr<Material> polymer = Finish({0.09f, 0.09f, 0.10f, 1.0f}, 0.25f);
    std::shared_ptr<Material> wood = Finish({0.42f, 0.26f, 0.13f, 1.0f}, 0.3f);
    std::shared_ptr<Material> olive = Finish({0.30f, 0.33f, 0.24f, 1.0f}, 0.2f);
    std::shared_ptr<Material> brass = Finish({0.72f, 0.56f, 0.24f, 1.0f}, 0.8f);
};

// A mesh from parts appended at offsets (one draw per moving piece).
class Shape {
public:
    // Parts are merged into one mesh, which is drawn with one material. A piece in another
    // material needs its own Shape and entity, like the shotgun's wood.
    Shape& Box(const glm::vec3& size, const glm::vec3& at) {
        m_mesh->Append(*Mesh::Box(size), at);
        return *this;
    }
    // A cylinder along +Z (the barrel's axis): built upright and its vertices turned.
    Shape& Tube(float radius, float length, const glm::vec3& at, int segments = 12) {
        // Copied by value, so turning the vertices leaves the mesh returned by Mesh::Cylinder as
        // it was.
        Mesh tube = *Mesh::Cylinder(radius, length, segments);
        // A quarter turn about +X takes (0, 1, 0) to (0, 0, 1). The normals get the same turn, and
        // as it contains no scale they keep their length.
        const glm::quat toZ = glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
        for (glm::vec3& p : tube.positions) p = toZ * p;
        for (glm::vec3& n : tube.normals) n = toZ * n;
        m_mesh->Append(tube, at);
        return *this;
    }
    // Hands out the shape's own mesh and not a copy, so anything appended afterwards would alter a
    // mesh already in use. MarkChanged comes last, once all the vertices are in place.
    std::shared_ptr<Mesh> Done(const char* name) {
        m_mesh->name = name;
        m_mesh->MarkChanged();
        return m_mesh;
    }

private:
    std::shared_ptr<Mesh> m_mesh = std::make_shared<Mesh>();
};

// The position is local to the parent, so moving Body carries the slide, magazine and trigger with
// it.
Entity* Node(World& world, Entity* parent, const char* name, const glm::vec3& at) {
    Entity* e = world.CreateEntity(name, parent);
    e->GetTransform().SetLocalPosition(at);
    return e;
}

void Draw(Entity* e, std::shared_ptr<Mesh> mesh, const std::shared_ptr<Material>& material) {
    e->Add<engine::MeshView>(std::move(mesh), material);
}

// The rig: Body at the origin with Slide, Magazine and Trigger at rest under it.
struct Rig {
    Entity* body;
    Entity* slide;
    Entity* magazine;
    Entity* trigger;
};

// The weapon clips rely on these names and rest places. Shape a new weapon through the mesh
// offsets inside the parts; renaming or shifting the entities would put the clips out of step with
// the model.
Rig MakeRig(World& world, Entity* parent) {
    Rig r;
    r.body = Node(world, parent, "Body", glm::vec3(0.0f));
    r.slide = Node(world, r.body, "Slide", kSlideRest);
    r.magazine = Node(world, r.body, "Magazine", kMagazineRest);
    r.trigger = Node(world, r.body, "Trigger", kTriggerRest);
    return r;
}

// The blade lies 0.012 in front of the entity's origin and 0.005 below it, so turning the entity
// swings the blade about that point instead of about its own centre.
void Trigger(const Rig& r, const WeaponLooks& looks) {
    Draw(r.trigger, Shape().Box({0.006f, 0.022f, 0.008f}, {0.0f, -0.005f, 0.012f}).Done("Trigger"), looks.steel);
}

Entity* Pistol(World& world, Entity* parent, const WeaponLooks& looks) {
    const Rig r = MakeRig(world, parent);
    // Frame with the grip raked back and the trigger guard.
    Draw(r.body,
         Shape()
             .Box({0.028f, 0.026f, 0.17f}, {0.0f, 0.004f, 0.03f})
             .Box({0.027f, 0.10f, 0.045f}, {0.0f, -0.055f, -0.025f})
             .Box({0.006f, 0.006f, 0.05f}, {0.0f, -0.035f, 0.02f})
             .Done("PistolFrame"),
         looks.polymer);
    // The small block on top spans y 0.013 to 0.021 and the slide ends at 0.014, so they overlap
    // slightly and leave no gap.
    Draw(r.slide, Shape().Box({0.030f, 0.028f, 0.18f}, {0.0f, 0.0f, 0.035f}).Box({0.004f, 0.008f, 0.01f}, {0.0f, 0.017f, 0.11f}).Done("PistolSlide"), looks.steel);
    Draw(r.magazine, Shape().Box({0.022f, 0.09f, 0.034f}, {0.0f, 0.0f, -0.005f}).Box({0.026f, 0.01f, 0.04f}, {0.0f, -0.048f, -0.005f}).Done("PistolMagazine"), looks.steel);
    Trigger(r, looks);
    return r.body;
}

Entity* Rifle(World& world, Entity* parent, const WeaponLooks& looks) {
    const Rig r = MakeRig(world, parent);
    // The pieces join along z: the stock ends at -0.11 where the receiver begins, the receiver
    // ends at 0.23 where the handguard begins, and the barrel starts at 0.41, inside the handguard
    // that ends at 0.43. Changing one length means moving its neighbours too.
    Draw(r.body,
         Shape()
             .Box({0.05f, 0.07f, 0.34f}, {0.0f, 0.0f, 0.06f})        // receiver
             .Box({0.04f, 0.085f, 0.24f}, {0.0f, -0.02f, -0.23f})    // stock
             .Box({0.03f, 0.09f, 0.04f}, {0.0f, -0.07f, -0.03f})     // grip
             .Box({0.045f, 0.05f, 0.2f}, {0.0f, 0.0f, 0.33f})        // handguard
             .Tube(0.011f, 0.26f, {0.0f, 0.01f, 0.54f})              // barrel
             .Box({0.008f, 0.05f, 0.012f}, {0.0f, 0.045f, 0.58f})    // front sight
             .Done("RifleBody"),
         looks.olive);
    // The top rail and charging handle ride on the slide.
    Draw(r.slide, Shape().Box({0.028f, 0.018f, 0.26f}, {0.0f, 0.018f, 0.05f}).Box({0.05f, 0.01f, 0.02f}, {0.0f, 0.018f, -0.06f}).Done("RifleRail"), looks.steel);
    // A curved box magazine, approximated by two tilted blocks.
    Draw(r.magazine, Shape().Box({0.028f, 0.10f, 0.06f}, {0.0f, -0.03f, 0.1f}).Box({0.028f, 0.07f, 0.058f}, {0.0f, -0.10f, 0.125f}).Done("RifleMagazine"), looks.polymer);
    Trigger(r, looks);
    return r.body;
}

Entity* Shotgun(World& world, Entity* parent, const WeaponLooks& looks) {
    const Rig r = MakeRig(world, parent);
    Draw(r.body,
         Shape()
             .Box({0.05f, 0.065f, 0.22f}, {0.0f, 0.0f, 0.04f})       // receiver
             .Tube(0.015f, 0.52f, {0.0f, 0.018f, 0.41f})             // barrel
             .Tube(0.012f, 0.44f, {0.0f, -0.015f, 0.37f})            // tube under it
             .Box({0.03f, 0.09f, 0.04f}, {0.0f, -0.065f, -0.03f})    // grip
             .Done("ShotgunBody"),
         looks.steel);
    // The wooden stock and the pump's forend.
    Entity* wood = Node(world, r.body, "Furniture", glm::vec3(0.0f));
    // The wood sits on an entity of its own because it needs a second material. That entity is at
    // Body's origin, so its offsets read in the same frame as the steel parts.
    Draw(wood,
         Shape()
             .Box({0.042f, 0.09f, 0.28f}, {0.0f, -0.03f, -0.22f})
             .Box({0.045f, 0.045f, 0.16f}, {0.0f, -0.02f, 0.33f})
             .Done("ShotgunWood"),
         looks.wood);
    // The slide rests at y 0.03, so the rib's 0.012 puts it at 0.042 in the body, clear of the
    // barrel, whose top is at 0.018 + 0.015 = 0.033.
    Draw(r.slide, Shape().Box({0.012f, 0.008f, 0.5f}, {0.0f, 0.012f, 0.33f}).Done("ShotgunRib"), looks.steel);
    // A shell carrier where the rig wants a magazine.
    Draw(r.magazine, Shape().Box({0.05f, 0.03f, 0.08f}, {0.0f, 0.02f, 0.08f}).Box({0.012f, 0.012f, 0.05f}, {0.02f, 0.04f, 0.08f}).Done("ShotgunShells"), looks.brass);
    Trigger(r, looks);
    return r.body;
}

Entity* Minigun(World& world, Entity* parent, const WeaponLooks& looks) {
    const Rig r = MakeRig(world, parent);
    Shape barrels;
    barrels.Tube(0.07f, 0.22f, {0.0f, 0.0f, 0.06f}, 16);  // the motor housing
    for (int i = 0; i < 6; ++i) {
        // Six barrels stand 60 degrees apart on a circle of radius 0.04: number 0 at (0.04, 0),
        // number 1 at about (0.02, 0.035). Neighbours are 0.04 apart, and with a radius of 0.012
        // each they do not touch.
        const float a = glm::radians(60.0f * static_cast<float>(i));
        barrels.Tube(0.012f, 0.62f, {0.04f * std::cos(a), 0.04f * std::sin(a), 0.47f}, 8);
    }
    barrels.Box({0.11f, 0.11f, 0.02f}, {0.0f, 0.0f, 0.62f});  // the clamp near the muzzles
    // The barrels are part of Body's mesh, so they cannot turn on their own; spinning them would
    // need a separate entity.
    Draw(r.body, barrels.Done("MinigunBarrels"), looks.steel);
    Entity* grips = Node(world, r.body, "Grips", glm::vec3(0.0f));
    Draw(grips, Shape().Box({0.03f, 0.09f, 0.04f}, {0.0f, -0.08f, -0.06f}).Box({0.16f, 0.025f, 0.025f}, {0.0f, 0.09f, 0.0f}).Done("MinigunGrips"), looks.polymer);
    Draw(r.slide, Shape().Box({0.03f, 0.05f, 0.14f}, {0.0f, 0.06f, 0.02f}).Done("MinigunHandle"), looks.polymer);
    // The ammunition box slung under the side.
    Draw(r.magazine, Shape().Box({0.12f, 0.1f, 0.16f}, {0.09f, -0.02f, 0.02f}).Done("MinigunAmmoBox"), looks.olive);
    Trigger(r, looks);
    return r.body;
}

// Body, Slide and the other part names occur twice below the returned entity, so a lookup has to
// go through Right or Left to reach a particular pistol.
Entity* Akimbo(World& world, Entity* parent, const WeaponLooks& looks) {
    Entity* both = Node(world, parent, "Akimbo", glm::vec3(0.0f));
    Pistol(world, Node(world, both, "Right", {0.18f, 0.0f, 0.0f}), looks);
    Pistol(world, Node(world, both, "Left", {-0.18f, 0.0f, 0.0f}), looks);
    return both;
}

// The lambda takes an unsigned char because std::tolower is undefined for negative values other
// than EOF, which a plain char may hold.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

using Builder = Entity* (*)(World&, Entity*, const WeaponLooks&);

// The views refer to string literals, so they stay valid for the whole run and can be handed out
// without copying the text.
struct Kind {
    std::string_view id;
    std::string_view model;
    std::string_view alias;
    Builder build;
};

// Lookup, the list of kinds and the template registration all read this table, so a new kind needs
// only a builder and a row. Write id and alias in lower case: FindKind lowers the request and the
// model name, but not these two.
const Kind kKinds[] = {
    {"pistol", "Model_Pistol", "pistol", Pistol},
    {"assault_rifle", "Model_AssaultRifle", "rifle", Rifle},
    {"shotgun", "Model_Shotgun", "shotgun", Shotgun},
    {"minigun", "Model_Minigun", "minigun", Minigun},
    {"akimbo", "Model_Akimbo", "akimbo", Akimbo},
};

// "RIFLE" finds the assault rifle by its alias and "model_assaultrifle" finds it by its model
// name. The result points into kKinds, so nobody frees it.
const Kind* FindKind(std::string_view name) {
    const std::string n = Lower(name);
    for (const Kind& k : kKinds)
        if (n == k.id || n == Lower(k.model) || n == k.alias) return &k;
    return nullptr;
}

}  // namespace

Entity* BuildWeaponModel(World& world, Entity* parent, std::string_view kind) {
    const Kind* k = FindKind(kind);
    if (!k) {
        engine::Log::Error("[WeaponModels] no model for the weapon kind \"{}\"", kind);
        return nullptr;
    }
    // The scope object lives until the function returns, so it spans everything the builder
    // creates.
    World::BuildScope build(world);
    return k->build(world, parent, world.Module<WeaponLooks>());
}

const std::vector<std::string_view>& WeaponModelKinds() {
    // Filled on the first call and kept, so the returned reference stays valid for later callers.
    static const std::vector<std::string_view> kinds = [] {
        std::vector<std::string_view> v;
        for (const Kind& k : kKinds) v.push_back(k.id);
        return v;
    }();
    return kinds;
}

void RegisterWeaponModelTemplates(engine::Templates& templates) {
    for (const Kind& k : kKinds) {
        const std::string model(k.model);
        const std::string id(k.id);
        // The lambda owns copies of both strings, because it is called after the loop's locals
        // have gone.
        templates.Register(model, [model, id](World& world) {
            // Code that uses the template places this outer entity, which leaves Body at its rest
            // place at the origin.
            Entity* root = world.CreateEntity(model);
            BuildWeaponModel(world, root, id);
            return root;
        });
    }
}
