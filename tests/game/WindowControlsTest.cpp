// The controls as a person meets them, in the window, through SDL's own event queue: the
// settings screen's look speed and inverted look set with the mouse and felt in play; run,
// crouch, the weapon switch with two weapons, G throwing a grenade (V's knife is tried in
// WindowMeleeTest),
// two quick clicks that fire two shots, Escape pausing and resuming; and a game controller
// (SDL's virtual joystick) walking, looking, firing, reloading, switching and pausing.
#include "WindowPlaySupport.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameManager.h"
#include "game/damage/Health.h"
#include "game/player/VEZIDController.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponHandler.h"
#include "game/weapons/WeaponManager.h"
#include "game/weapons/explosionForce.h"
#include "game/weapons/genericShooter.h"
#include "game/weapons/grenade.h"

namespace {

using engine::Key;
using window_test::WindowGame;
using State = Core::GameState::State;

float YawOf(const glm::vec3& f) { return glm::degrees(std::atan2(f.x, f.z)); }
float PitchOf(const glm::vec3& f) { return glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f))); }

VEZID::PlayerHandler* Player() { return VEZID::PlayerHandler::Current(); }
VEZID::VEZIDController* Controller() { return Player() ? Player()->Get<VEZID::VEZIDController>() : nullptr; }
engine::Transform& Body() { return Player()->GetTransform(); }
glm::vec3 ViewForward() {
    return Player()->GetEntity().FindInChildren<engine::Camera>()->GetTransform().Forward();
}
VEZID::WeaponHandler* InHand() { return Player()->GetWeaponManager()->CurrentWeapon(); }
float Magazine() { return InHand()->settings.m_CurrentAmmo.Value(); }
State UiState() { return Velmora::GameUIManager::instance()->stateMain(); }
// Keeps the zombies of the day from reaching the player while the controls are tried.
void KeepAlive() {
    if (VEZID::Health* h = Player()->GetHealth()) h->SetValue(100.0f);
}

#define OPEN_OR_SKIP(game, ...)                                                          \
    do {                                                                                 \
        std::string why;                                                                 \
        if (!(game).Open(why __VA_OPT__(, ) __VA_ARGS__)) GTEST_SKIP() << "no window: " << why; \
    } while (0)

TEST(WindowControlsTest, TheSettingsScreenSetsTheLookWithTheMouseAndPlayFollowsIt) {
    WindowGame g;
    OPEN_OR_SKIP(g, glm::ivec2(1280, 720));
    ASSERT_TRUE(g.Boot());
    g.Click(SceneNames::MainMenu, MenuNames::Audio);
    engine::Entity* panel =
        engine::UiTree::Find(*g.World().Find(SceneNames::MainMenu), MenuNames::AudioSettings);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsActiveInTree()) << "the settings button opens the panel";
    EXPECT_FALSE(g.Screenshot("settings").empty());

    // The look speed slider pressed three quarters along: 0.2 + 0.75 x 2.8 = 2.3.
    engine::Slider* speed = engine::UiTree::FindComponent<engine::Slider>(*panel, MenuNames::LookSpeed);
    ASSERT_NE(speed, nullptr);
    const engine::Rect2D track = speed->GetEntity().Get<engine::UiRect>()->ScreenRect();
    g.Click(glm::vec2(track.min.x + 0.75f * track.Width(), track.Center().y));
    Velmora::GameManager* gm = Velmora::GameManager::instance();
    EXPECT_NEAR(gm->LookSensitivity(), 2.3f, 0.02f);
    // Dragged back to the middle: 1.6.
    g.Drag(glm::vec2(track.min.x + 0.75f * track.Width(), track.Center().y),
           glm::vec2(track.Center().x, track.Center().y));
    EXPECT_NEAR(gm->LookSensitivity(), 1.6f, 0.02f);
    g.Click(SceneNames::MainMenu, "AudioSettings/InvertLook");
    EXPECT_TRUE(gm->InvertLook());
    EXPECT_FALSE(g.Screenshot("settings-changed").empty());
    const float chosen = gm->LookSensitivity();

    // Closed: saved beside the volumes.
    g.Click(SceneNames::MainMenu, "AudioSettings/Close");
    EXPECT_FALSE(panel->IsActiveInTree());
    const nlohmann::json saved = g.flow.SavedRecord();
    EXPECT_NEAR(saved["lookSensitivity"].get<float>(), chosen, 1e-5f);
    EXPECT_EQ(saved["invertLook"], true);
    EXPECT_TRUE(saved.contains("musicVolume"));

    // In play the mouse turns the view by it: 50 pixels at the map's 0.1 and the look's 2.
    ASSERT_TRUE(g.PlayStory(1));
    KeepAlive();
    const float yaw = YawOf(Body().Forward());
    const float pitch = PitchOf(ViewForward());
    g.MoveMouse(glm::vec2(50.0f, 0.0f));
    g.Frames();
    EXPECT_NEAR(YawOf(Body().Forward()) - yaw, 50.0f * 0.1f * 2.0f * chosen, 0.05f);
    g.MoveMouse(glm::vec2(0.0f, 20.0f));
    g.Frames();
    EXPECT_NEAR(PitchOf(ViewForward()) - pitch, -20.0f * 0.1f * 2.0f * chosen, 0.05f) << "inverted";
}

// Owns the rifle besides the pistol, so there is something to switch to.
void BuyTheRifle(WindowGame& g) {
    engine::PurchaseLedger& ledger = g.flow.services.Ledger();
    ledger.SetFunds(engine::PurchaseLedger::kCoins, 100000);
    const engine::PurchaseResult bought = ledger.PurchaseWithCoins("assault_rifle");
    ASSERT_TRUE(bought.Ok()) << bought.reason;
}

std::string InHandId() { return InHand() && InHand()->settings.m_WeaponID ? InHand()->settings.m_WeaponID->Id() : ""; }

// Metres walked over `frames` frames with what is held now (after the walk has got going).
float Walked(WindowGame& g, int frames) {
    const glm::vec3 from = Body().Position();
    g.Frames(frames);
    const glm::vec3 d = Body().Position() - from;
    return glm::length(glm::vec2(d.x, d.z));
}

TEST(WindowControlsTest, TheKeysRunCrouchSwitchPauseAndGThrowsAGrenade) {
    WindowGame g;
    OPEN_OR_SKIP(g);
    ASSERT_TRUE(g.Boot());
    BuyTheRifle(g);
    ASSERT_TRUE(g.PlayStory(1));
    ASSERT_TRUE(g.FramesUntil([] { return InHand() && !Player()->GetWeaponManager()->IsSwitching(); }, 120));
    KeepAlive();

    // Walk (W), then run (left Shift with it): twice as far in the same time.
    g.PressKey(Key::W);
    g.Frames(30);  // the keys axis has eased in
    const float walk = Walked(g, 15);
    g.PressKey(Key::LeftShift);
    g.Frames(2);
    EXPECT_TRUE(Controller()->IsRunning());
    const float run = Walked(g, 15);
    EXPECT_NEAR(walk, 5.0f * 0.25f, 0.15f);
    EXPECT_NEAR(run / walk, 2.0f, 0.2f) << "walk " << walk << " m, run " << run << " m";

    // C crouches: the view goes down, the walk halves and Shift does not run; C again stands.
    g.TapKey(Key::C);
    g.Frames(15);
    ASSERT_TRUE(Controller()->IsCrouching());
    const float eye = Controller()->OriginalCameraPosition().y;
    EXPECT_NEAR(Controller()->GetCamera()->GetTransform().LocalPosition().y, eye - 0.6f, 1e-3f);
    const float crouched = Walked(g, 15);
    EXPECT_FALSE(g.Screenshot("crouched").empty());
    EXPECT_NEAR(crouched / walk, 0.5f, 0.1f) << "crouched " << crouched << " m";
    EXPECT_FALSE(Controller()->IsRunning());
    g.ReleaseKey(Key::LeftShift);
    g.ReleaseKey(Key::W);
    g.TapKey(Key::C);
    g.Frames(15);
    EXPECT_FALSE(Controller()->IsCrouching());
    EXPECT_NEAR(Controller()->GetCamera()->GetTransform().LocalPosition().y, eye, 1e-3f);
    KeepAlive();

    // Q switches to the other weapon and back.
    const std::string first = InHandId();
    g.TapKey(Key::Q);
    ASSERT_TRUE(g.FramesUntil([&] { return InHandId() != first && !Player()->GetWeaponManager()->IsSwitching(); }, 180))
        << "Q did not switch from " << first;
    const std::string second = InHandId();
    EXPECT_TRUE((first == "pistol" && second == "assault_rifle") || (first == "assault_rifle" && second == "pistol"));
    g.Frames(40);  // the change button's half second between changes
    g.TapKey(Key::Q);
    EXPECT_TRUE(g.FramesUntil([&] { return InHandId() == first && !Player()->GetWeaponManager()->IsSwitching(); }, 180));
    g.Frames(40);
    KeepAlive();

    // G throws a grenade: one fewer carried, the gun goes down for the throw and comes back,
    // and the grenade flies off ahead and explodes.
    {
        engine::LogCapture log;
        const int grenades = Player()->Inventory()->grenade();
        ASSERT_GE(grenades, 1);
        auto* gun = dynamic_cast<VEZID::genericShooter*>(InHand());
        ASSERT_NE(gun, nullptr);
        g.TapKey(Key::G);
        EXPECT_EQ(Player()->Inventory()->grenade(), grenades - 1);
        EXPECT_TRUE(gun->IsRetracted()) << "the arm came up";
        ASSERT_TRUE(g.FramesUntil([&] { return g.World().FindComponent<grenade>() != nullptr; }, 60)) << "nothing thrown";
        const glm::vec3 from = Player()->GetTransform().Position();
        ASSERT_TRUE(g.FramesUntil([&] { return g.World().FindComponent<explosionForce>() != nullptr; }, 200))
            << "no explosion";
        const glm::vec3 at = g.World().FindComponent<explosionForce>()->GetTransform().Position();
        EXPECT_GT(glm::length(glm::vec2(at.x - from.x, at.z - from.z)), 2.0f) << "it landed away from the player";
        EXPECT_TRUE(g.FramesUntil([&] { return !gun->IsRetracted() && gun->CanFire(); }, 120));
        EXPECT_EQ(InHandId(), first);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0);
    }

    // Two quick clicks, the second while the first shot's clip still plays: two shots.
    KeepAlive();
    const glm::vec2 centre(480.0f, 270.0f);
    ASSERT_TRUE(g.FramesUntil([] { return Magazine() >= 3.0f; }, 300));
    const float before = Magazine();
    g.Click(centre);
    g.Click(centre);
    g.Frames(30);
    EXPECT_FLOAT_EQ(Magazine(), before - 2.0f) << "a click during the cooldown is a shot after it";

    // Escape pauses; on the pause menu it resumes.
    g.TapKey(Key::Escape);
    EXPECT_EQ(UiState(), State::Paused);
    g.Frames(5);
    g.TapKey(Key::Escape);
    EXPECT_EQ(UiState(), State::Normal);
    EXPECT_FALSE(g.Screenshot("keys").empty());
}

// SDL's virtual joystick, plugged in during play: the left stick walks (clicked, it runs), the
// right stick looks, the right trigger fires, West reloads, North switches, the right stick's
// click crouches and Start pauses and resumes.
TEST(WindowControlsTest, AControllerWalksLooksFiresReloadsSwitchesAndPauses) {
    using engine::GamepadAxis;
    using engine::GamepadButton;
    WindowGame g;
    OPEN_OR_SKIP(g);
    ASSERT_TRUE(g.Boot());
    BuyTheRifle(g);
    ASSERT_TRUE(g.PlayStory(1));
    ASSERT_TRUE(g.FramesUntil([] { return InHand() && !Player()->GetWeaponManager()->IsSwitching(); }, 120));
    ASSERT_TRUE(g.pad.Attach());
    g.Frames(2);
    ASSERT_EQ(g.Window().GamepadCount(), 1);
    KeepAlive();

    // The left stick forward walks at full speed at once (a stick is not eased); clicked, runs.
    g.pad.SetAxis(GamepadAxis::LeftY, 1.0f);
    g.Frames(3);
    const float walk = Walked(g, 15);
    EXPECT_NEAR(walk, 5.0f * 0.25f, 0.15f);
    g.pad.SetButton(GamepadButton::LeftStick, true);
    g.Frames(2);
    const float run = Walked(g, 15);
    EXPECT_NEAR(run / walk, 2.0f, 0.2f);
    g.pad.SetButton(GamepadButton::LeftStick, false);
    g.pad.SetAxis(GamepadAxis::LeftY, 0.0f);
    g.Frames(2);
    const glm::vec3 still = Body().Position();
    g.Frames(10);
    EXPECT_LT(glm::distance(still, Body().Position()), 0.01f) << "let go, the stick stops at once";

    // The right stick fully over for half a second: 90 units a second x the look's 2.
    const float yaw = YawOf(Body().Forward());
    g.pad.SetAxis(GamepadAxis::RightX, 1.0f);
    g.Frames(30);
    g.pad.SetAxis(GamepadAxis::RightX, 0.0f);
    g.Frames();
    float turned = YawOf(Body().Forward()) - yaw;
    while (turned < 0.0f) turned += 360.0f;
    EXPECT_NEAR(turned, 90.0f, 6.0f);
    const float pitch = PitchOf(ViewForward());
    g.pad.SetAxis(GamepadAxis::RightY, 0.5f);  // up, a little past the dead zone
    g.Frames(10);
    g.pad.SetAxis(GamepadAxis::RightY, 0.0f);
    g.Frames();
    EXPECT_GT(PitchOf(ViewForward()), pitch + 1.0f);
    KeepAlive();

    // The right trigger pulled and let go: one shot. West reloads the short magazine.
    ASSERT_TRUE(g.FramesUntil([] { return Magazine() >= 1.0f; }, 300));
    const float before = Magazine();
    g.pad.SetAxis(GamepadAxis::RightTrigger, 1.0f);
    g.Frames(2);
    g.pad.SetAxis(GamepadAxis::RightTrigger, 0.0f);
    g.Frames(30);
    EXPECT_FLOAT_EQ(Magazine(), before - 1.0f);
    const float clip = static_cast<float>(InHand()->settings.ClipSize);
    g.pad.SetButton(GamepadButton::West, true);
    g.Frames(2);
    g.pad.SetButton(GamepadButton::West, false);
    EXPECT_TRUE(g.FramesUntil([&] { return Magazine() == clip; }, 240)) << Magazine() << " of " << clip;
    KeepAlive();

    // North switches weapon.
    const std::string first = InHandId();
    g.pad.SetButton(GamepadButton::North, true);
    g.Frames(2);
    g.pad.SetButton(GamepadButton::North, false);
    EXPECT_TRUE(g.FramesUntil([&] { return InHandId() != first && !Player()->GetWeaponManager()->IsSwitching(); }, 180));
    g.Frames(40);  // drawn
    EXPECT_TRUE(InHand()->GetEntity().IsActiveInTree());
    EXPECT_FALSE(g.Screenshot("switched").empty());

    // The right stick's click crouches.
    g.pad.SetButton(GamepadButton::RightStick, true);
    g.Frames(2);
    g.pad.SetButton(GamepadButton::RightStick, false);
    g.Frames(2);
    EXPECT_TRUE(Controller()->IsCrouching());

    // Start pauses; Start again resumes (a controller has no pointer for the Resume button).
    g.pad.SetButton(GamepadButton::Start, true);
    g.Frames(2);
    g.pad.SetButton(GamepadButton::Start, false);
    g.Frames(2);
    EXPECT_EQ(UiState(), State::Paused);
    g.pad.SetButton(GamepadButton::Start, true);
    g.Frames(2);
    g.pad.SetButton(GamepadButton::Start, false);
    g.Frames(2);
    EXPECT_EQ(UiState(), State::Normal);
    EXPECT_FALSE(g.Screenshot("controller").empty());
}

}  // namespace
