// What there is to draw, kept without a GPU: components join the scene lists when enabled and
// leave when disabled, deactivated or destroyed; fog factors; the screen size; decals laid on
// surfaces that fade and go.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Decal.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Light.h"
#include "engine/render/MeshView.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"

namespace {

using namespace engine;

// Each test that needs a world builds its own and fetches the modules it checks from it, so no
// state passes between tests. The list test walks a table of component kinds: a row knows how to
// add its component and which scene list to search, and one body puts every row through the same
// switches. The fog and screen tests set values on a module and read the results back, while the
// decal tests depend on stepping, since a decal's age runs on game time.
template <class T>
bool Listed(const std::vector<T*>& list, const Component* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

// The component comes back as a plain Component so that one test body can handle every kind; the
// listed function then has to pick the typed list to search.
struct Kind {
    std::string name;
    std::function<Component*(Entity&)> add;
    std::function<bool(const RenderScene&, const Component*)> listed;
};

// A component type with a scene list of its own needs a row here for the test below to cover it.
// The mesh view is given a null material, so being listed does not depend on having one.
std::vector<Kind> Kinds() {
    return {
        {"Camera", [](Entity& e) { return e.Add<Camera>(); },
         [](const RenderScene& s, const Component* c) { return Listed(s.Cameras(), c); }},
        {"MeshView", [](Entity& e) { return e.Add<MeshView>(Mesh::Box(), nullptr); },
         [](const RenderScene& s, const Component* c) { return Listed(s.Renderers(), c); }},
        {"Light", [](Entity& e) { return e.Add<Light>(Light::Type::Spot); },
         [](const RenderScene& s, const Component* c) { return Listed(s.Lights(), c); }},
        {"Decal", [](Entity& e) { return e.Add<Decal>(); },
         [](const RenderScene& s, const Component* c) { return Listed(s.Decals(), c); }},
        {"ParticleEmitter", [](Entity& e) { return e.Add<ParticleEmitter>(); },
         [](const RenderScene& s, const Component* c) { return Listed(s.ParticleEmitters(), c); }},
        {"ImageEffect", [](Entity& e) { return e.Add<ImageEffect>(ImageEffect::FadeMaterial({0, 0, 0, 1})); },
         [](const RenderScene& s, const Component* c) { return Listed(s.ImageEffects(), c); }},
    };
}

TEST(RenderSceneTest, ComponentsAreListedExactlyWhileActiveAndEnabled) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        TestWorld world;
        const RenderScene& scene = world.Module<RenderScene>();
        Entity* parent = world.CreateEntity("Parent");
        // The component sits on a child because the test later switches off only the parent: the
        // component must leave its list although its own entity was never told to deactivate.
        Entity* e = world.CreateEntity("Thing", parent);
        Component* c = k.add(*e);
        EXPECT_TRUE(k.listed(scene, c));
        c->SetEnabled(false);
        EXPECT_FALSE(k.listed(scene, c));
        c->SetEnabled(true);
        EXPECT_TRUE(k.listed(scene, c));
        parent->Activate(false);
        EXPECT_FALSE(k.listed(scene, c));
        parent->Activate(true);
        EXPECT_TRUE(k.listed(scene, c));
        world.Destroy(e);
        // The frame lets the destruction take effect. After it the component pointer may dangle,
        // so the check only compares its value with the list and never reads through it.
        world.StepFrames(1);
        EXPECT_FALSE(k.listed(scene, c));
    }
}

TEST(RenderSceneTest, ComponentsMadeInsideABuildScopeAreListedWhenItCloses) {
    TestWorld world;
    const RenderScene& scene = world.Module<RenderScene>();
    Light* l = nullptr;
    {
        // While the scope is open the light exists but is in no list; the closing brace ends the
        // scope and lets it in. The pointer is declared outside so it can be checked after that.
        World::BuildScope scope(world);
        l = world.CreateEntity("Sun")->Add<Light>();
        EXPECT_FALSE(Listed(scene.Lights(), l));
    }
    EXPECT_TRUE(Listed(scene.Lights(), l));
}

TEST(RenderSceneTest, FogAmountFollowsItsMode) {
    TestWorld world;
    RenderSettings& rs = world.Module<RenderSettings>();
    EXPECT_FLOAT_EQ(rs.FogAmount(50.0f), 0.0f);  // off
    rs.fog = true;
    struct Case {
        FogMode mode;
        float distance;
        float amount;
    };
    // With density 0.05, distance 20 gives a product of 1, so both exponential modes expect 1 -
    // exp(-1). At 10 the product is 0.5, squared 0.25. Linear at 20 is (20 - 10) / (30 - 10) =
    // 0.5, and 5 and 40 clamp to 0 and 1. The negative distance must count as none: squaring its
    // -0.25 would otherwise give some fog.
    rs.fogDensity = 0.05f;
    rs.fogStart = 10.0f;
    rs.fogEnd = 30.0f;
    const Case cases[] = {
        {FogMode::Linear, 5.0f, 0.0f},
        {FogMode::Linear, 20.0f, 0.5f},
        {FogMode::Linear, 40.0f, 1.0f},
        {FogMode::Exponential, 0.0f, 0.0f},
        {FogMode::Exponential, 20.0f, 1.0f - std::exp(-1.0f)},
        {FogMode::ExponentialSquared, 20.0f, 1.0f - std::exp(-1.0f)},
        {FogMode::ExponentialSquared, 10.0f, 1.0f - std::exp(-0.25f)},
        {FogMode::ExponentialSquared, -5.0f, 0.0f},
    };
    for (const Case& c : cases) {
        rs.fogMode = c.mode;
        EXPECT_NEAR(rs.FogAmount(c.distance), c.amount, 1e-5f) << static_cast<int>(c.mode) << " at " << c.distance;
    }
    // Start and end swapped: fog is all or nothing at the start.
    rs.fogMode = FogMode::Linear;
    // With both at 30 the linear range has no width, so dividing by end minus start would divide
    // by zero. 29 must give no fog and 31 full fog.
    rs.fogStart = 30.0f;
    rs.fogEnd = 30.0f;
    EXPECT_FLOAT_EQ(rs.FogAmount(29.0f), 0.0f);
    EXPECT_FLOAT_EQ(rs.FogAmount(31.0f), 1.0f);
}

TEST(RenderSceneTest, ScreenRefusesEmptySizes) {
    TestWorld world;
    Screen& s = world.Module<Screen>();
    EXPECT_EQ(s.Size(), glm::vec2(1920.0f, 1080.0f));
    EXPECT_TRUE(s.SetSize(1280, 720));
    LogCapture log;
    EXPECT_FALSE(s.SetSize(0, 720));
    // One bad side refuses the whole call: the width of 800 is not kept, so the size and the
    // aspect still come from 1280 by 720.
    EXPECT_FALSE(s.SetSize(800, -1));
    EXPECT_EQ(log.Count(LogLevel::Warn, "refused"), 2);
    EXPECT_EQ(s.Size(), glm::vec2(1280.0f, 720.0f));
    EXPECT_FLOAT_EQ(s.Aspect(), 1280.0f / 720.0f);
}

TEST(RenderDecalTest, OrientToPointsIntoTheSurface) {
    // Straight up and straight down are the hard cases, as a world-up reference runs parallel to
    // those normals. The last normal lies along no axis.
    for (glm::vec3 normal : {glm::vec3(0, 1, 0), glm::vec3(0, 0, -1), glm::vec3(1, 0, 0), glm::vec3(0, -1, 0),
                             glm::normalize(glm::vec3(1, 2, -3))}) {
        const glm::quat q = Decal::OrientTo(normal, 0.0f);
        // Local +Z is the way the decal faces. It must be the exact opposite of the normal, so the
        // two add up to zero.
        const glm::vec3 forward = q * glm::vec3(0, 0, 1);
        EXPECT_NEAR(glm::length(forward + normal), 0.0f, 1e-4f);
        // Spinning turns the quad about the normal and keeps it on the surface.
        const glm::quat spun = Decal::OrientTo(normal, 90.0f);
        EXPECT_NEAR(glm::length(spun * glm::vec3(0, 0, 1) + normal), 0.0f, 1e-4f);
        // A spin of 90 degrees puts local X at right angles to where it was, so the dot product is
        // zero.
        EXPECT_NEAR(glm::dot(q * glm::vec3(1, 0, 0), spun * glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(spun * glm::vec3(1, 0, 0), normal), 0.0f, 1e-4f);
    }
    // A zero normal does not make NaNs.
    const glm::quat q = Decal::OrientTo(glm::vec3(0.0f));
    // A single NaN or infinity makes the whole sum non-finite, so one check covers all four parts.
    EXPECT_TRUE(std::isfinite(q.w + q.x + q.y + q.z));
}

TEST(RenderDecalTest, ADecalWithALifetimeFadesOutAndGoes) {
    TestWorld world;
    Entity* e = world.CreateEntity("Blood");
    Decal* d = e->Add<Decal>();
    d->color.a = 0.8f;
    d->lifetime = 2.0f;
    d->fadeTime = 0.5f;
    // The Ref tells whether the decal still exists once the raw pointer can no longer be used.
    Ref<Decal> ref(d);
    EXPECT_FLOAT_EQ(d->Age(), 0.0f);
    world.StepFrames(1);  // OnStart: the clock starts
    const float a0 = d->Age();
    // The first frame may or may not count towards the age, so later checks build on the measured
    // a0 instead of assuming a value.
    EXPECT_LE(a0, 0.02f + 1e-6f);
    world.StepFrames(50);  // one second
    EXPECT_NEAR(d->Age(), a0 + 1.0f, 1e-4f);
    EXPECT_NEAR(d->Opacity(), 0.8f, 1e-5f);
    world.StepFrames(35);
    // The 85 frames since a0 add 1.7 s, which is past 1.5 s, where the last 0.5 s of fading begin.
    // With a0 at 0.02 there are 0.28 s left, giving 0.8 * 0.28 / 0.5 = 0.448.
    const float left = 2.0f - (a0 + 1.7f);
    EXPECT_NEAR(d->Opacity(), 0.8f * left / 0.5f, 1e-3f);
    // A paused game holds it.
    world.GetTime().SetTimeScale(0.0f);
    // Five seconds would far outlast the remaining time if the age ran on real time.
    world.StepSeconds(5.0f);
    ASSERT_TRUE(ref);
    EXPECT_NEAR(d->Opacity(), 0.8f * left / 0.5f, 1e-3f);
    world.GetTime().SetTimeScale(1.0f);
    // These 15 frames add 0.3 s, enough to cover the most that can be left, 2.0 - 1.7.
    world.StepFrames(15);
    EXPECT_FALSE(ref);  // the component went; the entity stays
    EXPECT_NE(world.Find("Blood"), nullptr);
}

TEST(RenderDecalTest, DestroyEntityTakesTheWholeEntity) {
    TestWorld world;
    Entity* e = world.CreateEntity("Scorch");
    Decal* d = e->Add<Decal>();
    d->lifetime = 0.5f;
    d->destroyEntity = true;
    Ref<Entity> ref(e);
    world.StepSeconds(0.6f);
    EXPECT_FALSE(ref);
    // Without a lifetime a decal stays at full strength.
    Decal* lasting = world.CreateEntity("Stain")->Add<Decal>();
    // The opacity must equal the colour's own alpha, which shows that no fade is applied however
    // long the decal has been there.
    world.StepSeconds(10.0f);
    EXPECT_FLOAT_EQ(lasting->Opacity(), lasting->color.a);
}

}  // namespace
