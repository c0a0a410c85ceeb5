// Mesh renderer: registration and material instancing.
#include "engine/render/MeshView.h"

#include <glm/common.hpp>

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/RenderScene.h"

namespace engine {

// Keeps the renderer's registration in RenderScene in step with being enabled, and separates its
// material from the shared one on demand. The ownership flag decides whether an edit needs a fresh
// copy first.
MeshView::MeshView(std::shared_ptr<const Mesh> m, std::shared_ptr<Material> material)
    : m_settings{std::move(m), std::move(material)} {}

void MeshView::OnEnabled() { GetWorld().Module<RenderScene>().Add(this); }

void MeshView::OnDisabled() { GetWorld().Module<RenderScene>().Remove(this); }

Material& MeshView::GetMaterial() {
    // Later calls return the same copy, so changes add up; SetSharedMaterial() drops the flag, and
    // the next call here copies the new material.
    if (!m_ownsMaterial) {
        std::shared_ptr<Material>& m = m_settings.material;
        m = m ? std::make_shared<Material>(*m) : std::make_shared<Material>();
        m_ownsMaterial = true;
    }
    return *m_settings.material;
}

void MeshView::SetSharedMaterial(std::shared_ptr<Material> m) {
    m_settings.material = std::move(m);
    m_ownsMaterial = false;
}

Aabb MeshView::WorldBounds() const {
    const glm::mat4& m = GetTransform().LocalToWorld();
    if (!m_settings.mesh) {
        const glm::vec3 p(m[3]);
        return {p, p};
    }
    // Arvo's method: the centre moves with the matrix, the extents with its absolute values.
    const Aabb& b = m_settings.mesh->Bounds();
    const glm::vec3 c = b.Center();
    const glm::vec3 e = b.Extents();
    const glm::vec3 center = glm::vec3(m * glm::vec4(c, 1.0f));
    glm::vec3 extent(0.0f);
    // A 45 degree turn about Y gives a unit cube an x extent of 0.707 x 0.5 + 0.707 x 0.5 = 0.707.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) extent[row] += std::abs(m[col][row]) * e[col];
    return {center - extent, center + extent};
}

}  // namespace engine
