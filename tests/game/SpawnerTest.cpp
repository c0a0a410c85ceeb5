// The spawners: the base's reports, field draws and rotations; the Story swarm's places,
// paces, pause and capacity waits and its completion; the Survival spawner's endless rounds
// and their pace by day. Each runs in a level on the exact clock; real-time waits are told
// apart from game-time ones by stopping the game clock (time scale 0).
#include "LevelTestSupport.h"

#include "game/level/InfiniteSpawner.h"
#include "game/level/SpawnArea.h"
#include "game/level/SwarmSpawner.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace level_test;
using engine::Ref;
using VEZID::InfiniteSpawner;
using VEZID::SwarmSpawner;

// A level played with a quick start (play begins at once) and no spawn manager: the spawners
// under test are placed by hand.
class SpawnerTest : public ::testing::Test {
protected:
    // Sets quick start before any test calls Play. Reports are stamped with real time, so they can
    // still be timed when a test stops the game clock.
    SpawnerTest() {
        L.options.quickStart = true;
        m_reports = L.world.Hub().Subscribe(Spawner::kMessageType, [this](const engine::HubMessage& m) {
            reports.push_back({m.filter, Now()});
        });
    }

    struct Report {
        std::string filter;
        double at;  // real seconds
    };

    double Now() const { return L.world.GetTime().RealTime(); }
    // Counts the copies of the test template that are out of the pool now, including those a test
    // places itself through L.Spawn.
    int Spawned() { return L.world.GetPool().SpawnedCount(VEZID::TestAgent::kTemplateName); }

    // `n` spawn points along +x, 3 m apart, under one parent.
    std::vector<Ref<SpawnField>> Points(int n) {
        std::vector<Ref<SpawnField>> out;
        engine::Entity* parent = L.world.CreateEntity("Fields");
        for (int i = 0; i < n; ++i) {
            engine::Entity* p = L.world.CreateEntity("Point " + std::to_string(i), parent);
            // Point 0 stands at (3, 0, 5), point 1 at (6, 0, 5) and so on. Several tests compare
            // with these exact places.
            p->GetTransform().SetPosition(glm::vec3(3.0f * static_cast<float>(i + 1), 0.0f, 5.0f));
            out.push_back(p->Add<VEZID::SpawnPoint>());
        }
        return out;
    }

    // Works for any spawner type. The base settings are named in full because the swarm and the
    // endless spawner have a `settings` of their own that hides them.
    template <class T>
    T* Make(int fields = 3) {
        T* s = L.world.CreateEntity(std::string("Under test"))->Add<T>();
        s->Spawner::settings.FieldMode = SpawnField::Mode::Area;
        s->Spawner::settings.spawnFields = Points(fields);
        return s;
    }

    SwarmSpawner* Swarm(int count, int delayToSpawn, int fields = 3) {
        SwarmSpawner* s = Make<SwarmSpawner>(fields);
        // One second to the first spawn. The expected times in the swarm tests are counted from
        // this.
        s->settings.delayToStart = 1;
        s->settings.swarmInstruction.count = count;
        s->settings.swarmInstruction.zombieCollection.collection = {VEZID::TestAgent::kTemplateName};
        s->settings.delayToSpawn = delayToSpawn;
        return s;
    }

    // Steps until the pool has handed out `n` copies in all, and returns when (real time).
    double UntilSpawned(int n, float maxSeconds = 120.0f) {
        // Turns the time limit into a number of frames, since StepUntil is bounded by steps and
        // not by seconds.
        const int frames = static_cast<int>(maxSeconds / kDt);
        // Adds the copies killed through KillOne, so the total does not drop when one goes back to
        // the pool. A timeout is recorded as a failure but does not end the test, and the current
        // time is returned all the same.
        EXPECT_TRUE(L.world.StepUntil([&] { return L.world.GetPool().SpawnedCount(VEZID::TestAgent::kTemplateName) +
                                                       m_killed >= n; },
                                      frames))
            << "waiting for spawn " << n;
        return Now();
    }
    int Completions() const {
        int n = 0;
        for (const Report& r : reports) n += r.filter == Spawner::kSpawnCompleted;
        return n;
    }
    // Takes the oldest living copy out of play as a death would (counted out, despawned).
    void KillOne() {
        for (const Ref<VEZID::Agent>& a : L.lm->Agents())
            if (auto* t = dynamic_cast<VEZID::TestAgent*>(a.Get())) {
                // The copy leaves the level's count first and only then goes back to the pool. The
                // method returns right after, so the loop never goes on over a list that the kill
                // may have changed.
                t->Uninitialize(false);
                L.world.GetPool().Despawn(&t->GetEntity());
                // Keeps UntilSpawned's total correct after the pool's own count has dropped.
                ++m_killed;
                return;
            }
    }

    LevelWorld L;
    std::vector<Report> reports;

private:
    int m_killed = 0;
    // Declared last, so it is destroyed before the reports and the level that its callback uses.
    engine::EventToken m_reports;
};

// ---------------------------------------------------------------------------------------------
// The base.

class BareSpawner : public Spawner {
public:
    // Nothing to stop: a bare spawner runs no rounds, it only reports and spawns on request.
    void StopSpawn() override {}
    using Spawner::SpawnFromPool;
};

TEST_F(SpawnerTest, StartAndEndAreReportedAtOnceUnderTheSpawnerType) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    BareSpawner* s = Make<BareSpawner>();
    // No step is taken between the call and the checks, so the report and the level's change of
    // state must happen inside the call.
    s->StartSpawn();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].filter, "OnSpawnStarted");
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::SpawningEnemies);
    s->EndSpawn();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].filter, "OnSpawnCompleted");
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Win) << "nobody alive: won at once";

    s->SetPaused(true);
    EXPECT_TRUE(s->isPaused);
    s->SetPaused(false);
    EXPECT_FALSE(s->isPaused);
    s->SetSpawnCount(7, 2);  // nothing to size in the base
    EXPECT_FALSE(s->IsSpawning());
}

TEST_F(SpawnerTest, StartSpawnOnStartStartsAtTheSpawnersStart) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    engine::Entity* e = L.world.CreateEntity("Eager");
    BareSpawner* s = e->Add<BareSpawner>();
    // Set after the component is added but before the first step, which is when the spawner
    // starts. Until then no report may appear.
    s->settings.startSpawnOnStart = true;
    EXPECT_TRUE(reports.empty());
    L.world.Step(kDt);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].filter, "OnSpawnStarted");
}

struct ModeCase {
    SpawnField::Mode mode;
    bool fromFields;
};

class SpawnerModeTest : public SpawnerTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SpawnerModeTest, PointAndAreaDrawAFieldOtherModesGiveTheFixedPlace) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    BareSpawner* s = Make<BareSpawner>(2);
    s->settings.FieldMode = GetParam().mode;
    for (int i = 0; i < 10; ++i) {
        const glm::vec3 p = s->GetSpawnPosition();
        if (GetParam().fromFields) {
            // These are the two places that Points(2) creates.
            EXPECT_TRUE(p == glm::vec3(3.0f, 0.0f, 5.0f) || p == glm::vec3(6.0f, 0.0f, 5.0f));
        } else {
            EXPECT_EQ(p, glm::vec3(1.0f, 1.0f, 1.0f));
        }
    }
    // LastIndex stays negative until a field has been drawn, so it tells the two kinds of mode
    // apart.
    EXPECT_EQ(s->LastIndex() >= 0, GetParam().fromFields);
    // Also true for the modes that draw no field, since the fixed place counts as a position.
    EXPECT_TRUE(s->HasSpawnPosition());
}

INSTANTIATE_TEST_SUITE_P(Modes, SpawnerModeTest,
                         ::testing::Values(ModeCase{SpawnField::Mode::None, false}, ModeCase{SpawnField::Mode::Point, true},
                                           ModeCase{SpawnField::Mode::Area, true}, ModeCase{SpawnField::Mode::Ring, false},
                                           ModeCase{SpawnField::Mode::Sphere, false}),
                         [](const auto& info) { return std::string(ToString(info.param.mode)); });

TEST_F(SpawnerTest, ConsecutiveDrawsNeverUseTheSameFieldTwiceAndReachThemAll) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    BareSpawner* s = Make<BareSpawner>(4);
    std::set<int> seen;
    // No field has index -1, so the first draw passes whichever field it takes.
    int last = -1;
    for (int i = 0; i < 400; ++i) {
        s->GetRandomPoint();
        ASSERT_NE(s->LastIndex(), last) << "draw " << i;
        last = s->LastIndex();
        seen.insert(last);
    }
    // Avoiding the last field must not shut any out: simply switching between two would pass the
    // check above and fail here.
    EXPECT_EQ(seen.size(), 4u);
}

// With a single field the rule against repeats has to give way, or there would be no field left to
// draw.
TEST_F(SpawnerTest, ASingleFieldIsUsedEveryTime) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    BareSpawner* s = Make<BareSpawner>(1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s->GetRandomPoint(), glm::vec3(3.0f, 0.0f, 5.0f));
        EXPECT_EQ(s->LastIndex(), 0);
    }
}

TEST_F(SpawnerTest, WithoutFieldsThereIsNoPlaceTheSpawnerSaysSoAndNothingIsSpawned) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    BareSpawner* s = Make<BareSpawner>(0);
    s->GetEntity().SetName("Empty yard");
    s->GetTransform().SetPosition(glm::vec3(4.0f, 0.0f, 4.0f));
    EXPECT_FALSE(s->HasSpawnPosition());
    engine::LogCapture log;
    // Without fields the answer is the spawner's own position, together with an error that names
    // it.
    EXPECT_EQ(s->GetRandomPoint(), glm::vec3(4.0f, 0.0f, 4.0f));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "'Empty yard' has no spawn fields"), 1);
    // The pooled spawn does not use that fallback position. It refuses, logs its own message and
    // leaves both counts at 0.
    EXPECT_EQ(s->SpawnFromPool(VEZID::TestAgent::kTemplateName), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "'Empty yard' has no spawn fields (Area mode): nothing spawned"), 1);
    EXPECT_EQ(Spawned(), 0);
    EXPECT_EQ(s->Spawned(), 0);

    // A field that is gone counts as none.
    s->settings.spawnFields = Points(1);
    // The list still has one entry, but its reference is dead. HasSpawnPosition has to look at the
    // fields themselves and not just at the list's size.
    L.world.DestroyNow(&s->settings.spawnFields[0]->GetEntity());
    EXPECT_FALSE(s->HasSpawnPosition());
    EXPECT_EQ(s->SpawnFromPool(VEZID::TestAgent::kTemplateName), nullptr);
}

TEST_F(SpawnerTest, APooledSpawnStandsAtAFieldFacingThePlayersSideAndEntersPlay) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    BareSpawner* s = Make<BareSpawner>(1);
    VEZID::Agent* a = s->SpawnFromPool(VEZID::TestAgent::kTemplateName);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetTransform().Position(), glm::vec3(3.0f, 0.0f, 5.0f));
    EXPECT_EQ(a->Origin(), glm::vec3(3.0f, 0.0f, 5.0f));
    EXPECT_EQ(L.lm->NumberOfEnemies(), 1);
    EXPECT_TRUE(L.world.GetPool().IsSpawned(a->GetEntity()));
    EXPECT_EQ(s->Spawned(), 1);
    // The direction from the field at (3, 0, 5) to the world's origin, where the player is taken
    // to stand.
    const glm::vec3 toPlayer = glm::normalize(glm::vec3(-3.0f, 0.0f, -5.0f));
    // A dot product of at least 0 means within a quarter turn of the player. The small negative
    // bound allows for rounding.
    EXPECT_GE(glm::dot(a->GetTransform().Forward(), toPlayer), -1e-5f);

    engine::LogCapture log;
    EXPECT_EQ(s->SpawnFromPool(""), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no enemy template to spawn"), 1);
    // An unknown template name gives null, as the empty name does, and neither attempt may change
    // the number of enemies.
    EXPECT_EQ(s->SpawnFromPool("NoSuchTemplate"), nullptr);
    EXPECT_EQ(L.lm->NumberOfEnemies(), 1);
}

TEST_F(SpawnerTest, RotationsFaceThePlayerWithinAQuarterTurnEitherSide) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    BareSpawner* s = Make<BareSpawner>();
    // The player is moved off the origin, so a rotation that faced the origin instead of the
    // player would fail.
    L.player->GetTransform().SetPosition(glm::vec3(2.0f, 0.0f, -3.0f));
    for (const glm::vec3 from : {glm::vec3(12.0f, 0.0f, 0.0f), glm::vec3(-8.0f, 1.0f, 9.0f), glm::vec3(2.0f, 0.0f, 7.0f)}) {
        const glm::vec3 d = L.player->GetTransform().Position() - from;
        // The turn about the vertical that points +z at the player. The difference in height is
        // left out, which matters for the second place, at y = 1.
        const float facing = std::atan2(d.x, d.z);
        float lowest = 10.0f, highest = -10.0f;
        for (int i = 0; i < 300; ++i) {
            const glm::quat q = s->GetRandomRotation(from);
            const glm::vec3 fwd = q * glm::vec3(0.0f, 0.0f, 1.0f);
            ASSERT_NEAR(fwd.y, 0.0f, 1e-5f) << "a turn about the vertical only";
            // The raw difference can be off by a full turn: a forward at -170 degrees against a
            // facing of 170 gives -340, which the two loops below bring to 20.
            float off = std::atan2(fwd.x, fwd.z) - facing;
            while (off > glm::pi<float>()) off -= glm::two_pi<float>();
            while (off < -glm::pi<float>()) off += glm::two_pi<float>();
            ASSERT_LE(std::abs(off), glm::half_pi<float>() + 1e-4f);
            lowest = std::min(lowest, off);
            highest = std::max(highest, off);
        }
        // The whole half circle is used, both sides of facing the player.
        EXPECT_LT(lowest, -1.3f);
        // 1.3 rad is about 74 degrees out of the allowed 90, a reach that 300 draws should easily
        // get to on each side.
        EXPECT_GT(highest, 1.3f);
    }
}

TEST_F(SpawnerTest, WithoutAPlayerObjectOrAGameManagerTheRotationIsTheIdentity) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    BareSpawner* s = Make<BareSpawner>();
    // The two causes are tested one after the other: first a game manager with no player object,
    // then no game manager at all.
    Velmora::GameManager::SetPlayer(nullptr);
    ASSERT_EQ(Velmora::GameManager::Player(), nullptr);
    // The quaternion's first argument is w, so this is the rotation that turns nothing.
    EXPECT_EQ(s->GetRandomRotation(glm::vec3(5.0f, 0.0f, 5.0f)), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    L.world.DestroyNow(&L.gm->GetEntity());
    ASSERT_EQ(Velmora::GameManager::instance(), nullptr);
    EXPECT_EQ(s->GetRandomRotation(glm::vec3(5.0f, 0.0f, 5.0f)), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// ---------------------------------------------------------------------------------------------
// The swarm.

TEST_F(SpawnerTest, SwarmSpawnsItsCountAtItsPaceThenReportsCompletion) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    SwarmSpawner* s = Swarm(4, 2);
    const double t0 = Now();
    s->StartSpawn();
    EXPECT_TRUE(s->IsSpawning());
    EXPECT_FALSE(s->StopRequested());
    // A 1 s start delay, then the 2 s pace between spawns.
    const double expected[] = {1.0, 3.0, 5.0, 7.0};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(UntilSpawned(i + 1) - t0, expected[i], 0.03) << i;
    L.world.StepUntil([&] { return Completions() == 1; }, 500);
    // The last spawn at 7 s is followed by one more pace wait, so the completion comes at 9 s and
    // not with the last copy.
    EXPECT_NEAR(reports.back().at - t0, 9.0, 0.03);
    EXPECT_FALSE(s->IsSpawning());
    EXPECT_EQ(s->Spawned(), 4);
    // Checks that nothing runs on after the end: no fifth copy and no second completion.
    L.world.StepSeconds(20.0f);
    EXPECT_EQ(Spawned(), 4);
    EXPECT_EQ(Completions(), 1);
}

TEST_F(SpawnerTest, PausedRoundsWaitRealSecondsAndUseUpPlaces) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    SwarmSpawner* s = Swarm(3, 1);
    s->StartSpawn();
    // Paused before the first round, so none of the three places may spawn.
    s->SetPaused(true);
    L.world.StepSeconds(1.01f);  // the start delay, in game time
    // The game clock stands still; the paused rounds go on in real time.
    L.world.GetTime().SetTimeScale(0.0f);
    // Measured from the end of the start delay. All that is left is the three paused rounds, 3 x 5
    // = 15 s of real time.
    const double t0 = Now();
    L.world.StepUntil([&] { return Completions() == 1; }, 2000);
    EXPECT_EQ(Spawned(), 0);
    EXPECT_NEAR(reports.back().at - t0, 15.0, 0.05) << "three places, five real seconds each";
}

TEST_F(SpawnerTest, APauseInTheMiddleCostsThePlacesItLasted) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    SwarmSpawner* s = Swarm(5, 1);
    s->StartSpawn();
    const double t0 = UntilSpawned(1);  // 1 s
    s->SetPaused(true);
    L.world.StepSeconds(7.0f);  // places 2 (at 2 s) and 3 (at 7 s) pass paused
    s->SetPaused(false);
    // The swarm is unpaused at 8 s but is still inside the paused wait that began at 7 s. Place 4
    // therefore spawns at 12 s and place 5 at 13 s, and the completion follows at 14 s.
    L.world.StepUntil([&] { return Completions() == 1; }, 2000);
    EXPECT_EQ(Spawned(), 3);
    EXPECT_NEAR(reports.back().at - t0, 1.0 + 5.0 + 5.0 + 1.0 + 1.0, 0.05);
}

TEST_F(SpawnerTest, AFullLevelWaitsRealSecondsPerPlaceAndSpawnsFewerThanItsCount) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    SwarmSpawner* s = Swarm(5, 1);
    // Two living copies fill the level. Nobody is killed here, so after the second spawn each
    // remaining place is spent waiting.
    s->settings.maxSpawn = 2;
    const double t0 = Now();
    s->StartSpawn();
    UntilSpawned(2);
    // Takes the clock to about 3.5 s, inside the full round that began at 3 s. Stopping the game
    // clock earlier would freeze the pace wait, which runs in game time.
    L.world.StepSeconds(1.5f);             // into the first full round
    L.world.GetTime().SetTimeScale(0.0f);  // the capacity wait is real time
    L.world.StepUntil([&] { return Completions() == 1; }, 2000);
    EXPECT_EQ(Spawned(), 2);
    EXPECT_EQ(L.lm->NumberOfEnemies(), 2);
    // 1 s start, two spawns 1 s apart, then three full rounds of 5 real seconds.
    EXPECT_NEAR(reports.back().at - t0, 3.0 + 15.0, 0.05);
}

TEST_F(SpawnerTest, TenLivingEnemiesHoldTheSwarmByDefault) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    // Fills the level up to the default cap before the swarm starts.
    for (int i = 0; i < 10; ++i) L.Spawn();
    SwarmSpawner* s = Swarm(4, 1);
    EXPECT_EQ(s->settings.maxSpawn, 10);
    s->StartSpawn();
    L.world.StepSeconds(12.0f);  // start, then two full rounds
    EXPECT_EQ(Spawned(), 10);
    // Makes room for one copy while the swarm is still in the wait that began at 11 s. The kill
    // does not cut that wait short.
    KillOne();
    L.world.StepSeconds(5.0f);  // the last place, at 16 s, spawns again
    EXPECT_EQ(L.lm->NumberOfEnemies(), 10);
    // The swarm's own count. The pooled count also holds the ten copies placed by hand.
    EXPECT_EQ(s->Spawned(), 1);
}

struct HurryCase {
    int day;                  // the Story level, which is the clock's day
    std::vector<double> gaps;  // seconds between consecutive spawns
};

class SwarmHurryTest : public SpawnerTest, public ::testing::WithParamInterface<HurryCase> {};

// From day 4 on, a pace of 2 s while fewer than minSpawn (3) live after a spawn.
TEST_P(SwarmHurryTest, LateDaysHurryWhileFewLive) {
    const HurryCase c = GetParam();
    ASSERT_TRUE(L.Play(GamePlayMode::Story, c.day));
    // Makes sure that Play carried the level over to the clock, because the pace depends on this
    // day.
    ASSERT_EQ(L.tc->settings.currentDay, c.day);
    SwarmSpawner* s = Swarm(5, 4);
    s->StartSpawn();
    double last = UntilSpawned(1);
    for (size_t i = 0; i < c.gaps.size(); ++i) {
        // Gap i ends with spawn i + 2: the first gap lies between spawns 1 and 2.
        const double at = UntilSpawned(static_cast<int>(i) + 2);
        EXPECT_NEAR(at - last, c.gaps[i], 0.03) << "gap " << i;
        last = at;
    }
}

// Nobody dies, so 1, 2, 3 and 4 copies live after successive spawns. On days 4 and 12 the first
// two gaps are hurried to 2 s, and from the third copy on the normal 4 s apply. Day 3 never
// hurries.
INSTANTIATE_TEST_SUITE_P(Days, SwarmHurryTest,
                         ::testing::Values(HurryCase{3, {4.0, 4.0, 4.0, 4.0}}, HurryCase{4, {2.0, 2.0, 4.0, 4.0}},
                                           HurryCase{12, {2.0, 2.0, 4.0, 4.0}}),
                         [](const auto& info) { return "Day" + std::to_string(info.param.day); });

TEST_F(SpawnerTest, TheDayIsReadOnceWhenTheSwarmSetsOff) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 12));
    SwarmSpawner* s = Swarm(4, 4);
    s->StartSpawn();
    double last = UntilSpawned(1);
    L.tc->settings.currentDay = 1;  // too late: the swarm read day 12
    // One copy lives after the first spawn, so by the rule for day 12 the gap is 2 s. Had the
    // swarm read the day again it would be 4 s.
    EXPECT_NEAR(UntilSpawned(2) - last, 2.0, 0.03);
}

TEST_F(SpawnerTest, StoppingEndsTheSwarmWithoutCompletionAndAStartBeginsAfresh) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    SwarmSpawner* s = Swarm(3, 2);
    s->StartSpawn();
    UntilSpawned(3);  // the last spawn; its pace wait is still to come
    // Paused first to show that a stop also clears the pause. Otherwise the next run would begin
    // paused.
    s->SetPaused(true);
    s->StopSpawn();
    EXPECT_FALSE(s->isPaused);
    EXPECT_TRUE(s->StopRequested());
    EXPECT_FALSE(s->IsSpawning());
    L.world.StepSeconds(10.0f);
    EXPECT_EQ(Completions(), 0);

    // Sizes a swarm that was stopped. The new count of 2 is used by the start that follows.
    s->SetSpawnCount(2, 0);  // a delay of 0 keeps the pace
    EXPECT_EQ(s->settings.swarmInstruction.count, 2);
    EXPECT_EQ(s->settings.delayToSpawn, 2);
    s->StartSpawn();
    // Starting resets the count at once, before the first spawn of the new run.
    EXPECT_EQ(s->Spawned(), 0);
    // The new run spawns at 1 s and 3 s and completes at 5 s.
    L.world.StepSeconds(5.1f);
    EXPECT_EQ(s->Spawned(), 2);
    EXPECT_EQ(Completions(), 1);
}

// What the HUD counts as still to come: every place not yet used, a spawn or a paused round
// alike; all of them before the swarm sets off, none once it has finished or was stopped.
TEST_F(SpawnerTest, PlacesLeftCountDownWithEverySpawnAndEveryPausedRound) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    SwarmSpawner* s = Swarm(5, 1);
    EXPECT_EQ(s->PlacesLeft(), 5) << "before it runs";
    s->StartSpawn();
    EXPECT_EQ(s->PlacesLeft(), 5) << "during the start delay";
    UntilSpawned(1);
    EXPECT_EQ(s->PlacesLeft(), 4);
    UntilSpawned(2);
    EXPECT_EQ(s->PlacesLeft(), 3);
    s->SetPaused(true);
    L.world.StepSeconds(1.05f);  // place 3 passes paused
    // A paused place counts as used when its round begins, not when its five-second wait is over.
    EXPECT_EQ(s->PlacesLeft(), 2);
    EXPECT_EQ(s->Spawned(), 2);
    s->SetPaused(false);
    // Places 4 and 5 still spawn, which with the first two makes four copies from five places.
    L.world.StepUntil([&] { return Completions() == 1; }, 2000);
    EXPECT_EQ(s->PlacesLeft(), 0);
    EXPECT_EQ(s->Spawned(), 4) << "one place went by paused";

    s->StartSpawn();
    EXPECT_EQ(s->PlacesLeft(), 5) << "a new run";
    // The four copies of the first run are still out, so a total of 5 is reached with the first
    // spawn of the second run.
    UntilSpawned(5);
    s->StopSpawn();
    EXPECT_EQ(s->PlacesLeft(), 0) << "stopped";
    // Spawners without an end cannot say.
    EXPECT_EQ(Make<VEZID::InfiniteSpawner>(1)->PlacesLeft(), -1);
}

TEST_F(SpawnerTest, StartingARunningSwarmAgainRestartsItInsteadOfRunningTwo) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    SwarmSpawner* s = Swarm(3, 1);
    s->StartSpawn();
    UntilSpawned(1);
    // The first run has used one place by now. It must be dropped without a completion report of
    // its own.
    s->StartSpawn();
    L.world.StepSeconds(10.0f);
    // The swarm's count covers the second run only, while the pooled count also holds the copy
    // from the first: 1 + 3 = 4.
    EXPECT_EQ(s->Spawned(), 3);
    EXPECT_EQ(Spawned(), 4);
    EXPECT_EQ(Completions(), 1);
}

TEST_F(SpawnerTest, AFixedTemplateIsSpawnedInsteadOfTheCollection) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    // A second template under its own name, so the pool's counts show which of the two was
    // spawned.
    L.world.GetTemplates().Register("Fixed", [](engine::World& w) {
        engine::Entity* e = w.CreateEntity("Fixed");
        e->Add<VEZID::TestAgent>();
        return e;
    });
    SwarmSpawner* s = Swarm(2, 1);
    // The collection stays filled as well, so this shows that the fixed template takes precedence
    // over it.
    s->settings.swarmInstruction.prefab = "Fixed";
    s->StartSpawn();
    L.world.StepSeconds(4.0f);
    EXPECT_EQ(L.world.GetPool().SpawnedCount("Fixed"), 2);
    EXPECT_EQ(Spawned(), 0);
}

TEST_F(SpawnerTest, ASwarmWithASingleTemplateOrFieldKeepsSpawning) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    SwarmSpawner* s = Swarm(4, 1, 1);
    ASSERT_EQ(s->settings.swarmInstruction.zombieCollection.Collection().size(), 1u);
    s->StartSpawn();
    // Covers the four spawns, at 1, 2, 3 and 4 s.
    L.world.StepSeconds(6.0f);
    EXPECT_EQ(Spawned(), 4);
    // With one field, each copy must have come into play at that field's place.
    for (const Ref<VEZID::Agent>& a : L.lm->Agents()) EXPECT_EQ(a->Origin(), glm::vec3(3.0f, 0.0f, 5.0f));
}

TEST_F(SpawnerTest, ASwarmWithoutFieldsSpawnsNothingSaysSoAndStillCompletes) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    SwarmSpawner* s = Swarm(3, 1, 0);
    engine::LogCapture log;
    s->StartSpawn();
    // Three rounds at 1, 2 and 3 s each log one error and use up a place, and the completion
    // follows at 4 s.
    L.world.StepSeconds(5.0f);
    EXPECT_EQ(Spawned(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "SwarmSpawner 'Under test' has no spawn fields"), 3);
    EXPECT_EQ(Completions(), 1);
}

// ---------------------------------------------------------------------------------------------
// The endless spawner.

struct PaceCase {
    int day;
    int living;  // alive before the spawn
    int delay;   // real seconds to the next spawn
};

// With enough enemies alive the cases expect 4 s on days 3 and 4, 3 s on days 5 and 9, and 2 s
// from day 10. With few alive the pace drops to 2 s on early days too: day 3 with 3 living has 4
// after the spawn and expects 2.
TEST(InfiniteSpawnerPace, DelaysFollowTheDayAndTheLivingCount) {
    const PaceCase cases[] = {{12, 4, 2}, {12, 7, 2}, {3, 7, 4}, {3, 3, 2}, {1, 0, 2}, {4, 5, 4},
                              {5, 5, 3},  {9, 9, 3},  {10, 5, 2}, {60, 9, 2}};
    engine::TestWorld world;
    InfiniteSpawner* s = world.CreateEntity()->Add<InfiniteSpawner>();
    // The count is read after the spawn, so the new copy counts.
    for (const PaceCase& c : cases) EXPECT_EQ(s->SpawnDelayFor(c.day, c.living + 1), c.delay) << c.day << "/" << c.living;
    // The cooling time changes at days 10 and 50: 5 s before, 4 s between and 3 s from then on.
    const std::pair<int, int> cooling[] = {{1, 5}, {9, 5}, {10, 4}, {49, 4}, {50, 3}, {200, 3}};
    for (const auto& [day, seconds] : cooling) EXPECT_EQ(InfiniteSpawner::CoolingDelayFor(day), seconds) << day;
}

class InfinitePaceTest : public SpawnerTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(InfinitePaceTest, TheNextSpawnComesAfterTheDaysPaceInRealSeconds) {
    const PaceCase c = GetParam();
    ASSERT_TRUE(L.Play(GamePlayMode::Survival, 1));
    // The day is set by hand after Play and before the spawner starts, so a Survival game can be
    // tested at any day.
    L.tc->settings.currentDay = c.day;
    // Fills the level beforehand. These copies count for the pace and for UntilSpawned alike,
    // hence the offset of c.living below.
    for (int i = 0; i < c.living; ++i) L.Spawn();
    InfiniteSpawner* s = Make<InfiniteSpawner>();
    s->settings.delayToStart = 0;
    s->StartSpawn();
    const double first = UntilSpawned(c.living + 1);
    // Stopped right after the spawner's first spawn. The next one can then come only if the pace
    // is waited out in real time.
    L.world.GetTime().SetTimeScale(0.0f);
    EXPECT_NEAR(UntilSpawned(c.living + 2) - first, c.delay, 0.03);
    // The pace is worked out again after each spawn. By now two copies have joined the living
    // ones, where the gap just measured was based on one.
    EXPECT_EQ(s->settings.delayToSpawn, s->SpawnDelayFor(c.day, c.living + 2));
}

INSTANTIATE_TEST_SUITE_P(Days, InfinitePaceTest,
                         ::testing::Values(PaceCase{12, 4, 2}, PaceCase{12, 7, 2}, PaceCase{3, 7, 4}, PaceCase{3, 2, 2},
                                           PaceCase{7, 6, 3}),
                         [](const auto& info) {
                             return "Day" + std::to_string(info.param.day) + "With" + std::to_string(info.param.living);
                         });

TEST_F(SpawnerTest, EndlessRoundsCoolDownWhilePausedOrFullAndPickUpAgain) {
    ASSERT_TRUE(L.Play(GamePlayMode::Survival, 1));
    L.tc->settings.currentDay = 20;
    InfiniteSpawner* s = Make<InfiniteSpawner>();
    s->settings.maxSpawn = 2;
    s->settings.delayToStart = 0;
    s->StartSpawn();
    UntilSpawned(2);  // 0 s and 2 s (fewer than minSpawn live)
    // The second copy fills the level. Its pace wait of 2 s is over by now, so the first cooling
    // round has begun and has set delayToCooling.
    L.world.StepSeconds(2.1f);
    EXPECT_EQ(s->settings.delayToCooling, 4) << "day 20 cools for 4 s";
    L.world.StepSeconds(20.0f);
    EXPECT_EQ(Spawned(), 2);
    KillOne();
    // The kill does not cut the cooling round short, so the time to the next spawn is measured
    // from here.
    const double freed = Now();
    // The cooling round in progress runs out first (at most 4 s), then it spawns again.
    EXPECT_LE(UntilSpawned(3) - freed, 4.05);

    s->SetPaused(true);
    // Empties the level, so that the pause is the only thing left that can hold the spawner back.
    KillOne();
    KillOne();
    L.world.StepSeconds(30.0f);
    EXPECT_EQ(Spawned(), 0) << "paused rounds only wait";
    s->SetPaused(false);
    // Slightly more than one cooling round of 4 s, so the round that was under way can run out and
    // a spawn can follow.
    L.world.StepSeconds(4.1f);
    EXPECT_EQ(Spawned(), 1);
    EXPECT_EQ(Completions(), 0);
}

TEST_F(SpawnerTest, TheEndlessSpawnerDrawsFromTheGameTablesKeepsGoingWhilePausedAndNeverCompletes) {
    ASSERT_TRUE(L.Play(GamePlayMode::Survival, 1));
    InfiniteSpawner* s = Make<InfiniteSpawner>();
    // No start delay is set here, so the spawner keeps its own, which has run out after 3 s.
    s->StartSpawn();
    L.world.StepSeconds(3.01f);  // the start delay, in game time
    EXPECT_EQ(Spawned(), 1) << "the game tables' collection holds the test zombie";
    // The game is paused (time scale 0): the endless rounds go on in real time.
    L.world.GetTime().SetTimeScale(0.0f);
    // Ten minutes of real time in steps of one second. Killing a copy whenever more than three
    // live keeps the level below its cap, so the spawner never has to cool down for want of room.
    for (int i = 0; i < 60 * 10; ++i) {
        L.world.StepSeconds(1.0f);
        if (L.lm->NumberOfEnemies() > 3) KillOne();
    }
    EXPECT_GT(s->Spawned(), 100);
    EXPECT_EQ(Completions(), 0);
    EXPECT_TRUE(s->IsSpawning());

    s->StopSpawn();
    EXPECT_TRUE(s->StopRequested());
    EXPECT_FALSE(s->IsSpawning());
    // Taken right after the stop and compared 30 s later, by which time a running spawner would
    // have added more.
    const int spawned = s->Spawned();
    L.world.StepSeconds(30.0f);
    EXPECT_EQ(s->Spawned(), spawned);
    EXPECT_EQ(Completions(), 0) << "stopping is no completion either";
}

TEST_F(SpawnerTest, WithoutAGameManagerTheEndlessSpawnerHasNothingToDrawAndSaysSo) {
    ASSERT_TRUE(L.Play(GamePlayMode::Survival, 1));
    InfiniteSpawner* s = Make<InfiniteSpawner>();
    // Destroyed after Play and before the start, so the spawner meets the loss in its first round.
    L.world.DestroyNow(&L.gm->GetEntity());
    engine::LogCapture log;
    s->StartSpawn();
    // Just past the start delay of 3 s, so only one round has run and one error is expected.
    L.world.StepSeconds(3.1f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "InfiniteSpawner 'Under test': no game manager"), 1);
    EXPECT_EQ(Spawned(), 0);
}

}  // namespace
