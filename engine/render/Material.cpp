// Material properties: a short list searched by name (materials hold a handful).
#include "engine/render/Material.h"

namespace engine {

// Stores a shader name and a small list of named, typed properties. The setters go through Upsert,
// which finds or adds the entry and counts the change; the getters go through Find and return a
// default when the name is missing or has another type. Since only Upsert adds entries, a name
// appears at most once.
Material::Material(std::string shaderName) : shader(std::move(shaderName)) {}

Material::Material(std::string shaderName, const glm::vec4& color) : shader(std::move(shaderName)) {
    SetColor("_Color", color);
}

std::shared_ptr<Material> Material::Create(std::string shaderName, const glm::vec4& color) {
    return std::make_shared<Material>(std::move(shaderName), color);
}

const Material::Property* Material::Find(std::string_view name) const {
    for (const Property& p : m_properties)
        if (p.name == name) return &p;
    return nullptr;
}

// The version rises even when the same value is set again. The returned reference points into the
// vector and is good only until the next insertion or removal, so the setters write through it at
// once.
Material::Property& Material::Upsert(std::string_view name, PropertyType type) {
    ++m_version;
    for (Property& p : m_properties)
        if (p.name == name) {
            // Both payloads are cleared so nothing of the old type stays behind the new one.
            if (p.type != type) {
                p.type = type;
                p.texture.clear();
                p.value = glm::vec4(0.0f);
            }
            return p;
        }
    Property& p = m_properties.emplace_back();
    p.name = std::string(name);
    p.type = type;
    return p;
}

void Material::SetColor(std::string_view name, const glm::vec4& c) {
    Property& p = Upsert(name, PropertyType::Color);
    p.value = c;
}

void Material::SetFloat(std::string_view name, float v) {
    Property& p = Upsert(name, PropertyType::Float);
    p.value = glm::vec4(v, 0.0f, 0.0f, 0.0f);
}

void Material::SetVector(std::string_view name, const glm::vec4& v) {
    Property& p = Upsert(name, PropertyType::Vector);
    p.value = v;
}

void Material::SetTexture(std::string_view name, std::string_view textureName) {
    Property& p = Upsert(name, PropertyType::Texture);
    p.texture = std::string(textureName);
}

glm::vec4 Material::GetColor(std::string_view name) const {
    const Property* p = Find(name);
    return p && p->type == PropertyType::Color ? p->value : glm::vec4(1.0f);
}

float Material::GetFloat(std::string_view name) const {
    const Property* p = Find(name);
    return p && p->type == PropertyType::Float ? p->value.x : 0.0f;
}

glm::vec4 Material::GetVector(std::string_view name) const {
    const Property* p = Find(name);
    return p && p->type == PropertyType::Vector ? p->value : glm::vec4(0.0f);
}

const std::string& Material::GetTexture(std::string_view name) const {
    // Gives the missing case a string that outlives the call, since the result is a reference.
    static const std::string kNone;
    const Property* p = Find(name);
    return p && p->type == PropertyType::Texture ? p->texture : kNone;
}

bool Material::Remove(std::string_view name) {
    for (size_t i = 0; i < m_properties.size(); ++i)
        if (m_properties[i].name == name) {
            // Erasing keeps the order of the rest, and one match is enough because names are
            // unique.
            m_properties.erase(m_properties.begin() + static_cast<std::ptrdiff_t>(i));
            ++m_version;
            return true;
        }
    return false;
}

}  // namespace engine
