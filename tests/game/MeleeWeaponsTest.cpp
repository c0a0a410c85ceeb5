// The managed bat and the stand-alone knives on a stepped clock, driven through the input
// facade by a scripted source, against real colliders: each swing makes one melee ray a fixed
// delay after it starts (0.3 s for the bat and the two-grip knife, 0.2 s for the one-grip
// knife), a held "Fire1" swings again as soon as the swing clip ends, the bat strikes in its
// owner's name and the knives in nobody's, and the knife's grip picks its swing and hide clips.
#include "game/weapons/baseballbat.h"
#include "game/weapons/knife.h"
#include "game/weapons/knifeWeapon.h"

#include "GameTestSupport.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Entity.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/Collider.h"
#include "game/core/Dispatcher.h"
#include "game/core/Input.h"
#include "game/weapons/raycastfire.h"
#include "tests/support/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Entity;

constexpr float kDt = engine::TestWorld::kDefaultDt;

class Striker : public Dispatcher {};

class Target : public Dispatcher {
public:
    std::vector<Dispatcher*> shooters;
    std::vector<float> times;
    void DeclareDispatch(DispatchTable& t) override {
        Dispatcher::DeclareDispatch(t);
        t.Add("OnHit", &Target::OnHit);
    }
    void OnHit(Dispatcher* shooter, float, glm::vec3, const engine::CastHit*, glm::vec3, glm::quat, glm::vec3) {
        shooters.push_back(shooter);
        times.push_back(GetWorld().GetTime().TimeSinceStart());
    }
};

std::shared_ptr<engine::AnimationClip> Clip(const std::string& name, float length) {
    auto c = std::make_shared<engine::AnimationClip>();
    c->name = name;
    c->rig = engine::ClipRig::Generic;
    c->length = length;
    return c;
}

// A weapon object at the origin looking along +Z, its clip player holding `clips`, a ray firer
// under it and a target 1.5 m ahead.
class MeleeRig {
public:
    explicit MeleeRig(const std::vector<std::pair<std::string, float>>& clipList) {
        input = &world.Module<engine::Input>().AddSource<engine::ScriptedInputSource>();
        VEZID::Input::Attach(world);
        player = world.CreateEntity("Player");
        owner = player->Add<Striker>();
        weapon = world.CreateEntity("Weapon", player);
        clips = weapon->Add<engine::ClipPlayer>();
        clips->settings.playAutomatically = false;
        for (const auto& [name, length] : clipList) clips->AddClip(Clip(name, length));
        firerEntity = world.CreateEntity("RayFirer", weapon);
        firer = firerEntity->Add<VEZID::raycastfire>();
        firer->settings._damageAttenuation.keys = {{0.0f, 1.0f}};
        firer->settings._forceAttenuation.keys = {{0.0f, 1.0f}};
        Entity* t = world.CreateEntity("Zombie");
        target = t->Add<Target>();
        Entity* body = world.CreateEntity("Body", t);
        body->SetTag("Body");
        body->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, 1.5f));
        body->Add<engine::BoxShape>(glm::vec3(1.0f, 2.0f, 0.5f));
    }
    ~MeleeRig() { VEZID::Input::Detach(world); }

    // The time of the first frame on which clip `name` plays.
    bool Playing(const std::string& name) { return clips->IsPlaying(name); }

    game_test::ServicesFixture services;
    engine::TestWorld world;
    engine::ScriptedInputSource* input = nullptr;
    Entity* player = nullptr;
    Striker* owner = nullptr;
    Entity* weapon = nullptr;
    engine::ClipPlayer* clips = nullptr;
    Entity* firerEntity = nullptr;
    VEZID::raycastfire* firer = nullptr;
    Target* target = nullptr;
};

// Holds "Fire1" for `seconds` and returns when each swing started (the frames its count rose).
template <class W>
std::vector<float> HoldFire(MeleeRig& rig, W& w, float seconds) {
    std::vector<float> starts;
    rig.input->Press("Fire1");
    int swings = w.Swings();
    const int frames = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < frames; ++i) {
        rig.world.Step(kDt);
        if (w.Swings() != swings) starts.push_back(rig.world.GetTime().TimeSinceStart());
        swings = w.Swings();
    }
    rig.input->Release("Fire1");
    return starts;
}

// Each swing's ray lands `delay` after the swing started, one per swing.
void ExpectOneRayPerSwingAfter(const std::vector<float>& starts, const Target& target, float delay) {
    ASSERT_EQ(target.times.size(), starts.size());
    for (size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(target.times[i] - starts[i], delay, kDt + 1e-4f) << i;
}

TEST(MeleeBat, HeldFireSwingsAgainWhenTheClipEndsEachRay03sLaterInTheOwnersName) {
    MeleeRig rig({{"swing", 0.5f}, {"ready", 0.2f}, {"hide", 0.3f}});
    VEZID::baseballbat* bat = rig.weapon->Add<VEZID::baseballbat>();
    bat->WeaponHandler::settings.damage = 60.0f;
    bat->WeaponHandler::settings.range = 3.0f;
    bat->settings.fireAnimsA = {"swing"};
    bat->settings.readyAnim = "ready";
    bat->settings.hideAnim = "hide";
    bat->settings.rayfirer = rig.firerEntity;
    bat->SetOwner(rig.owner);
    rig.world.Step(kDt);
    bat->TakeOut();
    EXPECT_FLOAT_EQ(bat->WeaponHandler::settings.m_Ammo.Value(), -1.0f) << "no ammunition";
    EXPECT_FLOAT_EQ(rig.firer->settings.damage, 60.0f);
    EXPECT_EQ(rig.firer->settings.projectilecount, 1);
    rig.world.StepSeconds(0.3f);  // the ready clip

    const std::vector<float> starts = HoldFire(rig, *bat, 1.6f);
    ASSERT_EQ(starts.size(), 4u) << "a 0.5 s swing, again and again for 1.6 s";
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 0.5f, 2 * kDt + 1e-4f);
    rig.world.StepSeconds(0.5f);
    ExpectOneRayPerSwingAfter(starts, *rig.target, VEZID::baseballbat::kSwingDelay);
    for (Dispatcher* s : rig.target->shooters) EXPECT_EQ(s, rig.owner) << "the hit call names the player";
}

TEST(MeleeKnife, GripsPickTheirClipsAndEachSwingsRayComes03sLaterInNobodysName) {
    MeleeRig rig({{"slashA", 0.4f}, {"slashB", 0.4f}, {"toA", 0.2f}, {"toB", 0.2f}, {"hideA", 0.3f},
                  {"hideB", 0.3f}, {"readyA", 0.2f}});
    VEZID::knife* k = rig.weapon->Add<VEZID::knife>();
    k->settings.fireAnimsA = {"slashA"};
    k->settings.fireAnimsB = {"slashB"};
    k->settings.switchA = "toA";
    k->settings.switchB = "toB";
    k->settings.hideA = "hideA";
    k->settings.hideB = "hideB";
    k->settings.readytoA = "readyA";
    k->settings.rayfirer = rig.firerEntity;
    rig.world.Step(kDt);  // made ready at its start
    EXPECT_TRUE(k->IsGripA());
    EXPECT_TRUE(rig.Playing("readyA"));
    EXPECT_FLOAT_EQ(rig.firer->settings.damage, 50.0f);
    EXPECT_FLOAT_EQ(rig.firer->settings.range, 2.0f);
    rig.world.StepSeconds(0.3f);

    std::vector<float> starts = HoldFire(rig, *k, 0.1f);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(rig.Playing("slashA"));
    rig.world.StepSeconds(0.5f);

    // "Aim" changes the grip: the grip B swing and hide clips from then on.
    rig.input->Press("Aim");
    rig.world.Step(kDt);
    rig.input->Release("Aim");
    EXPECT_FALSE(k->IsGripA());
    EXPECT_TRUE(rig.Playing("toB"));
    rig.world.StepSeconds(0.3f);
    const std::vector<float> more = HoldFire(rig, *k, 0.1f);
    ASSERT_EQ(more.size(), 1u);
    EXPECT_TRUE(rig.Playing("slashB"));
    starts.insert(starts.end(), more.begin(), more.end());
    rig.world.StepSeconds(0.5f);
    ExpectOneRayPerSwingAfter(starts, *rig.target, VEZID::knife::kSwingDelay);
    for (Dispatcher* s : rig.target->shooters) EXPECT_EQ(s, nullptr);
    k->doRetract();
    EXPECT_TRUE(rig.Playing("hideB"));
}

TEST(MeleeKnifeWeapon, EachSwingsRayComes02sLaterAndTheFidgetDoesNotHoldTheSwing) {
    MeleeRig rig({{"stab", 0.4f}, {"ready", 0.2f}, {"fidget", 1.0f}});
    VEZID::knifeWeapon* k = rig.weapon->Add<VEZID::knifeWeapon>();
    k->settings.fireAnims = {"stab"};
    k->settings.readyAnim = "ready";
    k->settings.ambientAnim = "fidget";
    k->settings.rayfirer = rig.firerEntity;
    rig.world.Step(kDt);
    k->doNormal();
    EXPECT_FLOAT_EQ(rig.firer->settings.range, 100.0f);
    // Idle past the first fidget time: the fidget plays, then comes again 4 to 12 s later.
    ASSERT_TRUE(rig.world.StepUntil([&] { return rig.Playing("fidget"); }, 200));
    EXPECT_GE(k->NextAmbient() - rig.world.GetTime().TimeSinceStart(), 4.0f - kDt);
    EXPECT_LT(k->NextAmbient() - rig.world.GetTime().TimeSinceStart(), 12.0f);

    // A press during the fidget swings at once.
    const std::vector<float> starts = HoldFire(rig, *k, 1.0f);
    EXPECT_TRUE(!starts.empty() && starts[0] <= rig.world.GetTime().TimeSinceStart());
    ASSERT_EQ(starts.size(), 3u) << "a 0.4 s stab, again and again for 1 s";
    rig.world.StepSeconds(0.5f);
    ExpectOneRayPerSwingAfter(starts, *rig.target, VEZID::knifeWeapon::kSwingDelay);
    for (Dispatcher* s : rig.target->shooters) EXPECT_EQ(s, nullptr);
}

}  // namespace
