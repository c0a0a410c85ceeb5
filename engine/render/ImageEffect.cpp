// Image effect registration and the built-in pass materials.
#include "engine/render/ImageEffect.h"

#include "engine/core/World.h"
#include "engine/render/RenderScene.h"
#include "engine/render/TextureLibrary.h"

namespace engine {

// Keeps an effect listed in its world's RenderScene from OnEnabled to OnDisabled, passing itself
// as a raw pointer, and builds ready-made materials for two passes.
void ImageEffect::OnEnabled() { GetWorld().Module<RenderScene>().Add(this); }

void ImageEffect::OnDisabled() { GetWorld().Module<RenderScene>().Remove(this); }

std::shared_ptr<Material> ImageEffect::FadeMaterial(const glm::vec4& color) {
    auto m = std::make_shared<Material>("ImageEffect/Fade");
    m->name = "Fade";
    m->SetColor("_Color", color);
    return m;
}

// Each call makes a new material, so raising _BloodAmount on one effect leaves others unchanged
// unless they share the pointer.
std::shared_ptr<Material> ImageEffect::BloodMaterial() {
    auto m = std::make_shared<Material>("ImageEffect/Blood");
    m->name = "Blood";
    m->SetTexture("_BloodTex", TextureLibrary::kBloodSplatter);
    m->SetTexture("_BloodBump", TextureLibrary::kBloodSplatterNormals);
    m->SetFloat("_Distortion", 1.0f);
    m->SetFloat("_BloodAmount", 0.0f);
    return m;
}

}  // namespace engine
