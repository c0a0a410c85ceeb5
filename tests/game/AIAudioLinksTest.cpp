// The audio links of the AI framework on real animators and the audio manager: layered sounds
// started and stopped by animation states and layer weights, and one-shots started by the
// animation's command channel (once per new command, bank clamped, silenced by excluded
// layers).
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "game/ai/AILayeredAudioSourcePlayer.h"
#include "game/ai/AIStateMachine.h"
#include "game/ai/AudioCollectionPlayer.h"
#include "game/audio/AudioAssets.h"
#include "game/audio/LayeredAudioSource.h"
#include "tests/engine/AnimTestSupport.h"
#include "tests/game/AITestSupport.h"
#include "tests/game/AudioTestSupport.h"

namespace {

using Morvane::AIStateMachine;
using Morvane::AIStateType;

// Walk has no way out, so its two behaviours run for the whole of each test. Upper Body starts at
// weight 0 and moves between Empty and Growling on the two triggers, with no blend time.
// "Cinematic" is not a layer of this controller: it is a name the tests switch on and off through
// the state machine.
constexpr const char* kVoiceController = R"({
  "name": "Voice",
  "parameters": [ { "name": "ComChannel1", "type": "float" }, { "name": "Growl", "type": "trigger" },
                  { "name": "Quiet", "type": "trigger" } ],
  "layers": [
    { "name": "Base Layer", "defaultState": "Walk", "states": [
        { "name": "Walk", "behaviours": [
            { "name": "AILayeredAudioSourcePlayer", "settings": { "collection": "Moan", "random": 1 } },
            { "name": "AudioCollectionPlayer", "settings": { "collection": "Steps", "commandChannel": 0,
                                                             "layerExclusions": "Cinematic" } } ] } ] },
    { "name": "Upper Body", "weight": 0, "defaultState": "Empty", "states": [
        { "name": "Empty" },
        { "name": "Growling", "behaviours": [
            { "name": "AILayeredAudioSourcePlayer", "settings": { "collection": "Growl", "stopOnExit": true } } ] } ],
      "transitions": [ { "from": "Empty", "to": "Growling", "conditions": [ { "parameter": "Growl", "mode": "If" } ], "duration": 0 },
                       { "from": "Growling", "to": "Empty", "conditions": [ { "parameter": "Quiet", "mode": "If" } ], "duration": 0 } ] }
  ]
})";

class AIAudioLinks : public ::testing::Test {
protected:
    void SetUp() override {
        // Each inner brace is one bank. Steps has three banks of one clip each, so the clip name
        // that plays tells which bank a command chose.
        moan = audio_test::MakeCollection("Zombies", {{audio_test::MakeClip("moan", 2.0)}});
        growl = audio_test::MakeCollection("Zombies", {{audio_test::MakeClip("growl", 1.0)}});
        steps = audio_test::MakeCollection("Zombies", {{audio_test::MakeClip("step1", 0.3)},
                                                       {audio_test::MakeClip("step2", 0.3)},
                                                       {audio_test::MakeClip("step3", 0.3)}});
        auto assets = std::make_shared<Morvane::AudioAssets>();
        assets->AddCollection("Moan", moan);
        assets->AddCollection("Growl", growl);
        assets->AddCollection("Steps", steps);
        // Both behaviours get the assets before the controller that names them is built below; the
        // settings then refer to collections by the names added here.
        Morvane::AILayeredAudioSourcePlayer::Register(assets);
        Morvane::AudioCollectionPlayer::Register(assets);

        engine::ClipLibrary clips;
        engine::World::BuildScope build(aw.world);
        engine::Entity* e = aw.world.CreateEntity("Zombie");
        // Away from the origin, so a one-shot started at the zombie's place can be told from one
        // left at zero.
        e->GetTransform().SetPosition({3, 0, 0});
        animator = e->Add<engine::Animator>();
        animator->settings.controller = animtest::Controller(kVoiceController, clips);
        e->Add<engine::AudioSource>();
        m = e->Add<AIStateMachine>();
        e->Add<ai_test::RecordingState>(AIStateType::Idle, nullptr);
    }
    // Null when the machine has no layered source or one of another type, which is why tests
    // assert on it before reading layers.
    Morvane::LayeredAudioSource* Source() { return dynamic_cast<Morvane::LayeredAudioSource*>(m->layeredAudioSource()); }

    audio_test::AudioWorld aw;
    // Kept so tests can compare by identity: a layer must hold the very collection that was
    // registered under the name.
    std::shared_ptr<Morvane::AudioCollection> moan, growl, steps;
    // Both pointers are borrowed from the entity in aw's world and are valid only while it lives.
    engine::Animator* animator = nullptr;
    AIStateMachine* m = nullptr;
};

TEST_F(AIAudioLinks, TheMachineRegistersALayerPerAnimatorLayer) {
    aw.world.Step(0.02f);
    ASSERT_NE(Source(), nullptr);
    EXPECT_EQ(Source()->LayerCount(), 2);
    EXPECT_EQ(aw.manager->LayeredSourceCount(), 1);
}

TEST_F(AIAudioLinks, TheBaseStatePlaysItsCollectionOnItsLayer) {
    aw.world.StepFrames(2);
    ASSERT_NE(Source(), nullptr);
    EXPECT_EQ(Source()->Layer(0).Collection, moan);
    EXPECT_TRUE(Source()->Layer(0).Looping);
    aw.world.StepFrames(2);
    EXPECT_EQ(Source()->ActiveLayer(), 0);
}

// The state is entered once and not left, so the changes here come from the weight alone: 0 keeps
// layer 1 empty, 1 starts the growl, and 0.2 stops it although Growling still plays.
TEST_F(AIAudioLinks, ALayerAtLowWeightStaysQuietUntilItsWeightRises) {
    aw.world.StepFrames(2);
    animator->SetTrigger("Growl");
    aw.world.StepFrames(2);
    EXPECT_EQ(Source()->Layer(1).Collection, nullptr) << "entered at weight 0: stopped, not played";
    animator->SetLayerWeight(1, 1.0f);
    aw.world.StepFrames(2);
    EXPECT_EQ(Source()->Layer(1).Collection, growl);
    EXPECT_EQ(Source()->ActiveLayer(), 1) << "the higher layer is heard";
    animator->SetLayerWeight(1, 0.2f);
    aw.world.StepFrames(1);
    EXPECT_FALSE(Source()->Layer(1).Looping) << "stopped: ends at the next update";
    aw.world.StepFrames(2);
    EXPECT_EQ(Source()->ActiveLayer(), 0);
}

// The weight stays at 1 throughout, so leaving Growling is the only thing that can end the sound.
TEST_F(AIAudioLinks, StopOnExitStopsTheLayer) {
    aw.world.StepFrames(2);
    animator->SetLayerWeight(1, 1.0f);
    animator->SetTrigger("Growl");
    aw.world.StepFrames(2);
    ASSERT_EQ(Source()->Layer(1).Collection, growl);
    animator->SetTrigger("Quiet");
    aw.world.StepFrames(3);
    EXPECT_EQ(Source()->Layer(1).Collection, nullptr);
    EXPECT_EQ(Source()->ActiveLayer(), 0);
}

// Here the state and the weight both still call for the growl; only the machine's layer flag has
// changed, and the moan on layer 0 is heard again.
TEST_F(AIAudioLinks, MarkingALayerInactiveStopsItsSound) {
    aw.world.StepFrames(2);
    animator->SetLayerWeight(1, 1.0f);
    animator->SetTrigger("Growl");
    aw.world.StepFrames(2);
    ASSERT_EQ(Source()->ActiveLayer(), 1);
    m->SetLayerActive("Upper Body", false);
    aw.world.StepFrames(2);
    EXPECT_EQ(Source()->ActiveLayer(), 0);
    m->SetLayerActive("No Such Layer", false);  // nothing to stop, nothing breaks
    aw.world.StepFrames(1);
}

TEST_F(AIAudioLinks, ACommandHeldPlaysOnceAndANewOnePlaysAgain) {
    aw.world.StepFrames(2);
    // The last id goes up by one for each one-shot, so the difference from this value counts the
    // sounds started.
    const uint64_t before = aw.manager->LastId();
    // Commands count from 1: 2 picks the second bank, step2, and 0 means no command.
    animator->SetFloat("ComChannel1", 2.0f);
    aw.world.StepFrames(2);
    const Morvane::AudioPoolItem* voice = aw.manager->FindPlaying(aw.manager->LastId());
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->Source->ClipName(), "step2");
    EXPECT_EQ(voice->entity->GetTransform().Position(), glm::vec3(3, 0, 0));
    aw.world.StepFrames(30);
    EXPECT_EQ(aw.manager->LastId(), before + 1) << "held for many frames: once";
    // Going back to 0 makes the next 2 a new command: the channel reads 2, 0, 2 and two sounds
    // start in all.
    animator->SetFloat("ComChannel1", 0.0f);
    aw.world.StepFrames(2);
    animator->SetFloat("ComChannel1", 2.0f);
    aw.world.StepFrames(2);
    EXPECT_EQ(aw.manager->LastId(), before + 2);
}

TEST_F(AIAudioLinks, ACommandPastTheBanksPlaysTheLastBank) {
    aw.world.StepFrames(2);
    // With three banks, anything above 3 falls back to the third, so 7.5 plays step3.
    animator->SetFloat("ComChannel1", 7.5f);
    aw.world.StepFrames(2);
    const Morvane::AudioPoolItem* voice = aw.manager->FindPlaying(aw.manager->LastId());
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->Source->ClipName(), "step3");
}

TEST_F(AIAudioLinks, AnExcludedLayerSilencesTheCommands) {
    aw.world.StepFrames(2);
    const uint64_t before = aw.manager->LastId();
    m->SetLayerActive("Cinematic", true);
    animator->SetFloat("ComChannel1", 1.0f);
    aw.world.StepFrames(5);
    EXPECT_EQ(aw.manager->LastId(), before);
    // The command is still held at 1. One silenced by an exclusion is not used up, so it plays
    // once the layer is inactive again.
    m->SetLayerActive("Cinematic", false);
    aw.world.StepFrames(2);
    EXPECT_EQ(aw.manager->LastId(), before + 1);
}

TEST_F(AIAudioLinks, ACurveGivesTheCommandOverTheStatesTime) {
    aw.world.StepFrames(2);
    std::vector<Morvane::AudioCollectionPlayer*> players;
    animator->GetBehaviours(players);
    ASSERT_EQ(players.size(), 1u);
    engine::FloatCurve curve;
    // ComChannel1 is never set here, so the 3 can only come from the curve. The curve is flat, so
    // the result does not depend on how far Walk has played.
    curve.keys = {{0.0f, 3.0f}, {1.0f, 3.0f}};
    players[0]->_customCurve = std::make_shared<Morvane::CustomCurve>(curve);
    const uint64_t before = aw.manager->LastId();
    aw.world.StepFrames(3);
    EXPECT_EQ(aw.manager->LastId(), before + 1);
    // The remembered command is what keeps the constant 3 from starting a sound on each of the
    // three frames.
    EXPECT_EQ(players[0]->previousCommand(), 3);
}

}  // namespace
