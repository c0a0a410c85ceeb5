// Private to the renderer: a linked GLSL program with what it declares (uniforms with their
// types, samplers with their texture units) and the locations of the engine's own uniforms.
// Sources are written in the subset shared by GLSL 3.30 and GLSL ES 3.00; the version line is
// put in front here.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct GlUniform {
    std::string name;
    GLenum type = 0;
    GLint location = -1;
    int unit = -1;  // samplers: the texture unit it reads
};

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; on failure returns false with the compiler's log in `error`.
    bool Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
               std::string& error);
    void Release();

    GLuint Id() const { return m_id; }
    const std::string& Name() const { return m_name; }
    const std::vector<GlUniform>& Uniforms() const { return m_uniforms; }
    const GlUniform* Find(std::string_view name) const;
    const GlUniform* FindByLocation(GLint location) const;
    GLint Location(std::string_view name) const;

    // Which camera's frame values it holds (the renderer re-sends them on a change).
    uint64_t frameSerial = 0;

    // Engine uniforms, looked up once (-1 where the program does not use one).
    GLint uModel = -1, uViewProj = -1, uNormalMatrix = -1, uCameraPos = -1;
    GLint uAmbientSky = -1, uAmbientGround = -1, uSunDir = -1, uSunColor = -1;
    GLint uLocalCount = -1, uLocalPos = -1, uLocalDir = -1, uLocalColor = -1;
    GLint uFogColor = -1, uFogParams = -1;
    GLint uDecalParams = -1, uHasTexture = -1;

private:
    GLuint m_id = 0;
    std::string m_name;
    std::vector<GlUniform> m_uniforms;
};

// The built-in sources by shader name; false for an unknown name.
bool BuiltInShaderSource(std::string_view name, std::string_view& vertex, std::string_view& fragment);
// Every built-in name, for building them all up front.
const std::vector<std::string_view>& BuiltInShaderNames();

}  // namespace engine
