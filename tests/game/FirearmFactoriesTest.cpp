// The firearm classes built from the shipped weapon tables and catalogue: every weapon object
// gets its class, clips, sounds by role and a ray firer on the camera rig; the pistol drawn by
// the weapon manager fires real rays at a target under the crosshair and kicks the recoil
// node; the impact templates leave a mark that goes away.
#include "game/weapons/FirearmFactories.h"

#include "GameTestSupport.h"

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/Collider.h"
#include "engine/render/Decal.h"
#include "game/content/GameConfigLoader.h"
#include "game/core/ContentDir.h"
#include "game/core/Dispatcher.h"
#include "game/core/GameManager.h"
#include "game/core/Input.h"
#include "game/core/PhysicsLayer.h"
#include "game/weapons/MeleeArm.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/PlayerWeapons.h"
#include "game/weapons/WeaponBuilder.h"
#include "game/weapons/WeaponManager.h"
#include "game/weapons/akimboShooter.h"
#include "game/weapons/camerarotate.h"
#include "game/weapons/genericShooter.h"
#include "game/weapons/minigun.h"
#include "game/weapons/raycastfire.h"
#include "game/weapons/shotgun.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Entity;

// One simulated frame. A tap in these tests is Press, Step(kDt), Release: the step in between is
// what lets the weapons see the button down, so dropping it would lose the press.
constexpr float kDt = engine::TestWorld::kDefaultDt;

// Stands in for an enemy. The tests put it on a parent entity and the collider on a child, so a
// recorded hit also shows that the report travels from the struck collider up to this receiver.
class Target : public Dispatcher {
public:
    // Filled in step with shooters: entry i of both vectors belongs to the same hit.
    std::vector<float> damage;
    std::vector<Dispatcher*> shooters;
    // The base table is declared first, then the handler is added by name. The string is the key,
    // so it has to match the name the firing code dispatches.
    void DeclareDispatch(DispatchTable& t) override {
        Dispatcher::DeclareDispatch(t);
        t.Add("OnHit", &Target::OnHit);
    }
    void OnHit(Dispatcher* shooter, float d, glm::vec3, const engine::CastHit*, glm::vec3, glm::quat, glm::vec3) {
        damage.push_back(d);
        shooters.push_back(shooter);
    }
};

// The player's controller as the weapons see it.
class WeaponOwner : public Dispatcher {};

// Builds a player with the shipped weapons in a test world. The constructor's order matters: clips
// and config are in place before the weapons are built, and the recoil node exists before
// AddPlayerWeapons receives it.
class ShippedRig {
public:
    ShippedRig() {
        // The clips come from the content folder, so the waits in the tests below depend on the
        // lengths of the shipped clips and may need changing when those do.
        auto library = std::make_shared<engine::AnimationLibrary>();
        library->LoadFolder(ContentDir() + "/animation");
        world.Module<engine::AnimationSystem>().SetLibrary(library);
        {
            engine::World::BuildScope build(world);
            Velmora::GameManager* gm = world.CreateEntity("GameManager")->Add<Velmora::GameManager>();
            engine::LoadResult<GameConfig> config = LoadGameConfig();
            // The loaded config is copied into shared ownership, so the game manager doesn't
            // depend on the local load result, which goes out of scope with this block.
            gm->settings._gameConfig = std::make_shared<GameConfig>(config.value);
            // Five entries give the indices 0 to 4, which keeps the level 1 chosen below in range.
            gm->settings._levelList.resize(5);
        }
        input = &world.Module<engine::Input>().AddSource<engine::ScriptedInputSource>();
        VEZID::Input::Attach(world);
        world.Step(kDt);
        Velmora::GameManager::instance()->SetCurrentLevel(1);

        WeaponFactories factories;
        // Both registrations come before AddPlayerWeapons: the weapons are built through these
        // factories.
        RegisterFirearmFactories(factories);
        RegisterImpactTemplates(world);
        player = world.CreateEntity("Player");
        player->SetTag("Player");
        player->SetLayer(PhysicsLayer::PLAYER);
        Entity* camera = world.CreateEntity("Camera", player);
        // Eye height. With the player at the origin, a target centred at y = 1.6 on the +Z axis is
        // under the crosshair; the tests place their targets that way.
        camera->GetTransform().SetLocalPosition(glm::vec3(0.0f, 1.6f, 0.0f));
        Entity* recoil = world.CreateEntity("Recoil", camera);
        recoil->Add<VEZID::camerarotate>();
        set = AddPlayerWeapons(world, *player, *recoil, factories);
        world.Step(kDt);
    }
    // A destructor's body runs before the members are destroyed, so the input facade lets go of
    // the world while it still exists.
    ~ShippedRig() { VEZID::Input::Detach(world); }

    // Gives null when there is no manager, when no handler is found, or when the handler is not a
    // W. A cast to a base class also succeeds: the shotgun is a genericShooter too, so asking for
    // the exact class is what tells the variants apart.
    template <class W>
    W* Find(const std::string& id) {
        VEZID::WeaponHandler* h = set.manager ? set.manager->FindHandler(id) : nullptr;
        return dynamic_cast<W*>(h);
    }

    // Members are destroyed in reverse order, so the services, declared before the world, outlive
    // it.
    game_test::ServicesFixture services;
    engine::TestWorld world;
    engine::ScriptedInputSource* input = nullptr;
    Entity* player = nullptr;
    PlayerWeapons set;
};

TEST(FirearmFactories, EveryShippedWeaponGetsItsClass) {
    ShippedRig rig;
    // The five are the pistol, shotgun, minigun, akimbo and assault rifle looked up below. A
    // weapon added to the shipped tables changes this count.
    ASSERT_EQ(rig.set.weaponCount, 5);
    VEZID::genericShooter* pistol = rig.Find<VEZID::genericShooter>("pistol");
    ASSERT_NE(pistol, nullptr);
    EXPECT_EQ(pistol->settings.fireAnim, "weapon_fire");
    ASSERT_TRUE(pistol->settings.rayfirer);
    VEZID::raycastfire* firer = pistol->settings.rayfirer.Get()->Get<VEZID::raycastfire>();
    ASSERT_NE(firer, nullptr);
    EXPECT_EQ(pistol->settings.rayfirer.Get()->ParentEntity()->Name(), "Recoil");
    // The ray must ignore the layer the player entity is on, or a shot could stop at the shooter,
    // while the items layer has to stay in the mask.
    EXPECT_EQ(firer->settings.mask & engine::LayerBit(PhysicsLayer::PLAYER), 0u);
    EXPECT_NE(firer->settings.mask & engine::LayerBit(PhysicsLayer::ITEMS), 0u);
    EXPECT_EQ(pistol->settings.recoilCamera.Get()->Name(), "Recoil");
    EXPECT_TRUE(pistol->settings.clipShell);
    // Held low on the right in front of the camera.
    EXPECT_GT(pistol->settings.normalposition.x, 0.0f);
    EXPECT_LT(pistol->settings.normalposition.y, 0.0f);
    EXPECT_GT(pistol->settings.normalposition.z, 0.0f);
    EXPECT_EQ(pistol->GetTransform().LocalPosition(), pistol->settings.normalposition);

    VEZID::shotgun* shotgun = rig.Find<VEZID::shotgun>("shotgun");
    ASSERT_NE(shotgun, nullptr);
    // The derived class has a settings member of its own that hides the base's, so the base's has
    // to be named in full.
    EXPECT_EQ(shotgun->genericShooter::settings.projectilecount, 8);
    EXPECT_FALSE(shotgun->settings.reloadonceAnim.empty());
    ASSERT_NE(rig.Find<VEZID::minigun>("minigun"), nullptr);
    EXPECT_TRUE(rig.Find<VEZID::minigun>("minigun")->settings.barrels);
    VEZID::akimboShooter* akimbo = rig.Find<VEZID::akimboShooter>("akimbo");
    ASSERT_NE(akimbo, nullptr);
    EXPECT_TRUE(akimbo->settings.muzzle2);
    // Two separate sources let one gun's shot sound without taking over the other's.
    EXPECT_NE(akimbo->settings.fireAudioSource1.Get(), akimbo->settings.fireAudioSource2.Get());
    ASSERT_NE(rig.Find<VEZID::genericShooter>("assault_rifle"), nullptr);
}

TEST(FirearmFactories, TheDrawnPistolHitsWhatTheCrosshairIsOn) {
    ShippedRig rig;
    Entity* zombie = rig.world.CreateEntity("Zombie");
    Target* target = zombie->Add<Target>();
    Entity* head = rig.world.CreateEntity("Head", zombie);
    head->SetTag("Head");
    head->GetTransform().SetPosition(glm::vec3(0.0f, 1.6f, 8.0f));
    // The box is centred 8 m away and 0.6 deep, so its near face is at 7.7 m. Its height of 2
    // spans y from 0.6 to 2.6, which leaves room around the crosshair at 1.6.
    head->Add<engine::BoxShape>(glm::vec3(0.6f, 2.0f, 0.6f));

    rig.set.manager->SelectAvailableWeapon();
    // A current weapon alone is not enough, since the switch may still be running; firing waits
    // for both conditions.
    ASSERT_TRUE(rig.world.StepUntil(
        [&] { return rig.set.manager->CurrentWeapon() && !rig.set.manager->IsSwitching(); }, 200));
    auto* pistol = dynamic_cast<VEZID::genericShooter*>(rig.set.manager->CurrentWeapon());
    ASSERT_NE(pistol, nullptr);
    rig.world.StepSeconds(1.0f);  // the draw clip
    EXPECT_EQ(pistol->WeaponHandler::settings.m_CurrentAmmo.Value(), 12.0f);
    rig.input->Press("Fire1");
    rig.world.StepSeconds(1.0f);
    rig.input->Release("Fire1");
    ASSERT_FALSE(target->damage.empty());
    // 25 damage, head doubled, a little fall-off at 8 m of 60.
    EXPECT_GT(target->damage[0], 45.0f);
    EXPECT_LE(target->damage[0], 50.0f);
    EXPECT_LT(pistol->WeaponHandler::settings.m_CurrentAmmo.Value(), 12.0f);
}

// Draws one of the shipped weapons by hand (as the manager's switch would) with `reserve`
// rounds of its own ammunition, and steps past its draw clip.
template <class W>
W* DrawShipped(ShippedRig& rig, const std::string& id, int reserve) {
    // Callers assert on the result, because an unknown id or a wrong class comes back as null.
    W* w = rig.Find<W>(id);
    if (!w) return nullptr;
    // The reserve has to be set before the draw, which fills an empty magazine from it: the
    // shotgun with 24 ends up with 8 in the tube and 16 left.
    rig.set.inventory->SetAmmo(w->AmmoId(), static_cast<float>(reserve), false);
    w->ActivateTakeOut();
    rig.world.StepSeconds(1.0f);
    return w;
}

// The shipped pump clip ends: the shotgun empties its whole tube with the trigger held, one
// pump between shots, and then loads shell by shell from the reserve.
TEST(FirearmFactories, TheShotgunFiresAFullMagazineAndReloads) {
    ShippedRig rig;
    VEZID::shotgun* s = DrawShipped<VEZID::shotgun>(rig, "shotgun", 24);  // a tube drawn, 16 in reserve
    ASSERT_NE(s, nullptr);
    const int tube = s->WeaponHandler::settings.ClipSize;
    ASSERT_EQ(tube, 8);
    EXPECT_EQ(s->WeaponHandler::settings.m_CurrentAmmo.Value(), 8.0f);
    VEZID::raycastfire* firer = s->RayFirer();
    ASSERT_NE(firer, nullptr);

    rig.input->Press("Fire1");
    // ShotCount counts trigger pulls and not pellets, so eight shots empty a tube of eight
    // although each sends out eight pellets.
    ASSERT_TRUE(rig.world.StepUntil([&] { return firer->ShotCount() == tube; }, 60 * 20))
        << "shots fired: " << firer->ShotCount();
    // The trigger is let go on the frame of the last shot, because a held trigger would cut the
    // shell-by-shell loading short.
    rig.input->Release("Fire1");
    EXPECT_EQ(s->WeaponHandler::settings.m_CurrentAmmo.Value(), 0.0f);
    // No reload button is pressed: the empty gun starts loading by itself. Of the 24 rounds, 8
    // were drawn, 8 are loaded here and 8 remain.
    ASSERT_TRUE(rig.world.StepUntil(
        [&] { return !s->IsReloading() && s->WeaponHandler::settings.m_CurrentAmmo.Value() == 8.0f; }, 60 * 20));
    EXPECT_EQ(s->WeaponHandler::settings.m_Ammo.Value(), 8.0f);
    // And it fires again after the reload.
    rig.input->Press("Fire1");
    ASSERT_TRUE(rig.world.StepUntil([&] { return firer->ShotCount() > tube; }, 60 * 5));
    rig.input->Release("Fire1");
}

// The two pistols play their fire clip at the table's fire-animation speed, as one pistol does.
TEST(FirearmFactories, TheAkimboFireClipPlaysAtTheTablesSpeed) {
    ShippedRig rig;
    VEZID::akimboShooter* a = DrawShipped<VEZID::akimboShooter>(rig, "akimbo", 48);
    ASSERT_NE(a, nullptr);
    const float tableSpeed = a->genericShooter::settings.fireAnimSpeed;
    // With a table speed of 1 the comparison below could not tell a clip played at the table's
    // speed from one left at normal speed.
    ASSERT_NE(tableSpeed, 1.0f) << "the shipped table gives the pistols a speed of their own";
    engine::ClipPlayer* clips = a->GetEntity().Get<engine::ClipPlayer>();
    ASSERT_NE(clips, nullptr);
    for (int shot = 0; shot < 2; ++shot) {  // the right gun, then the left
        const int before = a->RayFirer()->ShotCount();
        rig.input->Press("Fire1");
        ASSERT_TRUE(rig.world.StepUntil([&] { return a->RayFirer()->ShotCount() > before; }, 120));
        rig.input->Release("Fire1");
        const engine::ClipState* fire = clips->State(a->settings.fireAnim1);
        ASSERT_NE(fire, nullptr);
        EXPECT_TRUE(fire->enabled);
        EXPECT_FLOAT_EQ(fire->speed, tableSpeed) << "shot " << shot;
        // Lets the clip run out, so the next press starts a shot of its own.
        rig.world.StepSeconds(0.5f);
    }
}

// "Melee" with a firearm in hand lowers it, swings the rig's knife and strikes what is under
// the crosshair at arm's length in the owner's name (the kill report goes to the owner).
TEST(FirearmFactories, TheQuickStrikeSwingsTheKnifeInTheOwnersName) {
    ShippedRig rig;
    VEZID::genericShooter* pistol = DrawShipped<VEZID::genericShooter>(rig, "pistol", 24);
    ASSERT_NE(pistol, nullptr);
    WeaponOwner* owner = rig.player->Add<WeaponOwner>();
    pistol->SetOwner(owner);
    ASSERT_TRUE(pistol->settings.meleeweapon);
    Entity* arm = pistol->settings.meleeweapon.Get();
    EXPECT_EQ(arm, rig.Find<VEZID::genericShooter>("assault_rifle")->settings.meleeweapon.Get())
        << "one arm for every firearm";
    Entity* zombie = rig.world.CreateEntity("Zombie");
    Target* target = zombie->Add<Target>();
    Entity* chest = rig.world.CreateEntity("Chest", zombie);
    chest->SetTag("Body");
    // The chest is 0.4 deep, so its near face is 1.4 m from the camera, within the knife's reach.
    chest->GetTransform().SetPosition(glm::vec3(0.0f, 1.6f, 1.6f));
    chest->Add<engine::BoxShape>(glm::vec3(0.6f, 1.0f, 0.4f));
    const int shots = pistol->RayFirer()->ShotCount();

    rig.input->Press("Melee");
    rig.world.Step(kDt);
    rig.input->Release("Melee");
    EXPECT_TRUE(arm->IsActive());
    // The strike is checked in stages. About 0.12 s after the press the gun is lowered and nothing
    // is hit yet; by 0.32 s there is exactly one hit; by 0.82 s the arm is gone, the gun is back
    // and there is still one hit.
    rig.world.StepSeconds(0.1f);
    EXPECT_TRUE(pistol->IsRetracted());
    EXPECT_TRUE(target->damage.empty());
    rig.world.StepSeconds(0.2f);
    ASSERT_EQ(target->damage.size(), 1u);
    EXPECT_EQ(target->shooters[0], owner);
    EXPECT_FLOAT_EQ(target->damage[0], MeleeArm::kDamage);
    EXPECT_EQ(pistol->RayFirer()->ShotCount(), shots) << "a strike fires no round";
    rig.world.StepSeconds(0.5f);
    EXPECT_FALSE(arm->IsActive());
    EXPECT_FALSE(pistol->IsRetracted());
    EXPECT_EQ(target->damage.size(), 1u);
}

// An empty gun clicks dry and closes its trigger; V still strikes with the knife.
TEST(FirearmFactories, AnEmptyGunStillStrikes) {
    ShippedRig rig;
    // With no reserve the draw has nothing to load, so the magazine stays empty.
    VEZID::genericShooter* pistol = DrawShipped<VEZID::genericShooter>(rig, "pistol", 0);
    ASSERT_NE(pistol, nullptr);
    ASSERT_EQ(pistol->WeaponHandler::settings.m_CurrentAmmo.Value(), 0.0f);
    Entity* zombie = rig.world.CreateEntity("Zombie");
    Target* target = zombie->Add<Target>();
    Entity* chest = rig.world.CreateEntity("Chest", zombie);
    chest->GetTransform().SetPosition(glm::vec3(0.0f, 1.6f, 1.6f));
    chest->Add<engine::BoxShape>(glm::vec3(0.6f, 1.0f, 0.4f));
    rig.input->Press("Fire1");
    rig.world.StepSeconds(0.2f);
    rig.input->Release("Fire1");
    // The release needs a frame of its own to be seen. CanFire is still false afterwards, so the
    // strike that follows can't depend on it.
    rig.world.Step(kDt);
    EXPECT_FALSE(pistol->CanFire()) << "the dry click closed the trigger";
    rig.input->Press("Melee");
    rig.world.Step(kDt);
    rig.input->Release("Melee");
    rig.world.StepSeconds(0.4f);
    EXPECT_EQ(target->damage.size(), 1u) << "the knife struck";
}

TEST(FirearmFactories, ImpactEffectsLeaveAMarkThatFades) {
    // The templates need no player or weapons, so a bare world is enough.
    engine::TestWorld world;
    RegisterImpactTemplates(world);
    for (const char* name : {ImpactNames::Normal, ImpactNames::Concrete, ImpactNames::Wood, ImpactNames::Blood,
                             ImpactNames::Water, ImpactNames::Metal, ImpactNames::Glass, ImpactNames::Dust,
                             ImpactNames::MeleeNormal})
        EXPECT_TRUE(world.GetTemplates().Has(name)) << name;
    Entity* fx = world.GetTemplates().Make(ImpactNames::Metal);
    ASSERT_NE(fx, nullptr);
    // The raw pointer is of no use once the effect is destroyed. The Ref turns false instead,
    // which is how the test can ask after seven seconds whether the entity is gone.
    engine::Ref<Entity> ref = fx->RefThis();
    EXPECT_NE(fx->FindInChildren<engine::Decal>(), nullptr);
    world.StepSeconds(7.0f);
    EXPECT_FALSE(ref);
}

}  // namespace
