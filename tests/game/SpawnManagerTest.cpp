// The spawn manager: the Story sizes and paces, the choice of spawn fields, the generated spawn
// data, building the swarm and endless spawners, and its answers to the level messages; and a
// Story day driven through the level manager from the intro to the completion report.
#include "LevelTestSupport.h"

#include "engine/core/Random.h"
#include "game/level/InfiniteSpawner.h"
#include "game/level/SpawnArea.h"
#include "game/level/SwarmSpawner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace level_test;
using engine::Ref;
using VEZID::SpawnManager;

// ---------------------------------------------------------------------------------------------
// Sizes and paces.

struct SizeCase {
    int level;
    int count;
    int delay;
};

class SpawnSizeTest : public ::testing::TestWithParam<SizeCase> {};

// Both functions are static and depend on the level alone, so no manager or world is needed here.
TEST_P(SpawnSizeTest, CountAndPaceGrowWithTheLevel) {
    const SizeCase c = GetParam();
    EXPECT_EQ(SpawnManager::SpawnCountFor(c.level), c.count);
    EXPECT_EQ(SpawnManager::GetDelayToSpawn(c.level), c.delay);
}

// The counts fit five per level up to 9 and ten more from 10 to 50: 9 gives 45, 10 gives 60, 50
// gives 260. Level 100 expects 520, twenty above five per level. The pairs 9/10, 19/20, 29/30 and
// 49/50 stand on either side of each change of pace, and level 0 is treated like level 1. Levels
// must stay distinct, because they make the test names.
INSTANTIATE_TEST_SUITE_P(Levels, SpawnSizeTest,
                         ::testing::Values(SizeCase{1, 5, 5}, SizeCase{5, 25, 5}, SizeCase{9, 45, 5},
                                           SizeCase{10, 60, 4}, SizeCase{12, 70, 4}, SizeCase{19, 105, 4},
                                           SizeCase{20, 110, 3}, SizeCase{29, 155, 3}, SizeCase{30, 160, 2},
                                           SizeCase{49, 255, 2}, SizeCase{50, 260, 1}, SizeCase{100, 520, 1},
                                           SizeCase{0, 5, 5}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// ---------------------------------------------------------------------------------------------
// A spawn manager on its own, with `n` spawn points, in a world without a level.

class SpawnManagerUnitTest : public ::testing::Test {
protected:
    // Builds a manager whose list holds `fields` points, with point i at x = i. The container and
    // the dynamic flag are left as they are, so a test that builds spawners sets what it needs
    // itself.
    SpawnManager* Make(int fields) {
        engine::Entity* e = world.CreateEntity("SpawnManager");
        SpawnManager* m = e->Add<SpawnManager>();
        for (int i = 0; i < fields; ++i) {
            engine::Entity* p = world.CreateEntity("Field " + std::to_string(i));
            p->GetTransform().SetPosition(glm::vec3(static_cast<float>(i), 0.0f, 0.0f));
            m->settings.spawnFields.push_back(p->Add<VEZID::SpawnPoint>());
        }
        return m;
    }
    // Index of each picked field in the source list.
    static std::vector<int> Indices(const std::vector<Ref<SpawnField>>& picked,
                                    const std::vector<Ref<SpawnField>>& source) {
        // A picked field that is not in the source adds no index, so a result shorter than the
        // pick reveals a foreign field. This relies on the source holding each field once.
        std::vector<int> out;
        for (const Ref<SpawnField>& f : picked)
            for (size_t i = 0; i < source.size(); ++i)
                if (source[i] == f) out.push_back(static_cast<int>(i));
        return out;
    }

    // The fixed seed makes the draws repeatable. The test that compares two worlds gives its
    // second world the same 5.
    engine::TestWorld world{5};
};

struct InOrderCase {
    int level;
    int fields;
    int taken;  // the first `taken` fields, in list order
};

// The fixture already derives from Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class PickInOrderTest : public SpawnManagerUnitTest, public ::testing::WithParamInterface<InOrderCase> {};

TEST_P(PickInOrderTest, EarlyLevelsTakeTheFirstFieldsInOrder) {
    const InOrderCase c = GetParam();
    SpawnManager* m = Make(c.fields);
    const std::vector<Ref<SpawnField>> picked = m->PickRandomSpawnFields(c.level, m->settings.spawnFields);
    // Stops the test on a wrong size, because the loop below indexes `picked` up to `taken`.
    ASSERT_EQ(static_cast<int>(picked.size()), c.taken);
    for (int i = 0; i < c.taken; ++i) EXPECT_EQ(picked[i], m->settings.spawnFields[i]) << i;
}

// Levels up to 3 take three fields and levels 4 to 9 take six, or the whole list when it is
// shorter: level 9 with 4 fields takes 4. From level 10 the limit is twice the level, and a list
// no longer than that is taken whole.
INSTANTIATE_TEST_SUITE_P(
    Levels, PickInOrderTest,
    ::testing::Values(InOrderCase{1, 5, 3}, InOrderCase{3, 8, 3}, InOrderCase{3, 2, 2}, InOrderCase{4, 8, 6},
                      InOrderCase{9, 30, 6}, InOrderCase{9, 4, 4}, InOrderCase{0, 5, 3},
                      // 2 x level covers the list: all of it, in order.
                      InOrderCase{10, 20, 20}, InOrderCase{10, 12, 12}, InOrderCase{25, 50, 50}),
    [](const auto& info) {
        return "Level" + std::to_string(info.param.level) + "Of" + std::to_string(info.param.fields);
    });

TEST_F(SpawnManagerUnitTest, LaterLevelsDrawTwiceTheLevelWithRepetitionFromAFreshSeededGenerator) {
    SpawnManager* m = Make(30);
    // The draw uses a generator seeded from the world's next number: replay it on a twin.
    engine::Random twinWorld(world.GetRandom());
    // The twin generator has to be copied before this call, since the pick advances the world's
    // generator. Level 12 asks for 2 x 12 = 24 picks, fewer than the 30 fields, so this goes
    // through the random draw and not the in-order one.
    const std::vector<Ref<SpawnField>> picked = m->PickRandomSpawnFields(12, m->settings.spawnFields);
    ASSERT_EQ(picked.size(), 24u);
    const std::vector<int> idx = Indices(picked, m->settings.spawnFields);
    ASSERT_EQ(idx.size(), 24u) << "every pick comes from the source";
    // Repeats the seeding on the twin: its next number seeds a fresh generator, whose draws must
    // match the picks one by one and in the same order.
    engine::Random fresh(twinWorld.NextU64());
    for (size_t i = 0; i < idx.size(); ++i) EXPECT_EQ(idx[i], fresh.Range(0, 30)) << i;
    // One number taken from the world's generator, no more.
    EXPECT_EQ(world.GetRandom().NextU64(), twinWorld.NextU64());
    // With 24 draws out of 30 a repeat is all but certain, and it is allowed.
    EXPECT_LT(std::set<int>(idx.begin(), idx.end()).size(), 24u);

    // Each call seeds afresh, so two calls differ.
    EXPECT_NE(Indices(m->PickRandomSpawnFields(12, m->settings.spawnFields), m->settings.spawnFields), idx);
}

TEST_F(SpawnManagerUnitTest, TheSameWorldSeedPicksTheSameFields) {
    // A second world with the fixture's seed. Its fields are other objects, so the picks are
    // compared by index and not by reference.
    engine::TestWorld other{5};
    SpawnManager* a = Make(40);
    engine::Entity* e = other.CreateEntity("SpawnManager");
    SpawnManager* b = e->Add<SpawnManager>();
    // These points all keep their initial position while the fixture's are spread along x, so
    // equal picks also show that positions play no part.
    for (int i = 0; i < 40; ++i) b->settings.spawnFields.push_back(other.CreateEntity()->Add<VEZID::SpawnPoint>());
    // Level 15 draws 30 times from 40 fields, which keeps both managers in the random branch.
    EXPECT_EQ(Indices(a->PickRandomSpawnFields(15, a->settings.spawnFields), a->settings.spawnFields),
              Indices(b->PickRandomSpawnFields(15, b->settings.spawnFields), b->settings.spawnFields));
}

TEST_F(SpawnManagerUnitTest, GeneratedDataIsASwarmOverThePickedFieldsWithAnUnsizedInstruction) {
    SpawnManager* m = Make(8);
    VEZID::ZombieCollection zombies;
    zombies.collection = {"Zombie_A", "Zombie_B"};
    // Level 5 lies in the six-field band and has a pace of 5 s, so six of the eight fields are
    // expected, in list order.
    m->GenerateSpawnData(5, zombies);
    const SpawnManager::SpawnData& d = m->GetSpawnData();
    EXPECT_EQ(d.type, SpawnManager::SpawnerType::Swarm);
    ASSERT_EQ(d.spawnFields.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.spawnFields[i], m->settings.spawnFields[i]);
    // The generated instruction carries no size. The count stays 0 until SetSpawnCount fills it in
    // for a level.
    EXPECT_EQ(d.instruction.count, 0);
    EXPECT_TRUE(d.instruction.prefab.empty());
    EXPECT_EQ(d.instruction.zombieCollection.Collection(), zombies.collection);
    EXPECT_EQ(d.delayToSpawn, 5);

    // Even at level 30 the list holds a single instruction. The level changes neither its count
    // nor its template.
    const std::vector<VEZID::SwarmInstruction> list = m->PickRandomInstructions(30, zombies);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].count, 0);
    EXPECT_TRUE(list[0].prefab.empty());
    EXPECT_EQ(list[0].zombieCollection.Collection(), zombies.collection);
}

TEST_F(SpawnManagerUnitTest, TheSwarmIsBuiltOnlyWhenDynamicAndReplacesWhatTheContainerHeld) {
    SpawnManager* m = Make(5);
    engine::Entity* container = world.CreateEntity("Spawners");
    m->settings.spawnerContainer = container;
    // A child that is in the container before the build. It must outlive the refused build and be
    // gone after the real one.
    engine::Entity* leftover = world.CreateEntity("Old", container);
    VEZID::ZombieCollection zombies;
    zombies.collection = {"Zombie_A"};
    m->GenerateSpawnData(2, zombies);

    // The dynamic flag is still off, so the call must leave both the spawner list and the
    // container alone.
    m->InstantiateSpawnSystem();
    EXPECT_TRUE(m->spawners.empty()) << "not dynamic: nothing is built";
    EXPECT_TRUE(leftover->IsActive());

    m->settings.IsDynamic = true;
    m->InstantiateSpawnSystem();
    ASSERT_EQ(m->spawners.size(), 1u);
    auto* swarm = dynamic_cast<VEZID::SwarmSpawner*>(m->spawners[0].Get());
    // An assert, because the pointer is dereferenced from here on.
    ASSERT_NE(swarm, nullptr);
    EXPECT_EQ(swarm->GetEntity().ParentEntity(), container);
    // The swarm has a `settings` member of its own that hides the base's, so the field mode and
    // field list need the qualified name. The unqualified `settings` further down holds the
    // instruction and the pace.
    EXPECT_EQ(swarm->Spawner::settings.FieldMode, SpawnField::Mode::Area);
    // Level 2 takes three of the five fields.
    ASSERT_EQ(swarm->Spawner::settings.spawnFields.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(swarm->Spawner::settings.spawnFields[i], m->settings.spawnFields[i]);
    EXPECT_EQ(swarm->settings.swarmInstruction.count, 0);
    EXPECT_EQ(swarm->settings.swarmInstruction.zombieCollection.Collection(), zombies.collection);
    EXPECT_EQ(swarm->settings.delayToSpawn, 5);
    // The old child is looked up only after a step, so the test does not require it to vanish
    // inside the build call itself.
    world.Step(kDt);
    EXPECT_EQ(world.Find("Old"), nullptr) << "the container's old children are destroyed";

    // Building again replaces the first swarm.
    const Ref<VEZID::SwarmSpawner> first(swarm);
    m->InstantiateSpawnSystem();
    world.Step(kDt);
    // The reference turns false once its component is destroyed. The raw `swarm` pointer must not
    // be used after this point.
    EXPECT_FALSE(first);
    ASSERT_EQ(m->spawners.size(), 1u);
    EXPECT_NE(m->spawners[0], first);
}

TEST_F(SpawnManagerUnitTest, WithoutAContainerTheBuiltSpawnersGetOneOfTheirOwn) {
    SpawnManager* m = Make(3);
    // A child of the manager itself. A rebuild that cleared the manager's children instead of the
    // container's would take it away.
    engine::Entity* bystander = world.CreateEntity("Bystander", &m->GetEntity());
    m->settings.IsDynamic = true;
    // Builds twice on purpose: the first call has to create the container, and the second has to
    // clear it and reuse the list. GenerateSpawnData is not called, so a build does not depend on
    // it.
    m->InstantiateSpawnSystem();
    m->InstantiateSpawnSystem();
    world.Step(kDt);
    ASSERT_NE(m->settings.spawnerContainer.Get(), nullptr);
    EXPECT_EQ(m->settings.spawnerContainer->ParentEntity(), &m->GetEntity());
    EXPECT_TRUE(bystander->IsActive()) << "rebuilding clears only the spawners' own container";
    // Two builds leave one spawner, because the second replaces the first.
    ASSERT_EQ(m->spawners.size(), 1u);
}

TEST_F(SpawnManagerUnitTest, TheEndlessSpawnerIsAddedBesideTheEditorPlacedOnes) {
    SpawnManager* m = Make(4);
    m->settings.spawnerContainer = world.CreateEntity("Spawners");
    engine::Entity* placed = world.CreateEntity("Placed");
    // Placed outside the container and entered in the list by hand, as a spawner set up in the
    // editor would be.
    VEZID::SwarmSpawner* handPlaced = placed->Add<VEZID::SwarmSpawner>();
    m->spawners.push_back(handPlaced);

    // Unlike the swarm build this one appends: the existing entry keeps index 0 and the endless
    // spawner follows it. It also works without the dynamic flag being set here.
    m->InstantiateInfiniteSpawn();
    ASSERT_EQ(m->spawners.size(), 2u);
    EXPECT_EQ(m->spawners[0].Get(), handPlaced);
    auto* endless = dynamic_cast<VEZID::InfiniteSpawner*>(m->spawners[1].Get());
    ASSERT_NE(endless, nullptr);
    EXPECT_EQ(endless->GetEntity().ParentEntity(), m->settings.spawnerContainer.Get());
    EXPECT_EQ(endless->Spawner::settings.FieldMode, SpawnField::Mode::Area);
    EXPECT_EQ(endless->Spawner::settings.spawnFields, m->settings.spawnFields) << "all the level's fields, not a pick";
}

TEST_F(SpawnManagerUnitTest, SetSpawnCountSizesEverySpawner) {
    SpawnManager* m = Make(3);
    m->settings.IsDynamic = true;
    m->InstantiateSpawnSystem();
    // A second swarm beside the built one shows that the sizing goes through the whole list and
    // not just the first entry.
    VEZID::SwarmSpawner* second = world.CreateEntity("Second")->Add<VEZID::SwarmSpawner>();
    m->spawners.push_back(second);
    // The argument is a level, not a number of enemies. Level 12 gives 5 x 12 + 10 = 70 copies at
    // a pace of 4 s, which each swarm and the manager's own getters must then show.
    m->SetSpawnCount(12);
    for (const Ref<Spawner>& s : m->spawners) {
        auto* swarm = dynamic_cast<VEZID::SwarmSpawner*>(s.Get());
        ASSERT_NE(swarm, nullptr);
        EXPECT_EQ(swarm->settings.swarmInstruction.count, 70);
        EXPECT_EQ(swarm->settings.delayToSpawn, 4);
    }
    EXPECT_EQ(m->SpawnCount(), 70);
    EXPECT_EQ(m->DelayToSpawn(), 4);
}

// A spawner that records what the manager asks of it.
class RecordingSpawner : public Spawner {
public:
    // Notes the call and then runs the base, so that the start report still goes out on the hub
    // for the tests to read.
    void StartSpawn() override {
        calls.push_back("Start");
        Spawner::StartSpawn();
    }
    void StopSpawn() override { calls.push_back("Stop"); }
    void EndSpawn() override {
        calls.push_back("End");
        Spawner::EndSpawn();
    }
    std::vector<std::string> calls;
};

class SpawnManagerMessageTest : public SpawnManagerUnitTest {
protected:
    // Puts two recorders in the manager's list and listens for spawner reports. The base fixture
    // is built first, so the world is ready here.
    SpawnManagerMessageTest() {
        m = Make(2);
        for (int i = 0; i < 2; ++i) {
            RecordingSpawner* r = world.CreateEntity("Recording")->Add<RecordingSpawner>();
            recorders.push_back(r);
            m->spawners.push_back(r);
        }
        m_hub = world.Hub().Subscribe(Spawner::kMessageType,
                                      [this](const engine::HubMessage& msg) { reports.push_back(msg.filter); });
    }
    // The listener belongs to the class, so a message can be sent without any level manager in the
    // world.
    void Broadcast(LevelMessage msg) { VEZID::LevelManager::LevelMessageListener.Invoke(msg); }

    SpawnManager* m = nullptr;
    std::vector<RecordingSpawner*> recorders;
    std::vector<std::string> reports;

private:
    // Declared last and so destroyed first, before the vector its callback writes to and before
    // the base fixture's world.
    engine::EventToken m_hub;
};

TEST_F(SpawnManagerMessageTest, LevelMessagesReachEverySpawnerInListOrder) {
    using ::testing::ElementsAre;
    // Each recorder notes one start, and its base call sends one report, hence two of each.
    Broadcast(LevelMessage::Start);
    for (RecordingSpawner* r : recorders) EXPECT_THAT(r->calls, ElementsAre("Start"));
    EXPECT_THAT(reports, ElementsAre("OnSpawnStarted", "OnSpawnStarted"));

    // Pausing and continuing only flip the flag on each spawner. Neither shows up in `calls`, as
    // the exact lists further down confirm.
    Broadcast(LevelMessage::Pause);
    for (RecordingSpawner* r : recorders) EXPECT_TRUE(r->isPaused);
    Broadcast(LevelMessage::Continue);
    for (RecordingSpawner* r : recorders) EXPECT_FALSE(r->isPaused);

    Broadcast(LevelMessage::StopSpawn);
    for (RecordingSpawner* r : recorders) EXPECT_THAT(r->calls, ElementsAre("Start", "Stop"));

    // Drops the two start reports, so that only what End causes is compared.
    reports.clear();
    // End makes the manager stop each spawner and then end it, so a second Stop appears even
    // though StopSpawn came earlier. The completion report comes from the base EndSpawn.
    Broadcast(LevelMessage::End);
    for (RecordingSpawner* r : recorders) EXPECT_THAT(r->calls, ElementsAre("Start", "Stop", "Stop", "End"));
    EXPECT_THAT(reports, ElementsAre("OnSpawnCompleted", "OnSpawnCompleted"));

    // The level's own results mean nothing to the spawners.
    Broadcast(LevelMessage::Complete);
    Broadcast(LevelMessage::Failed);
    for (RecordingSpawner* r : recorders) EXPECT_EQ(r->calls.size(), 4u);
}

TEST_F(SpawnManagerMessageTest, OnlyTheNoneSeriesStartsSpawners) {
    // Both ways in are tried for each series type: the Start message and a direct StartSpawn.
    // Neither may reach a spawner or cause a report.
    for (SpawnManager::SeriesType t : {SpawnManager::SeriesType::Sequential, SpawnManager::SeriesType::Random}) {
        m->settings.seriesType = t;
        Broadcast(LevelMessage::Start);
        m->StartSpawn();
    }
    for (RecordingSpawner* r : recorders) EXPECT_TRUE(r->calls.empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(SpawnManagerMessageTest, ADisabledManagerHearsNothingAndAGoneSpawnerIsSkipped) {
    // The manager's list keeps its reference to the destroyed spawner and has to step over it.
    // From here on recorders[0] dangles, so only recorders[1] is read.
    world.DestroyNow(&recorders[0]->GetEntity());
    Broadcast(LevelMessage::Start);
    EXPECT_THAT(recorders[1]->calls, ::testing::ElementsAre("Start"));
    // Once disabled the manager must ignore the broadcast, so the recorder stays at its single
    // Start.
    m->SetEnabled(false);
    Broadcast(LevelMessage::StopSpawn);
    EXPECT_EQ(recorders[1]->calls.size(), 1u);
}

TEST_F(SpawnManagerUnitTest, StartingOnStartIgnoresTheLevelMessages) {
    engine::Entity* e = world.CreateEntity("Early");
    // The entity is inactive while the component is added and set up, so startSpawnOnStart is
    // already true when the manager becomes active. Activating it first would let it go live with
    // the flag at its initial value.
    e->Activate(false);
    SpawnManager* m = e->Add<SpawnManager>();
    m->settings.startSpawnOnStart = true;
    RecordingSpawner* r = world.CreateEntity("Recording")->Add<RecordingSpawner>();
    m->spawners.push_back(r);
    e->Activate(true);
    // Sent after activation and before the first step. A manager that listened would pass on a
    // Stop here, and the final list would hold more than the one Start.
    VEZID::LevelManager::LevelMessageListener.Invoke(LevelMessage::StopSpawn);
    EXPECT_TRUE(r->calls.empty()) << "not listening";
    world.Step(kDt);  // its start
    EXPECT_THAT(r->calls, ::testing::ElementsAre("Start"));
}

// ---------------------------------------------------------------------------------------------
// Through the level manager.

class SpawnManagerLevelTest : public ::testing::Test {
protected:
    // Switches the manager on in the options before any test calls Play. Each report is stored
    // with the clock time at which it arrived, so that tests can measure it from the level's
    // start.
    SpawnManagerLevelTest() {
        L.options.spawnManager = true;
        m_reports = L.world.Hub().Subscribe("Spawner", [this](const engine::HubMessage& m) {
            reports.push_back({m.filter, L.world.GetTime().TimeSinceStart()});
        });
    }
    struct Report {
        std::string filter;
        float at;
    };
    // Counts the copies that are out of the pool now, not all that were ever handed out: after a
    // restart it falls back to 0. The manager's Spawned() counts the current run instead.
    int Spawned() { return L.world.GetPool().SpawnedCount(VEZID::TestAgent::kTemplateName); }
    // at(0) throws on an empty list, and the cast gives null when the first spawner is no swarm.
    // Tests check the list size or the mode before they rely on it.
    VEZID::SwarmSpawner* Swarm() { return dynamic_cast<VEZID::SwarmSpawner*>(L.sm->spawners.at(0).Get()); }

    LevelWorld L;
    std::vector<Report> reports;

private:
    engine::EventToken m_reports;
};

// Level 1 with five fields: spawns at 3, 8, 13, 18 and 23 s after the start from fields 0 to 2,
// completion at 28 s (the pace wait follows the last spawn too).
TEST_F(SpawnManagerLevelTest, StoryDayOneSpawnsFiveFromTheFirstThreeFieldsAndCompletesAt28Seconds) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    // The swarm already exists once Play returns, before the intro has run out.
    ASSERT_EQ(L.sm->spawners.size(), 1u);
    EXPECT_EQ(Swarm()->Spawner::settings.spawnFields.size(), 3u);
    // Runs through the intro and takes the moment of the Start message as zero, so the expected
    // times do not depend on the length of the intro.
    L.world.StepUntil([&] { return L.Heard(LevelMessage::Start) == 1; });
    const float start = L.world.GetTime().TimeSinceStart();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].filter, "OnSpawnStarted");
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::SpawningEnemies);

    std::vector<float> spawnTimes;
    std::set<int> fieldsUsed;
    int seen = 0;
    // The 30 s window runs past the expected completion at 28 s, so a sixth spawn or a late report
    // would still be seen.
    while (L.world.GetTime().TimeSinceStart() - start < 30.0f) {
        L.world.Step(kDt);
        // Compares the count after each step, so a spawn is timed at the end of the frame it
        // happened in. LastIndex still holds the field of that spawn, because the next one is
        // seconds away.
        if (Spawned() > seen) {
            seen = Spawned();
            spawnTimes.push_back(L.world.GetTime().TimeSinceStart() - start);
            fieldsUsed.insert(Swarm()->LastIndex());
        }
    }
    ASSERT_EQ(spawnTimes.size(), 5u);
    // A start delay of 3 s and then level 1's pace of 5 s: 3, 3 + 5, and so on up to 3 + 4 x 5 =
    // 23.
    const float expected[] = {3.0f, 8.0f, 13.0f, 18.0f, 23.0f};
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(spawnTimes[i], expected[i], 0.05f) << i;
    for (int f : fieldsUsed) EXPECT_LT(f, 3);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].filter, "OnSpawnCompleted");
    EXPECT_NEAR(reports[1].at - start, 28.0f, 0.05f);
    // Every copy was initialised at one of the first three points: the level counted all five.
    EXPECT_EQ(L.lm->NumberOfEnemies(), 5);
    EXPECT_EQ(L.sm->Spawned(), 5);
    // All five copies are still alive, so the completion report brings the level to this state and
    // not to a win.
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::AllEnemiesSpawned);
    for (const auto& a : L.lm->Agents()) {
        EXPECT_EQ(a->score, 10);
        bool atAField = false;
        for (int f = 0; f < 3; ++f) {
            // Compares with the field's own transform, so the match holds as long as the points
            // add no baseY.
            const glm::vec3 field = Swarm()->Spawner::settings.spawnFields[f]->GetTransform().Position();
            atAField |= glm::distance(a->Origin(), field) < 1e-4f;
        }
        EXPECT_TRUE(atAField);
    }
}

TEST_F(SpawnManagerLevelTest, ALossPausesTheSwarmAndItsPausedRoundsUseUpPlaces) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    L.world.StepSeconds(3.5f);  // the first copy is out
    ASSERT_EQ(Spawned(), 1);
    // The swarm is then 3.5 s in, waiting for its second place at 8 s. That place and the next,
    // five real seconds later at 13 s, pass while it is paused.
    L.lm->OnPlayerDeath();  // Pause
    EXPECT_TRUE(Swarm()->isPaused);
    // The failure screen freezes game time, which would hold the swarm inside its game-time
    // wait; let time run here so the paused swarm reaches its real-time rounds.
    EXPECT_EQ(L.world.GetTime().TimeScale(), 0.0f);
    L.world.GetTime().SetTimeScale(1.0f);
    // Brings the swarm to about 15.5 s, after the paused places at 8 s and 13 s and before the
    // fourth at 18 s.
    L.world.StepSeconds(12.0f);
    EXPECT_EQ(Spawned(), 1);
    L.services.Ledger().SetFunds("coins", 100);
    L.gm->ContinueLevel();  // Continue
    EXPECT_FALSE(Swarm()->isPaused);
    // Long enough for the places at 18 s and 23 s, which spawn again, and for the completion at 28
    // s.
    L.world.StepSeconds(30.0f);
    // Two of the five places passed while paused: three copies in all.
    EXPECT_EQ(Spawned(), 3);
    EXPECT_EQ(L.sm->Spawned(), 3);
    ASSERT_EQ(reports.back().filter, "OnSpawnCompleted");
}

TEST_F(SpawnManagerLevelTest, GoingHomeStopsTheSwarmWithoutCompletionAndEndCompletes) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    L.world.StepSeconds(4.0f);
    L.lm->OnMainMenu();  // StopSpawn
    EXPECT_FALSE(L.sm->IsSpawning());
    EXPECT_TRUE(Swarm()->StopRequested());
    // The rest of the swarm would have finished well within this time, so one copy and one report,
    // the start, prove that the stop lasted.
    L.world.StepSeconds(30.0f);
    EXPECT_EQ(Spawned(), 1);
    EXPECT_EQ(reports.size(), 1u);

    // Calls the handler directly instead of broadcasting. The completion must go out although the
    // swarm was stopped before and used only one of its five places.
    L.sm->OnLevelStateChanged(LevelMessage::End);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].filter, "OnSpawnCompleted");
}

TEST_F(SpawnManagerLevelTest, ARestartStartsAFreshSwarm) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    // Covers the spawns at 3 s and 8 s.
    L.world.StepSeconds(9.0f);
    ASSERT_EQ(Spawned(), 2);
    L.gm->RestartLevel();  // StopSpawn; the level clears its agents back into the pool
    EXPECT_EQ(Spawned(), 0);
    L.PassIntro();
    L.world.StepSeconds(3.5f);
    EXPECT_EQ(Spawned(), 1);
    // The manager's count starts again with the new swarm and does not carry over the two copies
    // from before the restart.
    EXPECT_EQ(L.sm->Spawned(), 1);
    // At 28.5 s the new swarm has used all its places, the last of them at 23 s.
    L.world.StepSeconds(25.0f);
    EXPECT_EQ(L.sm->Spawned(), 5);
}

TEST_F(SpawnManagerLevelTest, SurvivalBuildsOneEndlessSpawnerThatHoldsAtTheCapAndNeverCompletes) {
    ASSERT_TRUE(L.Play(GamePlayMode::Survival, 1));
    ASSERT_EQ(L.sm->spawners.size(), 1u);
    auto* endless = dynamic_cast<VEZID::InfiniteSpawner*>(L.sm->spawners[0].Get());
    ASSERT_NE(endless, nullptr);
    // The endless spawner gets all five fields, where a level 1 swarm would get three.
    EXPECT_EQ(endless->Spawner::settings.spawnFields.size(), 5u);
    L.PassIntro();
    L.world.StepSeconds(3.5f);
    EXPECT_EQ(Spawned(), 1);
    // Ample time to fill the level. The pooled count and the level's own count must both stand
    // exactly at the cap, with the spawner still running.
    L.world.StepSeconds(100.0f);
    EXPECT_EQ(Spawned(), endless->settings.maxSpawn);
    EXPECT_EQ(L.lm->NumberOfEnemies(), endless->settings.maxSpawn);
    for (const Report& r : reports) EXPECT_NE(r.filter, "OnSpawnCompleted");
    EXPECT_TRUE(L.sm->IsSpawning());
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::SpawningEnemies);
}

TEST_F(SpawnManagerLevelTest, ASeriesOtherThanNoneKeepsTheLevelQuiet) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    // Set after Play and before the intro ends, which is early enough because the series type is
    // read when spawning starts.
    L.sm->settings.seriesType = SpawnManager::SeriesType::Random;
    L.PassIntro();
    EXPECT_FALSE(L.sm->IsSpawning());
    EXPECT_TRUE(reports.empty());
}

TEST_F(SpawnManagerLevelTest, AnEmptyCollectionSpawnsNothingAndSaysSoEveryRound) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    VEZID::ZombieCollection empty;
    // Replaces the data that Play generated, and the next line rebuilds the swarm from it.
    // GenerateSpawnData leaves the count at 0, yet five rounds are expected below, so the swarm
    // must still be sized before it runs.
    L.sm->GenerateSpawnData(1, empty);
    L.sm->InstantiateSpawnSystem();
    engine::LogCapture log;
    L.PassIntro();
    L.world.StepSeconds(30.0f);
    EXPECT_EQ(Spawned(), 0);
    // Each of the five rounds logs twice: once for the empty collection and once for the spawner
    // that got no template from it. The rounds go on and use up their places all the same.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "ZombieCollection"), 5);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "SwarmSpawner 'SwarmSpawner': no enemy template"), 5);
    EXPECT_EQ(reports.back().filter, "OnSpawnCompleted");
    // Nothing was ever alive, so the completion won the level.
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Win);
}

}  // namespace
