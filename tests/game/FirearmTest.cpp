// The managed firearms on a stepped clock, driven through the input facade by a scripted
// source, shooting real rays at real colliders: made ready from the inventory, automatic fire
// paced by the fire clip, the reload that always takes a full clip, the empty click, recoil
// and spread, the grenade and melee shortcuts, and the shotgun, minigun and akimbo variants.
#include "game/weapons/akimboShooter.h"
#include "game/weapons/camerarotate.h"
#include "game/weapons/genericShooter.h"
#include "game/weapons/minigun.h"
#include "game/weapons/raycastfire.h"
#include "game/weapons/shotgun.h"

#include "GameTestSupport.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/MessageHub.h"
#include "engine/core/Receivers.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Haptics.h"
#include "game/core/Dispatcher.h"
#include "game/core/GameConfig.h"
#include "game/core/GameManager.h"
#include "game/core/Input.h"
#include "game/core/ItemID.h"
#include "game/weapons/PlayerInventory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Entity;
using namespace VEZID;

// The timings below count on a frame of 0.02 s: 5 * 20 * kDt, for example, is the 2 degrees of
// kick expected from one shot.
constexpr float kDt = engine::TestWorld::kDefaultDt;

// A weapon's refId names the item that serves as its ammunition, as "pistol" does with
// "ammo_pistol". Ammunition items leave it out.
VEZID::ItemID Item(const std::string& id, ItemType type, int usage, const std::string& refId = {}) {
    VEZID::ItemID item;
    item.SetId(id);
    item.SetType(type);
    item.SetUsage(usage);
    item.SetRefId(refId);
    return item;
}

// A clip with a name and a length but no motion. That is enough here, because the firearms take
// their pace from how long a clip plays.
std::shared_ptr<engine::AnimationClip> Clip(const std::string& name, float length) {
    auto c = std::make_shared<engine::AnimationClip>();
    c->name = name;
    c->rig = engine::ClipRig::Generic;
    c->length = length;
    return c;
}

// Samples at 8000 a second, so Sound("click", 0.25f) holds 2000 and lasts a quarter of a second.
// The length matters to the empty-click test, where the next click waits for the last to end.
engine::AudioClipPtr Sound(const std::string& name, float seconds) {
    return engine::AudioClip::FromFloat(name, 8000, std::vector<float>(static_cast<size_t>(8000 * seconds), 0.1f));
}

// The player's controller as the weapons see it: it hears each shot.
class Owner : public Dispatcher {
public:
    // One entry per shot heard, holding the radius that came with it, so both the number of shots
    // and their loudness can be compared at once.
    std::vector<int> shots;
    void DeclareDispatch(DispatchTable& t) override {
        Dispatcher::DeclareDispatch(t);
        t.Add("OnFire", &Owner::OnFire);
    }
    void OnFire(int radius) { shots.push_back(radius); }
};

// A zombie's hit receiver.
class Target : public Dispatcher {
public:
    // One entry per hit and not per shot: a shotgun blast with its eight pellets on target adds
    // eight.
    std::vector<float> damage;
    void DeclareDispatch(DispatchTable& t) override {
        Dispatcher::DeclareDispatch(t);
        t.Add("OnHit", &Target::OnHit);
    }
    void OnHit(Dispatcher*, float d, glm::vec3, const engine::CastHit*, glm::vec3, glm::quat, glm::vec3) {
        damage.push_back(d);
    }
};

// An arm object (throwing or melee) that records the message it is sent.
class Arm : public engine::Component {
public:
    // Kept in order of arrival, so comparing the whole vector also catches a message sent twice.
    std::vector<std::string> heard;
    engine::Ref<engine::Component> thrower;
    static void DeclareReceivers(engine::Receivers<Arm>& r) {
        r.Add("ThrowStuff", &Arm::Throw);
        r.Add("melee", &Arm::Melee);
    }
    // The payload is the component that throws. It is kept so a test can check that the grenade is
    // thrown in the owner's name and not the weapon's.
    void Throw(const engine::Value& v) {
        heard.push_back("ThrowStuff");
        thrower = v.AsComponent();
    }
    void Melee(const engine::Value&) { heard.push_back("melee"); }
};

// Records rumbles where a real pad would play them. It says that it can rumble and reports
// success, so the calls reach the list.
class Rumbles : public engine::HapticsDevice {
public:
    std::vector<engine::Haptics::Pattern> played;
    bool Rumble(float low, float high, int ms) override {
        played.push_back({low, high, ms});
        return true;
    }
    bool CanRumble() const override { return true; }
    // Counts by pattern, since the impact kind itself is not passed to the device. Exact float
    // comparison works because both sides come from the same pattern table.
    int Count(engine::HapticImpact impact) const {
        const engine::Haptics::Pattern p = engine::Haptics::PatternOf(impact);
        int n = 0;
        for (const auto& q : played)
            if (q.low == p.low && q.high == p.high && q.milliseconds == p.milliseconds) ++n;
        return n;
    }
};

// The player: inventory, owner, a recoil node under it and the weapon under that, with the
// ray firer at the muzzle looking along +Z; one zombie target straight ahead.
class FirearmRig {
public:
    FirearmRig() {
        // A small catalogue made in code, so these tests don't change with the shipped tables. The
        // rifle is there to give the inventory a second weapon with other ammunition.
        config = std::make_shared<GameConfig>();
        config->items.Add(Item("pistol", ItemType::Weapon, 12, "ammo_pistol"));
        config->items.Add(Item("rifle", ItemType::Weapon, 30, "ammo_rifle"));
        config->items.Add(Item("ammo_pistol", ItemType::Ammo, 36));
        config->items.Add(Item("ammo_rifle", ItemType::Ammo, 60));
        config->items.Add(Item("ammo_grenade", ItemType::Ammo, 10));
        // Names the item that grenades are counted under; the grenade shortcut test relies on it.
        config->grenadeAmmoId = "ammo_grenade";
        {
            engine::World::BuildScope build(world);
            gm = world.CreateEntity("GameManager")->Add<Velmora::GameManager>();
            // The config is set before the first Step, so the game manager has it when the world
            // begins to run.
            gm->settings._gameConfig = config;
        }
        input = &world.Module<engine::Input>().AddSource<engine::ScriptedInputSource>();
        VEZID::Input::Attach(world);
        world.Module<engine::Haptics>().SetDevice(&rumbles);
        world.Step(kDt);
    }
    ~FirearmRig() { VEZID::Input::Detach(world); }

    // Builds the player with a weapon of type W, `reserve` rounds of its ammunition.
    template <class W>
    W* Build(int reserve, int clipSize = 20, float fireClip = 0.2f, float reloadClip = 1.0f) {
        // The scope stays open until Build returns, so the player, weapon, arms and target are
        // wired up before the world steps again. Tests may still change settings between Build and
        // Draw.
        engine::World::BuildScope build(world);
        player = world.CreateEntity("Player");
        player->SetTag("Player");
        inventory = player->Add<PlayerInventory>();
        // The same catalogue item that the weapon below gets as its id, so the inventory's reserve
        // and the weapon's both mean "ammo_pistol".
        inventory->settings.defaultWeapon = config->items.Find("pistol");
        owner = player->Add<Owner>();
        Entity* recoilNode = world.CreateEntity("Recoil", player);
        recoilNode->GetTransform().SetLocalPosition(glm::vec3(0.0f, 1.5f, 0.0f));
        cam = recoilNode->Add<camerarotate>();
        Entity* weaponEntity = world.CreateEntity("Weapon", recoilNode);
        clips = weaponEntity->Add<engine::ClipPlayer>();
        // Otherwise a clip could start without the weapon asking for it, and Settle and the
        // IsPlaying checks would no longer tell what the weapon is doing.
        clips->settings.playAutomatically = false;
        // One set of clips serves all the weapon classes: shell loading and the pump for the
        // shotgun, "fire1" and "fire2" for the akimbo. Both akimbo clips are as long as the plain
        // fire clip.
        for (auto [name, length] : std::vector<std::pair<std::string, float>>{
                 {"fire", fireClip}, {"reload", reloadClip}, {"ready", 0.3f}, {"hide", 0.4f}, {"toreload", 0.2f},
                 {"reloadonce", 0.5f}, {"reloadlast", 0.3f}, {"pump", 0.3f}, {"fire1", fireClip}, {"fire2", fireClip}})
            clips->AddClip(Clip(name, length));
        myAudio = weaponEntity->Add<engine::AudioSource>();
        Entity* muzzleEntity = world.CreateEntity("Muzzle", weaponEntity);
        firer = muzzleEntity->Add<raycastfire>();
        // Damage falls from full at the muzzle to half at full range. At 25 m of 50 the curve
        // gives 0.75, so 40 damage arrives as 30. Force is kept flat.
        firer->settings._damageAttenuation.keys = {{0.0f, 1.0f}, {1.0f, 0.5f}};
        firer->settings._forceAttenuation.keys = {{0.0f, 1.0f}};
        // Shots have a source apart from the weapon's own, so one-shots on myAudio can be counted
        // as empty clicks.
        fireAudio = muzzleEntity->Add<engine::AudioSource>();
        flash = world.CreateEntity("Flash", muzzleEntity);
        flash->Activate(false);
        magazine = world.CreateEntity("Magazine", weaponEntity);
        grenadeArm = world.CreateEntity("GrenadeArm", recoilNode);
        grenadeArm->Add<Arm>();
        engine::ClipPlayer* throwClip = grenadeArm->Add<engine::ClipPlayer>();
        // The throw's 0.8 s decides how long the weapon stays lowered after a grenade.
        throwClip->AddClip(Clip("throw", 0.8f));
        throwClip->settings.clip = "throw";
        // An active arm counts as busy, so both arms have to start inactive or the shortcuts would
        // be refused.
        grenadeArm->Activate(false);
        meleeArm = world.CreateEntity("MeleeArm", recoilNode);
        meleeArm->Add<Arm>();
        meleeArm->Activate(false);

        W* w = weaponEntity->Add<W>();
        // WeaponHandler, genericShooter and the variants each have a member called settings, and
        // the most derived one hides the others. The qualified names choose the level.
        w->WeaponHandler::settings.m_WeaponID = config->items.Find("pistol");
        w->WeaponHandler::settings.ClipSize = clipSize;
        // Starting empty makes the draw load the gun: Build(100) with a clip of 20 gives 20 in the
        // magazine and 80 in reserve.
        w->WeaponHandler::settings.m_CurrentAmmo.m_Value = 0.0f;
        // Limits well above the largest reserve used here, the minigun's 300, so they don't
        // distort the ammunition sums.
        w->WeaponHandler::settings.m_Ammo.m_MaxValue = 1000.0f;
        w->WeaponHandler::settings.m_CurrentAmmo.m_MaxValue = 1000.0f;
        w->WeaponHandler::settings.damage = 40.0f;
        w->WeaponHandler::settings.range = 50.0f;
        w->WeaponHandler::settings.force = 80.0f;
        w->WeaponHandler::settings.soundRadius = 12;
        w->genericShooter::settings.rayfirer = muzzleEntity;
        w->genericShooter::settings.player = player;
        w->genericShooter::settings.recoilCamera = recoilNode;
        w->genericShooter::settings.myAudioSource = myAudio;
        w->genericShooter::settings.fireAudioSource = fireAudio;
        w->genericShooter::settings.emptySound = Sound("click", 0.25f);
        w->genericShooter::settings.fireSound = Sound("bang", 0.1f);
        w->genericShooter::settings.readySound = Sound("ready", 0.1f);
        w->genericShooter::settings.reloadSound = Sound("reload", 0.2f);
        w->genericShooter::settings.fireAnim = "fire";
        w->genericShooter::settings.reloadAnim = "reload";
        w->genericShooter::settings.readyAnim = "ready";
        w->genericShooter::settings.hideAnim = "hide";
        w->genericShooter::settings.muzzle = flash;
        w->genericShooter::settings.clipShell = magazine;
        w->genericShooter::settings.grenadethrower = grenadeArm;
        w->genericShooter::settings.meleeweapon = meleeArm;
        w->SetOwner(owner);
        // Kept as a genericShooter, so Build takes only classes derived from it.
        weapon = w;
        // Inactive until the weapon manager draws it.
        weaponEntity->Activate(false);
        target = world.CreateEntity("Zombie");
        zombie = target->Add<Target>();
        Entity* body = world.CreateEntity("Body", target);
        body->SetTag("Body");
        // The box is 1 m deep, so a centre at 25.5 puts its near face at 25 m, half the weapon's
        // range.
        body->GetTransform().SetPosition(glm::vec3(0.0f, 1.5f, 25.5f));
        // Tall enough that the recoil's climb keeps the shots on it.
        body->Add<engine::BoxShape>(glm::vec3(1.0f, 6.0f, 1.0f));
        (void)reserve;
        // Remembered for Draw, which puts it into the inventory after the world's first frame with
        // the player in it.
        pendingReserve = reserve;
        return w;
    }

    // After Build: the reserve in the inventory, then the weapon drawn and made ready.
    void Draw() {
        // The reserve has to be in the inventory before ActivateTakeOut, since the draw loads from
        // it. The last step lets the drawn weapon run a frame before a test looks at it.
        world.Step(kDt);
        inventory->SetAmmo("ammo_pistol", static_cast<float>(pendingReserve), false);
        weapon->ActivateTakeOut();
        world.Step(kDt);
    }

    // Steps until no clip plays (the ready clip after a draw).
    void Settle() {
        // Waits for both, because a reload can outlast the clip that began it. It gives up after
        // 500 frames without failing, so a test that depends on the outcome has to check it.
        world.StepUntil([this] { return !clips->IsPlaying() && !weapon->IsReloading(); }, 500);
    }

    // The button stays down over as many frames as the test steps, until Let. Nothing reacts
    // before the next step.
    void Hold(const char* button) { input->Press(button); }
    void Let(const char* button) { input->Release(button); }

    game_test::ServicesFixture services;
    engine::TestWorld world;
    Rumbles rumbles;
    std::shared_ptr<GameConfig> config;
    engine::Ref<Velmora::GameManager> gm;
    engine::ScriptedInputSource* input = nullptr;
    // These pointers refer to objects owned by the world and stay null until Build has run.
    Entity* player = nullptr;
    PlayerInventory* inventory = nullptr;
    Owner* owner = nullptr;
    camerarotate* cam = nullptr;
    engine::ClipPlayer* clips = nullptr;
    engine::AudioSource* myAudio = nullptr;
    engine::AudioSource* fireAudio = nullptr;
    raycastfire* firer = nullptr;
    Entity* flash = nullptr;
    Entity* magazine = nullptr;
    Entity* grenadeArm = nullptr;
    Entity* meleeArm = nullptr;
    genericShooter* weapon = nullptr;
    Entity* target = nullptr;
    Target* zombie = nullptr;
    int pendingReserve = 0;
};

TEST(FirearmReady, FillsAnEmptyMagazineFromTheReserveAndArmsTheRayFirer) {
    FirearmRig rig;
    rig.Build<genericShooter>(100);
    // Subscribed before Draw, because the messages of interest are sent during it. The last one
    // has to be "CurrentAmmo" with the loaded 20, so the magazine's count is announced after the
    // reserve's.
    std::vector<std::pair<std::string, float>> heard;
    auto a = rig.world.Hub().Subscribe("Ammo", [&](const engine::HubMessage& m) { heard.push_back({"Ammo", m.payload.AsFloat()}); });
    auto c = rig.world.Hub().Subscribe("CurrentAmmo",
                                       [&](const engine::HubMessage& m) { heard.push_back({"CurrentAmmo", m.payload.AsFloat()}); });
    rig.Draw();
    EXPECT_FLOAT_EQ(rig.weapon->WeaponHandler::settings.m_CurrentAmmo.Value(), 20.0f);
    EXPECT_FLOAT_EQ(rig.weapon->WeaponHandler::settings.m_Ammo.Value(), 80.0f);
    EXPECT_EQ(rig.inventory->GetWeaponAmmo("ammo_pistol"), 80);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().first, "CurrentAmmo");
    EXPECT_FLOAT_EQ(heard.back().second, 20.0f);
    // Build gives these three values to the weapon and not to the ray firer, so finding them here
    // shows that drawing passes them on.
    EXPECT_FLOAT_EQ(rig.firer->settings.damage, 40.0f);
    EXPECT_FLOAT_EQ(rig.firer->settings.range, 50.0f);
    EXPECT_FLOAT_EQ(rig.firer->settings.force, 80.0f);
    EXPECT_TRUE(rig.clips->IsPlaying("ready"));
    EXPECT_TRUE(rig.magazine->IsActive());
    EXPECT_TRUE(rig.weapon->CanFire());
    EXPECT_FLOAT_EQ(rig.weapon->WeaponNextField(), rig.weapon->settings.weaponnormalFOV);

    // The ready clip keeps the trigger from firing until it ends.
    rig.Hold("Fire1");
    // The ready clip lasts 0.3 s, so a trigger held from here is still barred. The 0.35 s that
    // follow go past its end, and the held trigger then fires without a new press.
    rig.world.Step(kDt);
    EXPECT_EQ(rig.firer->ShotCount(), 0);
    rig.world.StepSeconds(0.35f);
    EXPECT_GE(rig.firer->ShotCount(), 1);
}

TEST(FirearmFire, HeldTriggerFiresAtTheFireClipsPace) {
    FirearmRig rig;
    rig.Build<genericShooter>(100, 30, 0.22f);
    rig.Draw();
    rig.Settle();
    rig.Hold("Fire1");
    rig.world.StepSeconds(1.0f);
    rig.Let("Fire1");
    rig.world.Step(kDt);
    // 0.22 s at speed 1.1 is 0.2 s a shot: five or six in a second.
    const int shots = rig.firer->ShotCount();
    EXPECT_GE(shots, 5);
    EXPECT_LE(shots, 6);
    // An assertion and not an expectation, as the next check reads the first entry. Equal counts
    // mean that each shot struck once.
    ASSERT_EQ(static_cast<int>(rig.zombie->damage.size()), shots);
    // 40 at 25 m of 50 (curve 0.75), the kick puts the muzzle a few centimetres further back.
    EXPECT_NEAR(rig.zombie->damage[0], 30.0f, 1.0f);
    // As many entries as shots, each with the sound radius of 12 set in Build.
    EXPECT_EQ(rig.owner->shots, std::vector<int>(shots, 12));
    EXPECT_FLOAT_EQ(rig.weapon->WeaponHandler::settings.m_CurrentAmmo.Value(), 30.0f - shots);
    EXPECT_EQ(rig.rumbles.Count(engine::HapticImpact::Medium), shots);  // force 80: medium
    EXPECT_GE(rig.fireAudio->settings.pitch, 0.9f);
    EXPECT_LE(rig.fireAudio->settings.pitch, 1.0f);
}

// A click is never lost: a press that lands while the last shot's clip still plays (the gun's
// pace) fires in the frame the clip ends, once, though the button was let go long before. A
// press made and dropped by a weapon switch, or answered by the dry click, fires nothing later.
TEST(FirearmFire, AClickDuringTheCooldownFiresWhenItEnds) {
    FirearmRig rig;
    genericShooter* w = rig.Build<genericShooter>(100, 30, 0.22f);  // 0.2 s a shot at speed 1.1
    rig.Draw();
    rig.Settle();
    // The button is down for a single frame, so a shot that comes later must be from the
    // remembered press and not from a held trigger.
    const auto tap = [&] {
        rig.Hold("Fire1");
        rig.world.Step(kDt);
        rig.Let("Fire1");
    };
    tap();
    ASSERT_EQ(rig.firer->ShotCount(), 1);
    rig.world.StepFrames(3, kDt);  // 0.08 s into the 0.2 s clip
    tap();
    EXPECT_EQ(rig.firer->ShotCount(), 1) << "the clip still plays";
    EXPECT_TRUE(w->ShotQueued());
    int frames = 0;
    // The count is checked in each frame of the wait, so a queued shot that came early would be
    // caught. The limit of 100 frames keeps a clip that doesn't end from hanging the test.
    while (rig.clips->IsPlaying() && frames < 100) {
        EXPECT_EQ(rig.firer->ShotCount(), 1);
        rig.world.Step(kDt);
        ++frames;
    }
    // The clip stops in the animation pass, after the weapon's frame: the next frame shoots.
    rig.world.Step(kDt);
    EXPECT_EQ(rig.firer->ShotCount(), 2) << "the kept click fired as the cooldown ended";
    EXPECT_FALSE(w->ShotQueued());
    // One second is room for about five more shots at 0.2 s each, so a click that stayed queued
    // would show.
    rig.world.StepSeconds(1.0f);
    EXPECT_EQ(rig.firer->ShotCount(), 2) << "one click, one shot";

    // Put away and drawn again: the press made before is forgotten.
    tap();
    // The tap before this fires. The one after it lands while that shot's clip plays, and so is
    // queued for the draw to discard.
    rig.world.Step(kDt);
    tap();
    ASSERT_TRUE(w->ShotQueued());
    const int before = rig.firer->ShotCount();
    // Called without putting the weapon away first: the draw itself clears the queued press.
    w->TakeOut();
    rig.Settle();
    rig.world.StepSeconds(0.5f);
    EXPECT_EQ(rig.firer->ShotCount(), before);
    EXPECT_FALSE(w->ShotQueued());
}

TEST(FirearmFire, LightRumbleBelowForce50MuzzleFlashAndKick) {
    FirearmRig rig;
    genericShooter* w = rig.Build<genericShooter>(100);
    // Build sets 80, which gives the medium rumble. 30 is below the threshold of 50 and has to
    // give the light one.
    w->WeaponHandler::settings.force = 30.0f;
    rig.Draw();
    rig.Settle();
    // The resting depth, taken before the shot, so that the kick is measured as a difference.
    const float z = w->GetTransform().LocalPosition().z;
    rig.Hold("Fire1");
    rig.world.Step(kDt);
    rig.Let("Fire1");
    ASSERT_EQ(rig.firer->ShotCount(), 1);
    EXPECT_EQ(rig.rumbles.Count(engine::HapticImpact::Light), 1);
    EXPECT_TRUE(rig.flash->IsActive());
    const float kick = w->GetTransform().LocalPosition().z - z;
    // The gun jumps back by 0.01 to 0.05. The kick is negative because back is -Z, and both bounds
    // have a little slack.
    EXPECT_LE(kick, -0.01f + 1e-4f);
    EXPECT_GE(kick, -0.05f - 0.02f);
    rig.world.StepSeconds(0.06f);
    EXPECT_FALSE(rig.flash->IsActive());
}

TEST(FirearmReload, ATakesAFullClipWhateverIsLeft) {
    FirearmRig rig;
    genericShooter* w = rig.Build<genericShooter>(105);
    rig.Draw();
    rig.Settle();
    // 5 rounds left of 20, 85 in reserve.
    w->WeaponHandler::settings.m_CurrentAmmo.Set(5.0f);
    rig.Hold("Reload");
    rig.world.Step(kDt);
    rig.Let("Reload");
    EXPECT_TRUE(w->IsReloading());
    EXPECT_FALSE(w->CanAim());
    EXPECT_FALSE(rig.magazine->IsActive());  // hidden for half the clip
    // Just past the 1 s reload clip. The reserve goes from 85 to 65: a full 20 is taken, where
    // topping up the 5 left would have cost 15 and left 70.
    rig.world.StepSeconds(1.05f);
    EXPECT_FALSE(w->IsReloading());
    EXPECT_TRUE(w->CanAim());
    EXPECT_TRUE(rig.magazine->IsActive());
    EXPECT_FLOAT_EQ(w->WeaponHandler::settings.m_CurrentAmmo.Value(), 20.0f);
    EXPECT_FLOAT_EQ(w->WeaponHandler::settings.m_Ammo.Value(), 65.0f);  // the 5 left in the magazine are gone
    EXPECT_EQ(rig.inventory->GetWeaponAmmo("ammo_pistol"), 65);
}

TEST(FirearmReload, ShortReserveFillsWhatItCanIntoItsOwnAmmunition) {
    FirearmRig rig;
    genericShooter* w = rig.Build<genericShooter>(32);
    // Seven rifle rounds act as a control. If the reserve were written back to the selected
    // weapon's ammunition, this number would change.
    rig.inventory->SetAmmo("ammo_rifle", 7.0f, false);
    rig.Draw();
    rig.Settle();
    // 32 rounds less the 20 loaded by the draw. The next reload therefore finds 12 for a clip of
    // 20 and has to stop at 12.
    ASSERT_FLOAT_EQ(w->WeaponHandler::settings.m_Ammo.Value(), 12.0f);
    // The inventory's selected weapon is another one: the reserve still goes back to the
    // pistol's own ammunition.
    rig.inventory->Weapons.push_back(rig.config->items.Find("rifle"));
    rig.inventory->SelectWeapon(static_cast<int>(rig.inventory->Weapons.size()) - 1);
    w->WeaponHandler::settings.m_CurrentAmmo.Set(0.0f);
    rig.world.StepSeconds(1.1f);  // an empty magazine reloads by itself
    EXPECT_FLOAT_EQ(w->WeaponHandler::settings.m_CurrentAmmo.Value(), 12.0f);
    EXPECT_FLOAT_EQ(w->WeaponHandler::settings.m_Ammo.Value(), 0.0f);
    EXPECT_EQ(rig.inventory->GetWeaponAmmo("ammo_pistol"), 0);
    EXPECT_EQ(rig.inventory->GetWeaponAmmo("ammo_rifle"), 7);
}

// A tap of R during a shot's kick reloads as soon as the clip ends; one with a full magazine
// is answered at once and does not linger to reload after the next shot.
TEST(FirearmReload, ATapDuringTheShotReloadsWhenTheClipEnds) {
    FirearmRig rig;
    genericShooter* w = rig.Build<genericShooter>(100, 30, 0.22f);
    rig.Draw();
    rig.Settle();
    const auto tap = [&](const char* name) {
        rig.Hold(name);
        rig.world.Step(kDt);
        rig.Let(name);
    };
    tap("Fire1");
    ASSERT_TRUE(rig.clips->IsPlaying());
    tap("Reload");
    EXPECT_FALSE(w->IsReloading()) << "the shot's clip still plays";
    EXPECT_TRUE(w->ReloadQueued());
    // Steps until the reload begins, at most 100 frames. The button is already up, so only the
    // remembered tap can start it.
    for (int i = 0; i < 100 && !w->IsReloading(); ++i) rig.world.Step(kDt);
    EXPECT_TRUE(w->IsReloading()) << "the kept tap reloaded once the clip ended";
    EXPECT_FALSE(w->ReloadQueued());
    rig.world.StepSeconds(1.1f);
    const float full = static_cast<float>(w->WeaponHandler::settings.ClipSize);
    EXPECT_FLOAT_EQ(w->WeaponHandler::settings.m_CurrentAmmo.Value(), full);

    // Full magazine: the tap is answered by doing nothing, and the next shot is not followed
    // by a reload.
    tap("Reload");
    // A tap with nothing to reload must not stay queued. Otherwise the next shot, which leaves
    // room for a round, would set it off.
    EXPECT_FALSE(w->ReloadQueued());
    tap("Fire1");
    rig.world.StepSeconds(0.5f);
    EXPECT_FALSE(w->IsReloading());
    EXPECT_FLOAT_EQ(w->WeaponHandler::settings.m_CurrentAmmo.Value(), full - 1.0f);
}

TEST(FirearmReload, ReloadButtonWithAFullMagazineDoesNothing) {
    FirearmRig rig;
    genericShooter* w = rig.Build<genericShooter>(100);
    rig.Draw();
    rig.Settle();
    rig.Hold("Reload");
    // The button stays down for several frames, so a held press is covered too. The reserve keeps
    // the 80 left by the draw.
    rig.world.StepFrames(5);
    EXPECT_FALSE(w->IsReloading());
    EXPECT_FLOAT_EQ(w->WeaponHandler::settings.m_Ammo.Value(), 80.0f);
}

TEST(FirearmReload, LastRoundReloadsAndTheTriggerGoesOnAfterwards) {
    FirearmRig rig;
    // 23 rounds give a magazine of 20 and a reserve of 3, so the reload below loads three rounds
    // and leaves nothing.
    genericShooter* w = rig.Build<genericShooter>(23, 20, 0.1f);
    rig.Draw();
    rig.Settle();
    w->WeaponHandler::settings.m_CurrentAmmo.Set(1.0f);
    rig.Hold("Fire1");
    rig.world.Step(kDt);
    EXPECT_EQ(rig.firer->ShotCount(), 1);
    // The trigger is held throughout. The last round is gone and the 1 s reload is halfway, so the
    // count has to stand at one; after another second the held trigger is firing the new rounds.
    rig.world.StepSeconds(0.5f);
    EXPECT_TRUE(w->IsReloading());
    EXPECT_EQ(rig.firer->ShotCount(), 1);  // no shots during the reload
    rig.world.StepSeconds(1.0f);
    EXPECT_GT(rig.firer->ShotCount(), 1);
    EXPECT_FLOAT_EQ(w->WeaponHandler::settings.m_Ammo.Value(), 0.0f);
}

TEST(FirearmReload, SwitchedAwayMidReloadRestartsWhenDrawnAgain) {
    FirearmRig rig;
    genericShooter* w = rig.Build<genericShooter>(100);
    rig.Draw();
    rig.Settle();
    w->WeaponHandler::settings.m_CurrentAmmo.Set(3.0f);
    rig.Hold("Reload");
    rig.world.Step(kDt);
    rig.Let("Reload");
    // Only a fifth of the 1 s reload has passed when the weapon is put away.
    rig.world.StepSeconds(0.2f);
    ASSERT_TRUE(w->IsReloading());
    w->GetEntity().Activate(false);  // put away in the middle
    // Twice the length of the reload clip. An inactive weapon must not finish loading, yet it
    // remembers that a reload was under way.
    rig.world.StepSeconds(2.0f);
    EXPECT_TRUE(w->IsReloading());
    EXPECT_FLOAT_EQ(w->WeaponHandler::settings.m_CurrentAmmo.Value(), 3.0f);
    w->ActivateTakeOut();
    rig.world.Step(kDt);
    EXPECT_TRUE(w->IsReloading());
    EXPECT_TRUE(rig.clips->IsPlaying("reload"));
    // More than the full clip again, as the reload starts over on the draw and does not go on from
    // 0.2 s.
    rig.world.StepSeconds(1.1f);
    EXPECT_FALSE(w->IsReloading());
    EXPECT_FLOAT_EQ(w->WeaponHandler::settings.m_CurrentAmmo.Value(), 20.0f);
    rig.Hold("Fire1");
    rig.world.Step(kDt);
    EXPECT_EQ(rig.firer->ShotCount(), 1);
}

TEST(FirearmEmpty, NoRoundsLeftOnlyClicks) {
    FirearmRig rig;
    genericShooter* w = rig.Build<genericShooter>(0);
    rig.Draw();
    rig.Settle();
    EXPECT_FLOAT_EQ(w->WeaponHandler::settings.m_CurrentAmmo.Value(), 0.0f);
    rig.Hold("Fire1");
    rig.world.Step(kDt);
    // The first dry click closes the trigger, and with no reserve there is nothing to reload from
    // either.
    EXPECT_FALSE(w->CanFire());
    EXPECT_FALSE(w->CanReload());
    EXPECT_EQ(rig.myAudio->OneShotCount(), 1);
    // One click at a time: the next waits for the 0.25 s click to end. Over 0.6 s: clicks at
    // about 0, 0.26 and 0.52 s.
    int clicks = 1;
    bool playing = true;
    // These 29 frames and the one above make 0.6 s. A click is counted when the source goes from
    // silent to playing; at 0.02 s a frame a 0.25 s click ends after 13 frames, hence the spacing
    // of 0.26 s.
    for (int i = 0; i < 29; ++i) {
        rig.world.Step(kDt);
        EXPECT_LE(rig.myAudio->OneShotCount(), 1);
        if (rig.myAudio->IsPlaying() && !playing) ++clicks;
        playing = rig.myAudio->IsPlaying();
    }
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(rig.firer->ShotCount(), 0);
    EXPECT_TRUE(rig.zombie->damage.empty());
    rig.Let("Fire1");
    rig.world.StepSeconds(1.0f);
    EXPECT_FALSE(rig.myAudio->IsPlaying());
}

// The shotgun, minigun and akimbo pistols click like the pistol while the trigger is held, but
// with the trigger let go their reload is allowed again at once; the pistol's stays barred.
template <class W>
void ExpectEmptyClickThenReloadAllowed(bool allowed) {
    // Runs on a fresh rig for each weapon class. `allowed` is what CanReload has to say one frame
    // after the trigger is let go; while it is held the answer is false for all four classes.
    FirearmRig rig;
    W* w = rig.Build<W>(0);
    rig.Draw();
    rig.Settle();
    ASSERT_FLOAT_EQ(w->WeaponHandler::settings.m_CurrentAmmo.Value(), 0.0f);
    rig.Hold("Fire1");
    rig.world.Step(kDt);
    EXPECT_EQ(rig.myAudio->OneShotCount(), 1) << "the empty click";
    EXPECT_FALSE(w->CanReload());
    rig.Let("Fire1");
    rig.world.Step(kDt);
    EXPECT_EQ(w->CanReload(), allowed);
    EXPECT_EQ(rig.firer->ShotCount(), 0);
}

TEST(FirearmEmpty, LettingGoOfAnEmptyTriggerAllowsAReloadOnlyForTheVariations) {
    ExpectEmptyClickThenReloadAllowed<genericShooter>(false);
    ExpectEmptyClickThenReloadAllowed<shotgun>(true);
    ExpectEmptyClickThenReloadAllowed<minigun>(true);
    ExpectEmptyClickThenReloadAllowed<akimboShooter>(true);
}

TEST(FirearmRecoilAndSpread, AimingTightensAndSoftensHoldingKicksHarder) {
    FirearmRig rig;
    genericShooter* w = rig.Build<genericShooter>(100, 20, 0.1f);
    w->settings.spreadNormal = 0.08f;
    w->settings.spreadAim = 0.02f;
    // The hip and aim positions differ in x and y, so the checks below can tell which of the two
    // the gun has settled in.
    w->settings.normalposition = glm::vec3(0.2f, -0.2f, 0.3f);
    w->settings.aimposition = glm::vec3(0.0f, -0.1f, 0.3f);
    rig.Draw();
    rig.Settle();
    EXPECT_FLOAT_EQ(w->Inaccuracy(), 0.08f);
    EXPECT_FLOAT_EQ(rig.firer->inaccuracy, 0.08f);
    EXPECT_FLOAT_EQ(w->Recoil(), 5.0f);

    rig.Hold("Fire1");
    rig.world.Step(kDt);
    rig.Let("Fire1");
    EXPECT_NEAR(rig.cam->Pitch(), 5.0f * 20.0f * kDt, 1e-4f);  // 2 degrees per shot held

    // Gives the view and the gun time to return, so the aimed shot further down is measured from
    // rest.
    rig.world.StepSeconds(2.0f);
    EXPECT_NEAR(rig.cam->Pitch(), 0.0f, 1e-3f);  // the view comes back
    EXPECT_NEAR(glm::length(w->GetTransform().LocalPosition() - w->settings.normalposition), 0.0f, 1e-4f);

    rig.Hold("Aim");
    rig.world.Step(kDt);
    EXPECT_FLOAT_EQ(w->Inaccuracy(), 0.02f);
    rig.world.Step(kDt);  // the ray firer takes it at the start of the next frame
    EXPECT_FLOAT_EQ(rig.firer->inaccuracy, 0.02f);
    EXPECT_FLOAT_EQ(w->Recoil(), 1.0f);
    EXPECT_FLOAT_EQ(w->WeaponNextField(), w->settings.weaponaimFOV);
    rig.world.StepSeconds(1.0f);
    EXPECT_NEAR(glm::length(w->GetTransform().LocalPosition() - w->settings.aimposition), 0.0f, 1e-4f);
    rig.Hold("Fire1");
    rig.world.Step(kDt);
    // Recoil 1 in place of 5: 1 * 20 * 0.02 is 0.4 degrees, a fifth of the kick from the hip.
    // "Aim" is still held here.
    EXPECT_NEAR(rig.cam->Pitch(), 1.0f * 20.0f * kDt, 1e-4f);
}

TEST(FirearmShortcuts, GrenadeChecksTheArmFirstThenThrowsOnce) {
    FirearmRig rig;
    genericShooter* w = rig.Build<genericShooter>(100);
    rig.Draw();
    rig.Settle();
    rig.inventory->ModifyGrenade(3);
    // Read back after the change and not assumed to be 3, so the test holds whatever number the
    // inventory starts with.
    const int grenades = rig.inventory->grenade();
    rig.world.StepSeconds(1.1f);  // past the one-per-second guard from level start

    rig.grenadeArm->Activate(true);  // busy
    rig.Hold("Grenade");
    rig.world.Step(kDt);
    EXPECT_EQ(rig.inventory->grenade(), grenades);  // kept
    // "Grenade" has been down since before the arm was free, so the throw comes on the next frame
    // without a second press. The refused try has cost no grenade.
    rig.grenadeArm->Activate(false);

    rig.world.Step(kDt);
    EXPECT_EQ(rig.inventory->grenade(), grenades - 1);
    EXPECT_TRUE(rig.grenadeArm->IsActive());
    Arm* arm = rig.grenadeArm->Get<Arm>();
    ASSERT_EQ(arm->heard, std::vector<std::string>{"ThrowStuff"});
    EXPECT_EQ(arm->thrower.Get(), static_cast<engine::Component*>(rig.owner));
    rig.world.Step(kDt);
    EXPECT_TRUE(w->IsRetracted());
    EXPECT_FALSE(w->CanFire());
    rig.Let("Grenade");
    // A little more than the 0.8 s throw clip. When it ends the arm is put away, the gun comes
    // back up and the trigger opens again.
    rig.world.StepSeconds(0.85f);  // the arm's throw clip
    EXPECT_FALSE(w->IsRetracted());
    EXPECT_FALSE(rig.grenadeArm->IsActive());
    EXPECT_TRUE(w->CanFire());
    // The button was held for further frames after the throw, and still a single grenade is spent.
    EXPECT_EQ(rig.inventory->grenade(), grenades - 1);
}

TEST(FirearmShortcuts, MeleeStrikeAndASwitchDuringItLeavesTheWeaponReady) {
    FirearmRig rig;
    genericShooter* w = rig.Build<genericShooter>(100);
    // Build gives this arm no clip. The 0.6 s swing makes the strike long enough for the switch to
    // land in the middle of it.
    rig.meleeArm->Add<engine::ClipPlayer>()->AddClip(Clip("swing", 0.6f));
    rig.meleeArm->Get<engine::ClipPlayer>()->settings.clip = "swing";
    rig.Draw();
    rig.Settle();
    rig.Hold("Melee");
    rig.world.Step(kDt);
    rig.Let("Melee");
    EXPECT_TRUE(rig.meleeArm->IsActive());
    EXPECT_EQ(rig.meleeArm->Get<Arm>()->heard, std::vector<std::string>{"melee"});
    rig.world.Step(kDt);
    EXPECT_TRUE(w->IsRetracted());
    // Put away and drawn again in the middle of the strike.
    w->GetEntity().Activate(false);
    rig.world.Step(kDt);
    // The draw has to undo the unfinished strike: the gun is no longer lowered and the arm is put
    // away. Otherwise the weapon would come back unable to fire.
    w->ActivateTakeOut();
    rig.world.Step(kDt);
    EXPECT_FALSE(w->IsRetracted());
    EXPECT_FALSE(rig.meleeArm->IsActive());
    rig.Settle();
    rig.Hold("Fire1");
    rig.world.Step(kDt);
    EXPECT_EQ(rig.firer->ShotCount(), 1);
}

TEST(FirearmPause, NothingHappensWhilePaused) {
    FirearmRig rig;
    rig.Build<genericShooter>(100);
    rig.Draw();
    rig.Settle();
    // Frames still run at time scale 0, so the weapon could see the trigger; the pause has to hold
    // the shot back. The button is still down when time resumes, and the first frame fires.
    rig.world.GetTime().SetTimeScale(0.0f);
    rig.Hold("Fire1");
    rig.world.StepFrames(10);
    EXPECT_EQ(rig.firer->ShotCount(), 0);
    rig.world.GetTime().SetTimeScale(1.0f);
    rig.world.Step(kDt);
    EXPECT_EQ(rig.firer->ShotCount(), 1);
}

TEST(FirearmShotgun, EightPelletsAPumpBetweenShotsAndShellByShellLoading) {
    FirearmRig rig;
    shotgun* s = rig.Build<shotgun>(10, 6, 0.3f);
    s->genericShooter::settings.projectilecount = 8;
    // These names match the clips that Build adds: 0.2 s to open, 0.5 s a shell, 0.3 s to close
    // and 0.3 s for the pump.
    s->settings.toreloadAnim = "toreload";
    s->settings.reloadonceAnim = "reloadonce";
    s->settings.reloadlastAnim = "reloadlast";
    s->settings.pumpAnim = "pump";
    rig.Draw();
    rig.Settle();
    EXPECT_FLOAT_EQ(s->WeaponHandler::settings.m_CurrentAmmo.Value(), 6.0f);
    EXPECT_FLOAT_EQ(s->WeaponHandler::settings.m_Ammo.Value(), 4.0f);

    rig.Hold("Fire1");
    rig.world.Step(kDt);
    // One pull gives eight hits, but a single report to the owner, a single rumble and one round
    // used.
    EXPECT_EQ(rig.zombie->damage.size(), 8u);
    EXPECT_EQ(rig.owner->shots.size(), 1u);
    EXPECT_EQ(rig.rumbles.Count(engine::HapticImpact::Medium), 1);
    // The 0.3 s fire clip is over and the pump is running, so the held trigger has to wait. By
    // about 0.72 s the pump is done as well and the second shot has been fired.
    rig.world.StepSeconds(0.4f);
    EXPECT_TRUE(rig.clips->IsPlaying("pump"));
    EXPECT_EQ(rig.firer->ShotCount(), 1);  // the pump is still going
    rig.world.StepSeconds(0.3f);
    EXPECT_EQ(rig.firer->ShotCount(), 2);
    rig.Let("Fire1");
    rig.world.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(s->WeaponHandler::settings.m_CurrentAmmo.Value(), 4.0f);

    // Loading: open, then a shell each 0.5 s; "Fire1" held ends it after the shell in hand.
    rig.Hold("Reload");
    rig.world.Step(kDt);
    rig.Let("Reload");
    EXPECT_TRUE(s->IsReloading());
    rig.world.StepSeconds(0.2f + 0.5f + 0.3f);  // open, first shell, halfway into the second
    rig.Hold("Fire1");
    // The second shell needs 0.2 s more and still goes in. The other 0.2 s fall inside the 0.3 s
    // closing clip, so the check finds "reloadlast" playing.
    rig.world.StepSeconds(0.4f);
    EXPECT_EQ(s->ShellsLoaded(), 2);
    EXPECT_TRUE(rig.clips->IsPlaying("reloadlast"));
    rig.world.StepSeconds(0.35f);
    EXPECT_FALSE(s->IsReloading());
    // The draw left 4 in reserve and two shells were loaded, which leaves 2.
    EXPECT_EQ(rig.inventory->GetWeaponAmmo("ammo_pistol"), 2);
}

TEST(FirearmShotgun, ReloadsToAFullTubeWhenLeftAlone) {
    FirearmRig rig;
    shotgun* s = rig.Build<shotgun>(20, 6, 0.3f);
    s->settings.toreloadAnim = "toreload";
    s->settings.reloadonceAnim = "reloadonce";
    s->settings.reloadlastAnim = "reloadlast";
    rig.Draw();
    rig.Settle();
    s->WeaponHandler::settings.m_CurrentAmmo.Set(2.0f);
    rig.Hold("Reload");
    rig.world.Step(kDt);
    rig.Let("Reload");
    // Time to open, to load the four missing shells and to close, with 0.1 s to spare.
    rig.world.StepSeconds(0.2f + 4 * 0.5f + 0.4f);
    EXPECT_FALSE(s->IsReloading());
    EXPECT_EQ(s->ShellsLoaded(), 4);
    EXPECT_FLOAT_EQ(s->WeaponHandler::settings.m_CurrentAmmo.Value(), 6.0f);
    // The draw took 6 of 20 and left 14, and loading took 4 more. Shell by shell no round is lost,
    // unlike the pistol's reload, which drops what was in the magazine.
    EXPECT_FLOAT_EQ(s->WeaponHandler::settings.m_Ammo.Value(), 10.0f);
}

TEST(FirearmMinigun, HeavyRumbleSpinningBarrelsAndServo) {
    FirearmRig rig;
    minigun* m = rig.Build<minigun>(300, 100, 0.1f);
    // The barrels and their servo sound belong to the minigun alone, so the test adds them itself,
    // before the draw.
    Entity* barrels = rig.world.CreateEntity("Barrels", &m->GetEntity());
    m->settings.barrels = barrels;
    m->settings.servoAudioSource = barrels->Add<engine::AudioSource>();
    m->settings.servosound = Sound("servo", 1.0f);
    rig.Draw();
    rig.Settle();
    // Aiming spins the barrels up without a shot being fired, so the speed and the servo can be
    // checked before the trigger is touched.
    rig.Hold("Aim");
    rig.world.StepSeconds(1.0f);
    EXPECT_GT(m->wantedspeed, 100.0f);
    EXPECT_TRUE(m->settings.servoAudioSource->IsPlaying());
    // glm's quaternion constructor takes w first, so this is the identity: the barrels must have
    // turned away from it.
    EXPECT_NE(barrels->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
    rig.Hold("Fire1");
    rig.world.StepSeconds(0.5f);
    EXPECT_GE(rig.firer->ShotCount(), 4);
    // The force is the 80 that gives the pistol a medium rumble, so the heavy one comes from the
    // minigun itself, once per shot.
    EXPECT_EQ(rig.rumbles.Count(engine::HapticImpact::Heavy), rig.firer->ShotCount());
    rig.Let("Fire1");
    rig.Let("Aim");
    // With both buttons up the barrels run down slowly. Four seconds bring the speed below 0.35,
    // and the servo has gone silent.
    rig.world.StepSeconds(4.0f);
    EXPECT_LT(m->wantedspeed, 0.35f);
    EXPECT_FALSE(m->settings.servoAudioSource->IsPlaying());
}

TEST(FirearmAkimbo, TheTwoGunsFireInTurn) {
    FirearmRig rig;
    akimboShooter* a = rig.Build<akimboShooter>(100, 24, 0.1f);
    a->settings.fireAnim1 = "fire1";
    a->settings.fireAnim2 = "fire2";
    Entity* left = rig.world.CreateEntity("Left", &a->GetEntity());
    Entity* right = rig.world.CreateEntity("Right", &a->GetEntity());
    // A source for each gun, so the sound shows which of the two has fired.
    a->settings.fireAudioSource1 = left->Add<engine::AudioSource>();
    a->settings.fireAudioSource2 = right->Add<engine::AudioSource>();
    rig.Draw();
    rig.Settle();
    rig.Hold("Aim");
    rig.Hold("Fire1");
    rig.world.Step(kDt);
    EXPECT_EQ(rig.firer->ShotCount(), 1);
    EXPECT_TRUE(a->settings.fireAudioSource1->IsPlaying());
    EXPECT_FALSE(a->settings.fireAudioSource2->IsPlaying());
    // The flag flips with each shot: true after the first and false after the second.
    EXPECT_TRUE(a->fireleft);
    EXPECT_FLOAT_EQ(a->Recoil(), 5.0f);  // aiming does not soften it
    rig.world.StepUntil([&] { return rig.firer->ShotCount() == 2; }, 50);
    EXPECT_TRUE(a->settings.fireAudioSource2->IsPlaying());
    EXPECT_FALSE(a->fireleft);
    rig.world.StepUntil([&] { return rig.firer->ShotCount() == 4; }, 100);
    // Shots one and three rumble, so four shots give two. The rumble is light although the force
    // of 80 would give a medium one from the pistol.
    EXPECT_EQ(rig.rumbles.Count(engine::HapticImpact::Light), 2);  // only the first gun
    // Both guns draw on one magazine: 24 less four shots is 20.
    EXPECT_FLOAT_EQ(a->WeaponHandler::settings.m_CurrentAmmo.Value(), 20.0f);
}

}  // namespace
