// The HUD's own pieces on their own: the reload prompt against the magazine and reserve
// messages, the health bar against the health value (its fill, colours, number and flash,
// with and without a player to start from), and the kill counter without a level.
#include "tests/support/engine/TestWorld.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "game/player/HealthBar.h"
#include "game/ui/KillCounter.h"
#include "game/weapons/ReloadPrompt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The fixed frame length of these tests, also used to turn a time in seconds into a number of
// frames.
constexpr float kDt = engine::TestWorld::kDefaultDt;

// Compares channel by channel with a small tolerance, since blended colours may miss the exact
// float. The streamed index tells which channel was off.
void ExpectColor(const glm::vec4& got, const glm::vec4& want) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "channel " << i;
}

class HudPiecesTest : public ::testing::Test {
protected:
    // Builds the canvas that the pieces are added to. The build scope ends with this constructor,
    // so each test opens its own when it adds components.
    HudPiecesTest() {
        engine::World::BuildScope build(world);
        canvas = &engine::UiTree::CreateCanvas(world, "HUD")->GetEntity();
    }
    engine::Text* Label(const char* name) { return engine::UiTree::Create<engine::Text>(world, name, canvas); }

    engine::TestWorld world;
    engine::Entity* canvas = nullptr;
};

struct PromptCase {
    const char* name;
    // The order matters: the prompt is judged after the last message, and some cases send the same
    // type twice.
    std::vector<std::pair<const char*, float>> messages;  // sent in order
    ReloadPrompt::Shown shown;
    // Read only when something is shown, so the cases that show nothing leave it empty.
    const char* text;  // what the label says while shown
};

class ReloadPromptTest : public HudPiecesTest, public ::testing::WithParamInterface<PromptCase> {};

// Sends the case's messages to a prompt and checks its state, the label's visibility and its text.
// No frame runs between sending and checking, so the prompt has to react inside the send itself.
TEST_P(ReloadPromptTest, SaysWhatAnEmptyMagazineNeeds) {
    const PromptCase& c = GetParam();
    ReloadPrompt* prompt = nullptr;
    {
        // The label and text are set while the scope is open, and the scope closes before the
        // first step.
        engine::World::BuildScope build(world);
        prompt = canvas->Add<ReloadPrompt>();
        prompt->settings.text = Label("Prompt");
        prompt->settings.reloadText = "R: Reload";
    }
    world.Step(kDt);
    EXPECT_FALSE(prompt->settings.text->GetEntity().IsActive()) << "hidden before any message";
    for (const auto& [type, value] : c.messages) world.Hub().Send(type, {}, engine::Value(value));
    EXPECT_EQ(prompt->Showing(), c.shown);
    EXPECT_EQ(prompt->settings.text->GetEntity().IsActive(), c.shown != ReloadPrompt::Shown::Nothing);
    if (c.shown != ReloadPrompt::Shown::Nothing) {
        EXPECT_EQ(prompt->settings.text->GetText(), c.text);
    }
}

using Shown = ReloadPrompt::Shown;
// The prompt needs a magazine at 0 and a known reserve. Reserve 36 with magazine 0 asks for a
// reload, and reserve 0 says there is no ammo. A reserve of -1, or one never heard, shows nothing.
// One case sends the magazine first and the reserve after it, so either message must update the
// prompt.
INSTANTIATE_TEST_SUITE_P(
    Magazines, ReloadPromptTest,
    ::testing::Values(
        PromptCase{"RoundsInTheMagazine", {{"Ammo", 36.0f}, {"CurrentAmmo", 5.0f}}, Shown::Nothing, ""},
        PromptCase{"EmptyWithReserve", {{"Ammo", 36.0f}, {"CurrentAmmo", 0.0f}}, Shown::Reload, "R: Reload"},
        PromptCase{"EmptyWithNoReserve", {{"Ammo", 0.0f}, {"CurrentAmmo", 0.0f}}, Shown::NoAmmo, "No ammo"},
        PromptCase{"ReloadedAgain", {{"Ammo", 36.0f}, {"CurrentAmmo", 0.0f}, {"CurrentAmmo", 12.0f}}, Shown::Nothing, ""},
        PromptCase{"ReserveRunsDryWhileEmpty", {{"CurrentAmmo", 0.0f}, {"Ammo", 12.0f}, {"Ammo", 0.0f}}, Shown::NoAmmo,
                   "No ammo"},
        PromptCase{"AWeaponWithoutAmmunition", {{"Ammo", -1.0f}, {"CurrentAmmo", 0.0f}}, Shown::Nothing, ""},
        PromptCase{"OnlyTheMagazineHeard", {{"CurrentAmmo", 0.0f}}, Shown::Nothing, ""}),
    [](const ::testing::TestParamInfo<PromptCase>& info) { return std::string(info.param.name); });

TEST_F(HudPiecesTest, APromptListensOnlyWhileEnabled) {
    ReloadPrompt* prompt = nullptr;
    {
        engine::World::BuildScope build(world);
        prompt = canvas->Add<ReloadPrompt>();
        prompt->settings.text = Label("Prompt");
    }
    world.Step(kDt);
    // Messages sent while the prompt is disabled must leave it showing nothing, though the same
    // two values ask for a reload once it is enabled.
    prompt->SetEnabled(false);
    world.Hub().Send("Ammo", {}, engine::Value(10.0f));
    world.Hub().Send("CurrentAmmo", {}, engine::Value(0.0f));
    EXPECT_EQ(prompt->Showing(), Shown::Nothing);
    prompt->SetEnabled(true);
    // Both values are sent again, so the test does not depend on the prompt catching up on what it
    // missed.
    world.Hub().Send("Ammo", {}, engine::Value(10.0f));
    world.Hub().Send("CurrentAmmo", {}, engine::Value(0.0f));
    EXPECT_EQ(prompt->Showing(), Shown::Reload);
}

class HealthBarTest : public HudPiecesTest {
protected:
    // Runs after the base constructor, so the canvas exists. The fill image is set to a horizontal
    // fill, which makes its fill amount the share of health shown.
    HealthBarTest() {
        engine::World::BuildScope build(world);
        bar = canvas->Add<VEZID::HealthBar>();
        engine::Image* fill = engine::UiTree::Create<engine::Image>(world, "Fill", canvas);
        fill->settings.type = engine::Image::Type::Filled;
        fill->settings.fillMethod = engine::Image::FillMethod::Horizontal;
        bar->settings.fill = fill;
        bar->settings.frame = engine::UiTree::Create<engine::Image>(world, "Frame", canvas);
        bar->settings.valueText = Label("Value");
    }
    void Health(float value) { world.Hub().Send("PlayerHealth", {}, engine::Value(value)); }
    std::string Number() const { return bar->settings.valueText->GetText(); }

    VEZID::HealthBar* bar = nullptr;
};

// Without a player to read, the bar starts full; each message moves it, a drop flashes it.
TEST_F(HealthBarTest, FollowsTheHealthValueAndFlashesOnEveryDrop) {
    world.Step(kDt);
    EXPECT_EQ(Number(), "100");
    EXPECT_FLOAT_EQ(bar->settings.fill->FillAmount(), 1.0f);
    // The qualified name is needed because Image has a settings member of its own that hides the
    // one in Graphic, where the colour is kept.
    const glm::vec4 calm = bar->settings.fill->Graphic::settings.color;
    EXPECT_EQ(calm, bar->settings.color);
    EXPECT_EQ(bar->settings.frame->Graphic::settings.color, bar->settings.frameColor);

    // The number drops the fraction, so 62.7 reads "62" and not "63", while the fill keeps it:
    // 62.7 of 100 is 0.627. The flash is at 1 at once, before any frame has passed.
    Health(62.7f);
    EXPECT_EQ(Number(), "62");
    EXPECT_NEAR(bar->settings.fill->FillAmount(), 0.627f, 1e-4f);
    EXPECT_EQ(bar->Flash(), 1.0f);
    ExpectColor(bar->settings.fill->Graphic::settings.color, bar->settings.flashColor);
    ExpectColor(bar->settings.frame->Graphic::settings.color, bar->settings.frameFlashColor);
    // Half the flash time later it is half gone; after all of it, gone.
    const int half = static_cast<int>(std::lround(bar->settings.flashSeconds * 0.5f / kDt));
    world.StepFrames(half);
    EXPECT_NEAR(bar->Flash(), 0.5f, 0.05f);
    world.StepFrames(half + 2);
    EXPECT_EQ(bar->Flash(), 0.0f);
    EXPECT_EQ(bar->settings.fill->Graphic::settings.color, calm);

    // Two hits in quick succession flash twice; a rise (a heal, a restart's refill) does not.
    Health(50.0f);
    world.Step(kDt);
    Health(45.0f);
    // Counts the drops to 62.7, 50 and 45. The step between the last two lets the flash begin to
    // fade, so reading 1 again shows that it was restarted.
    EXPECT_EQ(bar->Drops(), 3);
    EXPECT_EQ(bar->Flash(), 1.0f);
    // Lets the flash run out first, so the 0 read after the heal shows that a rise starts none.
    world.StepFrames(60);
    Health(100.0f);
    EXPECT_EQ(bar->Drops(), 3);
    EXPECT_EQ(bar->Flash(), 0.0f);
    EXPECT_EQ(Number(), "100");
}

// Under the low share of the maximum the bar takes its low colour; the number never reads below
// 0, and a payload that is no number changes nothing.
TEST_F(HealthBarTest, LowHealthTurnsTheBarAndTheNumberStaysAtZeroOrAbove) {
    world.Step(kDt);
    Health(29.0f);
    // The drop to 29 flashes too, so the colour is read only once the flash has faded.
    world.StepFrames(60);
    EXPECT_EQ(bar->settings.fill->Graphic::settings.color, bar->settings.lowColor);
    // The limit itself is not low: 29 of 100 takes the low colour and 30 the normal one. A rise
    // does not flash, so the colour can be read at once.
    Health(30.0f);
    EXPECT_EQ(bar->settings.fill->Graphic::settings.color, bar->settings.color);
    // Only the display is held at zero. The number reads "0" and the fill is empty, but the stored
    // value stays -5, which the next checks rely on.
    Health(-5.0f);
    EXPECT_EQ(Number(), "0");
    EXPECT_FLOAT_EQ(bar->settings.fill->FillAmount(), 0.0f);
    world.Hub().Send("PlayerHealth", {}, engine::Value(std::nanf("")));
    EXPECT_EQ(bar->Value(), -5.0f);
    world.Hub().Send("PlayerHealth", {}, engine::Value(std::string("hurt")));
    EXPECT_EQ(bar->Value(), -5.0f);
}

// Without a level the counter shows nothing to fight and no kills.
TEST_F(HudPiecesTest, AKillCounterWithoutALevelShowsZeroAndHidesTheZombiesLeft) {
    KillCounter* counter = nullptr;
    engine::Entity* row = nullptr;
    {
        engine::World::BuildScope build(world);
        counter = canvas->Add<KillCounter>();
        counter->settings.killsText = Label("Kills");
        counter->settings.scoreText = Label("Score");
        // The label is a child of this row, so switching the row off hides the label and whatever
        // else the row holds.
        row = &engine::UiTree::CreateRect(world, "ZombiesLeft", canvas)->GetEntity();
        counter->settings.zombiesLeftText = engine::UiTree::Create<engine::Text>(world, "Left", row);
        counter->settings.zombiesLeftRow = row;
    }
    world.Step(kDt);
    // Without a level the count is -1 rather than 0, and the row is hidden instead of showing a
    // number.
    EXPECT_EQ(KillCounter::EnemiesLeft(), -1);
    EXPECT_EQ(counter->settings.killsText->GetText(), "0");
    EXPECT_EQ(counter->settings.scoreText->GetText(), "0");
    EXPECT_FALSE(row->IsActive());
    EXPECT_EQ(counter->ZombiesLeft(), -1);
}

}  // namespace
