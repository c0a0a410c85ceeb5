// The built-in shaders. Written in the subset of GLSL 3.30 that GLSL ES 3.00 also accepts
// (precision statements, layout-free attributes bound by name, texture()), so a WebGL 2 build
// needs only another version line.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/GlProgram.h"

namespace engine {
namespace {

// Vertex stage of meshes: world position, normal, tiled texture coordinates and vertex colour.
constexpr std::string_view kMeshVertex = R"(
precision highp float;
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUV;
in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 _MainTex_ST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// Fog as RenderSettings::FogAmount works it out. uFogParams: mode (0 off, 1 linear,
// 2 exponential, 3 exponential squared), density, start, end.
constexpr std::string_view kFogChunk = R"(
uniform vec4 uFogColor;
uniform vec4 uFogParams;
float FogAmount(float d) {
    float visible = 1.0;
    if (uFogParams.x < 0.5) return 0.0;
    if (uFogParams.x < 1.5) {
        float span = uFogParams.w - uFogParams.z;
        visible = span > 0.0 ? (uFogParams.w - d) / span : (d < uFogParams.z ? 1.0 : 0.0);
    } else if (uFogParams.x < 2.5) {
        visible = exp(-uFogParams.y * d);
    } else {
        float k = uFogParams.y * d;
        visible = exp(-k * k);
    }
    return 1.0 - clamp(visible, 0.0, 1.0);
}
)";

// Hemisphere ambient, one directional light and up to four spot or point lights.
// uLocalPos: position and range; uLocalDir: direction and cos(outer angle), or -2 for a point
// light; uLocalColor: radiance and cos(inner angle).
constexpr std::string_view kLightChunk = R"(
uniform vec3 uCameraPos;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uLocalCount;
uniform vec4 uLocalPos[4];
uniform vec4 uLocalDir[4];
uniform vec4 uLocalColor[4];
vec3 Shade(vec3 albedo, vec3 n, vec3 worldPos, float gloss) {
    vec3 v = normalize(uCameraPos - worldPos);
    float power = mix(8.0, 96.0, gloss);
    vec3 diffuse = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 specular = vec3(0.0);
    float ndl = max(dot(n, uSunDir), 0.0);
    diffuse += uSunColor * ndl;
    if (ndl > 0.0) specular += uSunColor * pow(max(dot(n, normalize(uSunDir + v)), 0.0), power) * gloss;
    for (int i = 0; i < 4; ++i) {
        if (i >= uLocalCount) break;
        vec3 toLight = uLocalPos[i].xyz - worldPos;
        float d = length(toLight);
        vec3 l = toLight / max(d, 1e-4);
        float fall = clamp(1.0 - d / max(uLocalPos[i].w, 1e-3), 0.0, 1.0);
        float att = fall * fall;
        if (uLocalDir[i].w > -1.5) att *= smoothstep(uLocalDir[i].w, uLocalColor[i].w, dot(-l, uLocalDir[i].xyz));
        float nl = max(dot(n, l), 0.0);
        diffuse += uLocalColor[i].rgb * att * nl;
        if (nl > 0.0) specular += uLocalColor[i].rgb * att * pow(max(dot(n, normalize(l + v)), 0.0), power) * gloss;
    }
    return albedo * diffuse + specular;
}
)";

constexpr std::string_view kStandardHead = R"(
precision highp float;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform float _Glossiness;
out vec4 fragColor;
)";
constexpr std::string_view kStandardBody = R"(
void main() {
    vec4 albedo = texture(_MainTex, vUV) * _Color * vColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 c = Shade(albedo.rgb, n, vWorldPos, clamp(_Glossiness, 0.0, 1.0)) + _EmissionColor.rgb;
    c = mix(c, uFogColor.rgb, FogAmount(distance(uCameraPos, vWorldPos)));
    fragColor = vec4(c, albedo.a);
}
)";

constexpr std::string_view kUnlitHead = R"(
precision highp float;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec3 uCameraPos;
out vec4 fragColor;
)";
constexpr std::string_view kUnlitBody = R"(
void main() {
    vec4 c = texture(_MainTex, vUV) * _Color * vColor;
    fragColor = vec4(mix(c.rgb, uFogColor.rgb, FogAmount(distance(uCameraPos, vWorldPos))), c.a);
}
)";

// Decals: the texture's alpha, or a splat drawn from the seed: a round blot with a wavy rim
// and a few droplets around it. uDecalParams: seed, opacity.
constexpr std::string_view kDecalHead = R"(
precision highp float;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float uHasTexture;
uniform vec2 uDecalParams;
out vec4 fragColor;
)";
constexpr std::string_view kDecalBody = R"(
float Splat(vec2 uv, float seed) {
    vec2 p = uv * 2.0 - 1.0;
    float r = length(p);
    float a = atan(p.y, p.x);
    float rim = 0.62 + 0.12 * sin(a * 5.0 + seed * 1.7) + 0.07 * sin(a * 11.0 + seed * 3.1)
              + 0.05 * sin(a * 17.0 + seed * 5.3);
    float blot = 1.0 - smoothstep(rim - 0.06, rim, r);
    for (int i = 0; i < 5; ++i) {
        float fi = float(i);
        float ang = seed * 2.4 + fi * 1.2566;
        vec2 c = vec2(cos(ang), sin(ang)) * (0.78 + 0.12 * sin(seed + fi * 3.0));
        float s = 0.05 + 0.04 * fract(sin(seed * 12.9 + fi * 78.2) * 43758.5);
        blot = max(blot, 1.0 - smoothstep(s * 0.7, s, length(p - c)));
    }
    return blot;
}
void main() {
    float shape = uHasTexture > 0.5 ? texture(_MainTex, vUV).a : Splat(vUV, uDecalParams.x);
    vec3 tex = uHasTexture > 0.5 ? texture(_MainTex, vUV).rgb : vec3(1.0);
    vec3 n = normalize(vNormal);
    vec3 c = Shade(_Color.rgb * tex, n, vWorldPos, 0.35);
    c = mix(c, uFogColor.rgb, FogAmount(distance(uCameraPos, vWorldPos)));
    fragColor = vec4(c, shape * uDecalParams.y);
}
)";

// Particles: quads already facing the camera, in world space.
constexpr std::string_view kParticleVertex = R"(
precision highp float;
in vec3 aPosition;
in vec2 aUV;
in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec2 vUV;
out vec4 vColor;
void main() {
    vWorldPos = aPosition;
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

constexpr std::string_view kParticleHead = R"(
precision highp float;
in vec3 vWorldPos;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform vec3 uCameraPos;
out vec4 fragColor;
)";
constexpr std::string_view kParticleBody = R"(
void main() {
    vec4 c = texture(_MainTex, vUV) * vColor;
    fragColor = vec4(mix(c.rgb, uFogColor.rgb, FogAmount(distance(uCameraPos, vWorldPos))), c.a);
}
)";

// Full-screen passes draw one triangle that covers the viewport, made from the vertex index.
constexpr std::string_view kScreenVertex = R"(
precision highp float;
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr std::string_view kCopyFragment = R"(
precision highp float;
in vec2 vUV;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = vec4(texture(_MainTex, vUV).rgb, 1.0); }
)";

constexpr std::string_view kFadeFragment = R"(
precision highp float;
in vec2 vUV;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec3 scene = texture(_MainTex, vUV).rgb;
    fragColor = vec4(mix(scene, _Color.rgb, clamp(_Color.a, 0.0, 1.0)), 1.0);
}
)";

// Blood creeping over the view: the blood texture's alpha says how early each pixel is
// covered as _BloodAmount rises, the normal map bends the view behind wet blood by
// _Distortion, and a faint highlight makes it read as liquid. The amount reaches in at three
// quarters of its value, so even the heaviest blood a game sets (0.8) leaves the middle of the
// view clear and what comes at the player can still be seen; the stain lets some of the view
// show through.
constexpr std::string_view kBloodFragment = R"(
precision highp float;
in vec2 vUV;
uniform sampler2D _MainTex;
uniform sampler2D _BloodTex;
uniform sampler2D _BloodBump;
uniform float _Distortion;
uniform float _BloodAmount;
out vec4 fragColor;
void main() {
    vec4 blood = texture(_BloodTex, vUV);
    vec3 bump = normalize(texture(_BloodBump, vUV).xyz * 2.0 - 1.0);
    float amount = clamp(_BloodAmount, 0.0, 1.5);
    float reach = amount * 0.75;
    float cover = amount > 0.0 ? smoothstep(1.0 - reach, 1.0 - reach + 0.08, blood.a) : 0.0;
    vec2 offset = bump.xy * _Distortion * 0.015 * cover;
    vec3 scene = texture(_MainTex, vUV + offset).rgb;
    vec3 wet = scene * blood.rgb * 1.2 + blood.rgb * 0.35;
    float shine = pow(max(dot(bump, normalize(vec3(0.3, 0.5, 1.0))), 0.0), 16.0) * 0.25 * cover;
    fragColor = vec4(mix(scene, wet, cover * 0.8) + shine, 1.0);
}
)";

// A shader: its vertex source and the pieces its fragment source is joined from.
struct Entry {
    std::string_view name;
    std::string_view vertex;
    std::string_view head;
    bool fog;
    bool light;
    std::string_view body;
};

const Entry kShaders[] = {
    {"Standard", kMeshVertex, kStandardHead, true, true, kStandardBody},
    {"Unlit", kMeshVertex, kUnlitHead, true, false, kUnlitBody},
    {"Decal", kMeshVertex, kDecalHead, true, true, kDecalBody},
    {"Particles", kParticleVertex, kParticleHead, true, false, kParticleBody},
    {"ImageEffect/Copy", kScreenVertex, kCopyFragment, false, false, {}},
    {"ImageEffect/Fade", kScreenVertex, kFadeFragment, false, false, {}},
    {"ImageEffect/Blood", kScreenVertex, kBloodFragment, false, false, {}},
};
constexpr size_t kShaderCount = sizeof(kShaders) / sizeof(kShaders[0]);

// The joined fragment sources, made once.
const std::vector<std::string>& Fragments() {
    static const std::vector<std::string> joined = [] {
        std::vector<std::string> out;
        for (const Entry& e : kShaders) {
            std::string f(e.head);
            if (e.fog) f += kFogChunk;
            if (e.light) f += kLightChunk;
            f += e.body;
            out.push_back(std::move(f));
        }
        return out;
    }();
    return joined;
}

}  // namespace

bool BuiltInShaderSource(std::string_view name, std::string_view& vertex, std::string_view& fragment) {
    for (size_t i = 0; i < kShaderCount; ++i)
        if (kShaders[i].name == name) {
            vertex = kShaders[i].vertex;
            fragment = Fragments()[i];
            return true;
        }
    return false;
}

const std::vector<std::string_view>& BuiltInShaderNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const Entry& e : kShaders) n.push_back(e.name);
        return n;
    }();
    return names;
}

}  // namespace engine
