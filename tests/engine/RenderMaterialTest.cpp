// Materials with named shader properties, and the mesh renderer's shared and own materials,
// as game code uses them without a GPU (the blood overlay sets its amount every frame; a hit
// zombie tints only itself).
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "tests/support/engine/TestWorld.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshView.h"
#include "engine/render/RenderScene.h"
#include "engine/render/TextureLibrary.h"

namespace {

using namespace engine;

TEST(RenderMaterialTest, PropertiesAreSetAndReadByName) {
    Material m("Standard", {0.5f, 0.25f, 1.0f, 1.0f});
    EXPECT_EQ(m.shader, "Standard");
    EXPECT_EQ(m.Color(), glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    m.SetFloat("_Glossiness", 0.7f);
    m.SetVector("_MainTex_ST", {2.0f, 2.0f, 0.5f, 0.0f});
    m.SetTexture("_MainTex", "bricks");
    m.SetColor("_EmissionColor", {1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.7f);
    EXPECT_EQ(m.GetVector("_MainTex_ST"), glm::vec4(2.0f, 2.0f, 0.5f, 0.0f));
    EXPECT_EQ(m.GetTexture("_MainTex"), "bricks");
    EXPECT_EQ(m.GetColor("_EmissionColor"), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // The constructor's colour is itself a property, "_Color", so the four set here make five.
    EXPECT_EQ(m.Properties().size(), 5u);
    // Setting again changes the value in place.
    m.SetFloat("_Glossiness", 0.1f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.1f);
    EXPECT_EQ(m.Properties().size(), 5u);
}

TEST(RenderMaterialTest, MissingOrMistypedPropertiesReadTheirDefaults) {
    Material m;
    m.SetFloat("_Amount", 3.0f);
    // A missing colour reads as white, not black, while missing floats and vectors read as zero
    // and missing textures as an empty name.
    EXPECT_EQ(m.GetColor("_Nope"), glm::vec4(1.0f));
    EXPECT_FLOAT_EQ(m.GetFloat("_Nope"), 0.0f);
    EXPECT_EQ(m.GetVector("_Nope"), glm::vec4(0.0f));
    EXPECT_EQ(m.GetTexture("_Nope"), "");
    // A float read as a colour, vector or texture reads their defaults, not the float.
    EXPECT_EQ(m.GetColor("_Amount"), glm::vec4(1.0f));
    EXPECT_EQ(m.GetVector("_Amount"), glm::vec4(0.0f));
    EXPECT_EQ(m.GetTexture("_Amount"), "");
    EXPECT_TRUE(m.HasProperty("_Amount"));
    EXPECT_FALSE(m.HasProperty("_Nope"));
    // Set with another type, the property becomes that type.
    m.SetTexture("_Amount", "blood");
    // A property holds one type at a time: once it is a texture, the old 3.0 is gone and the float
    // reads its default.
    EXPECT_FLOAT_EQ(m.GetFloat("_Amount"), 0.0f);
    EXPECT_EQ(m.GetTexture("_Amount"), "blood");
    EXPECT_TRUE(m.Remove("_Amount"));
    // Remove reports whether there was anything to remove, so the second call returns false.
    EXPECT_FALSE(m.Remove("_Amount"));
    EXPECT_FALSE(m.HasProperty("_Amount"));
}

TEST(RenderMaterialTest, EveryChangeBumpsTheVersion) {
    Material m;
    uint32_t v = m.Version();
    // Compares with the version last seen and then remembers the new one, so each call covers only
    // what happened since the call before.
    auto changed = [&] {
        const bool c = m.Version() != v;
        v = m.Version();
        return c;
    };
    m.SetColor({1, 0, 0, 1});
    EXPECT_TRUE(changed());
    m.SetFloat("_BloodAmount", 0.3f);
    EXPECT_TRUE(changed());
    m.SetFloat("_BloodAmount", 0.2f);
    EXPECT_TRUE(changed());
    m.SetTexture("_MainTex", "white");
    EXPECT_TRUE(changed());
    m.Remove("_MainTex");
    EXPECT_TRUE(changed());
    (void)m.GetFloat("_BloodAmount");
    // Reading must leave the version alone, or unchanged materials would look changed.
    EXPECT_FALSE(changed());
}

TEST(RenderMaterialTest, TheBuiltInPassMaterialsCarryTheirInputs) {
    const auto blood = ImageEffect::BloodMaterial();
    EXPECT_EQ(blood->shader, "ImageEffect/Blood");
    // A material refers to a texture by its name, so the library's constants can be compared
    // directly as text.
    EXPECT_EQ(blood->GetTexture("_BloodTex"), TextureLibrary::kBloodSplatter);
    EXPECT_EQ(blood->GetTexture("_BloodBump"), TextureLibrary::kBloodSplatterNormals);
    EXPECT_FLOAT_EQ(blood->GetFloat("_Distortion"), 1.0f);
    EXPECT_FLOAT_EQ(blood->GetFloat("_BloodAmount"), 0.0f);
    const auto fade = ImageEffect::FadeMaterial({0, 0, 0, 0.25f});
    EXPECT_EQ(fade->shader, "ImageEffect/Fade");
    EXPECT_EQ(fade->Color(), glm::vec4(0, 0, 0, 0.25f));
}

class MeshViewTest : public ::testing::Test {
protected:
    TestWorld world;
    std::shared_ptr<Mesh> capsule = Mesh::Capsule(0.3f, 1.8f);
    // Each test gets its own skin, so recolouring it in one does not reach another.
    std::shared_ptr<Material> skin = Material::Create("Standard", {0.4f, 0.5f, 0.4f, 1.0f});
};

TEST_F(MeshViewTest, GetMaterialGivesThisRendererItsOwnCopyOnce) {
    Entity* a = world.CreateEntity("Zombie A");
    Entity* b = world.CreateEntity("Zombie B");
    auto* ra = a->Add<MeshView>(capsule, skin);
    auto* rb = b->Add<MeshView>(capsule, skin);
    EXPECT_EQ(ra->SharedMaterial(), rb->SharedMaterial());

    Material& own = ra->GetMaterial();
    own.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(&ra->GetMaterial(), &own);  // the same copy from then on
    EXPECT_NE(ra->SharedMaterial(), skin);
    EXPECT_EQ(rb->SharedMaterial(), skin);
    EXPECT_EQ(skin->Color(), glm::vec4(0.4f, 0.5f, 0.4f, 1.0f));
    EXPECT_EQ(ra->SharedMaterial()->GetColor("_Color"), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));

    // Changing the shared one reaches everyone still using it.
    skin->SetColor({0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(rb->SharedMaterial()->Color(), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(ra->GetMaterial().Color(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));

    // Without any material, its own is a plain "Standard" one.
    auto* bare = world.CreateEntity("Bare")->Add<MeshView>();
    EXPECT_EQ(bare->SharedMaterial(), nullptr);
    EXPECT_EQ(bare->GetMaterial().shader, "Standard");

    // Setting a shared material again drops the copy.
    ra->SetSharedMaterial(skin);
    EXPECT_EQ(ra->SharedMaterial(), skin);
    ra->GetMaterial();
    EXPECT_NE(ra->SharedMaterial(), skin);
}

TEST_F(MeshViewTest, ClonesShareTheMeshAndMakeTheirOwnMaterialOnFirstUse) {
    Entity* a = world.CreateEntity("Zombie");
    auto* ra = a->Add<MeshView>(capsule, skin);
    Entity* copy = world.Clone(*a, {5.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    auto* rc = copy->Get<MeshView>();
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->mesh, capsule);
    EXPECT_EQ(rc->SharedMaterial(), skin);
    rc->GetMaterial().SetColor({1, 1, 0, 1});
    EXPECT_EQ(ra->SharedMaterial(), skin);
    EXPECT_EQ(skin->Color(), glm::vec4(0.4f, 0.5f, 0.4f, 1.0f));
    // Both are drawn.
    const auto& list = world.Module<RenderScene>().Renderers();
    EXPECT_EQ(std::count(list.begin(), list.end(), ra), 1);
    EXPECT_EQ(std::count(list.begin(), list.end(), rc), 1);
}

TEST_F(MeshViewTest, WorldBoundsFollowTheTransform) {
    Entity* e = world.CreateEntity("Crate");
    auto* r = e->Add<MeshView>(Mesh::Box({2.0f, 1.0f, 1.0f}), skin);
    e->GetTransform().SetPosition({10.0f, 0.5f, 0.0f});
    Aabb b = r->WorldBounds();
    EXPECT_NEAR(b.min.x, 9.0f, 1e-5f);
    EXPECT_NEAR(b.max.x, 11.0f, 1e-5f);
    EXPECT_NEAR(b.min.y, 0.0f, 1e-5f);
    // Turned a quarter about Y, its long side runs along Z; scaled, it grows.
    e->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    e->GetTransform().SetLocalScale(glm::vec3(2.0f));
    b = r->WorldBounds();
    EXPECT_NEAR(b.max.x - b.min.x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.max.z - b.min.z, 4.0f, 1e-4f);
    EXPECT_NEAR(b.max.y - b.min.y, 2.0f, 1e-4f);
    // No mesh: an empty box where the entity is.
    r->mesh.reset();
    b = r->WorldBounds();
    EXPECT_EQ(b.min, glm::vec3(10.0f, 0.5f, 0.0f));
    EXPECT_EQ(b.max, b.min);
}

}  // namespace
