// The blood overlay's fade and its full-screen pass.
#include "game/damage/CameraBloodEffect.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"

// Keeps a blood amount that drains over time and feeds it to a full-screen image pass. OnFrame
// lowers the amount and OnAfterFrame copies the settings into the material, so a change made
// during the frame's update is drawn with that frame's values.
void CameraBloodEffect::Reset() {
    settings._bloodAmount = 0.0f;
    settings._minBloodAmount = 0.0f;
}

void CameraBloodEffect::OnStart() { UpdateMaterial(); }

void CameraBloodEffect::OnFrame() {
    if (!settings._autoFade) return;
    const float dt = GetWorld().GetTime().DeltaTime();
    // The floor stops the fade: 0.02 at speed 1 over 0.05 s would give -0.03 and becomes 0 with a
    // minimum of 0. An amount below the minimum is lifted to it.
    settings._bloodAmount = std::max(settings._bloodAmount - settings._fadeSpeed * dt, settings._minBloodAmount);
}

void CameraBloodEffect::OnAfterFrame() { UpdateMaterial(); }

void CameraBloodEffect::UpdateMaterial() {
    if (settings._shader.empty()) return;
    // Built once, on the first call with a shader name; an image effect already on the entity is
    // reused.
    if (!_material) {
        _material = std::make_shared<engine::Material>(settings._shader);
        _material->name = "CameraBlood";
        engine::ImageEffect* pass = Get<engine::ImageEffect>();
        if (!pass) pass = GetEntity().Add<engine::ImageEffect>();
        pass->settings.material = _material;
        m_pass = pass->RefThis<engine::ImageEffect>();
    }
    if (!settings._bloodTexture.empty()) _material->SetTexture("_BloodTex", settings._bloodTexture);
    if (!settings._bloodNormalMap.empty()) _material->SetTexture("_BloodBump", settings._bloodNormalMap);
    _material->SetFloat("_Distortion", settings._distortion);
    _material->SetFloat("_BloodAmount", settings._bloodAmount);
    // A clean view needs no pass.
    _material->SetFloat("_Skip", settings._bloodAmount > 0.0f ? 0.0f : 1.0f);
}
