// SkinnedDecalSystem: blood marks on a character's body. A decal is projected from a point
// along a direction onto the character's own bone colliders and parented to the bone it lands
// on, so it moves with the animation and the ragdoll. Clear() takes every mark off (a pooled
// character going back to the pool). At most kMaxDecals marks stay; a new one replaces the
// oldest.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Entity;
}

namespace VEZID {

// One kind of mark (authored data): its size or a random size range, colour, and whether it
// is spun at random about the surface normal.
struct DecalKind {
    glm::vec2 size{0.18f, 0.18f};
    glm::vec2 randomSizeRange{0.0f, 0.0f};  // both above 0: a square of a random size in the range
    glm::vec4 color{0.40f, 0.02f, 0.02f, 0.9f};
    bool randomRotation = true;
    bool operator==(const DecalKind&) const = default;
};

class SkinnedDecalSystem : public engine::Component {
public:
    static constexpr int kMaxDecals = 12;
    struct Settings {
        // How far from the origin a projection may land.
        float maxDistance = 50.0f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    SkinnedDecalSystem() = default;
    // The settings; the marks stay with the original.
    SkinnedDecalSystem(const SkinnedDecalSystem& o) : engine::Component(o), settings(o.settings) {}

    // Projects a mark of `kind` from `origin` along `direction`; `up` (the hit normal) turns it
    // when the kind is not spun at random. Returns the mark, or null when the ray misses this
    // character.
    engine::Entity* CreateDecal(const DecalKind& kind, const glm::vec3& origin, const glm::vec3& direction,
                                const glm::vec3& up);
    // Takes every mark off the character.
    void Clear();
    int DecalCount() const;

private:
    std::array<engine::Ref<engine::Entity>, kMaxDecals> m_decals{};
    int m_next = 0;
};

}  // namespace VEZID
