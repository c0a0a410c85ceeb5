// The day's light: keyframed colours through the day, the sun's path across the sky.
#include "game/environment/DayNightLighting.h"

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/environment/DayAndNightControl.h"

namespace {

struct Key {
    float time;
    glm::vec3 light;
    float intensity;
    glm::vec3 sky;
    glm::vec3 ground;
    glm::vec3 fog;
    float density;
};

// Through one day; the first key repeats at 1 so the night wraps round midnight.
const Key kKeys[] = {
    {0.00f, {0.64f, 0.68f, 0.85f}, 0.55f, {0.20f, 0.22f, 0.32f}, {0.09f, 0.09f, 0.11f}, {0.07f, 0.08f, 0.13f}, 0.022f},
    {0.21f, {0.64f, 0.68f, 0.85f}, 0.55f, {0.20f, 0.22f, 0.32f}, {0.09f, 0.09f, 0.11f}, {0.07f, 0.08f, 0.13f}, 0.022f},
    {0.27f, {1.00f, 0.62f, 0.42f}, 0.65f, {0.34f, 0.30f, 0.36f}, {0.14f, 0.12f, 0.11f}, {0.55f, 0.45f, 0.45f}, 0.018f},
    {0.35f, {1.00f, 0.92f, 0.80f}, 1.00f, {0.44f, 0.47f, 0.55f}, {0.18f, 0.17f, 0.15f}, {0.62f, 0.68f, 0.76f}, 0.010f},
    {0.50f, {1.00f, 0.97f, 0.92f}, 1.15f, {0.50f, 0.53f, 0.60f}, {0.20f, 0.19f, 0.17f}, {0.66f, 0.74f, 0.82f}, 0.008f},
    {0.65f, {1.00f, 0.92f, 0.80f}, 1.00f, {0.44f, 0.47f, 0.55f}, {0.18f, 0.17f, 0.15f}, {0.62f, 0.68f, 0.76f}, 0.010f},
    {0.74f, {1.00f, 0.50f, 0.30f}, 0.60f, {0.34f, 0.26f, 0.30f}, {0.13f, 0.10f, 0.09f}, {0.58f, 0.38f, 0.32f}, 0.018f},
    {0.80f, {0.64f, 0.68f, 0.85f}, 0.55f, {0.20f, 0.22f, 0.32f}, {0.09f, 0.09f, 0.11f}, {0.07f, 0.08f, 0.13f}, 0.022f},
    {1.00f, {0.64f, 0.68f, 0.85f}, 0.55f, {0.20f, 0.22f, 0.32f}, {0.09f, 0.09f, 0.11f}, {0.07f, 0.08f, 0.13f}, 0.022f},
};

// The sun is up between these times; the moon has the rest.
constexpr float kSunrise = 0.24f;
constexpr float kSunset = 0.76f;
// The light never comes in flatter than this (degrees): grazing light hides the yard.
constexpr float kLowestElevation = 12.0f;

template <class T>
T Lerp(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}

float Wrap01(float t) {
    if (!std::isfinite(t)) return 0.5f;
    t -= std::floor(t);
    return t;
}

// The direction the light shines for a body `progress` (0 rising in the east, 0.5 highest,
// 1 setting in the west) through its arc.
glm::vec3 ArcDirection(float progress) {
    const float angle = progress * 3.14159265f;
    // A little south of the zenith: the player starts at the south end looking north, so what
    // comes at them shows its lit side.
    glm::vec3 toBody(std::cos(angle), std::sin(angle), -0.35f);
    const float minY = std::sin(glm::radians(kLowestElevation)) * glm::length(glm::vec2(toBody.x, toBody.z));
    if (toBody.y < minY) toBody.y = minY;
    return -glm::normalize(toBody);
}

}  // namespace

DayNightLook DayNightLighting::Look(float dayFraction) {
    const float t = Wrap01(dayFraction);
    int k = 0;
    while (k + 2 < static_cast<int>(sizeof kKeys / sizeof kKeys[0]) && kKeys[k + 1].time <= t) ++k;
    const Key& a = kKeys[k];
    const Key& b = kKeys[k + 1];
    const float f = b.time > a.time ? (t - a.time) / (b.time - a.time) : 0.0f;

    DayNightLook look;
    look.lightColor = glm::vec4(Lerp(a.light, b.light, f), 1.0f);
    look.lightIntensity = Lerp(a.intensity, b.intensity, f);
    look.ambientSky = Lerp(a.sky, b.sky, f);
    look.ambientGround = Lerp(a.ground, b.ground, f);
    look.fogColor = glm::vec4(Lerp(a.fog, b.fog, f), 1.0f);
    look.fogDensity = Lerp(a.density, b.density, f);
    look.moon = t < kSunrise || t > kSunset;
    if (!look.moon) {
        look.lightDirection = ArcDirection((t - kSunrise) / (kSunset - kSunrise));
    } else {
        const float night = 1.0f - (kSunset - kSunrise);
        const float since = t > kSunset ? t - kSunset : t + 1.0f - kSunset;
        look.lightDirection = ArcDirection(since / night);
    }
    return look;
}

float DayNightLighting::TimeOfDay() const {
    if (const DayAndNightControl* c = settings.clock.Get()) return c->settings.currentTime;
    return settings.fixedTime;
}

void DayNightLighting::OnStart() { Apply(); }

void DayNightLighting::OnFrame() { Apply(); }

void DayNightLighting::Apply() {
    const DayNightLook look = Look(TimeOfDay());
    if (engine::Light* light = settings.sun.Get()) {
        light->settings.color = look.lightColor;
        light->settings.intensity = look.lightIntensity;
        engine::Transform& t = light->GetEntity().GetTransform();
        t.LookAt(t.Position() + look.lightDirection);
    }
    engine::RenderSettings& rs = GetWorld().Module<engine::RenderSettings>();
    rs.ambientSky = look.ambientSky;
    rs.ambientGround = look.ambientGround;
    rs.fog = true;
    rs.fogMode = engine::FogMode::ExponentialSquared;
    rs.fogColor = look.fogColor;
    rs.fogDensity = look.fogDensity;
    if (settings.colorCameraSky)
        if (engine::Camera* cam = engine::Camera::Main(GetWorld())) cam->settings.backgroundColor = look.fogColor;
}
