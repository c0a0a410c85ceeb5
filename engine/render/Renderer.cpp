// The forward renderer: GPU copies of meshes and textures, the built-in programs, and the
// per-camera passes.
#include "engine/render/Renderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Decal.h"
#include "engine/render/GlProgram.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Light.h"
#include "engine/render/MeshView.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/TextureLibrary.h"

namespace engine {
namespace {

// Interleaved vertex of meshes: position, normal, uv, colour.
constexpr int kMeshFloats = 12;
// Particle vertex: position, uv, colour.
constexpr int kParticleFloats = 9;

// The GPU side of one Mesh, stored in Impl::meshes under the mesh's id. The three handles stay
// zero until a version passes validation; later versions refill the same buffers instead of making
// new ones.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint32_t version = 0;
    // Weak, so the cache does not keep a mesh alive: once the last holder elsewhere lets go this
    // expires, and SweepMeshes can free the buffers.
    std::weak_ptr<const Mesh> owner;
    bool broken = false;  // failed validation; reported once
};

// Stored in Impl::textures under the library's texture id. A version that differs from the
// library's makes Impl::Texture fill the same GL name again.
struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
};

// One mesh draw for the current camera. The pointers are borrowed: gpu points into Impl::meshes,
// and an unordered_map does not move its elements when it grows, so uploads later in the same
// collection leave it valid. Erasing the entry would not. material may be null, which draws as
// opaque "Standard".
struct DrawItem {
    MeshView* renderer;
    GpuMesh* gpu;
    Material* material;
    GlProgram* program;
    float distance;
};

// A point x lies on the inner side when dot(n, x) + d is zero or more. With n at unit length that
// sum is a distance, which is what lets SphereVisible compare it with a radius.
struct Plane {
    glm::vec3 n;
    float d;
};

// Default values of the material uniforms a material may leave unset.
bool DefaultUniform(std::string_view name, glm::vec4& out) {
    // out is written only when the name is listed and true is returned. For other names
    // ApplyMaterial sends nothing, so the program keeps the value it already holds.
    if (name == "_Color") out = glm::vec4(1.0f);
    else if (name == "_MainTex_ST") out = glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
    else if (name == "_EmissionColor") out = glm::vec4(0.0f);
    else if (name == "_Glossiness") out = glm::vec4(0.15f);
    else if (name == "_Distortion") out = glm::vec4(1.0f);
    else if (name == "_BloodAmount") out = glm::vec4(0.0f);
    else return false;
    return true;
}

// Gives each sampler a texture to read even if the material names none; the blood samplers get
// their own splatter images and the rest plain white.
std::string_view DefaultTexture(std::string_view sampler) {
    if (sampler == "_BloodTex") return TextureLibrary::kBloodSplatter;
    if (sampler == "_BloodBump") return TextureLibrary::kBloodSplatterNormals;
    return TextureLibrary::kWhite;
}

// One vec4 carries a value of whichever type, and the uniform's own type decides how many
// components are sent. Ints and bools take x cut toward zero, so 2.9 becomes 2; other types are
// ignored. glUniform calls act on the bound program, so Use must have run first.
void SetUniform(const GlUniform& u, const glm::vec4& v) {
    switch (u.type) {
    case GL_FLOAT: glUniform1f(u.location, v.x); break;
    case GL_FLOAT_VEC2: glUniform2f(u.location, v.x, v.y); break;
    case GL_FLOAT_VEC3: glUniform3f(u.location, v.x, v.y, v.z); break;
    case GL_FLOAT_VEC4: glUniform4f(u.location, v.x, v.y, v.z, v.w); break;
    case GL_INT:
    case GL_BOOL: glUniform1i(u.location, static_cast<GLint>(v.x)); break;
    default: break;
    }
}

// Reads the six clip planes straight out of a view-projection matrix. glm indexes by column first,
// so r0 to r3 are gathered across columns to form rows. A clip-space point is inside when -w <= x
// <= w, which gives r3 + r0 and r3 - r0, and likewise for y and z. With the identity matrix the
// first plane is n = (1, 0, 0), d = 1, meaning x >= -1.
void ExtractPlanes(const glm::mat4& m, Plane (&planes)[6]) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(glm::vec3(p[i]));
        // Dividing w by the same length keeps d in world units. A plane without a direction
        // becomes n = 0, d = 1, which no sphere can fail, so a degenerate matrix draws too much
        // instead of dividing by zero.
        planes[i] = len > 0.0f ? Plane{glm::vec3(p[i]) / len, p[i].w / len} : Plane{glm::vec3(0.0f), 1.0f};
    }
}

// Rejects a sphere only when it lies wholly behind one plane: at a distance of -3 a radius of 2 is
// culled and a radius of 4 is kept. A sphere just outside a corner of the view can still pass,
// which costs a draw but loses nothing visible.
bool SphereVisible(const Plane (&planes)[6], const glm::vec3& c, float r) {
    for (const Plane& p : planes)
        if (glm::dot(p.n, c) + p.d < -r) return false;
    return true;
}

// The & 31 keeps the shift inside the 32 bits of the mask, where a larger shift would be
// undefined; layer 33 therefore tests bit 1.
bool LayerIn(uint32_t mask, const Entity& e) { return (mask & (1u << (e.Layer() & 31))) != 0; }

}  // namespace

struct Renderer::Impl {
    World& world;
    // True only between a successful Build and the next Release. Render still clears the window
    // without it, but draws no cameras.
    bool ok = false;
    bool released = false;
    std::string error;
    // Reset at the start of each Render and summed over its cameras, so a mesh culled by two
    // cameras counts twice.
    FrameStats stats;
    // Goes up once per drawn camera, not once per frame. Use compares it with the program's own
    // copy to tell whether the camera, light and fog values were already sent.
    uint64_t frameSerial = 0;
    uint64_t framesDrawn = 0;

    std::vector<std::unique_ptr<GlProgram>> programs;
    // Names already reported, so a missing shader or texture does not fill the log every frame.
    // Release leaves both lists alone, so nothing is reported again after RestoreGpu.
    std::vector<std::string> warnedShaders;
    std::vector<std::string> warnedTextures;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::shared_ptr<Mesh> quad;

    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
    // How many quads particleIbo has indices for. It must go back to zero whenever that buffer is
    // deleted, or EnsureParticleIndices would skip filling the new one.
    int particleQuadCapacity = 0;
    // Both framebuffers share fboDepth. The scene is drawn into index 0, and RunEffects then
    // alternates between the two.
    GLuint fbo[2] = {0, 0};
    GLuint fboColor[2] = {0, 0};
    GLuint fboDepth = 0;
    int fboWidth = 0, fboHeight = 0;

    // Per-frame scratch, kept between frames so a steady frame allocates nothing.
    std::vector<Camera*> cameras;
    // Filled by CollectMeshes for one camera and cleared for the next. Between frames the entries
    // may point at meshes that have been freed, so read them only after a fresh collection.
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    std::vector<const Light*> locals;
    std::vector<ImageEffect*> effects;
    std::vector<float> particleVerts;

    // The current camera's values, sent to each program once per camera.
    glm::mat4 viewProj{1.0f};
    glm::mat4 view{1.0f};
    glm::vec3 cameraPos{0.0f};
    // World-space planes of the current camera, which both CollectMeshes and DrawDecals cull
    // against; DrawCamera must set them before either runs.
    Plane planes[6];
    glm::vec3 sunDir{0.0f, 1.0f, 0.0f};
    glm::vec3 sunColor{0.0f};
    int localCount = 0;
    // Parallel arrays of which the first localCount entries are valid. The w components carry the
    // range in localPos, the cosine of the outer cone half-angle in localDir and that of the inner
    // one in localColor.
    glm::vec4 localPos[kMaxLocalLights];
    glm::vec4 localDir[kMaxLocalLights];
    glm::vec4 localColor[kMaxLocalLights];

    explicit Impl(World& w) : world(w) {}

    // A linear search over the built-in programs. The pointer stays good until Release, since the
    // vector holds each program through a unique_ptr.
    GlProgram* FindProgram(std::string_view name) {
        for (auto& p : programs)
            if (p->Name() == name) return p.get();
        return nullptr;
    }

    // The program of a material's shader; unknown names draw as "Standard", warned once.
    GlProgram* ProgramFor(const std::string& shader) {
        if (GlProgram* p = FindProgram(shader)) return p;
        if (std::find(warnedShaders.begin(), warnedShaders.end(), shader) == warnedShaders.end()) {
            warnedShaders.push_back(shader);
            Log::Warn("Renderer: no shader \"{}\"; drawing with \"Standard\"", shader);
        }
        return FindProgram("Standard");
    }

    // Compiles the built-in programs and makes the objects that do not depend on scene content. It
    // stops at the first program that fails, with the reason in error; the GL names are then still
    // zero, and Release copes with that. Mesh buffers, textures and effect targets are made later,
    // on first use.
    bool Build() {
        for (std::string_view name : BuiltInShaderNames()) {
            std::string_view vs, fs;
            BuiltInShaderSource(name, vs, fs);
            auto p = std::make_unique<GlProgram>();
            std::string why;
            if (!p->Build(name, vs, fs, why)) {
                error = why;
                return false;
            }
            programs.push_back(std::move(p));
        }
        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleVbo);
        glGenBuffers(1, &particleIbo);
        // The vertex array records the attribute layout, the vertex buffer each attribute reads
        // and the index buffer, so DrawParticles only has to bind this one object. Attribute 1,
        // the normal in meshes, is left out because particles have none.
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        const GLsizei stride = kParticleFloats * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
        // The index buffer binding belongs to the bound vertex array, so this has to come before
        // the array is unbound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
        glBindVertexArray(0);
        quad = Mesh::Quad(glm::vec2(1.0f));
        opaque.reserve(1024);
        transparent.reserve(256);
        locals.reserve(16);
        effects.reserve(8);
        cameras.reserve(8);
        return true;
    }

    // Deletes the GL objects, empties the caches and zeroes the handles, so that a later Build
    // starts from nothing and the next use of a mesh or texture uploads it again. Callers check
    // released first.
    void Release() {
        for (auto& [id, m] : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        meshes.clear();
        for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
        textures.clear();
        programs.clear();
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (particleVao) glDeleteVertexArrays(1, &particleVao);
        if (particleVbo) glDeleteBuffers(1, &particleVbo);
        if (particleIbo) glDeleteBuffers(1, &particleIbo);
        emptyVao = particleVao = particleVbo = particleIbo = 0;
        particleQuadCapacity = 0;
        ReleaseTargets();
        released = true;
        ok = false;
    }

    // Glad to run with nothing allocated or only part of it, since each group is checked first.
    // Zeroing the size as well makes the next EnsureTargets allocate again.
    void ReleaseTargets() {
        if (fbo[0]) glDeleteFramebuffers(2, fbo);
        if (fboColor[0]) glDeleteTextures(2, fboColor);
        if (fboDepth) glDeleteRenderbuffers(1, &fboDepth);
        fbo[0] = fbo[1] = fboColor[0] = fboColor[1] = fboDepth = 0;
        fboWidth = fboHeight = 0;
    }

    // Two colour targets (the passes ping-pong between them) and one depth buffer.
    bool EnsureTargets(int w, int h) {
        // The targets fit one size at a time. Cameras with effects and equal sizes share them,
        // while two different sizes in one frame allocate again at each switch.
        if (fbo[0] && fboWidth == w && fboHeight == h) return true;
        ReleaseTargets();
        glGenFramebuffers(2, fbo);
        glGenTextures(2, fboColor);
        glGenRenderbuffers(1, &fboDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, fboDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        for (int i = 0; i < 2; ++i) {
            glBindTexture(GL_TEXTURE_2D, fboColor[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            // GL's default minification filter expects mipmaps, and these textures have only level
            // 0, so without this line sampling them would not give the image.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo[i]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor[i], 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fboDepth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                Log::Error("Renderer: the {}x{} image-effect target is incomplete; effects are skipped", w, h);
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                // Drops whatever was made so far. The false result makes DrawCamera draw straight
                // to the window, and the next camera with effects tries again.
                ReleaseTargets();
                return false;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        fboWidth = w;
        fboHeight = h;
        return true;
    }

    // Returns the GPU copy of a mesh, building or refreshing it if its version changed, or null if
    // the mesh fails validation. The pointer stays valid until the entry is erased by SweepMeshes
    // or Release. Vertex attributes are interleaved as twelve floats, with white and zero uvs
    // filled in where the mesh has none.
    GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh) {
        GpuMesh& g = meshes[mesh->Id()];
        // A version that failed is neither validated nor logged again; changing the mesh's version
        // gives it another try.
        if (g.broken && g.version == mesh->Version()) return nullptr;
        if (g.vao && g.version == mesh->Version()) return &g;
        g.owner = mesh;
        g.version = mesh->Version();
        // Must come before the copy below, which reads a normal for each position and, when those
        // arrays are not empty, a uv and a colour too, without checking their lengths.
        if (const std::string problem = mesh->Validate(); !problem.empty()) {
            Log::Error("Renderer: mesh \"{}\" is not drawn: {}", mesh->name, problem);
            g.broken = true;
            return nullptr;
        }
        g.broken = false;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        const size_t n = mesh->positions.size();
        std::vector<float> data(n * kMeshFloats);
        for (size_t i = 0; i < n; ++i) {
            float* v = &data[i * kMeshFloats];
            std::memcpy(v, &mesh->positions[i], 3 * sizeof(float));
            std::memcpy(v + 3, &mesh->normals[i], 3 * sizeof(float));
            const glm::vec2 uv = mesh->uvs.empty() ? glm::vec2(0.0f) : mesh->uvs[i];
            v[6] = uv.x;
            v[7] = uv.y;
            const glm::vec4 c = mesh->colors.empty() ? glm::vec4(1.0f) : mesh->colors[i];
            std::memcpy(v + 8, &c, 4 * sizeof(float));
        }
        // Binding order matters: glVertexAttribPointer captures the buffer bound to
        // GL_ARRAY_BUFFER at that moment, and the index buffer is recorded in the bound vertex
        // array. The attribute numbers match the particle layout, so 0 is position, 2 uv and 3
        // colour in both.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        const GLsizei stride = kMeshFloats * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                     mesh->indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(mesh->indices.size());
        return &g;
    }

    // Frees the GPU copies of meshes nobody holds any more.
    void SweepMeshes() {
        // Safe only once the cameras are drawn, because DrawItem points into this map. erase
        // returns the next element, which is why the loop steps forward only in the other branch.
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Returns the GL name for a library texture, uploading it on first use or when its version
    // changed. An unknown name falls back to white, and the result is 0 only if the library has no
    // white texture either. Entries stay until Release.
    GLuint Texture(std::string_view name) {
        TextureLibrary& lib = world.Module<TextureLibrary>();
        const engine::Texture* t = lib.Find(name);
        if (!t) {
            if (std::find(warnedTextures.begin(), warnedTextures.end(), name) == warnedTextures.end()) {
                warnedTextures.emplace_back(name);
                Log::Warn("Renderer: no texture \"{}\"; drawing white", name);
            }
            t = lib.Find(TextureLibrary::kWhite);
            if (!t) return 0;
        }
        GpuTexture& g = textures[t->id];
        if (g.id && g.version == t->version) return g.id;
        if (!g.id) glGenTextures(1, &g.id);
        g.version = t->version;
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows are stored top first; GL's first row is the bottom one.
        std::vector<uint8_t> flipped(t->image.rgba.size());
        const size_t row = static_cast<size_t>(t->image.width) * 4;
        for (int y = 0; y < t->image.height; ++y)
            std::memcpy(&flipped[static_cast<size_t>(t->image.height - 1 - y) * row],
                        &t->image.rgba[static_cast<size_t>(y) * row], row);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->image.width, t->image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.data());
        const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // Mipmaps are made from level 0, so this has to follow glTexImage2D. Textures that are not
        // smooth use GL_NEAREST, which needs no mipmaps and keeps hard pixel edges.
        if (t->smooth) {
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        return g.id;
    }

    // Leaves the given unit active, so texture calls that follow act on it until another unit is
    // chosen.
    void BindTexture(int unit, GLuint id) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, id);
    }

    // Binds a program and, once per camera, sends it the camera, light and fog values.
    void Use(GlProgram& p) {
        glUseProgram(p.Id());
        // Uniform values stay in a program while others are bound, so one send per camera is
        // enough. Anything that changes the view, lights or fog in the middle of a camera would
        // therefore not reach a program already used.
        if (p.frameSerial == frameSerial) return;
        p.frameSerial = frameSerial;
        const RenderSettings& rs = world.Module<RenderSettings>();
        // A negative location means the program has no such uniform, so programs need only declare
        // what they use.
        if (p.uViewProj >= 0) glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        if (p.uCameraPos >= 0) glUniform3fv(p.uCameraPos, 1, glm::value_ptr(cameraPos));
        const glm::vec3 sky = rs.ambientSky * rs.ambientIntensity;
        const glm::vec3 ground = rs.ambientGround * rs.ambientIntensity;
        if (p.uAmbientSky >= 0) glUniform3fv(p.uAmbientSky, 1, glm::value_ptr(sky));
        if (p.uAmbientGround >= 0) glUniform3fv(p.uAmbientGround, 1, glm::value_ptr(ground));
        if (p.uSunDir >= 0) glUniform3fv(p.uSunDir, 1, glm::value_ptr(sunDir));
        if (p.uSunColor >= 0) glUniform3fv(p.uSunColor, 1, glm::value_ptr(sunColor));
        if (p.uLocalCount >= 0) glUniform1i(p.uLocalCount, localCount);
        if (localCount > 0) {
            if (p.uLocalPos >= 0) glUniform4fv(p.uLocalPos, localCount, glm::value_ptr(localPos[0]));
            if (p.uLocalDir >= 0) glUniform4fv(p.uLocalDir, localCount, glm::value_ptr(localDir[0]));
            if (p.uLocalColor >= 0) glUniform4fv(p.uLocalColor, localCount, glm::value_ptr(localColor[0]));
        }
        // The shaders get the fog mode as a float: 0 for off, 1 linear, 2 exponential, 3
        // exponential squared. A new FogMode would fall into 3 here until it has a branch of its
        // own.
        float mode = 0.0f;
        if (rs.fog)
            mode = rs.fogMode == FogMode::Linear ? 1.0f : rs.fogMode == FogMode::Exponential ? 2.0f : 3.0f;
        if (p.uFogColor >= 0) glUniform4fv(p.uFogColor, 1, glm::value_ptr(rs.fogColor));
        if (p.uFogParams >= 0) glUniform4f(p.uFogParams, mode, rs.fogDensity, rs.fogStart, rs.fogEnd);
    }

    // Material values: the program's defaults first, then whatever the material sets.
    void ApplyMaterial(GlProgram& p, const Material* m) {
        // The defaults are sent each time because a program remembers its uniforms: without them a
        // red _Color from one material would carry over to the next one that sets no colour.
        for (const GlUniform& u : p.Uniforms()) {
            if (u.unit >= 0) {
                BindTexture(u.unit, Texture(DefaultTexture(u.name)));
                continue;
            }
            glm::vec4 v;
            if (DefaultUniform(u.name, v)) SetUniform(u, v);
        }
        if (!m) return;
        const auto& uniforms = p.Uniforms();
        for (const Material::Property& prop : m->Properties()) {
            // Looks the name up once per program and remembers the result in the property.
            // cachedLocation is an index into Uniforms(), not a GL location, and -1 is remembered
            // too, so a property the shader lacks is not searched for at each draw.
            if (prop.cachedProgram != p.Id()) {
                prop.cachedProgram = p.Id();
                prop.cachedLocation = -1;
                for (size_t i = 0; i < uniforms.size(); ++i)
                    if (uniforms[i].name == prop.name) prop.cachedLocation = static_cast<int>(i);
            }
            if (prop.cachedLocation < 0) continue;
            const GlUniform& u = uniforms[static_cast<size_t>(prop.cachedLocation)];
            // The kinds must agree: a texture goes only to a sampler and a value only to another
            // uniform. A mismatch is skipped, which leaves the default in place.
            if (u.unit >= 0) {
                if (prop.type == Material::PropertyType::Texture) BindTexture(u.unit, Texture(prop.texture));
            } else if (prop.type != Material::PropertyType::Texture) {
                SetUniform(u, prop.value);
            }
        }
    }

    void SetModel(GlProgram& p, const glm::mat4& model) {
        if (p.uModel >= 0) glUniformMatrix4fv(p.uModel, 1, GL_FALSE, glm::value_ptr(model));
        if (p.uNormalMatrix >= 0) {
            // Normals need the inverse transpose, since under uneven scale the plain matrix tilts
            // them off the surface. With a scale of (2, 1, 1) the matrix used here scales a
            // normal's x by 0.5.
            const glm::mat3 nm = glm::inverseTranspose(glm::mat3(model));
            glUniformMatrix3fv(p.uNormalMatrix, 1, GL_FALSE, glm::value_ptr(nm));
        }
    }

    // Sets depth writing together with blending. Blended surfaces still test depth but do not
    // write it, so one does not hide another drawn behind it afterwards. glClear obeys the depth
    // mask as well, so the mask has to be on again before a clear.
    void SetBlend(BlendMode b) {
        switch (b) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case BlendMode::AlphaBlend:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage adds up in the target: 0.5 over 0.5 gives
            // 0.75. With the colour factors it would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
        }
    }

    // Picks the lights for the current camera: the strongest directional light as the sun, and up
    // to kMaxLocalLights of the others. It reads cameraPos and fills values that Use sends, so it
    // runs after the camera is set and before anything is drawn.
    void PickLights() {
        const RenderScene& scene = world.Module<RenderScene>();
        const Light* sun = nullptr;
        // Starts below zero so that a directional light with no radiance is still accepted. On a
        // tie the first one in the list stays.
        float sunPower = -1.0f;
        locals.clear();
        for (const Light* l : scene.Lights()) {
            if (l->settings.type == Light::Type::Directional) {
                const glm::vec3 r = l->Radiance();
                const float power = std::max(r.x, std::max(r.y, r.z));
                if (power > sunPower) {
                    sunPower = power;
                    sun = l;
                }
            } else if (l->settings.intensity > 0.0f && l->settings.range > 0.0f) {
                locals.push_back(l);
            }
        }
        if (sun) {
            // Negated so that the vector points from the surface toward the light.
            sunDir = -sun->GetTransform().Forward();
            sunColor = sun->Radiance();
        } else {
            sunDir = glm::vec3(0.0f, 1.0f, 0.0f);
            sunColor = glm::vec3(0.0f);
        }
        // The nearest (by the distance to the light's reach) win.
        const glm::vec3 eye = cameraPos;
        std::sort(locals.begin(), locals.end(), [&](const Light* a, const Light* b) {
            // The key is the distance minus the range, and is negative when the camera stands
            // within reach. A light 30 m away with range 25 scores 5 and comes before one 10 m
            // away with range 2, which scores 8.
            return glm::length(a->GetTransform().Position() - eye) - a->settings.range <
                   glm::length(b->GetTransform().Position() - eye) - b->settings.range;
        });
        localCount = std::min(static_cast<int>(locals.size()), kMaxLocalLights);
        for (int i = 0; i < localCount; ++i) {
            const Light& l = *locals[static_cast<size_t>(i)];
            const Transform& t = l.GetTransform();
            localPos[i] = glm::vec4(t.Position(), l.settings.range);
            if (l.settings.type == Light::Type::Spot) {
                // The clamp keeps the half-angle between 0.5 and 89.5 degrees. A spotAngle of 60
                // gives a half-angle of 30 and a cosine of about 0.866; the inner cone takes 80
                // percent of that, 24 degrees, with a cosine of about 0.914.
                const float half = glm::radians(std::clamp(l.settings.spotAngle, 1.0f, 179.0f) * 0.5f);
                localDir[i] = glm::vec4(t.Forward(), std::cos(half));
                localColor[i] = glm::vec4(l.Radiance(), std::cos(half * 0.8f));
            } else {
                // No cosine is as low as -2, so this value sets a light without a cone apart from
                // a spot, whose w is above zero.
                localDir[i] = glm::vec4(0.0f, 0.0f, 1.0f, -2.0f);
                localColor[i] = glm::vec4(l.Radiance(), 1.0f);
            }
        }
    }

    // Sorts the meshes this camera can see into an opaque and a transparent list. The cheap tests
    // on layer and bounds come first, so a mesh is uploaded only once it is first in view.
    void CollectMeshes(const Camera& cam) {
        opaque.clear();
        transparent.clear();
        for (MeshView* r : world.Module<RenderScene>().Renderers()) {
            if (!r->GetMesh() || !LayerIn(cam.settings.cullingMask, r->GetEntity())) continue;
            const Aabb b = r->WorldBounds();
            const glm::vec3 c = b.Center();
            if (!SphereVisible(planes, c, glm::length(b.Extents()))) {
                ++stats.culled;
                continue;
            }
            GpuMesh* g = Upload(r->GetMesh());
            if (!g || g->indexCount == 0) continue;
            Material* m = r->SharedMaterial().get();
            // ProgramFor takes a std::string, so a static one avoids building it again for each
            // mesh without a material.
            static const std::string kStandard = "Standard";
            GlProgram* p = ProgramFor(m ? m->shader : kStandard);
            if (!p) continue;
            const DrawItem item{r, g, m, p, glm::length(c - cameraPos)};
            if (m && m->blend != BlendMode::Opaque)
                transparent.push_back(item);
            else
                opaque.push_back(item);
        }
        // The queue decides first; within it, draws with the same program and material end up side
        // by side, so DrawItems changes state less often. Comparing pointers serves only to group,
        // and the order of the groups carries no meaning.
        std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
            const int qa = a.material ? a.material->renderQueue : 0;
            const int qb = b.material ? b.material->renderQueue : 0;
            if (qa != qb) return qa < qb;
            if (a.program != b.program) return a.program < b.program;
            return a.material < b.material;
        });
        std::sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
            const int qa = a.material ? a.material->renderQueue : 0;
            const int qb = b.material ? b.material->renderQueue : 0;
            if (qa != qb) return qa < qb;
            // Farthest first, since blending needs what lies behind to be drawn already. The
            // distance is taken to the centre of the bounds, so large or crossing surfaces are
            // ordered only roughly.
            return a.distance > b.distance;
        });
    }

    // Draws a sorted list and changes program or material only when it differs from the item
    // before. first forces the material to be applied after a program change, and also for an
    // opening item whose material is null, which would otherwise look already applied.
    void DrawItems(const std::vector<DrawItem>& items) {
        GlProgram* bound = nullptr;
        const Material* applied = nullptr;
        bool first = true;
        for (const DrawItem& it : items) {
            if (it.program != bound) {
                Use(*it.program);
                bound = it.program;
                first = true;
            }
            if (first || it.material != applied) {
                ApplyMaterial(*it.program, it.material);
                applied = it.material;
                first = false;
                SetBlend(it.material ? it.material->blend : BlendMode::Opaque);
                if (it.material && it.material->doubleSided)
                    glDisable(GL_CULL_FACE);
                else
                    glEnable(GL_CULL_FACE);
            }
            SetModel(*it.program, it.renderer->GetTransform().LocalToWorld());
            glBindVertexArray(it.gpu->vao);
            glDrawElements(GL_TRIANGLES, it.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            stats.triangles += it.gpu->indexCount / 3;
        }
    }

    void DrawDecals(const Camera& cam) {
        const auto& decals = world.Module<RenderScene>().Decals();
        if (decals.empty()) return;
        GlProgram* p = FindProgram("Decal");
        // The quad goes through the same cache as scene meshes, so after a Release it is uploaded
        // again here. Impl holds it, which keeps SweepMeshes from dropping it.
        GpuMesh* g = Upload(quad);
        if (!p || !g) return;
        Use(*p);
        SetBlend(BlendMode::AlphaBlend);
        glEnable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative offsets pull the decal toward the viewer in depth, so it wins over the surface
        // it lies on instead of flickering with it. The offset is switched off at the end, as it
        // would shift later filled draws too.
        glPolygonOffset(-1.0f, -4.0f);
        glBindVertexArray(g->vao);
        for (const Decal* d : decals) {
            if (!LayerIn(cam.settings.cullingMask, d->GetEntity())) continue;
            const float opacity = d->Opacity();
            if (opacity <= 0.0f) continue;
            const glm::mat4& model = d->GetTransform().LocalToWorld();
            const glm::vec3 center(model[3]);
            // Half the diagonal of a square is about 0.707 of its side, so 0.75 of the longer side
            // always covers the quad. The first two columns of the model matrix give its scale
            // along x and y.
            const float radius = 0.75f * std::max(d->settings.size.x, d->settings.size.y) *
                                 std::max(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])));
            if (!SphereVisible(planes, center, radius)) {
                ++stats.culled;
                continue;
            }
            // Resets the uniforms to their defaults for each decal, so a texture set for the
            // previous one does not stay on the next. It must come before the values below, which
            // replace some of those defaults.
            ApplyMaterial(*p, nullptr);
            const bool textured = !d->settings.texture.empty();
            if (textured)
                if (const GlUniform* u = p->Find("_MainTex")) BindTexture(u->unit, Texture(d->settings.texture));
            if (const GlUniform* u = p->Find("_Color")) SetUniform(*u, d->settings.color);
            if (p->uHasTexture >= 0) glUniform1f(p->uHasTexture, textured ? 1.0f : 0.0f);
            if (p->uDecalParams >= 0) glUniform2f(p->uDecalParams, d->settings.seed, opacity);
            // The decal's size is applied as a scale in its own space, before its transform, which
            // lets one unit quad serve all sizes.
            SetModel(*p, glm::scale(model, glm::vec3(d->settings.size.x, d->settings.size.y, 1.0f)));
            glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            ++stats.decals;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Builds camera-facing quads on the CPU and draws each emitter with one call. The vertex
    // buffer is refilled for each emitter right before its draw, so the scratch array only has to
    // hold one emitter at a time.
    void DrawParticles(const Camera& cam) {
        const auto& systems = world.Module<RenderScene>().ParticleEmitters();
        if (systems.empty()) return;
        GlProgram* p = FindProgram("Particles");
        if (!p) return;
        // The rows of the view matrix's rotation are the camera's axes in world space, so no
        // inverse is needed.
        const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
        const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
        Use(*p);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(particleVao);
        for (const ParticleEmitter* ps : systems) {
            const int n = ps->ParticleCount();
            if (n == 0 || !LayerIn(cam.settings.cullingMask, ps->GetEntity())) continue;
            EnsureParticleIndices(n);
            particleVerts.resize(static_cast<size_t>(n) * 4 * kParticleFloats);
            float* v = particleVerts.data();
            const Particle* parts = ps->Particles();
            for (int i = 0; i < n; ++i) {
                const Particle& pt = parts[i];
                const glm::vec4 c = ps->ColorOf(pt);
                const float half = ps->SizeOf(pt) * 0.5f;
                const float cs = std::cos(pt.rotation), sn = std::sin(pt.rotation);
                // Turns the camera's axes by the particle's rotation within the screen plane. At a
                // quarter turn, r points along up and u along minus right.
                const glm::vec3 r = (right * cs + up * sn) * half;
                const glm::vec3 u = (up * cs - right * sn) * half;
                const glm::vec3 corners[4] = {pt.position - r - u, pt.position + r - u, pt.position + r + u,
                                              pt.position - r + u};
                const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int k = 0; k < 4; ++k) {
                    v[0] = corners[k].x;
                    v[1] = corners[k].y;
                    v[2] = corners[k].z;
                    v[3] = uvs[k][0];
                    v[4] = uvs[k][1];
                    v[5] = c.r;
                    v[6] = c.g;
                    v[7] = c.b;
                    v[8] = c.a;
                    v += kParticleFloats;
                }
            }
            glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVerts.size() * sizeof(float)),
                         particleVerts.data(), GL_STREAM_DRAW);
            // Opaque is drawn as AlphaBlend, so particles do not write depth and their quads do
            // not cut holes in one another.
            SetBlend(ps->settings.blend == BlendMode::Opaque ? BlendMode::AlphaBlend : ps->settings.blend);
            if (const GlUniform* t = p->Find("_MainTex"))
                BindTexture(t->unit,
                            Texture(ps->settings.texture.empty() ? TextureLibrary::kSoftDot : ps->settings.texture));
            glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            stats.particles += n;
        }
    }

    // Makes sure the index buffer covers this many quads. The indices follow a fixed pattern, so
    // they are written only when the capacity grows: quad 1 uses 4, 5, 6 and 4, 6, 7. Doubling
    // keeps that rare; 600 quads from an empty start go 256, 512, 1024.
    void EnsureParticleIndices(int quads) {
        if (quads <= particleQuadCapacity) return;
        int cap = std::max(256, particleQuadCapacity);
        while (cap < quads) cap *= 2;
        std::vector<uint32_t> idx(static_cast<size_t>(cap) * 6);
        for (int q = 0; q < cap; ++q) {
            const uint32_t b = static_cast<uint32_t>(q) * 4;
            const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::memcpy(&idx[static_cast<size_t>(q) * 6], quad, sizeof(quad));
        }
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        particleQuadCapacity = cap;
        particleVerts.reserve(static_cast<size_t>(cap) * 4 * kParticleFloats);
    }

    // Keeps the effects that sit on the camera's own entity and have a material. Skipped ones must
    // be dropped here and not while drawing, since RunEffects sends the last entry to the window
    // and an empty list lets the camera draw there directly.
    void CollectEffects(const Camera& cam) {
        effects.clear();
        for (ImageEffect* e : world.Module<RenderScene>().ImageEffects()) {
            if (&e->GetEntity() != &cam.GetEntity() || !e->settings.material) continue;
            if (e->settings.material->GetFloat("_Skip") > 0.0f) continue;
            effects.push_back(e);
        }
        // Stable without the temporary buffer std::stable_sort allocates.
        for (size_t i = 1; i < effects.size(); ++i)
            for (size_t j = i; j > 0 && effects[j]->settings.order < effects[j - 1]->settings.order; --j)
                std::swap(effects[j], effects[j - 1]);
    }

    // Draws one camera from start to end. The steps build on each other: the view values come
    // first, then the planes and lights made from them, then the target and its clear, the scene,
    // and last the effects.
    void DrawCamera(Camera& cam, int screenW, int screenH) {
        const glm::vec4 px = cam.PixelRect();
        const int x = static_cast<int>(std::lround(px.x));
        const int y = static_cast<int>(std::lround(px.y));
        // Rounding position and size separately can overshoot by a pixel. On a screen 1281 wide,
        // an x and width of 640.5 both round to 641, and the limit brings the width back to 640.
        const int w = std::min(static_cast<int>(std::lround(px.z)), screenW - x);
        const int h = std::min(static_cast<int>(std::lround(px.w)), screenH - y);
        if (w < 1 || h < 1) return;
        ++frameSerial;
        ++stats.cameras;
        view = cam.ViewMatrix();
        viewProj = cam.ProjectionMatrix() * view;
        cameraPos = cam.GetTransform().Position();
        ExtractPlanes(viewProj, planes);
        PickLights();
        CollectEffects(cam);

        const bool offscreen = !effects.empty() && EnsureTargets(w, h);
        if (offscreen) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
            glViewport(0, 0, w, h);
            // The scissor also cuts clears and blits, so it has to be off before the off-screen
            // target is filled.
            glDisable(GL_SCISSOR_TEST);
            // A camera that does not clear colour draws over what lies beneath it.
            if (cam.settings.clearFlags != Camera::ClearFlags::Color) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo[0]);
                glBlitFramebuffer(x, y, x + w, y + h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
            }
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(x, y, w, h);
            // glClear ignores the viewport, so the scissor is what keeps this camera's clear
            // inside its own rectangle.
            glScissor(x, y, w, h);
            glEnable(GL_SCISSOR_TEST);
        }
        glDepthMask(GL_TRUE);
        if (cam.settings.clearFlags == Camera::ClearFlags::Color) {
            const glm::vec4& c = cam.settings.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        } else if (cam.settings.clearFlags == Camera::ClearFlags::DepthOnly || offscreen) {
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // meshes are wound clockwise seen from the front (left-handed)

        // Opaque meshes go first to fill the depth buffer, decals then lie on them, and blended
        // meshes and particles follow because they need the finished picture behind them.
        CollectMeshes(cam);
        DrawItems(opaque);
        DrawDecals(cam);
        DrawItems(transparent);
        DrawParticles(cam);
        SetBlend(BlendMode::Opaque);
        glBindVertexArray(0);

        if (offscreen) RunEffects(x, y, w, h);
        glDisable(GL_SCISSOR_TEST);
    }

    // Runs the effects one after another on the scene held in fboColor[0]. Each reads one target
    // and writes the other, since a pass may not sample the texture it draws into, and the last
    // writes to the camera's rectangle in the window. With three effects the path is 0 to 1, 1 to
    // 0, 0 to window.
    void RunEffects(int x, int y, int w, int h) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        // The three vertices come without any buffer, but core-profile GL still wants a vertex
        // array bound to draw.
        glBindVertexArray(emptyVao);
        int src = 0;
        for (size_t i = 0; i < effects.size(); ++i) {
            const bool last = i + 1 == effects.size();
            if (last) {
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                glViewport(x, y, w, h);
            } else {
                glBindFramebuffer(GL_FRAMEBUFFER, fbo[1 - src]);
                glViewport(0, 0, w, h);
            }
            const Material& m = *effects[i]->settings.material;
            GlProgram* p = ProgramFor(m.shader);
            // A program outside the ImageEffect family, including the "Standard" fallback for
            // unknown names, is replaced by a plain copy, so the chain still passes the picture
            // on.
            if (p->Name().rfind("ImageEffect/", 0) != 0) p = FindProgram("ImageEffect/Copy");
            Use(*p);
            ApplyMaterial(*p, &m);
            // Comes after ApplyMaterial so that the picture so far replaces any _MainTex the
            // material or the defaults have bound.
            if (const GlUniform* u = p->Find("_MainTex")) BindTexture(u->unit, fboColor[src]);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats.drawCalls;
            ++stats.imageEffects;
            src = 1 - src;
        }
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
    }

    void Render() {
        stats = FrameStats{};
        const Screen& screen = world.Module<Screen>();
        const int sw = screen.Width(), sh = screen.Height();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, sw, sh);
        glDepthMask(GL_TRUE);
        // The whole window is cleared first, so areas no camera covers are black, and so is
        // everything when the programs failed to build.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (!ok) return;
        // Vertex colour for meshes without a colour array is the generic attribute's value.
        glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
        world.Module<RenderScene>().SortedCameras(cameras);
        for (Camera* c : cameras) DrawCamera(*c, sw, sh);
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        glViewport(0, 0, sw, sh);
        // Checked every 300 frames because it walks the whole cache. It comes after the cameras,
        // when the draw lists are no longer needed.
        if (++framesDrawn % 300 == 0) SweepMeshes();
    }
};

// A failed Build does not throw; it is logged and kept for Ok and Error. The render system is
// added either way, and with autoRender off it does nothing, which leaves calling Render to the
// game.
Renderer::Renderer(World& world) : m_impl(std::make_unique<Impl>(world)), m_world(world) {
    m_impl->ok = m_impl->Build();
    if (!m_impl->ok) Log::Error("Renderer: {}", m_impl->error);
    m_system = world.AddSystem(SystemPhase::Render, [this](World&) {
        if (autoRender) Render();
    });
}

// The system goes first because its callback holds this. The GL objects are deleted here unless
// ReleaseGpu already did it, so the context must still be current.
Renderer::~Renderer() {
    m_world.RemoveSystem(m_system);
    if (!m_impl->released) m_impl->Release();
}

bool Renderer::Ok() const { return m_impl->ok; }

const std::string& Renderer::Error() const { return m_impl->error; }

void Renderer::Render() {
    if (m_impl->released) return;
    m_impl->Render();
}

// Blocks until the GPU has finished all commands issued so far.
void Renderer::WaitForGpu() {
    if (!m_impl->released) glFinish();
}

// Copies the window's picture into out with the top row first, turning GL's bottom-first rows
// around. It returns false when released or when the read fails; in the second case out has
// already been resized.
bool Renderer::ReadPixels(ImageData& out) {
    if (m_impl->released) return false;
    const Screen& screen = m_world.Module<Screen>();
    const int w = screen.Width(), h = screen.Height();
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    std::vector<uint8_t> raw(out.rgba.size());
    // GL errors stay queued until read, so old ones are drained here; otherwise the check after
    // glReadPixels could blame the read for an earlier call.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) {
        Log::Error("Renderer: reading the {}x{} back buffer failed", w, h);
        return false;
    }
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(h - 1 - y) * row], row);
    // The window's alpha channel means nothing on screen; keep the file opaque.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

bool Renderer::Screenshot(const std::filesystem::path& file) {
    ImageData image;
    if (!ReadPixels(image)) return false;
    const std::string err = ImageFile::SavePng(file, image);
    if (!err.empty()) {
        Log::Error("Screenshot: {}", err);
        return false;
    }
    Log::Info("Screenshot: {} ({}x{})", file.string(), image.width, image.height);
    return true;
}

// Frees the GPU objects but keeps the renderer and its system. Until RestoreGpu, Render and the
// pixel reads return at once.
void Renderer::ReleaseGpu() {
    if (!m_impl->released) m_impl->Release();
}

bool Renderer::Released() const { return m_impl->released; }

// Builds again after ReleaseGpu; without a release before it, it only reports the current state.
// released is cleared even if Build fails, so Render then shows a black window and a further call
// does not try again.
bool Renderer::RestoreGpu() {
    if (!m_impl->released) return m_impl->ok;
    m_impl->released = false;
    m_impl->error.clear();
    m_impl->ok = m_impl->Build();
    if (!m_impl->ok) Log::Error("Renderer: {}", m_impl->error);
    return m_impl->ok;
}

// The reference stays valid as long as the renderer, but its values start over with the next
// Render, so copy them to keep them.
const Renderer::FrameStats& Renderer::LastFrame() const { return m_impl->stats; }

// Looks the name up first so that an unknown one gives 0, where Impl::Texture would warn and
// return white. The handle belongs to the cache and is no longer valid after ReleaseGpu.
unsigned Renderer::TextureHandle(std::string_view name) {
    if (m_impl->released || !m_world.Module<TextureLibrary>().Find(name)) return 0;
    return m_impl->Texture(name);
}

}  // namespace engine
