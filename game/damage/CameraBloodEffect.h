// CameraBloodEffect: the blood over the player's view. It sits on the player's camera and
// feeds the engine's full-screen blood pass on the same entity (an ImageEffect it adds when
// there is none): the blood texture and its normal map, a distortion strength and the amount
// (0 clean and upwards). The player's hits set the amount and the floor it fades back to
// (the floor grows with lost health); every frame the amount falls by fadeSpeed a second
// towards the floor while autoFade is on.
//
// The pass is skipped while there is no blood, so a clean view costs no extra draw.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ImageEffect;
class Material;
}  // namespace engine

class CameraBloodEffect : public engine::Component {
public:
    static constexpr const char* kShaderName = "ImageEffect/Blood";

    struct Settings {
        std::string _bloodTexture = "BloodSplatter";            // a TextureLibrary name
        std::string _bloodNormalMap = "BloodSplatterNormals";   // a TextureLibrary name
        float _bloodAmount = 0.0f;
        float _minBloodAmount = 0.0f;
        float _distortion = 1.0f;
        bool _autoFade = true;
        float _fadeSpeed = 0.05f;  // amount per second
        std::string _shader = kShaderName;  // empty: no pass at all
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    CameraBloodEffect() = default;
    // The settings; the copy makes its own material on first use.
    CameraBloodEffect(const CameraBloodEffect& o) : engine::Component(o), settings(o.settings) {}

    float bloodAmount() const { return settings._bloodAmount; }
    void SetBloodAmount(float v) { settings._bloodAmount = v; }
    float minBloodAmount() const { return settings._minBloodAmount; }
    void SetMinBloodAmount(float v) { settings._minBloodAmount = v; }
    float fadeSpeed() const { return settings._fadeSpeed; }
    void SetFadeSpeed(float v) { settings._fadeSpeed = v; }
    bool autoFade() const { return settings._autoFade; }
    void SetAutoFade(bool v) { settings._autoFade = v; }

    // No blood, and no floor (the player's restart).
    void Reset();

    // The material the pass draws with (null before the first frame, or without a shader).
    engine::Material* GetMaterial() const { return _material.get(); }

    void OnStart() override;
    void OnFrame() override;
    // After every frame's updates, before the picture: the pass takes this frame's amount.
    void OnAfterFrame() override;

private:
    void UpdateMaterial();

    std::shared_ptr<engine::Material> _material;
    engine::Ref<engine::ImageEffect> m_pass;
};
