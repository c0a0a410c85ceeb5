// Scenes (single, additive, background loads, persistence, unknown names) and templates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/core/Log.h"

using engine::Component;
using engine::Entity;
using engine::LoadMode;
using engine::Ref;
using engine::TestWorld;
using enginetest::StateRecorder;
using enginetest::Trace;
using testing::ElementsAre;

namespace {

// Loads small scenes into a TestWorld and reads the result after stepping, because Load and
// LoadAsync only queue work that a frame carries out. The fixture registers the scene builders
// anew for each test and gathers two records: trace, filled by the StateRecorder components, and
// loaded, filled by the Loaded event. Marker keeps the value it finds in OnCreate, which tells
// whether a builder's settings arrive before the hook. Templates are made at once, with no frame
// in between.
struct Marker : Component {
    int value = 0;
    int seenAtCreate = -1;
    void OnCreate() override { seenAtCreate = value; }
};

class Scenes : public testing::Test {
protected:
    void SetUp() override {
        w.GetScenes().Register("MainMenu", [this](engine::World& world) {
            Entity* e = world.CreateEntity("menu");
            e->Add<StateRecorder>(&trace, "menu");
            // Editor value set after Add: OnCreate must already see it.
            e->Add<Marker>()->value = 7;
        });
        w.GetScenes().Register("LevelAR", [this](engine::World& world) {
            world.CreateEntity("level")->Add<StateRecorder>(&trace, "level");
        });
        w.GetScenes().Register("Overlay", [](engine::World& world) { world.CreateEntity("overlay"); });
        token = w.GetScenes().Loaded.Subscribe([this](const std::string& name) { loaded.push_back(name); });
    }

    // Must stay declared before the world: members are destroyed in reverse order, and the
    // recorders in the world hold a pointer to this trace. In the same way the token goes before
    // the list its callback writes to.
    Trace trace;
    TestWorld w;
    std::vector<std::string> loaded;
    engine::EventToken token;
};

TEST_F(Scenes, SingleLoadTakesEffectAtTheFrameEndAndReplacesTheScene) {
    w.GetScenes().Load("MainMenu");
    EXPECT_EQ(w.Find("menu"), nullptr);
    w.Step(0.02f);
    Entity* menu = w.Find("menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->SceneName(), "MainMenu");
    EXPECT_EQ(menu->Get<Marker>()->seenAtCreate, 7);
    EXPECT_EQ(w.GetScenes().ActiveScene(), "MainMenu");
    EXPECT_THAT(loaded, ElementsAre("MainMenu"));

    Entity* keeper = w.CreateEntity("keeper");
    w.KeepAcrossScenes(keeper);
    // Made after its parent was kept, and never kept itself: persistence comes from the parent.
    Entity* kid = w.CreateEntity("kid", keeper);
    EXPECT_TRUE(w.IsPersistent(*kid));
    Ref<Entity> rmenu(menu);
    trace.Clear();

    w.GetScenes().Load("LevelAR");
    w.Step(0.02f);
    EXPECT_FALSE(rmenu);
    // The old scene is taken down completely before the new one is built, so the two never overlap
    // in a single load.
    EXPECT_THAT(trace.lines, ElementsAre("menu.Disabled", "menu.Destroying", "level.Create", "level.Enabled"));
    EXPECT_EQ(w.Find("keeper"), keeper);
    EXPECT_EQ(w.Find("kid"), kid);
    EXPECT_EQ(keeper->SceneName(), engine::Scenes::kPersistentScene);
    EXPECT_EQ(kid->SceneName(), engine::Scenes::kPersistentScene);
    EXPECT_EQ(w.GetScenes().ActiveScene(), "LevelAR");
    EXPECT_THAT(loaded, ElementsAre("MainMenu", "LevelAR"));
}

TEST_F(Scenes, AdditiveLoadKeepsTheActiveSceneAndCanBeUnloaded) {
    w.GetScenes().Load("MainMenu");
    // Both requests wait for the same frame end and must run in the order they were made; the
    // other way round, the single load would replace the overlay.
    w.GetScenes().Load("Overlay", LoadMode::Additive);
    w.Step(0.02f);
    EXPECT_NE(w.Find("menu"), nullptr);
    ASSERT_NE(w.Find("overlay"), nullptr);
    EXPECT_EQ(w.Find("overlay")->SceneName(), "Overlay");
    EXPECT_EQ(w.GetScenes().ActiveScene(), "MainMenu");
    // Takes effect within the call, unlike Load: no step comes before the check.
    w.GetScenes().Unload("Overlay");
    EXPECT_EQ(w.Find("overlay"), nullptr);
    EXPECT_NE(w.Find("menu"), nullptr);
}

TEST_F(Scenes, BackgroundLoadProgressesAndWaitsForActivation) {
    auto load = w.GetScenes().LoadAsync("LevelAR");
    ASSERT_TRUE(load);
    std::vector<float> progress;
    for (int i = 0; i < 3; ++i) {
        w.Step(0.02f);
        progress.push_back(load->Progress());
    }
    // Each frame adds 0.225, a quarter of the 0.9 that loading reaches before activation. The
    // fourth frame gets to 0.9 and, with activation allowed, goes on to 1.0 at once.
    EXPECT_THAT(progress, ElementsAre(testing::FloatEq(0.225f), testing::FloatEq(0.45f), testing::FloatEq(0.675f)));
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(w.Find("level"), nullptr);
    w.Step(0.02f);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    EXPECT_NE(w.Find("level"), nullptr);

    auto held = w.GetScenes().LoadAsync("MainMenu");
    held->SetAllowActivation(false);
    w.StepFrames(10);
    EXPECT_FLOAT_EQ(held->Progress(), 0.9f);
    EXPECT_FALSE(held->IsDone());
    EXPECT_NE(w.Find("level"), nullptr);
    held->SetAllowActivation(true);
    w.Step(0.02f);
    EXPECT_TRUE(held->IsDone());
    EXPECT_EQ(w.Find("level"), nullptr);
    EXPECT_NE(w.Find("menu"), nullptr);
    EXPECT_THAT(loaded, ElementsAre("LevelAR", "MainMenu"));
}

TEST_F(Scenes, UnknownNameLogsAnErrorAndChangesNothing) {
    w.GetScenes().Load("MainMenu");
    w.Step(0.02f);
    engine::LogCapture log;
    w.GetScenes().Load("Nowhere");
    auto load = w.GetScenes().LoadAsync("Nowhere");
    w.StepFrames(5);
    // A failed load still counts as done, so code that polls IsDone gets an end and must ask
    // Failed as well.
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(load->Failed());
    EXPECT_NE(w.Find("menu"), nullptr);
    EXPECT_EQ(w.GetScenes().ActiveScene(), "MainMenu");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Scene 'Nowhere' is not registered"), 2);
    EXPECT_FALSE(w.GetScenes().Has("Nowhere"));
    EXPECT_TRUE(w.GetScenes().Has("MainMenu"));
}

// A one-instance component: a second copy destroys its entity as soon as it is created.
struct OneOnly : Component {
    static inline int instances = 0;
    static inline int starts = 0;
    bool duplicate = false;
    void OnCreate() override {
        if (instances > 0) {
            // Set before Destroy, because OnDestroying reads it: a duplicate never raised
            // instances, so it must not lower it. With one instance alive the count stays 1
            // through the second load.
            duplicate = true;
            GetWorld().Destroy(&GetEntity());
            return;
        }
        ++instances;
        GetWorld().KeepAcrossScenes(&GetEntity());
    }
    void OnStart() override { ++starts; }
    void OnDestroying() override {
        if (!duplicate) --instances;
    }
};

TEST_F(Scenes, DuplicateDestroyedAtCreationIsGoneBeforeTheNextFrame) {
    OneOnly::instances = 0;
    OneOnly::starts = 0;
    w.GetScenes().Register("WithManager",
                           [](engine::World& world) { world.CreateEntity("manager")->Add<OneOnly>(); });
    w.GetScenes().Load("WithManager");
    w.Step(0.02f);
    w.Step(0.02f);
    EXPECT_EQ(OneOnly::starts, 1);
    w.GetScenes().Load("WithManager");
    w.Step(0.02f);
    // Looked up before another frame runs: the duplicate must already be gone, since the next
    // frame would call its OnStart.
    std::vector<OneOnly*> all;
    w.FindComponents(all);
    EXPECT_EQ(all.size(), 1u);
    w.Step(0.02f);
    EXPECT_EQ(OneOnly::starts, 1);  // the duplicate never started
    EXPECT_EQ(OneOnly::instances, 1);
}

TEST_F(Scenes, LoadRequestedWhileLoadingWaitsForTheNextFrame) {
    engine::EventToken chain = w.GetScenes().Loaded.Subscribe([this](const std::string& name) {
        // Without the name check, LevelAR's own Loaded event would ask for LevelAR again, and each
        // frame would reload it.
        if (name == "MainMenu") w.GetScenes().Load("LevelAR");
    });
    w.GetScenes().Load("MainMenu");
    w.Step(0.02f);
    EXPECT_EQ(w.GetScenes().ActiveScene(), "MainMenu");
    w.Step(0.02f);
    EXPECT_EQ(w.GetScenes().ActiveScene(), "LevelAR");
}

TEST(Templates, MakePlacesTheTreeBeforeHooksRun) {
    TestWorld w;
    engine::LogCapture log;
    struct Where : Component {
        // Differs from the expected position, so a hook that never ran cannot pass for a correct
        // one.
        glm::vec3 atCreate{-1};
        void OnCreate() override { atCreate = GetTransform().Position(); }
    };
    w.GetTemplates().Register("Zombie", [](engine::World& world) {
        Entity* root = world.CreateEntity("Zombie");
        root->Add<Where>();
        world.CreateEntity("Head", root)->GetTransform().SetLocalPosition({0, 2, 0});
        return root;
    });
    Entity* holder = w.CreateEntity("holder");
    holder->GetTransform().SetPosition({0, 0, 10});
    // The position is in world space: under a holder at (0, 0, 10) the root's local position comes
    // to (1, 0, -10). Head, 2 above its root, ends up at (1, 2, 0).
    Entity* z = w.GetTemplates().Make("Zombie", {1, 0, 0}, glm::quat(1, 0, 0, 0), holder);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->ParentEntity(), holder);
    EXPECT_EQ(z->Get<Where>()->atCreate, glm::vec3(1, 0, 0));
    EXPECT_EQ(z->FindChild("Head")->GetTransform().Position(), glm::vec3(1, 2, 0));
    EXPECT_TRUE(w.GetTemplates().Has("Zombie"));
    EXPECT_EQ(w.GetTemplates().Make("Ghost", {}, glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Template 'Ghost' is not registered"), 1);
    w.GetTemplates().Register("Empty", [](engine::World&) -> Entity* { return nullptr; });
    EXPECT_EQ(w.GetTemplates().Make("Empty"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Template 'Empty' made no entity"), 1);
}

}  // namespace
