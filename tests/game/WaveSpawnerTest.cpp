// The wave spawner: waves one after another with their hub announcements, wave number and
// progress, no waves at all, an empty or missing wave, overlapping timed waves, stopping and
// starting again, a start after the last wave, and the last-made instance.
#include "WaveTestSupport.h"

#include <vector>

namespace {

using namespace wave_test;
using engine::LogCapture;
using engine::LogLevel;

// The hub filters that Heard::filter is compared with. The tests tell messages apart by filter
// alone, although WaveWorld listens to two message types.
constexpr const char* kStarted = "OnSpawnStarted";
constexpr const char* kCompleted = "OnSpawnCompleted";
constexpr const char* kWaveChanged = "OnWaveChanged";

// Gives each test a fresh world with one idle spawner in it. Tests add waves first, then call
// StartSpawn and step the world, and read the outcome from the times that WaveWorld recorded.
class WaveSpawnerTest : public ::testing::Test {
protected:
    // Waves live on children of the spawner's object, as a level author sets them up.
    template <class W>
    W* AddWave(std::vector<SpawnInstruction> instructions, int delayToStart) {
        W* w = ww.AddWave<W>(std::move(instructions), delayToStart, &spawner->GetEntity());
        // The order of these calls is the order of play, and waveNumber() counts from 1 in this
        // list.
        spawner->settings.waves.push_back(w);
        return w;
    }
    std::vector<std::string> Filters() const {
        std::vector<std::string> f;
        for (const Heard& h : ww.heard) f.push_back(h.filter);
        return f;
    }

    // Must stay declared before spawner, whose initialiser calls into it: members are initialised
    // in order of declaration.
    WaveWorld ww;
    WaveSpawner* spawner = ww.AddSpawner();
};

TEST_F(WaveSpawnerTest, TwoWavesPlayInTurnAnnounceEachChangeAndCompleteOnce) {
    LogCapture log;
    // The first wave waits 1 s and spawns at 1 and 2, completing with its last copy. The second
    // starts at 2, waits its own 2 s and spawns at 4, which completes the whole run.
    Wave* first = AddWave<Wave>({Instruction(2, 1.0f)}, 1);
    AddWave<Wave>({Instruction(1, 0.0f)}, 2);
    EXPECT_EQ(spawner->totalWaves(), 2);
    EXPECT_EQ(spawner->waveNumber(), 1);

    spawner->StartSpawn();
    EXPECT_EQ(first->waveSpawner.Get(), spawner);
    EXPECT_TRUE(spawner->IsSpawning());
    ww.StepTo(1.5f);
    // At 1.5 s one of the two copies is out, hence 0.5. By 3 s the second wave is current but
    // still waiting, so progress is back at 0.
    EXPECT_FLOAT_EQ(spawner->waveProgress(), 0.5f);
    ww.StepTo(3.0f);
    EXPECT_EQ(spawner->waveNumber(), 2);
    EXPECT_EQ(spawner->waveProgress(), 0.0f);
    ww.StepTo(10.0f);

    // The first wave is announced as a change too, so two waves give two changes, and the
    // completion follows the last of them.
    EXPECT_EQ(Filters(), (std::vector<std::string>{kStarted, kWaveChanged, kWaveChanged, kCompleted}));
    EXPECT_EQ(ww.TimesOf(kWaveChanged), (std::vector<float>{0.0f, 2.0f}));
    EXPECT_EQ(ww.TimesOf(kCompleted), (std::vector<float>{4.0f}));
    EXPECT_EQ(ww.EnteredTimes(), (std::vector<float>{1.0f, 2.0f, 4.0f}));
    for (const Entered& e : ww.entered) EXPECT_EQ(e.position, glm::vec3(1.0f, 1.0f, 1.0f));  // the spawner's place
    EXPECT_EQ(spawner->waveNumber(), 2);  // stays on the last wave
    EXPECT_EQ(spawner->waveProgress(), 1.0f);
    EXPECT_FALSE(spawner->IsSpawning());

    EXPECT_EQ(log.Count(LogLevel::Info, "[StartSpawn]"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "[NextWave] m_CurrentIndex: 0"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "[NextWave] m_CurrentIndex: 1"), 1);
    // Runs far past the end to show that completion is not reported a second time.
    ww.StepTo(30.0f);
    EXPECT_EQ(ww.Count(kCompleted), 1);
}

TEST_F(WaveSpawnerTest, NoWavesReportsStartAndCompletionAtOnce) {
    LogCapture log;
    spawner->StartSpawn();
    EXPECT_EQ(Filters(), (std::vector<std::string>{kStarted, kCompleted}));
    EXPECT_EQ(log.Count(LogLevel::Warn, "[LEVEL] No Waves on wave manager. Calling spawningCompleted"), 1);
    EXPECT_EQ(spawner->waveProgress(), 0.0f);
    EXPECT_EQ(spawner->totalWaves(), 0);
    spawner->StopSpawn();  // nothing to stop
    ww.Step(10);
    // Still the two messages from StartSpawn: neither the stop nor the later frames added one.
    EXPECT_EQ(ww.heard.size(), 2u);
}

TEST_F(WaveSpawnerTest, TimedWaveLetsTheNextWaveStartOnItsClockAndKeepsSpawning) {
    AddWave<TimedWave>({Instruction(5, 5.0f)}, 3);
    AddWave<Wave>({Instruction(1, 0.0f)}, 1);
    spawner->StartSpawn();
    ww.StepTo(5.0f);
    // Progress here follows the wave's 10 s clock: 5 / 10 = 0.5. Counting copies would give 1 of
    // 5, or 0.2.
    EXPECT_FLOAT_EQ(spawner->waveProgress(), 0.5f);
    ww.StepTo(40.0f);
    EXPECT_EQ(ww.TimesOf(kWaveChanged), (std::vector<float>{0.0f, 10.0f}));
    // The clock hands over at 10 s, and the second wave spawns its only copy 1 s later. Completion
    // comes then, although the first wave still has copies to make.
    EXPECT_EQ(ww.TimesOf(kCompleted), (std::vector<float>{11.0f}));
    // The first wave goes on spawning after the spawner moved on; its own late completion
    // (28 s) reaches nobody.
    EXPECT_EQ(ww.EnteredTimes(), (std::vector<float>{3.0f, 8.0f, 11.0f, 13.0f, 18.0f, 23.0f}));
}

TEST_F(WaveSpawnerTest, EmptyWaveIsSkippedWithItsWarning) {
    LogCapture log;
    AddWave<Wave>({}, 1);
    AddWave<Wave>({Instruction(1, 0.0f)}, 1);
    spawner->StartSpawn();
    EXPECT_EQ(log.Count(LogLevel::Warn, "[LEVEL] Empty Wave"), 1);
    // No frame has been stepped yet: the empty wave completes inside StartSpawn, so the second
    // wave is already current at time 0.
    EXPECT_EQ(spawner->waveNumber(), 2);
    ww.StepTo(5.0f);
    EXPECT_EQ(ww.Count(kWaveChanged), 2);
    EXPECT_EQ(ww.TimesOf(kCompleted), (std::vector<float>{1.0f}));
    EXPECT_EQ(ww.entered.size(), 1u);
}

TEST_F(WaveSpawnerTest, MissingWaveIsLoggedAndSkipped) {
    LogCapture log;
    // A null reference holds the first place in the list. The valid wave behind it still starts at
    // time 0 and spawns after its 1 s delay.
    spawner->settings.waves.push_back(engine::Ref<Wave>());
    AddWave<Wave>({Instruction(1, 0.0f)}, 1);
    spawner->StartSpawn();
    EXPECT_EQ(log.Count(LogLevel::Error, "wave 0 is missing; skipping it"), 1);
    ww.StepTo(5.0f);
    EXPECT_EQ(ww.TimesOf(kCompleted), (std::vector<float>{1.0f}));
    EXPECT_EQ(ww.entered.size(), 1u);
}

TEST_F(WaveSpawnerTest, StopThenStartGoesOnFromTheCurrentWave) {
    AddWave<Wave>({Instruction(3, 2.0f)}, 1);
    AddWave<Wave>({Instruction(1, 0.0f)}, 1);
    spawner->StartSpawn();
    ww.StepTo(4.0f);  // copies at 1 and 3
    spawner->StopSpawn();
    EXPECT_FALSE(spawner->IsSpawning());
    ww.StepTo(10.0f);
    EXPECT_EQ(ww.entered.size(), 2u);
    spawner->StartSpawn();
    ww.StepTo(30.0f);
    // The restart at 10 s plays the interrupted instruction from its beginning, delay included:
    // three new copies at 11, 13 and 15, not just the one left over. The second wave then follows
    // at 15 and spawns at 16.
    EXPECT_EQ(ww.EnteredTimes(), (std::vector<float>{1.0f, 3.0f, 11.0f, 13.0f, 15.0f, 16.0f}));
    EXPECT_EQ(ww.TimesOf(kWaveChanged), (std::vector<float>{0.0f, 10.0f, 15.0f}));
    EXPECT_EQ(ww.TimesOf(kCompleted), (std::vector<float>{16.0f}));
}

TEST_F(WaveSpawnerTest, StartingTwiceListensOnceAndSpawnsTheWaveOnce) {
    AddWave<Wave>({Instruction(1, 0.0f)}, 1);
    AddWave<Wave>({Instruction(1, 0.0f)}, 1);
    AddWave<Wave>({Instruction(1, 0.0f)}, 1);
    spawner->StartSpawn();
    // Comes while the first wave is still in its 1 s delay. Two running spawn routines would show
    // as two copies at 1 s, and two listeners would advance the index twice on one completion.
    spawner->StartSpawn();
    ww.StepTo(10.0f);
    // Every wave is played, none skipped by a second listener, none spawned twice.
    EXPECT_EQ(ww.EnteredTimes(), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(ww.TimesOf(kCompleted), (std::vector<float>{3.0f}));
}

TEST_F(WaveSpawnerTest, StoppedTimedWaveDoesNotMoveTheSpawnerOn) {
    AddWave<TimedWave>({Instruction(5, 5.0f)}, 3);
    AddWave<Wave>({Instruction(1, 0.0f)}, 1);
    spawner->StartSpawn();
    ww.StepTo(4.0f);
    spawner->StopSpawn();
    // Passes both moments at which the wave could have reported had it not been stopped: its clock
    // at 10 s and the end of its instruction at 28 s.
    ww.StepTo(40.0f);
    EXPECT_EQ(ww.Count(kWaveChanged), 1);
    EXPECT_EQ(ww.Count(kCompleted), 0);
    EXPECT_EQ(spawner->waveNumber(), 1);
    EXPECT_EQ(ww.entered.size(), 1u);
}

// A start after the last wave re-initialises that wave; it is past its last instruction, so
// it completes at once and the spawner reports completion again, without spawning or reading
// past the wave's list.
template <class W>
void RestartAfterTheLastWave() {
    // The function builds its own world, so its callers are plain TESTs; the fixture would add a
    // second world bound to the same agent manager.
    WaveWorld ww;
    WaveSpawner* spawner = ww.AddSpawner();
    W* w = ww.AddWave<W>({Instruction(1, 0.0f)}, 1, &spawner->GetEntity());
    spawner->settings.waves.push_back(w);
    spawner->StartSpawn();
    ww.StepTo(10.0f);
    ASSERT_EQ(ww.Count(kCompleted), 1);
    // Counted by tag instead of through ww.entered, because a RandomPositionWave's copies do not
    // enter play.
    const int copies = ww.Copies();
    ASSERT_GE(copies, 1);

    // Created after the first run, so the warning counted below belongs to the second start.
    LogCapture log;
    spawner->StartSpawn();
    EXPECT_EQ(ww.Count(kStarted), 2);
    // The hub record spans both starts, so 2 means one message for each.
    EXPECT_EQ(ww.Count(kWaveChanged), 2);
    EXPECT_EQ(ww.Count(kCompleted), 2);
    EXPECT_EQ(ww.TimesOf(kCompleted).back(), 10.0f);  // at once
    EXPECT_EQ(log.Count(LogLevel::Warn, "[LEVEL] Wave already complete"), 1);
    ww.StepTo(40.0f);
    EXPECT_EQ(ww.Copies(), copies);
    EXPECT_EQ(ww.Count(kCompleted), 2);
    EXPECT_EQ(spawner->waveNumber(), 1);
    EXPECT_FALSE(spawner->IsSpawning());
}

TEST(WaveSpawnerRestart, AfterTheLastWaveCompletesAtOnce) { RestartAfterTheLastWave<Wave>(); }
TEST(WaveSpawnerRestart, AfterTheLastTimedWaveCompletesAtOnce) { RestartAfterTheLastWave<TimedWave>(); }
TEST(WaveSpawnerRestart, AfterTheLastRandomPositionWaveCompletesAtOnce) {
    RestartAfterTheLastWave<RandomPositionWave>();
}

TEST_F(WaveSpawnerTest, StartsByItselfWhenAskedToAtStart) {
    WaveSpawner* own = ww.AddSpawner();
    // The qualifier is needed because WaveSpawner has its own settings, holding the waves, which
    // hides the base class member of the same name.
    own->Spawner::settings.startSpawnOnStart = true;
    Wave* w = ww.AddWave<Wave>({Instruction(1, 0.0f)}, 1, &own->GetEntity());
    own->settings.waves.push_back(w);
    // The fixture's spawner was not asked to start, so the single start message comes from this
    // one. The wave has to be in the list before this first frame.
    ww.Step();
    EXPECT_EQ(ww.Count(kStarted), 1);
    EXPECT_EQ(ww.Count(kWaveChanged), 1);
    ww.StepTo(3.0f);
    EXPECT_EQ(ww.Count(kCompleted), 1);
}

TEST_F(WaveSpawnerTest, InstanceIsTheSpawnerMadeLastWhileItLives) {
    EXPECT_EQ(WaveSpawner::instance(), spawner);
    WaveSpawner* second = ww.AddSpawner();
    EXPECT_EQ(WaveSpawner::instance(), second);
    ww.world.Destroy(&second->GetEntity());
    ww.Step();
    // The first spawner is still alive, yet the instance is null: it does not fall back to an
    // earlier spawner when the last-made one goes.
    EXPECT_EQ(WaveSpawner::instance(), nullptr);
}

}  // namespace
