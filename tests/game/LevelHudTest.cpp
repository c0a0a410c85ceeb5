// The level's HUD as a player meets it, in the game's own scenes: entered from the main menu,
// its figures read from the UI model and held against the game state. Health after a hit (with
// the flash), the magazine after three shots and the reload prompt of an empty one, the coins
// beside their icon, the kills, score and zombies left through a whole day played by the bot,
// the zombies-left row hidden in Survival, and the layout: every part on the screen, none over
// another, the rows on a shade of their own, in mouse-and-keys and in touch play.
#include "FlowTestSupport.h"

#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/ui/Image.h"
#include "engine/ui/PageScroller.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTree.h"
#include "game/bot/Bot.h"
#include "game/content/PlayerBuilder.h"
#include "game/content/ScreenBuilders.h"
#include "game/core/GameUIManager.h"
#include "game/core/Input.h"
#include "game/core/MobileInput.h"
#include "game/damage/Health.h"
#include "game/level/LevelManager.h"
#include "game/player/HealthBar.h"
#include "game/player/PlayerHandler.h"
#include "game/ui/KillCounter.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/ReloadPrompt.h"
#include "game/weapons/WeaponHandler.h"
#include "game/weapons/WeaponHud.h"
#include "game/weapons/WeaponManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using flow_test::FlowWorld;
using flow_test::kFrame;
using Velmora::GameUIManager;
using VEZID::LevelManager;
using VEZID::LevelState;

class LevelHudTest : public ::testing::Test {
protected:
    explicit LevelHudTest(SceneOptions options = {}) : f(options), world(f.world) {
        VEZID::MobileInput::InputImpl = VEZID::MobileInputImpl{};
    }
    ~LevelHudTest() override {
        VEZID::Input::Detach(world);
        VEZID::MobileInput::InputImpl = VEZID::MobileInputImpl{};
    }

    // Through the menu's button into the level, until play begins.
    void Enter(const char* button = MenuNames::Story) {
        ASSERT_NE(f.Boot(), nullptr);
        ASSERT_TRUE(f.Press(SceneNames::MainMenu, button));
        ASSERT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
        ASSERT_TRUE(world.StepUntil(
            [] {
                const GameUIManager* ui = GameUIManager::instance();
                return ui && ui->stateMain() == Core::GameState::State::Normal;
            },
            600, kFrame));
        hud = world.Find(Screens::kHud);
        ASSERT_NE(hud, nullptr);
        player = VEZID::PlayerHandler::Current();
        ASSERT_NE(player, nullptr);
    }

    std::string Shown(const char* part) const {
        const engine::Entity* e = hud->FindChild(part);
        const engine::Text* t = e ? e->Get<engine::Text>() : nullptr;
        EXPECT_NE(t, nullptr) << part;
        return t ? t->GetText() : std::string();
    }
    bool Visible(const char* part) const {
        const engine::Entity* e = hud->FindChild(part);
        return e && e->IsActiveInTree();
    }
    VEZID::WeaponHandler* Weapon() const {
        WeaponManager* m = player->GetWeaponManager();
        return m ? m->CurrentWeapon() : nullptr;
    }

    FlowWorld f;
    engine::TestWorld& world;
    engine::Entity* hud = nullptr;
    VEZID::PlayerHandler* player = nullptr;
};

// A hit shows on the bar and its number at once, and flashes: the flash is full at the hit and
// gone after its time, even with the game frozen (it runs on real time).
TEST_F(LevelHudTest, AHitShowsOnTheHealthBarAndFlashesIt) {
    Enter();
    const VEZID::HealthBar* bar = hud->FindInChildren<VEZID::HealthBar>();
    ASSERT_NE(bar, nullptr);
    const engine::Image* fill = bar->settings.fill.Get();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(Shown("HealthValue"), "100");
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1.0f);
    EXPECT_EQ(bar->Flash(), 0.0f);
    const glm::vec4 calm = fill->Graphic::settings.color;

    player->GetHealth()->ApplyDamage(25);
    EXPECT_EQ(Shown("HealthValue"), "75");
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.75f);
    EXPECT_EQ(bar->Flash(), 1.0f);
    EXPECT_NE(fill->Graphic::settings.color, calm) << "the bar lights up";
    world.GetTime().SetTimeScale(0.0f);
    world.StepFrames(30, kFrame);  // half a second
    EXPECT_EQ(bar->Flash(), 0.0f);
    EXPECT_EQ(fill->Graphic::settings.color, calm);
    world.GetTime().SetTimeScale(1.0f);

    // Low health turns the bar to its low colour; a heal is no hit.
    player->GetHealth()->ApplyDamage(60);
    EXPECT_EQ(Shown("HealthValue"), "15");
    world.StepFrames(30, kFrame);
    EXPECT_EQ(fill->Graphic::settings.color, bar->settings.lowColor);
    const int drops = bar->Drops();
    player->GetHealth()->ApplyHeal(50);
    EXPECT_EQ(Shown("HealthValue"), "65");
    EXPECT_EQ(bar->Drops(), drops);
    EXPECT_EQ(bar->Flash(), 0.0f);
}

// Three clicks of the fire button take three rounds off the magazine on screen; an emptied
// magazine asks for the reload key until the reload fills it again.
TEST_F(LevelHudTest, TheMagazineCountsTheShotsAndAnEmptyOneAsksForTheReload) {
    Enter();
    engine::ScriptedInputSource& input = world.Module<engine::Input>().AddSource<engine::ScriptedInputSource>();
    VEZID::WeaponHandler* weapon = Weapon();
    ASSERT_NE(weapon, nullptr);
    const int full = static_cast<int>(weapon->settings.m_CurrentAmmo.Value());
    ASSERT_GT(full, 3);
    EXPECT_EQ(Shown(WeaponHudNames::Bullets), std::to_string(full));
    EXPECT_EQ(Shown(WeaponHudNames::Ammo), std::to_string(static_cast<int>(weapon->settings.m_Ammo.Value())));
    EXPECT_FALSE(Visible(WeaponHudNames::Prompt));

    // One click: pressed for a frame, then let go until the weapon may fire again.
    world.StepSeconds(1.0f, kFrame);  // the weapon is drawn as play begins
    auto click = [&] {
        const float before = weapon->settings.m_CurrentAmmo.Value();
        input.Press("Fire1");
        world.Step(kFrame);
        input.Release("Fire1");
        world.StepFrames(40, kFrame);
        return weapon->settings.m_CurrentAmmo.Value() == before - 1.0f;
    };
    for (int shot = 1; shot <= 3; ++shot) {
        ASSERT_TRUE(click()) << "shot " << shot;
        EXPECT_EQ(Shown(WeaponHudNames::Bullets), std::to_string(full - shot));
    }
    EXPECT_FALSE(Visible(WeaponHudNames::Prompt));

    // The rest of the magazine; the last round starts the reload, and until it has filled the
    // magazine the prompt names the key.
    input.Press("Fire1");
    ASSERT_TRUE(world.StepUntil([&] { return weapon->settings.m_CurrentAmmo.Value() < 1.0f; }, 1200, kFrame));
    input.Release("Fire1");
    EXPECT_EQ(Shown(WeaponHudNames::Bullets), "0");
    EXPECT_TRUE(Visible(WeaponHudNames::Prompt));
    EXPECT_EQ(Shown(WeaponHudNames::Prompt), "R: Reload");
    ASSERT_TRUE(world.StepUntil([&] { return weapon->settings.m_CurrentAmmo.Value() >= 1.0f; }, 600, kFrame));
    EXPECT_FALSE(Visible(WeaponHudNames::Prompt));
    EXPECT_EQ(Shown(WeaponHudNames::Bullets), std::to_string(static_cast<int>(weapon->settings.m_CurrentAmmo.Value())));
}

// The coin balance is the number beside the coin icon, and follows the inventory's funds.
TEST_F(LevelHudTest, TheCoinsStandBesideTheirIcon) {
    Enter();
    const engine::Entity* icon = hud->FindChild("CoinIcon");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->Get<engine::Image>(), nullptr);
    EXPECT_EQ(icon->Get<engine::Image>()->settings.sprite, "coin");
    VEZID::PlayerInventory* inventory = player->Inventory();
    ASSERT_NE(inventory, nullptr);
    inventory->AddFunds(30.0f);
    EXPECT_EQ(Shown("Funds"), std::to_string(static_cast<int>(inventory->settings.Funds.Value())));
    // The icon sits just left of the number, on the same line.
    const engine::Rect2D i = icon->Get<engine::UiRect>()->Rect();
    const engine::Rect2D n = hud->FindChild("Funds")->Get<engine::UiRect>()->Rect();
    EXPECT_LT(i.max.x, n.max.x);
    EXPECT_GT(i.max.y, n.min.y);
    EXPECT_LT(i.min.y, n.max.y);
}

// Day 1 played to its win by the bot: on every frame the HUD's kills and score are the level's,
// the health is the player's, the magazine and reserve are the weapon's, and the zombies left
// with the kills always make the day's five; at the win none are left.
TEST_F(LevelHudTest, TheFiguresFollowAWholeDayPlayedByTheBot) {
    VEZID::Bot::Create(world);
    Enter();
    const KillCounter* counter = hud->FindInChildren<KillCounter>();
    ASSERT_NE(counter, nullptr);
    const int dayCount = 5;
    int frames = 0, mismatches = 0, countedFrames = 0;
    for (; frames < 60 * 60 * 5; ++frames) {
        world.Step(kFrame);
        const LevelManager* lm = LevelManager::instance();
        ASSERT_NE(lm, nullptr);
        if (lm->GetLevelState() == LevelState::Win || lm->GetLevelState() == LevelState::Lose) break;
        const VEZID::WeaponHandler* weapon = Weapon();
        const auto expect = [&](const char* part, int value) {
            if (Shown(part) == std::to_string(value)) return;
            if (++mismatches <= 5) ADD_FAILURE() << part << " shows " << Shown(part) << ", the game has " << value;
        };
        expect("KillsValue", lm->LevelKilled());
        expect("ScoreValue", lm->LevelScore());
        expect("HealthValue", player->GetHealth()->Value());
        if (weapon) {
            expect(WeaponHudNames::Bullets, static_cast<int>(weapon->settings.m_CurrentAmmo.Value()));
            expect(WeaponHudNames::Ammo, static_cast<int>(weapon->settings.m_Ammo.Value()));
        }
        if (Visible("ZombiesLeft")) {
            ++countedFrames;
            expect("ZombiesLeftValue", dayCount - lm->LevelKilled());
        }
    }
    const LevelManager* lm = LevelManager::instance();
    ASSERT_EQ(lm->GetLevelState(), LevelState::Win) << "after " << frames << " frames";
    EXPECT_GT(countedFrames, frames / 2) << "the zombies left were shown through the day";
    EXPECT_EQ(Shown("KillsValue"), std::to_string(dayCount));
    EXPECT_EQ(Shown("ZombiesLeftValue"), "0");
    EXPECT_EQ(counter->ZombiesLeft(), 0);
    EXPECT_EQ(mismatches, 0);
}

// Survival's spawning has no end: the zombies-left row is hidden, the kills and score show.
TEST_F(LevelHudTest, SurvivalHasNoZombiesLeft) {
    Enter(MenuNames::Survival);
    world.StepFrames(300, kFrame);
    EXPECT_FALSE(Visible("ZombiesLeft"));
    EXPECT_TRUE(Visible("Kills"));
    EXPECT_TRUE(Visible("Score"));
    EXPECT_EQ(Shown("KillsValue"), "0");
}

// The parts a player reads, as laid out on the reference screen: each inside it, none over
// another (the F3 overlay and the end screens are placed around them elsewhere).
struct Part {
    const engine::Entity* root;
    const char* name;
};

void ExpectLaidOutApart(const std::vector<Part>& parts) {
    const engine::Rect2D screen{{0.0f, 0.0f}, {1920.0f, 1080.0f}};
    std::vector<engine::Rect2D> rects;
    for (const Part& p : parts) {
        const engine::Entity* e = p.root->FindChild(p.name);
        ASSERT_NE(e, nullptr) << p.name;
        const engine::UiRect* r = e->Get<engine::UiRect>();
        ASSERT_NE(r, nullptr) << p.name;
        const engine::Rect2D rect = r->Rect();
        EXPECT_GE(rect.min.x, screen.min.x) << p.name;
        EXPECT_GE(rect.min.y, screen.min.y) << p.name;
        EXPECT_LE(rect.max.x, screen.max.x) << p.name;
        EXPECT_LE(rect.max.y, screen.max.y) << p.name;
        rects.push_back(rect);
    }
    for (size_t a = 0; a < rects.size(); ++a)
        for (size_t b = a + 1; b < rects.size(); ++b) {
            const bool apart = rects[a].max.x <= rects[b].min.x || rects[b].max.x <= rects[a].min.x ||
                               rects[a].max.y <= rects[b].min.y || rects[b].max.y <= rects[a].min.y;
            EXPECT_TRUE(apart) << parts[a].name << " overlaps " << parts[b].name;
        }
}

std::vector<Part> HudParts(const engine::Entity* hud) {
    std::vector<Part> parts;
    for (const char* name : {"PauseButton", "DayText", "TimeText", "Compass", "CoinIcon", "Funds", "Health", "Kills",
                             "ZombiesLeft", "Score", "WeaponStrip", "AmmoCaption", WeaponHudNames::Bullets,
                             "AmmoSlash", WeaponHudNames::Ammo, "GrenadeCaption", "GrenadeIcon",
                             WeaponHudNames::Grenades, WeaponHudNames::Prompt})
        parts.push_back({hud, name});
    return parts;
}

TEST_F(LevelHudTest, EveryPartIsOnTheScreenAndNoneCoversAnother) {
    Enter();
    std::vector<Part> parts = HudParts(hud);
    // The player's own screen: the wave counter and the crosshair.
    const engine::Entity* own = world.Find(PlayerNames::Canvas);
    ASSERT_NE(own, nullptr);
    parts.push_back({own, "WaveUI"});
    parts.push_back({own, PlayerNames::Crosshair});
    ExpectLaidOutApart(parts);
}

engine::Rect2D RectOf(const engine::Entity* root, const char* name) {
    const engine::Entity* e = root->FindChild(name);
    const engine::UiRect* r = e ? e->Get<engine::UiRect>() : nullptr;
    EXPECT_NE(r, nullptr) << name;
    return r ? r->Rect() : engine::Rect2D{};
}

bool Inside(const engine::Rect2D& inner, const engine::Rect2D& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}

// The captions are grey: over a daylight sky they wash out unless a shade stands behind the
// rows, as the weapon read-out has. Every caption and figure lies on it, it is dark and see-
// through, and a click or a finger passes it.
TEST_F(LevelHudTest, TheRowsStandOnAShadeThatTakesNoPointer) {
    Enter();
    const engine::Entity* shadeEntity = hud->FindChild("FiguresBackdrop");
    ASSERT_NE(shadeEntity, nullptr);
    const engine::Image* shade = shadeEntity->Get<engine::Image>();
    ASSERT_NE(shade, nullptr);
    const engine::Rect2D under = RectOf(hud, "FiguresBackdrop");
    for (const char* row : {"Health", "Kills", "ZombiesLeft", "Score"}) {
        const engine::Entity* r = hud->FindChild(row);
        ASSERT_NE(r, nullptr) << row;
        const engine::Entity* caption = r->FindChild("Caption");
        ASSERT_NE(caption, nullptr) << row;
        EXPECT_TRUE(Inside(caption->Get<engine::UiRect>()->Rect(), under)) << row << "'s caption is off the shade";
    }
    for (const char* figure : {"HealthFrame", "HealthValue", "KillsValue", "ZombiesLeftValue", "ScoreValue"})
        EXPECT_TRUE(Inside(RectOf(hud, figure), under)) << figure << " is off the shade";
    const glm::vec4 c = shade->Graphic::settings.color;
    EXPECT_LT(c.r + c.g + c.b, 0.3f) << "a shade, not a light panel";
    EXPECT_GE(c.a, 0.25f);
    EXPECT_LE(c.a, 0.6f) << "the yard should still show through";
    EXPECT_FALSE(shade->Graphic::settings.pointerTarget);
    // Below it the day's label and above it nothing of the rest of the HUD.
    for (const char* other : {"DayText", "TimeText", "Compass", "PauseButton", "WeaponStrip"}) {
        const engine::Rect2D o = RectOf(hud, other);
        const bool apart = under.max.x <= o.min.x || o.max.x <= under.min.x || under.max.y <= o.min.y ||
                           o.max.y <= under.min.y;
        EXPECT_TRUE(apart) << "the shade lies under " << other;
    }
}

class TouchLevelHudTest : public LevelHudTest {
protected:
    static SceneOptions Touch() {
        SceneOptions o;
        o.touchControls = true;
        return o;
    }
    TouchLevelHudTest() : LevelHudTest(Touch()) {}
};

// With the on-screen controls the HUD keeps clear of the stick and the buttons too.
TEST_F(TouchLevelHudTest, EveryPartIsClearOfTheOnScreenControls) {
    Enter();
    std::vector<Part> parts = HudParts(hud);
    const engine::Entity* own = world.Find(PlayerNames::Canvas);
    ASSERT_NE(own, nullptr);
    for (const char* name : {PlayerNames::MoveJoystick, PlayerNames::RunButton, PlayerNames::ShotButton,
                             PlayerNames::ReloadButton, PlayerNames::ChangeButton, PlayerNames::GrenadeButton,
                             PlayerNames::JumpButton, PlayerNames::CrouchButton})
        parts.push_back({own, name});
    ExpectLaidOutApart(parts);
}

// The shade behind the rows leaves the on-screen controls clear too.
TEST_F(TouchLevelHudTest, TheRowsShadeIsClearOfTheOnScreenControls) {
    Enter();
    const engine::Rect2D under = RectOf(hud, "FiguresBackdrop");
    const engine::Entity* own = world.Find(PlayerNames::Canvas);
    ASSERT_NE(own, nullptr);
    for (const char* name : {PlayerNames::MoveJoystick, PlayerNames::RunButton, PlayerNames::ShotButton,
                             PlayerNames::ReloadButton, PlayerNames::ChangeButton, PlayerNames::GrenadeButton,
                             PlayerNames::JumpButton, PlayerNames::CrouchButton}) {
        const engine::Rect2D o = RectOf(own, name);
        const bool apart = under.max.x <= o.min.x || o.max.x <= under.min.x || under.max.y <= o.min.y ||
                           o.max.y <= under.min.y;
        EXPECT_TRUE(apart) << "the shade lies over " << name;
    }
}

// A swipe along the HUD's weapon strip chooses the next owned weapon: the strip sends it to the
// player, who takes it out; its page names it, and its empty magazine asks for nothing it
// cannot have ("No ammo").
TEST_F(TouchLevelHudTest, ASwipeOnTheWeaponStripTakesOutTheNextWeapon) {
    ASSERT_TRUE(f.services.Ledger().SetFunds("coins", 1000));
    ASSERT_TRUE(f.services.Ledger().PurchaseWithCoins("assault_rifle").status == engine::PurchaseStatus::Ok);
    Enter();
    world.StepSeconds(1.0f, kFrame);
    const engine::PageScroller* strip = hud->FindInChildren<engine::PageScroller>();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->PageCount(), 2);
    EXPECT_EQ(strip->CurrentPage(), 0);
    ASSERT_NE(Weapon(), nullptr);
    EXPECT_EQ(Weapon()->WeaponId(), "pistol");
    const auto pageName = [&](int page) {
        const engine::Entity* p = hud->FindChild("WeaponPage" + std::to_string(page));
        const engine::Text* t = p ? engine::UiTree::FindComponent<engine::Text>(*p, "Name") : nullptr;
        return t ? t->GetText() : std::string();
    };
    EXPECT_EQ(pageName(0), "Pistol");
    EXPECT_EQ(pageName(1), "Assault Rifle");

    // A finger drags the strip leftwards and lifts.
    engine::UiSystem& ui = world.Module<engine::UiSystem>();
    const glm::vec2 from = strip->GetEntity().Get<engine::UiRect>()->ScreenCenter();
    EXPECT_EQ(ui.HitTest(from).GetEntity(), &strip->GetEntity()) << "the finger finds the strip, not the look pad under it";
    ui.PointerDown(from);
    for (int i = 1; i <= 6; ++i) {
        ui.PointerMove(from - glm::vec2(25.0f * static_cast<float>(i), 0.0f));
        world.Step(kFrame);
    }
    ui.PointerUp(from - glm::vec2(150.0f, 0.0f));
    ASSERT_TRUE(world.StepUntil([&] { return Weapon() && Weapon()->WeaponId() == "assault_rifle"; }, 180, kFrame));
    EXPECT_EQ(strip->CurrentPage(), 1);
    world.StepSeconds(1.0f, kFrame);
    EXPECT_EQ(Shown(WeaponHudNames::Bullets), std::to_string(static_cast<int>(Weapon()->settings.m_CurrentAmmo.Value())));
    if (Weapon()->settings.m_CurrentAmmo.Value() < 1.0f && Weapon()->settings.m_Ammo.Value() < 1.0f) {
        EXPECT_EQ(Shown(WeaponHudNames::Prompt), "No ammo");
    }
}

}  // namespace
