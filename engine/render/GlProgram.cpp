// Compiling and introspecting GLSL programs.
#include "engine/render/GlProgram.h"

#include <fmt/format.h>

namespace engine {
namespace {

// Turns a pair of GLSL sources into a linked program and a list of its active uniforms. Build
// compiles both stages, links them, gives each sampler uniform a texture unit, then fills the
// engine's uniform locations from that list. Find, FindByLocation and Location search the same
// list, so they have results only after a successful Build. The GL calls, including the one in the
// destructor, need the owning context to be current.
constexpr std::string_view kVersion = "#version 330 core\n";

GLuint Compile(GLenum stage, std::string_view source, std::string& error) {
    const GLuint s = glCreateShader(stage);
    const char* parts[2] = {kVersion.data(), source.data()};
    const GLint lengths[2] = {static_cast<GLint>(kVersion.size()), static_cast<GLint>(source.size())};
    // Lengths are passed explicitly because a string_view need not end in a null character. The
    // version line goes first, as GLSL requires it ahead of other code.
    glShaderSource(s, 2, parts, lengths);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<size_t>(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        // Going through c_str() stops at the log's terminator, so the buffer's trailing null stays
        // out of the message.
        error = fmt::format("{} shader: {}", stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log.c_str());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool IsSampler(GLenum type) { return type == GL_SAMPLER_2D; }

}  // namespace

GlProgram::~GlProgram() { Release(); }

// Zeroing the id lets this run again without a second delete, as happens when the destructor
// follows a failed Build.
void GlProgram::Release() {
    if (m_id) glDeleteProgram(m_id);
    m_id = 0;
    m_uniforms.clear();
}

bool GlProgram::Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                      std::string& error) {
    // The previous program goes first, so a failed rebuild leaves Id() at 0 rather than the old
    // program.
    Release();
    m_name = std::string(name);
    std::string why;
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, why);
    if (!vs) {
        error = fmt::format("shader \"{}\": {}", name, why);
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, why);
    if (!fs) {
        glDeleteShader(vs);
        error = fmt::format("shader \"{}\": {}", name, why);
        return false;
    }
    m_id = glCreateProgram();
    glAttachShader(m_id, vs);
    glAttachShader(m_id, fs);
    // Attribute slots take effect only at link time, so they are bound before glLinkProgram. Every
    // program built here uses the same four slots, and a name the shader lacks does no harm.
    glBindAttribLocation(m_id, 0, "aPosition");
    glBindAttribLocation(m_id, 1, "aNormal");
    glBindAttribLocation(m_id, 2, "aUV");
    glBindAttribLocation(m_id, 3, "aColor");
    glLinkProgram(m_id);
    // An attached shader is only marked for deletion; GL frees it once the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(m_id, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<size_t>(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(m_id, len, nullptr, log.data());
        error = fmt::format("shader \"{}\": link: {}", name, log.c_str());
        Release();
        return false;
    }

    // Samplers get texture units in the order they are declared.
    GLint count = 0;
    glGetProgramiv(m_id, GL_ACTIVE_UNIFORMS, &count);
    // glUniform1i writes to the program in use, so this one must be bound before the sampler units
    // are set.
    glUseProgram(m_id);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char buf[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(m_id, static_cast<GLuint>(i), sizeof(buf), &len, &size, &type, buf);
        GlUniform u;
        u.name.assign(buf, static_cast<size_t>(len));
        // Arrays are reported as "name[0]"; the engine sets them by their base name.
        if (const auto b = u.name.find('['); b != std::string::npos) u.name.resize(b);
        u.type = type;
        u.location = glGetUniformLocation(m_id, buf);
        if (IsSampler(type)) {
            // Only samplers advance the counter, so a program with three of them uses units 0, 1
            // and 2. The value is stored in the program, so setting it once per link is enough.
            u.unit = unit++;
            glUniform1i(u.location, u.unit);
        }
        m_uniforms.push_back(std::move(u));
    }
    glUseProgram(0);

    // These lookups use the trimmed names, so an array reported as "uLocalPos[0]" is found as
    // "uLocalPos". A uniform the linker dropped gives -1, which glUniform calls ignore.
    uModel = Location("uModel");
    uViewProj = Location("uViewProj");
    uNormalMatrix = Location("uNormalMatrix");
    uCameraPos = Location("uCameraPos");
    uAmbientSky = Location("uAmbientSky");
    uAmbientGround = Location("uAmbientGround");
    uSunDir = Location("uSunDir");
    uSunColor = Location("uSunColor");
    uLocalCount = Location("uLocalCount");
    uLocalPos = Location("uLocalPos");
    uLocalDir = Location("uLocalDir");
    uLocalColor = Location("uLocalColor");
    uFogColor = Location("uFogColor");
    uFogParams = Location("uFogParams");
    uDecalParams = Location("uDecalParams");
    uHasTexture = Location("uHasTexture");
    // A newly linked program holds none of the frame values sent to the old one, so the record of
    // them is cleared.
    frameSerial = 0;
    return true;
}

// The pointer refers into m_uniforms, so it is valid only until the next Build or Release.
const GlUniform* GlProgram::Find(std::string_view name) const {
    for (const GlUniform& u : m_uniforms)
        if (u.name == name) return &u;
    return nullptr;
}

const GlUniform* GlProgram::FindByLocation(GLint location) const {
    for (const GlUniform& u : m_uniforms)
        if (u.location == location) return &u;
    return nullptr;
}

GLint GlProgram::Location(std::string_view name) const {
    const GlUniform* u = Find(name);
    return u ? u->location : -1;
}

}  // namespace engine
