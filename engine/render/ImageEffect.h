// A full-screen pass on the camera of the same entity: after the camera has drawn the world,
// its image goes through the material's shader (as "_MainTex") before it reaches the screen.
// Several effects on one camera run in `order`, each on the previous one's output. The game's
// blood overlay is an ImageEffect with the "ImageEffect/Blood" shader whose properties it sets
// every frame; a fade is one with "ImageEffect/Fade".
//
// An effect whose material is null, or whose `_Skip` float is set above 0, passes the image on
// unchanged, so a component can switch its pass off without removing it.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class ImageEffect : public Component {
public:
    struct Settings {
        std::shared_ptr<Material> material;  // compared by identity: the same material or not
        int order = 0;
        bool operator==(const Settings&) const = default;
    };

    ImageEffect() = default;
    explicit ImageEffect(std::shared_ptr<Material> m) { settings.material = std::move(m); }
    ImageEffect(const ImageEffect& o) = default;

    void OnEnabled() override;
    void OnDisabled() override;

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    // A material for the fade pass: the camera image mixed towards `color` by its alpha.
    static std::shared_ptr<Material> FadeMaterial(const glm::vec4& color);
    // A material for the blood pass with the built-in splatter textures and no blood yet.
    static std::shared_ptr<Material> BloodMaterial();
};

}  // namespace engine
