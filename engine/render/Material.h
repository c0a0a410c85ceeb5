// How a surface is drawn: a shader by name and the named properties it reads, the way common
// engines do it (SetColor("_Color", c), SetFloat("_Glossiness", 0.2), SetTexture("_MainTex",
// "blood")). Properties a shader does not read are kept and ignored, so game code can set
// them whether or not a renderer exists.
//
// Built-in shaders (the renderer draws an unknown name as "Standard", with one warning):
//   "Standard"           lit by the scene's lights, fog; _Color, _MainTex, _MainTex_ST
//                        (tiling xy, offset zw), _EmissionColor, _Glossiness (0..1)
//   "Unlit"              _Color x _MainTex, fog
//   "ImageEffect/Fade"   full-screen pass: mixes the camera image towards _Color by its alpha
//   "ImageEffect/Blood"  full-screen pass: blood over the camera image; _BloodTex (texture),
//                        _BloodBump (normal map), _Distortion (float), _BloodAmount (0 clean
//                        and upwards)
// Texture properties name a texture of the world's TextureLibrary.
#pragma once

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class BlendMode {
    Opaque,       // writes depth, drawn first
    AlphaBlend,   // colour x alpha over what is behind, drawn back to front after opaque
    Additive,     // adds light (muzzle flashes, sparks)
};

class Material {
public:
    enum class PropertyType { Color, Float, Vector, Texture };

    struct Property {
        std::string name;
        PropertyType type = PropertyType::Float;
        glm::vec4 value{0.0f};  // Color and Vector; Float in x
        std::string texture;    // Texture
        // The renderer's uniform lookup for the last shader program it used this with.
        mutable uint32_t cachedProgram = 0;
        mutable int cachedLocation = -1;
    };

    explicit Material(std::string shaderName = "Standard");
    Material(std::string shaderName, const glm::vec4& color);
    // A shared material for a coloured surface.
    static std::shared_ptr<Material> Create(std::string shaderName, const glm::vec4& color = glm::vec4(1.0f));

    std::string name;
    std::string shader;
    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;
    // Within its blend group, lower draws first (transparent ones after the back-to-front sort).
    int renderQueue = 0;

    // Setting a property that exists with another type replaces it.
    void SetColor(std::string_view name, const glm::vec4& c);
    void SetFloat(std::string_view name, float v);
    void SetVector(std::string_view name, const glm::vec4& v);
    void SetTexture(std::string_view name, std::string_view textureName);
    // Missing (or of another type): Color reads white, Float 0, Vector zero, Texture "".
    glm::vec4 GetColor(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    glm::vec4 GetVector(std::string_view name) const;
    const std::string& GetTexture(std::string_view name) const;
    bool HasProperty(std::string_view name) const { return Find(name) != nullptr; }
    bool Remove(std::string_view name);

    // "_Color", the one almost every shader reads.
    glm::vec4 Color() const { return GetColor("_Color"); }
    void SetColor(const glm::vec4& c) { SetColor("_Color", c); }

    const std::vector<Property>& Properties() const { return m_properties; }
    // Bumped by every change, for code that caches what it derived from the material.
    uint32_t Version() const { return m_version; }

private:
    const Property* Find(std::string_view name) const;
    Property& Upsert(std::string_view name, PropertyType type);

    std::vector<Property> m_properties;
    uint32_t m_version = 1;
};

}  // namespace engine
