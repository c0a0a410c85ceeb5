// The hurt feedback's pieces on their own, on an exact clock: the camera's blood overlay and
// its pass, the pain flash, the health read-out, the hit-direction marks, the floating numbers
// and their manager, the blood impact's sound, the gibs and the damaging particles.
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Receivers.h"
#include "engine/core/Templates.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTree.h"
#include "game/damage/CameraBloodEffect.h"
#include "game/damage/DamagePopup.h"
#include "game/damage/DamangePopupManager.h"
#include "game/damage/HealthEventHandler.h"
#include "game/damage/HitDirectionIndicator.h"
#include "game/damage/PainFader.h"
#include "game/damage/ParticleDamage.h"
#include "game/damage/bloodimpact.h"
#include "game/damage/gibs.h"
#include "tests/support/engine/TestWorld.h"

namespace {

// Runs the feedback components in small worlds built per test, moves the clock by known amounts
// and compares the state that comes out with figures worked out by hand. The rig structs hold a
// world and the objects a component needs; some also take a first step, so that start-up is over
// before a test acts. A hit arrives as a hub message, a direct call or a colliding particle, and
// the result is read from the images, texts, materials, sounds or bodies it changes. The popup
// manager's instance is static and so outlives a test's locals, which is why its clearing is
// tested too.
constexpr float kDt = engine::TestWorld::kDefaultDt;

// ---- The blood overlay ----

struct BloodRig {
    // The world has to stay the first member: the initialisers below run in declaration order and
    // create their objects in it. It is also destroyed last, after the raw pointers into it.
    engine::TestWorld world;
    engine::Entity* eye = world.CreateEntity("Eye");
    engine::Camera* camera = eye->Add<engine::Camera>();
    CameraBloodEffect* blood = eye->Add<CameraBloodEffect>();
};

TEST(CameraBloodEffectTest, FadesDownToTheFloorThatLostHealthKeeps) {
    BloodRig r;
    r.world.Step(kDt);
    // The floor goes in before the amount, so the fade has its lower limit from the first step on.
    // After two seconds 0.05 a second has taken 0.1 off, which leaves 0.7 - 0.1 = 0.6.
    r.blood->SetMinBloodAmount(0.4f);
    r.blood->SetBloodAmount(0.7f);
    // 0.05 a second: 0.3 above the floor takes six seconds.
    r.world.StepSeconds(2.0f);
    EXPECT_NEAR(r.blood->bloodAmount(), 0.6f, 1e-3f);
    // Seven seconds of fading would take 0.35 off and end at 0.35, below the floor. The exact 0.4
    // shows that the fade stops at the floor and does not overshoot by part of a step.
    r.world.StepSeconds(5.0f);
    EXPECT_FLOAT_EQ(r.blood->bloodAmount(), 0.4f);

    // With the fade on, the three seconds below would cost 0.15 and leave 0.55.
    r.blood->SetAutoFade(false);
    r.blood->SetBloodAmount(0.7f);
    r.world.StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(r.blood->bloodAmount(), 0.7f) << "without the fade the last hit's amount stays";

    // Reset has to clear the floor along with the amount, or lost health from before a restart
    // would go on staining the view.
    r.blood->Reset();
    EXPECT_EQ(r.blood->bloodAmount(), 0.0f);
    EXPECT_EQ(r.blood->minBloodAmount(), 0.0f);
}

// The pass on the camera draws with the four inputs, and only while there is blood.
TEST(CameraBloodEffectTest, FeedsTheCamerasBloodPass) {
    BloodRig r;
    r.world.Step(kDt);
    // The rig adds no ImageEffect itself, so a pass found here was put on the object by the
    // components it did add.
    engine::ImageEffect* pass = r.eye->Get<engine::ImageEffect>();
    ASSERT_NE(pass, nullptr);
    const engine::Material* m = r.blood->GetMaterial();
    ASSERT_NE(m, nullptr);
    // The pointers are compared, not the contents: the pass must hold the very material the effect
    // writes to, or later changes of the amount would not reach the drawing.
    EXPECT_EQ(pass->settings.material.get(), m);
    EXPECT_EQ(m->shader, "ImageEffect/Blood");
    EXPECT_EQ(m->GetTexture("_BloodTex"), "BloodSplatter");
    EXPECT_EQ(m->GetTexture("_BloodBump"), "BloodSplatterNormals");
    EXPECT_FLOAT_EQ(m->GetFloat("_Distortion"), 1.0f);
    EXPECT_GT(m->GetFloat("_Skip"), 0.0f) << "a clean view skips the pass";

    r.blood->SetBloodAmount(0.5f);
    // One step of fading would take 0.05 * kDt off the amount, enough to fail the exact comparison
    // with 0.5.
    r.blood->SetAutoFade(false);
    // The new amount is looked for in the material after a step, which gives the effect its update
    // to pass the value on.
    r.world.Step(kDt);
    EXPECT_FLOAT_EQ(m->GetFloat("_BloodAmount"), 0.5f);
    EXPECT_EQ(m->GetFloat("_Skip"), 0.0f);
}

// ---- The pain flash ----

struct FlashRig {
    engine::TestWorld world;
    engine::Image* image = engine::UiTree::Create<engine::Image>(world, "PainFade", nullptr);
    PainFader* fader = nullptr;

    FlashRig() {
        // The colour is set before the fader is added, because the fader takes its flash colour
        // from the image and the rig gives it none. The qualified name picks the settings of the
        // Graphic base class.
        image->Graphic::settings.color = glm::vec4(0.8f, 0.0f, 0.0f, 0.4f);
        fader = image->GetEntity().Add<PainFader>();
        fader->settings.damageImage = image->RefThis<engine::Image>();
        // This step lets the fader start with its image in place; the image is hidden from then on
        // until a hit.
        world.Step(kDt);
    }
    // The message carries no payload. The fader answers within the send, so tests can read the
    // image straight afterwards without a step.
    void Hit() { world.Hub().Send(PainFader::kMessage); }
};

TEST(PainFaderTest, AHitFlashesInTheImagesColourAndFadesOutWithinASecond) {
    FlashRig r;
    EXPECT_FALSE(r.image->Enabled()) << "hidden until a hit";
    EXPECT_EQ(r.fader->settings.flashColour, glm::vec4(0.8f, 0.0f, 0.0f, 0.4f));

    r.Hit();
    EXPECT_TRUE(r.image->Enabled());
    EXPECT_TRUE(r.fader->IsDamaged());
    EXPECT_EQ(r.image->Graphic::settings.color, r.fader->settings.flashColour);
    r.world.StepSeconds(0.5f);
    EXPECT_TRUE(r.image->Enabled());
    // The flash starts at the image's own alpha of 0.4, not at 1, so half way through the second
    // it is 0.4 * 0.5 = 0.2. The tolerance of 0.02 is worth 0.05 s of fading.
    EXPECT_NEAR(r.image->Graphic::settings.color.a, 0.2f, 0.02f) << "half way through the fade";
    // 0.5 + 0.6 = 1.1 seconds after the hit, just past the end of the fade.
    r.world.StepSeconds(0.6f);
    EXPECT_FALSE(r.image->Enabled());
    EXPECT_FALSE(r.fader->IsDamaged());
}

TEST(PainFaderTest, ASecondHitDuringTheFlashStartsItAgainAtFullColour) {
    FlashRig r;
    r.Hit();
    r.world.StepSeconds(0.7f);
    r.Hit();
    EXPECT_EQ(r.fader->Progress(), 0.0f);
    EXPECT_EQ(r.image->Graphic::settings.color, r.fader->settings.flashColour);
    // This is 1.3 seconds after the first hit but 0.6 after the second. An image that is still
    // enabled shows that the second hit set the clock back and did not merely restore the colour.
    r.world.StepSeconds(0.6f);
    EXPECT_TRUE(r.image->Enabled()) << "the restarted flash still runs";
}

// ---- The health read-out ----

TEST(HealthEventHandlerTest, ShowsTheHealthValueRoundedDown) {
    engine::TestWorld world;
    engine::Text* text = nullptr;
    {
        // Enabled with its settings, as a scene build makes it.
        engine::World::BuildScope build(world);
        // The text pointer is declared outside the block because the cases below read it after the
        // build scope has closed. The handler gets its event name and its text while the scope is
        // still open.
        text = engine::UiTree::Create<engine::Text>(world, "Health", nullptr);
        HealthEventHandler* h = text->GetEntity().Add<HealthEventHandler>();
        h->settings.eventName = "PlayerHealth";
        h->settings.healthText = text->RefThis<engine::Text>();
    }
    world.Step(kDt);
    struct Case {
        engine::Value payload;
        const char* shown;
    };
    // 73.9 tells rounding down from rounding to nearest, which would show 74. The 100 is an
    // integer payload and must be accepted like a float. 0.4 shows as 0 although some health is
    // left.
    const Case cases[] = {{engine::Value(73.9f), "73"}, {engine::Value(100), "100"}, {engine::Value(0.4f), "0"}};
    for (const Case& c : cases) {
        world.Hub().Send("PlayerHealth", {}, c.payload);
        EXPECT_EQ(text->GetText(), c.shown);
    }
    engine::LogCapture log;
    // The read-out still holds the 0 of the last case, so an unchanged text means the string was
    // refused and not shown as an empty or default value.
    world.Hub().Send("PlayerHealth", {}, engine::Value(std::string("full")));
    EXPECT_EQ(text->GetText(), "0") << "a payload that is no number leaves the read-out";
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "without a health value"), 1);
    // A number under another event name: were the name ignored, the text would change to 5.
    world.Hub().Send("OtherHealth", {}, engine::Value(5.0f));
    EXPECT_EQ(text->GetText(), "0");
}

// ---- The hit-direction marks ----

struct MarksRig {
    engine::TestWorld world;
    engine::Entity* eye = world.CreateEntity("Eye");
    engine::Camera* camera = eye->Add<engine::Camera>();
    engine::Image* arc = engine::UiTree::Create<engine::Image>(world, "Arc", nullptr);
    engine::Image* tip = engine::UiTree::Create<engine::Image>(world, "Tip", nullptr);
    HitDirectionIndicator* marks = world.CreateEntity("Marks")->Add<HitDirectionIndicator>();

    MarksRig() {
        // The eye is 1.6 m up while the test sources lie at height 0. The angles expected below
        // are horizontal bearings, so the difference in height must not shift them.
        eye->GetTransform().SetPosition(glm::vec3(0.0f, 1.6f, 0.0f));
        marks->settings.arc = arc->RefThis<engine::Image>();
        marks->settings.tip = tip->RefThis<engine::Image>();
        world.Step(kDt);
    }
    // A source 2 m away at `degrees` clockwise from straight ahead, at the feet.
    static glm::vec3 At(float degrees) {
        // Zero degrees is +Z and the angle grows towards +X: 90 gives (2, 0, 0), 180 gives (0, 0,
        // -2) and -90 gives (-2, 0, 0).
        const float a = glm::radians(degrees);
        return glm::vec3(std::sin(a) * 2.0f, 0.0f, std::cos(a) * 2.0f);
    }
    void HitFrom(const glm::vec3& source) { world.Hub().Send(HitDirectionIndicator::kMessage, {}, source); }
};

TEST(HitDirectionIndicatorTest, OnlyHitsFromOutsideTheViewShowTheirSide) {
    // The edge of the view follows from the vertical angle: tan(30) * 16 / 9 is about 1.026, whose
    // arctangent is about 45.7 degrees. So -40 is still in view and 60 is not.
    struct Case {
        float degrees;
        bool shown;
    };
    // A 60 degree view on a 16:9 screen reaches some 46 degrees either side.
    const Case cases[] = {{0.0f, false}, {30.0f, false}, {-40.0f, false}, {60.0f, true},
                          {90.0f, true}, {-90.0f, true}, {180.0f, true},  {-135.0f, true}};
    for (const Case& c : cases) {
        // A new rig per case, so that marks lit by one case cannot pass for the result of the
        // next.
        MarksRig r;
        r.HitFrom(MarksRig::At(c.degrees));
        EXPECT_EQ(r.marks->IsShowing(), c.shown) << c.degrees << " degrees";
        EXPECT_EQ(r.arc->Enabled(), c.shown) << c.degrees << " degrees";
        if (!c.shown) continue;
        // The remainder brings the difference into -180 to 180, so full turns do not count: an
        // angle given as 225 for the case of -135 differs by 360, which becomes 0.
        EXPECT_NEAR(std::remainder(r.marks->Angle() - c.degrees, 360.0f), 0.0f, 0.5f);
        // The arc sits on the ring on the source's side, the tip beyond it, both across the line.
        const glm::vec2 arcAt = r.arc->GetEntity().Get<engine::UiRect>()->AnchoredPosition();
        const glm::vec2 tipAt = r.tip->GetEntity().Get<engine::UiRect>()->AnchoredPosition();
        const float a = glm::radians(c.degrees);
        // On the screen 0 degrees is up and 90 is right, hence sine for x and cosine for y. The
        // dot product of two unit vectors is 1 when they point the same way, so this checks the
        // side apart from the distance.
        EXPECT_NEAR(glm::dot(glm::normalize(arcAt), glm::vec2(std::sin(a), std::cos(a))), 1.0f, 1e-3f);
        EXPECT_NEAR(glm::length(arcAt), r.marks->settings.radius, 0.01f);
        EXPECT_GT(glm::length(tipAt), glm::length(arcAt));
        // The bearing counts clockwise and the rectangle's rotation the other way, hence the minus
        // sign: a mark at 90 degrees is turned by -90.
        EXPECT_NEAR(r.arc->GetEntity().Get<engine::UiRect>()->Rotation(), -r.marks->Angle(), 1e-3f);
    }
}

TEST(HitDirectionIndicatorTest, TheMarksFollowTheSourceAsThePlayerTurnsAndFade) {
    MarksRig r;
    r.HitFrom(MarksRig::At(90.0f));
    ASSERT_TRUE(r.marks->IsShowing());
    // Turning a quarter to the right brings the source ahead: the marks move to the top.
    r.eye->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    // No second hit is sent. The angle can change from 90 to 0 because the source's place is kept
    // and the bearing is worked out again from the camera's present rotation.
    r.world.Step(kDt);
    EXPECT_NEAR(r.marks->Angle(), 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(r.marks->Alpha(), 1.0f);
    // Past the hold and half of the fade the alpha is about 0.5. The step taken after the turn has
    // used a little of the hold already, which the tolerance of 0.05 allows for.
    r.world.StepSeconds(r.marks->settings.holdSeconds + r.marks->settings.fadeSeconds * 0.5f);
    EXPECT_NEAR(r.marks->Alpha(), 0.5f, 0.05f);
    EXPECT_LT(r.arc->Graphic::settings.color.a, r.marks->settings.color.a);
    // The other half of the fade and 0.1 seconds more, so that the marks are surely past their end
    // and not on its last step.
    r.world.StepSeconds(r.marks->settings.fadeSeconds * 0.5f + 0.1f);
    EXPECT_FALSE(r.marks->IsShowing());
    EXPECT_FALSE(r.arc->Enabled());
    EXPECT_FALSE(r.tip->Enabled());
}

TEST(HitDirectionIndicatorTest, TheMarksGoWhenAnotherCameraTakesOver) {
    MarksRig r;
    r.HitFrom(MarksRig::At(180.0f));
    ASSERT_TRUE(r.marks->IsShowing());
    // The old camera is switched off before the new one is added, which leaves the new one as the
    // view. A single step follows; in the test above the marks are still at full alpha after one
    // step, so here it is the change of camera that removes them and not the fade.
    r.camera->SetEnabled(false);
    r.world.CreateEntity("DeathView")->Add<engine::Camera>();
    r.world.Step(kDt);
    EXPECT_FALSE(r.marks->IsShowing());
    EXPECT_FALSE(r.arc->Enabled());
}

// ---- The floating numbers ----

struct PopupRig {
    engine::TestWorld world;
    engine::Entity* eye = world.CreateEntity("Eye");
    engine::Entity* target = world.CreateEntity("Zombie");

    PopupRig() {
        eye->SetTag("MainCamera");
        eye->Add<engine::Camera>();
        target->GetTransform().SetPosition(glm::vec3(0.0f, 1.0f, 5.0f));
        // The manager makes its popups from the template of this name, so it has to be registered
        // before a test asks for a popup. The factory builds in the world it is handed and
        // captures nothing of the rig.
        world.GetTemplates().Register(DamangePopupManager::kTemplateName, [](engine::World& w) {
            engine::Entity* e = w.CreateEntity(DamangePopupManager::kTemplateName);
            e->Add<engine::WorldText>();
            e->Add<DamagePopup>();
            return e;
        });
    }
    // Left out of the constructor because the manager tests decide when a manager appears and how
    // many there are.
    DamangePopupManager* AddManager(const char* name = "Popups") {
        return world.CreateEntity(name)->Add<DamangePopupManager>();
    }
};

TEST(DamagePopupTest, RisesThenFadesOutAndGoes) {
    PopupRig r;
    r.AddManager();
    DamagePopup* popup = DamangePopupManager::Show("25", r.target);
    ASSERT_NE(popup, nullptr);
    // The popup removes its own object, so the test watches it through a Ref, which turns false
    // when the object is gone. The raw popup and text pointers may be used only while the Ref
    // still holds.
    engine::Ref<engine::Entity> entity = popup->GetEntity().RefThis();
    engine::WorldText* text = entity->Get<engine::WorldText>();
    EXPECT_EQ(text->GetText(), "25");
    EXPECT_EQ(popup->TextColor(), glm::vec4(1.0f)) << "no colour given: white";
    EXPECT_EQ(entity->GetTransform().Position(), r.target->GetTransform().Position());

    // The popup starts at the target's height of 1.0, so 0.4 seconds at a metre a second bring it
    // to 1.4. It is still opaque then: the rise comes before the fade.
    r.world.StepSeconds(0.4f);
    ASSERT_TRUE(entity);
    EXPECT_NEAR(entity->GetTransform().Position().y, 1.4f, 0.03f) << "a metre a second";
    EXPECT_EQ(text->settings.color.a, 1.0f);
    // Facing straight away from the camera, so it reads the right way round.
    EXPECT_GT(glm::dot(entity->GetTransform().Forward(),
                       glm::normalize(entity->GetTransform().Position() - r.eye->GetTransform().Position())),
              0.99f);
    // 0.6 seconds in all, by which time the fade has begun; the 0.2 seconds after that bring it to
    // 0.8, when the object must be gone.
    r.world.StepSeconds(0.2f);
    ASSERT_TRUE(entity);
    EXPECT_LT(text->settings.color.a, 1.0f);
    r.world.StepSeconds(0.2f);
    EXPECT_FALSE(entity) << "gone within 0.2 s of the fade";
}

TEST(DamagePopupTest, APopupWithAColourShowsIt) {
    PopupRig r;
    r.AddManager();
    const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    DamagePopup* popup = DamangePopupManager::Show("+10", r.target, red);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->TextColor(), red);
    EXPECT_EQ(popup->GetEntity().Get<engine::WorldText>()->settings.color, red);
    // A manager is present here, so the null result comes from the missing target alone.
    EXPECT_EQ(DamangePopupManager::Show("5", nullptr), nullptr) << "no place, no popup";
}

TEST(DamangePopupManagerTest, ASecondManagerStaysIdle) {
    PopupRig r;
    DamangePopupManager* first = r.AddManager("First");
    // The capture starts after the first manager exists, so the one message counted belongs to the
    // second.
    engine::LogCapture log;
    DamangePopupManager* second = r.AddManager("Second");
    EXPECT_EQ(log.Count("We messed UP!!"), 1);
    EXPECT_EQ(DamangePopupManager::instance(), first);
    // Called on the second manager itself and not through the static Show, which would go to the
    // first. Being idle means that it refuses even a direct request.
    EXPECT_EQ(second->DisplayDamagePopup("5", r.target), nullptr);
    EXPECT_NE(first->DisplayDamagePopup("5", r.target), nullptr);
}

// The instance goes with its object, so the next level's manager takes over.
TEST(DamangePopupManagerTest, TheInstanceIsClearedWhenItsObjectGoes) {
    {
        PopupRig r;
        DamangePopupManager* first = r.AddManager("First");
        ASSERT_EQ(DamangePopupManager::instance(), first);
        r.world.Destroy(&first->GetEntity());
        // The removal is given a step to take effect before the instance is read. A pointer left
        // behind here would make the next manager count as a second one and stay idle.
        r.world.Step(kDt);
        EXPECT_EQ(DamangePopupManager::instance(), nullptr);
        engine::LogCapture log;
        DamangePopupManager* next = r.AddManager("Next");
        EXPECT_EQ(log.Count("We messed UP!!"), 0);
        EXPECT_EQ(DamangePopupManager::instance(), next);
        EXPECT_NE(DamangePopupManager::Show("7", r.target), nullptr);
    }
    // A world that ends takes its manager with it.
    EXPECT_EQ(DamangePopupManager::instance(), nullptr);
    // A second world in the same process: its manager can become the instance only if the first
    // world's end cleared the pointer.
    PopupRig again;
    DamangePopupManager* fresh = again.AddManager();
    EXPECT_EQ(DamangePopupManager::instance(), fresh);
}

// ---- The blood impact's sound ----

TEST(BloodImpactTest, PlaysItsClipAtAPitchInRangeAndGoes) {
    engine::TestWorld world;
    // The audio module is brought in before the source and the impact are created, so they find it
    // when they start.
    world.Module<engine::AudioSystem>();
    engine::Entity* e = world.CreateEntity("Impact");
    engine::AudioSource* source = e->Add<engine::AudioSource>();
    bloodimpact* b = e->Add<bloodimpact>();
    // The clip lasts 0.3 seconds, longer than the single step below, so the source must still be
    // playing when it is checked.
    b->settings.clip = audio_test::MakeClip("HitFlesh1", 0.3);
    engine::Ref<engine::Entity> ref = e->RefThis();
    world.Step(kDt);
    EXPECT_EQ(source->Clip(), b->settings.clip);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_GE(source->settings.pitch, b->settings.minpitch);
    EXPECT_LE(source->settings.pitch, b->settings.maxpitch);
    // With the first step this is just under four seconds, and the 0.2 seconds after it go just
    // over. The object therefore outlives its clip by far and goes by its own time.
    world.StepSeconds(3.9f);
    EXPECT_TRUE(ref);
    world.StepSeconds(0.2f);
    EXPECT_FALSE(ref) << "gone after four seconds";
}

// ---- Gibs ----

struct GibsRig {
    engine::TestWorld world;
    // The clips are told apart by pointer, so the tests can see exactly which one was chosen. Each
    // lasts 0.2 seconds and is over within the half second the tests wait between bursts.
    engine::AudioClipPtr a = audio_test::MakeClip("A", 0.2);
    engine::AudioClipPtr b = audio_test::MakeClip("B", 0.2);
    engine::AudioClipPtr c = audio_test::MakeClip("C", 0.2);

    GibsRig() { world.Module<engine::AudioSystem>(); }
    gibs* Make(std::vector<engine::AudioClipPtr> clips) {
        engine::Entity* e = world.CreateEntity("Gibs");
        e->Add<engine::AudioSource>();
        gibs* g = e->Add<gibs>();
        // The list comes in by value and is moved into the settings, while the rig keeps its own
        // pointers to the clips for the comparisons.
        g->settings.dismemberSounds = std::move(clips);
        return g;
    }
};

// Slot 0 holds the sound heard last: with two, consecutive bursts alternate.
TEST(GibsTest, TwoSoundsAlternate) {
    GibsRig r;
    gibs* g = r.Make({r.a, r.b});
    std::vector<engine::AudioClipPtr> heard;
    for (int i = 0; i < 4; ++i) {
        heard.push_back(g->PlayDismemberSound());
        // The next burst waits for the source to be quiet.
        r.world.StepSeconds(0.5f);
    }
    // From {a, b} the pick is b, which moves to slot 0 and leaves {b, a}; the next pick is then a,
    // and so on. The first sound is b because a sits in slot 0 and counts as just heard.
    EXPECT_EQ(heard, (std::vector<engine::AudioClipPtr>{r.b, r.a, r.b, r.a}));
}

TEST(GibsTest, NeverTheSameSoundTwiceInARow) {
    GibsRig r;
    gibs* g = r.Make({r.a, r.b, r.c});
    // Starts as the clip in slot 0, which counts as heard last, so even the first burst has to
    // choose b or c.
    engine::AudioClipPtr last = r.a;
    for (int i = 0; i < 12; ++i) {
        const engine::AudioClipPtr played = g->PlayDismemberSound();
        // A null clip would differ from the last one and slip through the check below, so it has
        // to stop the test here.
        ASSERT_NE(played, nullptr);
        EXPECT_NE(played, last) << "burst " << i;
        last = played;
        r.world.StepSeconds(0.5f);
    }
}

// Fewer than two sounds: the one there is plays, and with none the burst is silent.
TEST(GibsTest, OneSoundPlaysItAndNoneIsSilent) {
    GibsRig r;
    gibs* one = r.Make({r.a});
    EXPECT_EQ(one->PlayDismemberSound(), r.a);
    // With a single sound there is nothing to swap, and the list must come out as it went in.
    EXPECT_EQ(one->settings.dismemberSounds, (std::vector<engine::AudioClipPtr>{r.a}));
    gibs* none = r.Make({});
    EXPECT_EQ(none->PlayDismemberSound(), nullptr);
    // At start, too: both bursts run without a sound to spare.
    r.world.Step(kDt);
    // The force routine runs with one sound and with none, so the push on nearby bodies does not
    // depend on there being something to play.
    EXPECT_TRUE(one->IsRoutineRunning(gibs::kForceRoutine));
    EXPECT_TRUE(none->IsRoutineRunning(gibs::kForceRoutine));
}

TEST(GibsTest, TheBurstThrowsTheBodiesWithinItsRadiusAway) {
    GibsRig r;
    auto piece = [&](const char* name, glm::vec3 at) {
        engine::Entity* e = r.world.CreateEntity(name);
        e->GetTransform().SetPosition(at);
        e->Add<engine::SphereShape>(0.05f);
        engine::RigidBody* body = e->Add<engine::RigidBody>();
        body->SetMass(0.2f);
        // Without gravity the burst is the one thing that can move a piece. With it the far body
        // would start to fall and fail its exact comparison with zero.
        body->SetUseGravity(false);
        return body;
    };
    engine::RigidBody* nearBody = piece("Near", glm::vec3(1.0f, 0.0f, 0.0f));
    engine::RigidBody* farBody = piece("Far", glm::vec3(0.0f, 0.0f, 5.0f));
    // The burst stands at the origin, with one body a metre away along X and the other five metres
    // away along Z, outside the radius.
    gibs* g = r.Make({});
    g->settings.waittime = 1.0f;
    r.world.StepFrames(3);
    EXPECT_GT(nearBody->Velocity().x, 0.1f) << "away from the burst";
    // The body lies at the burst's own height, so a push straight outwards would give no upward
    // speed. The lift has to be added by the burst.
    EXPECT_GT(nearBody->Velocity().y, 0.0f) << "and lifted";
    EXPECT_EQ(farBody->Velocity(), glm::vec3(0.0f));
    // Three frames and 1.1 seconds carry the routine past its waittime of one second, after which
    // it must have ended by itself.
    r.world.StepSeconds(1.1f);
    EXPECT_FALSE(g->IsRoutineRunning(gibs::kForceRoutine));
}

// ---- Damaging particles ----

class DamageTaker : public engine::Component {
public:
    // One entry per message, in order of arrival, so a test sees how often damage came and not
    // just its sum.
    std::vector<float> taken;
    // Ties the message name to the method; this is how a message sent by name reaches the
    // component.
    static void DeclareReceivers(engine::Receivers<DamageTaker>& r) { r.Add("Damage", &DamageTaker::Damage); }
    void Damage(const engine::Value& v) { taken.push_back(v.AsFloat()); }
};

TEST(ParticleDamageTest, EveryParticleThatTouchesSomethingHurtsItAndItsAncestors) {
    engine::TestWorld world;
    engine::Entity* owner = world.CreateEntity("Owner");
    DamageTaker* ownerTaker = owner->Add<DamageTaker>();
    // The wall is a child of the owner and has the collider, while the owner has none. Damage
    // recorded by the owner can therefore have come only up the hierarchy from the wall.
    engine::Entity* wall = world.CreateEntity("Wall", owner);
    DamageTaker* wallTaker = wall->Add<DamageTaker>();
    wall->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, 2.0f));
    wall->Add<engine::BoxShape>(glm::vec3(4.0f, 4.0f, 0.2f));

    engine::Entity* spray = world.CreateEntity("Spray");
    engine::ParticleEmitter* emitter = spray->Add<engine::ParticleEmitter>();
    // Looping, playing on start and the emission rate are switched off so that the three particles
    // of Emit below are the only ones. A cone angle of 0 sends them straight at the wall.
    emitter->settings.looping = false;
    emitter->settings.playOnStart = false;
    emitter->settings.emissionRate = 0.0f;
    emitter->settings.coneAngle = 0.0f;
    // At 10 m/s the wall 2 m ahead is reached in about 0.2 seconds, well within the half second
    // stepped below. The lifetime of 2 seconds is much longer, so particles that are gone by then
    // have hit something and not aged out.
    emitter->settings.startSpeed = {10.0f, 10.0f};
    emitter->settings.lifetime = {2.0f, 2.0f};
    emitter->settings.collidesWith = engine::kAllLayers;
    ParticleDamage* damage = spray->Add<ParticleDamage>();
    damage->settings.damage = 4.0f;
    world.Step(kDt);
    emitter->Emit(3);
    world.StepSeconds(0.5f);
    // Three messages of 4 and not one of 12: particles that land together are still counted one by
    // one.
    EXPECT_EQ(wallTaker->taken, (std::vector<float>{4.0f, 4.0f, 4.0f}));
    EXPECT_EQ(ownerTaker->taken, (std::vector<float>{4.0f, 4.0f, 4.0f}));
    EXPECT_EQ(emitter->ParticleCount(), 0) << "a particle dies where it hits";
    // Steps without a hit, a paused game among them, deal nothing more.
    world.GetTime().SetTimeScale(0.0f);
    // Were hits from an earlier frame kept and read again, these frames would add to the list, and
    // it would no longer hold just three entries.
    world.StepFrames(5);
    world.GetTime().SetTimeScale(1.0f);
    world.StepFrames(5);
    EXPECT_EQ(wallTaker->taken.size(), 3u);
}

}  // namespace
