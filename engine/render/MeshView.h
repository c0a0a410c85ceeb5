// Draws a mesh with a material at its entity's place. Meshes and materials are shared
// (many zombies, one capsule); GetMaterial() gives this renderer its own copy the first time
// it is called, so a change of colour on one zombie leaves the others alone, while
// SharedMaterial() changes every renderer that uses it.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/physics/Aabb.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshView : public Component {
public:
    // Read and set through the methods below. Both are compared by identity: the same mesh
    // and material objects or not.
    struct Settings {
        std::shared_ptr<const Mesh> mesh;
        std::shared_ptr<Material> material;
        bool operator==(const Settings&) const = default;
    };

    MeshView() = default;
    MeshView(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material);
    // A copy shares the mesh and the material (and makes its own on its first GetMaterial()).
    MeshView(const MeshView& o) : Component(o), m_settings(o.m_settings) {}

    void OnEnabled() override;
    void OnDisabled() override;

    const Settings& GetSettings() const { return m_settings; }
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    const std::shared_ptr<const Mesh>& GetMesh() const { return m_settings.mesh; }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { m_settings.mesh = std::move(mesh); }

    // This renderer's own material (copied from the shared one on first use; a plain
    // "Standard" one when there was none).
    Material& GetMaterial();
    const std::shared_ptr<Material>& SharedMaterial() const { return m_settings.material; }
    void SetSharedMaterial(std::shared_ptr<Material> m);

    // The mesh's bounds moved into world space (the box around the transformed box); an empty
    // box at the entity's position without a mesh.
    Aabb WorldBounds() const;

private:
    Settings m_settings;
    bool m_ownsMaterial = false;  // the material is this renderer's own copy
};

}  // namespace engine
