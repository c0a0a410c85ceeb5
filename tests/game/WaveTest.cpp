// Waves on their own: the instruction timeline and progress of a plain wave, positions from the
// owning spawner, plain (not pooled) copies counted in by the level, bad instructions, a timed
// wave's clock, the random-position wave's box, timer and overlapping runs, and a finished
// wave started again.
#include "WaveTestSupport.h"

#include "game/level/SpawnPoint.h"

#include <algorithm>
#include <vector>

namespace {

using namespace wave_test;
using engine::LogCapture;
using engine::LogLevel;

class WaveTest : public ::testing::Test {
protected:
    // Listens to a wave's completion and records when it came.
    void Listen(Wave* w) {
        m_done = w->waveCompleted.Subscribe([this] { completedAt.push_back(ww.Now()); });
    }

    WaveWorld ww;
    std::vector<float> completedAt;

private:
    engine::EventToken m_done;
};

// ---------------------------------------------------------------------------------------------
// Wave

TEST_F(WaveTest, InstructionsPlayInOrderWithTheirDelaysAndTheWaveCompletesWithTheLastCopy) {
    LogCapture log;
    Wave* w = ww.AddWave<Wave>({Instruction(3, 2.0f), Instruction(2, 0.0f)});
    Listen(w);
    w->Init(nullptr);
    EXPECT_EQ(w->totalCount, 5);
    EXPECT_EQ(w->progress(), 0.0f);

    ww.StepTo(3.0f);
    EXPECT_EQ(ww.EnteredTimes(), (std::vector<float>{3.0f}));
    EXPECT_FLOAT_EQ(w->progress(), 0.2f);
    ww.StepTo(6.0f);
    EXPECT_FLOAT_EQ(w->progress(), 0.4f);
    EXPECT_TRUE(completedAt.empty());
    ww.StepTo(10.0f);
    // The second instruction starts at once after the third copy and spawns 0 s apart.
    EXPECT_EQ(ww.EnteredTimes(), (std::vector<float>{3.0f, 5.0f, 7.0f, 7.0f, 7.0f}));
    EXPECT_EQ(completedAt, (std::vector<float>{7.0f}));
    EXPECT_EQ(w->progress(), 1.0f);
    EXPECT_EQ(w->spawnCount, 5);
    EXPECT_TRUE(w->IsPastEnd());
    EXPECT_FALSE(w->IsSpawning());

    EXPECT_EQ(log.Count(LogLevel::Info, "hasNext: True"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "hasNext: False"), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(log.Count(LogLevel::Info, "[SpawnAgent] spawnCount: " + std::to_string(i)), 1) << i;
    EXPECT_EQ(log.Count(LogLevel::Info, "spawnPosition: (1.00, 1.00, 1.00)"), 5);  // no spawner
}

TEST_F(WaveTest, LaterInstructionWaitsItsDelayAfterThePreviousOneEnds) {
    Wave* w = ww.AddWave<Wave>({Instruction(2, 1.0f), Instruction(1, 4.0f)}, 2);
    Listen(w);
    w->Init(nullptr);
    ww.StepTo(12.0f);
    EXPECT_EQ(ww.EnteredTimes(), (std::vector<float>{2.0f, 3.0f, 7.0f}));
    EXPECT_EQ(completedAt, (std::vector<float>{7.0f}));
}

TEST_F(WaveTest, CopiesArePlainCopiesAtTheSpawnersPositionAndEnterPlay) {
    WaveSpawner* spawner = ww.AddSpawner();
    spawner->Spawner::settings.FieldMode = SpawnField::Mode::Point;
    engine::Entity* point = ww.world.CreateEntity("Point");
    point->GetTransform().SetPosition({2.0f, 0.0f, 7.0f});
    auto* sp = point->Add<VEZID::SpawnPoint>();
    sp->settings.baseY = 1.0f;
    spawner->Spawner::settings.spawnFields = {sp};

    LogCapture log;
    Wave* w = ww.AddWave<Wave>({Instruction(2, 1.0f)}, 1);
    w->Init(spawner);
    EXPECT_EQ(w->waveSpawner.Get(), spawner);
    ww.StepTo(3.0f);
    ASSERT_EQ(ww.entered.size(), 2u);
    for (const Entered& e : ww.entered) EXPECT_EQ(e.position, glm::vec3(2.0f, 1.0f, 7.0f));
    EXPECT_EQ(log.Count(LogLevel::Info, "spawnPosition: (2.00, 1.00, 7.00)"), 2);

    std::vector<engine::Entity*> copies;
    ww.world.FindAllTagged("AI Entity", copies);
    ASSERT_EQ(copies.size(), 2u);
    for (engine::Entity* c : copies) {
        EXPECT_FALSE(ww.world.GetPool().IsPooled(*c));  // destroyed when they die, not despawned
        EXPECT_EQ(c->GetTransform().Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

TEST_F(WaveTest, EmptyWaveWarnsAndCompletesAtOnce) {
    LogCapture log;
    Wave* w = ww.AddWave<Wave>({});
    Listen(w);
    w->Init(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warn, "[LEVEL] Empty Wave"), 1);
    EXPECT_EQ(completedAt.size(), 1u);
    EXPECT_EQ(w->progress(), 0.0f);
    ww.Step(100);
    EXPECT_EQ(completedAt.size(), 1u);
    EXPECT_EQ(ww.Copies(), 0);
}

struct BadInstruction {
    const char* label;
    std::shared_ptr<const AgentConfiguration> config;
    const char* warning;
    LogLevel level;
};

class WaveBadInstruction : public ::testing::TestWithParam<BadInstruction> {};

TEST_P(WaveBadInstruction, IsLoggedSpawnsNothingAndTheWaveStillCompletes) {
    const BadInstruction& c = GetParam();
    WaveWorld ww;
    LogCapture log;
    Wave* w = ww.AddWave<Wave>({Instruction(2, 1.0f, c.config), Instruction(1, 1.0f)}, 1);
    int completed = 0;
    auto token = w->waveCompleted.Subscribe([&] { ++completed; });
    w->Init(nullptr);
    ww.StepTo(6.0f);
    EXPECT_EQ(log.Count(c.level, c.warning), 2) << c.label;
    EXPECT_EQ(ww.entered.size(), 1u);  // only the good instruction's copy
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(w->progress(), 1.0f);  // a failed copy still uses its place
}

std::shared_ptr<const AgentConfiguration> WithTemplate(const char* name) {
    auto c = std::make_shared<AgentConfiguration>();
    c->agentName = "Broken";
    c->agentPrefab = name;
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaveBadInstruction,
    ::testing::Values(BadInstruction{"NoConfiguration", nullptr, "instruction 0 has no agent configuration",
                                     LogLevel::Warn},
                      BadInstruction{"NoTemplate", WithTemplate(""),
                                     "agent configuration 'Broken' has no agent template", LogLevel::Warn},
                      BadInstruction{"UnknownTemplate", WithTemplate("NoSuchZombie"), "NoSuchZombie",
                                     LogLevel::Error}),
    [](const ::testing::TestParamInfo<BadInstruction>& info) { return std::string(info.param.label); });

TEST_F(WaveTest, TemplateWithoutAnAgentIsCopiedButNotCounted) {
    ww.world.GetTemplates().Register("Crate", [](engine::World& w) { return w.CreateEntity("Crate"); });
    LogCapture log;
    Wave* w = ww.AddWave<Wave>({Instruction(1, 0.0f, WithTemplate("Crate"))}, 1);
    w->Init(nullptr);
    ww.StepTo(2.0f);
    EXPECT_NE(ww.world.Find("Crate"), nullptr);
    EXPECT_TRUE(ww.entered.empty());
    EXPECT_EQ(log.Count(LogLevel::Warn, "template 'Crate' has no Agent"), 1);
}

TEST_F(WaveTest, StopEndsTheSpawningAndAStartAgainGoesOnFromTheCurrentInstruction) {
    Wave* w = ww.AddWave<Wave>({Instruction(3, 2.0f), Instruction(2, 1.0f)}, 1);
    Listen(w);
    w->Init(nullptr);
    ww.StepTo(3.5f);  // copies at 1 and 3
    w->Stop();
    EXPECT_FALSE(w->IsSpawning());
    ww.StepTo(20.0f);
    EXPECT_EQ(ww.entered.size(), 2u);
    // Init again: the index is not reset, the count of this start begins at 0.
    w->Init(nullptr);
    EXPECT_EQ(w->CurrentIndex(), 0);
    ww.StepTo(40.0f);
    EXPECT_EQ(ww.EnteredTimes(), (std::vector<float>{1.0f, 3.0f, 21.0f, 23.0f, 25.0f, 26.0f, 27.0f}));
    EXPECT_EQ(completedAt, (std::vector<float>{27.0f}));
}

TEST_F(WaveTest, WavesStandStillWhileTheGameIsPaused) {
    Wave* w = ww.AddWave<Wave>({Instruction(2, 2.0f)}, 1);
    w->Init(nullptr);
    ww.StepTo(1.5f);
    ww.world.GetTime().SetTimeScale(0.0f);
    ww.world.StepFrames(200, kDt);
    EXPECT_EQ(ww.entered.size(), 1u);
    ww.world.GetTime().SetTimeScale(1.0f);
    ww.StepTo(3.0f);
    EXPECT_EQ(ww.entered.size(), 2u);
}

// A wave played to its end is past its last instruction. Starting it again (the spawner
// restarted after its last wave) must complete it at once, not read past the list.
template <class W>
void FinishedWaveStartedAgainCompletesAtOnce(void (*configure)(W*)) {
    WaveWorld ww;
    W* w = ww.AddWave<W>({Instruction(1, 0.0f), Instruction(1, 1.0f)}, 1);
    configure(w);
    int completed = 0;
    auto token = w->waveCompleted.Subscribe([&] { ++completed; });
    w->Init(nullptr);
    ww.StepTo(30.0f);
    const int copies = ww.Copies();
    ASSERT_GE(completed, 1);
    ASSERT_TRUE(w->IsPastEnd());
    const int before = completed;

    LogCapture log;
    w->Init(nullptr);
    EXPECT_EQ(completed, before + 1);
    EXPECT_EQ(log.Count(LogLevel::Warn, "[LEVEL] Wave already complete"), 1);
    ww.StepTo(60.0f);
    EXPECT_EQ(ww.Copies(), copies);
    EXPECT_EQ(completed, before + 1);
    EXPECT_FALSE(w->IsSpawning());
}

TEST(WaveRestart, FinishedWaveStartedAgainCompletesAtOnce) {
    FinishedWaveStartedAgainCompletesAtOnce<Wave>([](Wave*) {});
}
TEST(WaveRestart, FinishedTimedWaveStartedAgainCompletesAtOnce) {
    FinishedWaveStartedAgainCompletesAtOnce<TimedWave>([](TimedWave* w) { w->settings.timeToNextWave = 100.0f; });
}
TEST(WaveRestart, FinishedRandomPositionWaveStartedAgainCompletesAtOnce) {
    FinishedWaveStartedAgainCompletesAtOnce<RandomPositionWave>(
        [](RandomPositionWave* w) { w->settings.timeToNextWave = 2.0f; });
}

// ---------------------------------------------------------------------------------------------
// TimedWave

TEST_F(WaveTest, TimedWaveCompletesOnItsClockAndGoesOnSpawningTheRest) {
    LogCapture log;
    TimedWave* w = ww.AddWave<TimedWave>({Instruction(5, 5.0f)});
    EXPECT_EQ(w->settings.timeToNextWave, 10.0f);
    Listen(w);
    w->Init(nullptr);
    ww.StepTo(5.0f);
    EXPECT_FLOAT_EQ(w->progress(), 0.5f);  // the clock's progress
    ww.StepTo(10.0f);
    EXPECT_EQ(completedAt, (std::vector<float>{10.0f}));
    ww.StepTo(40.0f);
    // Every copy is followed by the delay, the last one too: the instruction ends at 28 s.
    EXPECT_EQ(ww.EnteredTimes(), (std::vector<float>{3.0f, 8.0f, 13.0f, 18.0f, 23.0f}));
    EXPECT_EQ(completedAt, (std::vector<float>{10.0f, 28.0f}));
    EXPECT_EQ(w->spawnCount, 0);
    EXPECT_EQ(log.Count(LogLevel::Info, "m_CurrentIndex: 0"), 1);
    EXPECT_FALSE(w->IsSpawning());
}

TEST_F(WaveTest, TimedWaveEndingBeforeItsClockCompletesWithTheLastInstruction) {
    TimedWave* w = ww.AddWave<TimedWave>({Instruction(2, 1.0f)}, 1);
    w->settings.timeToNextWave = 20.0f;
    Listen(w);
    w->Init(nullptr);
    ww.StepTo(4.0f);
    EXPECT_EQ(completedAt, (std::vector<float>{3.0f}));  // copies at 1 and 2, its wait ends at 3
    EXPECT_FLOAT_EQ(w->progress(), 0.2f);
}

TEST_F(WaveTest, StoppedTimedWaveNoLongerReportsOnItsClock) {
    TimedWave* w = ww.AddWave<TimedWave>({Instruction(5, 5.0f)});
    Listen(w);
    w->Init(nullptr);
    ww.StepTo(4.0f);
    w->Stop();
    ww.StepTo(30.0f);
    EXPECT_TRUE(completedAt.empty());
    EXPECT_EQ(ww.entered.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// RandomPositionWave

TEST_F(WaveTest, RandomPositionWaveSpawnsOnItsTimerInTheBoxWithoutEnteringPlay) {
    LogCapture log;
    RandomPositionWave* w = ww.AddWave<RandomPositionWave>({Instruction(50, 0.0f)});
    w->settings.timeToNextWave = 3.0f;
    Listen(w);
    w->Init(nullptr);
    EXPECT_EQ(w->waveSpawner.Get(), nullptr);
    EXPECT_EQ(w->totalCount, 0);
    ww.Step();  // the timer fires on the first frame
    EXPECT_EQ(ww.Copies(), 50);
    EXPECT_EQ(w->spawnedCount, 50);
    EXPECT_EQ(completedAt.size(), 1u);  // one instruction, played at once
    EXPECT_EQ(log.Count(LogLevel::Info, "m_CurrentIndex: 0"), 1);

    std::vector<engine::Entity*> copies;
    ww.world.FindAllTagged("AI Entity", copies);
    for (engine::Entity* c : copies) {
        const glm::vec3 p = c->GetTransform().Position();
        EXPECT_GE(p.x, -5.0f);
        EXPECT_LE(p.x, 6.0f);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_GE(p.z, 5.0f);
        EXPECT_LE(p.z, 6.0f);
        EXPECT_EQ(c->GetTransform().Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_FALSE(ww.world.GetPool().IsPooled(*c));
    }
    // Not entered into play, so the level does not count them.
    EXPECT_TRUE(ww.entered.empty());
    EXPECT_EQ(w->progress(), 0.0f);
}

TEST_F(WaveTest, RandomPositionWaveRepeatsItsInstructionUntilARunMovesOn) {
    // One copy per run; a run takes 4 s (the wait after its copy), the timer starts one every
    // 1.5 s: runs overlap and repeat the first instruction until the first run ends.
    RandomPositionWave* w = ww.AddWave<RandomPositionWave>({Instruction(1, 4.0f), Instruction(1, 0.0f)});
    w->settings.timeToNextWave = 1.5f;
    Listen(w);
    w->Init(nullptr);
    std::vector<float> copiesAt;
    int seen = 0;
    while (ww.Now() < 12.0f) {
        ww.Step();
        for (; seen < ww.Copies(); ++seen) copiesAt.push_back(ww.Now());
    }
    // Runs at 0.125, 1.625, 3.125 (first instruction). The first run ends at 4.125: the
    // second instruction has no delay, so it spawns at once and completes the wave.
    EXPECT_EQ(copiesAt, (std::vector<float>{0.125f, 1.625f, 3.125f, 4.125f}));
    EXPECT_EQ(completedAt, (std::vector<float>{4.125f}));
    EXPECT_FALSE(w->IsSpawning());
}

// Overlapping runs: a run still waiting when another completes the wave must end quietly; the
// wave completes once, and no run reads past the last instruction.
TEST_F(WaveTest, OverlappingRandomPositionRunsCompleteTheWaveOnce) {
    RandomPositionWave* w = ww.AddWave<RandomPositionWave>({Instruction(2, 1.0f), Instruction(1, 2.0f)});
    w->settings.timeToNextWave = 1.5f;
    Listen(w);
    w->Init(nullptr);
    std::vector<float> copiesAt;
    int seen = 0;
    while (ww.Now() < 20.0f) {
        ww.Step();
        for (; seen < ww.Copies(); ++seen) copiesAt.push_back(ww.Now());
    }
    // Run 1 (first frame, 0.125): copies at 0.125 and 1.125, moves on at 2.125 and sets the
    // timer's period to 2. Run 2 (1.625): copies at 1.625 and 2.625, ends at 3.625 with no
    // next instruction and completes. Run 3 started on the timer at 3.625, on the second
    // instruction: its copy at 3.625, its wait ends at 5.625 after the wave is complete.
    EXPECT_EQ(copiesAt, (std::vector<float>{0.125f, 1.125f, 1.625f, 2.625f, 3.625f}));
    EXPECT_EQ(completedAt, (std::vector<float>{3.625f}));
    EXPECT_TRUE(w->IsPastEnd());
    EXPECT_FALSE(w->IsSpawning());
}

TEST_F(WaveTest, RandomPositionWaveGivesItsTimerTheNextInstructionsDelay) {
    RandomPositionWave* w = ww.AddWave<RandomPositionWave>({Instruction(1, 0.0f), Instruction(1, 0.5f),
                                                            Instruction(1, 0.0f)});
    w->settings.timeToNextWave = 2.0f;
    Listen(w);
    w->Init(nullptr);
    ww.Step();
    // The first run spawns and moves on at once (no wait); the next instruction's delay
    // becomes the timer's period.
    EXPECT_EQ(w->CurrentIndex(), 1);
    EXPECT_FLOAT_EQ(w->SpawnTimer()->GetTime(), 0.5f);
    EXPECT_EQ(w->spawnedCount, 0);
    ww.StepTo(5.0f);
    // 0.625: the second instruction's run; it ends at 1.125, when the timer also fires again
    // (timers tick before routines resume): that run repeats the second instruction while
    // the first one moves on to the third and completes the wave.
    EXPECT_EQ(ww.Copies(), 4);
    EXPECT_EQ(completedAt, (std::vector<float>{1.125f}));
}

TEST_F(WaveTest, EmptyRandomPositionWaveWarnsAndCompletes) {
    LogCapture log;
    RandomPositionWave* w = ww.AddWave<RandomPositionWave>({});
    Listen(w);
    w->Init(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warn, "[LEVEL] Empty Wave"), 1);
    EXPECT_EQ(completedAt.size(), 1u);
    EXPECT_EQ(w->SpawnTimer(), nullptr);
}

}  // namespace
