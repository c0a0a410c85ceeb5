// Copies keep the settings: every template the game registers, and every object of a level in
// play (the player with its weapons, the screens, the spawners, the managers), copied with
// World::Clone, has the same classes with the same settings in the same tree. A component class
// without a settings struct of its own must be named below with the reason, so a class that
// gains a hand-written copy constructor but no settings is seen here; and a setting changed on
// a source before the copy arrives in the copy, for a table of classes from every corner.
//
// Sources and copies sit under an inactive holder, so no hook runs on either: the copies are
// compared as the copy constructors made them.
#include "LevelTestSupport.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentType.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/ai/AIZombieState_Pursuit.h"
#include "game/bot/Bot.h"
#include "game/content/ScreenBuilders.h"
#include "game/enemies/ZombieHandler.h"
#include "game/level/LootItem.h"
#include "game/level/SwarmSpawner.h"
#include "game/level/TimedWave.h"
#include "game/damage/Health.h"
#include "game/player/PlayerHandler.h"
#include "game/weapons/FirearmFactories.h"
#include "game/weapons/WeaponModels.h"
#include "game/weapons/shotgun.h"

namespace {

using level_test::GameRun;

// Component classes met in the game's trees that have no settings struct of their own, and
// why. A class missing here and without settings of its own fails the walk: give it settings,
// or name it here with the reason.
const std::map<std::string, std::string> kWithoutSettings = {
    // The engine.
    {"engine::ARSessionComponent", "only switches the session on and off"},
    {"engine::AudioListener", "only hears"},
    {"engine::Button", "the widget's settings are UiSelectable's; listeners are not copied"},
    {"engine::UiComponent", "the base of the UI; only the UI system at hand"},
    // The game: nothing to set, or only run-time state.
    {"Core::CoreState", "no values"},
    {"InputUIHandler", "no values of its own (the view model's references are found at creation)"},
    {"CameraFade", "run-time state only: the overlay it makes and the fade in progress"},
    {"DispatcherBehaviour", "no values"},
    {"Entity", "no values"},
    {"MainMenuManager", "no values"},
    {"Morvane::AISensor", "its state machine binds it at start"},
    {"Morvane::MeleeZoneTrigger", "no values"},
    {"PanelAnimationHandler", "run-time state only: the listener it makes"},
    {"PauseKey", "no values: it reads the pause key every frame"},
    {"RemoveSceneIDMap", "no values"},
    {"SplashManager", "no values"},
    {"VEZID::ARPlaneVisualizer", "run-time state only: the mesh it makes for its plane"},
    {"VEZID::InventoryItem", "no values"},
    {"VEZID::PlayerWithBodyHandler", "its settings are PlayerHandler's"},
    {"VEZID::ZombieDogHandler", "its settings are EnemyHandler's and Agent's"},
    {"VEZID::playercontroller", "run-time state only: the climbing and running flags"},
    {"VEZID::(anonymous namespace)::LeaveParentAtStart", "only leaves its parent at start (the zombie's target trigger)"},
};

// Component classes World::Clone cannot copy (it leaves them out with an error line), and why.
const std::map<std::string, std::string> kNotCopied = {
    {"Morvane::AudioManager", "owns its voices and layered sources; a copy would share neither"},
    {"Morvane::LayeredAudioSource", "a copy would drive the same audio source twice"},
    {"engine::AnchorTracker", "its event and anchors belong to the session"},
    {"engine::CameraFeed", "its event belongs to the session"},
    {"engine::ARPlane", "its event and data belong to the session"},
    {"engine::PlaneTracker", "its event and planes belong to the session"},
};

// Walks a source tree and its copy in step and writes down every difference: names, child and
// component counts, component classes and settings, and classes without settings of their own
// that the list above does not name. `met` collects the classes seen.
class TreeWalk {
public:
    std::vector<std::string> problems;
    std::set<std::string> met;

    void Compare(const engine::Entity& a, const engine::Entity& b, const std::string& path) {
        if (a.Name() != b.Name()) problems.push_back(path + ": copy named '" + b.Name() + "'");
        std::vector<engine::Component*> ca, cb;
        a.GetAllComponents(ca);
        b.GetAllComponents(cb);
        size_t j = 0;
        for (const engine::Component* c : ca) {
            const engine::ComponentType& type = c->Type();
            met.insert(type.name);
            if (!type.copy) {
                if (!kNotCopied.count(type.name)) problems.push_back(path + ": " + type.name + " is not copied");
                continue;
            }
            if (!type.declaresSettings && !kWithoutSettings.count(type.name))
                problems.push_back(path + ": " + type.name + " has no settings of its own and is not listed");
            if (type.declaresSettings && kWithoutSettings.count(type.name))
                problems.push_back(path + ": " + type.name + " has settings but is listed as without");
            if (j >= cb.size()) {
                problems.push_back(path + ": the copy lacks " + type.name);
                continue;
            }
            const engine::Component* d = cb[j++];
            if (&d->Type() != &type) {
                problems.push_back(path + ": " + type.name + " copied as " + d->Type().name);
                continue;
            }
            if (!c->SameSettings(*d)) problems.push_back(path + ": " + type.name + " settings differ");
            if (!d->SameSettings(*c)) problems.push_back(path + ": " + type.name + " settings differ (copy first)");
        }
        if (j != cb.size()) problems.push_back(path + ": the copy has more components");
        const engine::Transform& ta = a.GetTransform();
        const engine::Transform& tb = b.GetTransform();
        if (ta.ChildCount() != tb.ChildCount()) {
            problems.push_back(path + ": " + std::to_string(ta.ChildCount()) + " children, the copy " +
                               std::to_string(tb.ChildCount()));
            return;
        }
        for (int i = 0; i < ta.ChildCount(); ++i) {
            const engine::Entity& x = ta.Child(i)->GetEntity();
            Compare(x, tb.Child(i)->GetEntity(), path + "/" + x.Name());
        }
    }
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

// Two classes written the way a new one could go wrong: a copy constructor that forgets the
// settings, and a hand-written copy constructor for a class with values but no settings.
class ForgetfulCopy : public engine::Component {
public:
    struct Settings {
        int value = 0;
        bool operator==(const Settings&) const = default;
    };
    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    ForgetfulCopy() = default;
    ForgetfulCopy(const ForgetfulCopy& o) : engine::Component(o) {}
};

class UnlistedCopy : public engine::Component {
public:
    int tuning = 3;

    UnlistedCopy() = default;
    UnlistedCopy(const UnlistedCopy& o) : engine::Component(o), tuning(o.tuning) {}
};

bool Mentions(const std::vector<std::string>& lines, std::string_view a, std::string_view b) {
    for (const std::string& l : lines)
        if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
    return false;
}

TEST(TemplateCloneWalk, FlagsALostSettingAndAClassWithoutSettings) {
    engine::TestWorld world;
    engine::Entity* holder = world.CreateEntity("Holder");
    holder->Activate(false);
    engine::Entity* source = world.CreateEntity("Source", holder);
    engine::Entity* part = world.CreateEntity("Part", source);
    source->Add<ForgetfulCopy>()->settings.value = 5;
    part->Add<UnlistedCopy>();
    part->Add<engine::AudioSource>()->settings.volume = 0.5f;
    engine::Entity* copy = world.Clone(*source, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), holder);
    ASSERT_NE(copy, nullptr);

    TreeWalk walk;
    walk.Compare(*source, *copy, "Source");
    EXPECT_TRUE(Mentions(walk.problems, "Source: ", "ForgetfulCopy settings differ")) << Joined(walk.problems);
    EXPECT_TRUE(Mentions(walk.problems, "Source/Part: ", "UnlistedCopy has no settings of its own and is not listed"))
        << Joined(walk.problems);
    // The audio source's settings arrived: nothing is said of it.
    EXPECT_FALSE(Mentions(walk.problems, "", "AudioSource")) << Joined(walk.problems);
}

// The game in a level (Story day 1), where every template is registered and the level's
// objects are built, with an inactive holder for sources and copies.
class TemplateCloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.Play(Velmora::GamePlayMode::Story, 1));
        holder = run.world.CreateEntity("Holder");
        holder->Activate(false);
    }

    engine::Entity* Copy(const engine::Entity& source) {
        return run.world.Clone(source, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), holder);
    }

    GameRun run;
    engine::Entity* holder = nullptr;
};

TEST_F(TemplateCloneTest, EveryRegisteredTemplateCopiesWithItsSettings) {
    engine::Templates& templates = run.world.GetTemplates();
    // The weapon models' templates too: the game defines them, though the level builds its
    // weapons' models straight from the same builder.
    RegisterWeaponModelTemplates(templates);
    const std::vector<std::string> names = templates.Names();
    // All of them: the compass marker, the impacts, the loot, the zombies and the weapon models.
    const std::set<std::string> all(names.begin(), names.end());
    EXPECT_TRUE(all.count(Screens::kCompassMarker));
    EXPECT_TRUE(all.count(ImpactNames::Blood));
    EXPECT_TRUE(all.count(ImpactNames::MeleeNormal));
    for (const std::string& zombie : Velmora::GameManager::GameConfig().ZombieCollection.Collection())
        EXPECT_TRUE(all.count(zombie)) << zombie;
    int loot = 0;
    for (const VEZID::ItemID& item : Velmora::GameManager::GameConfig().items) loot += all.count(item.Model()) ? 1 : 0;
    EXPECT_GT(loot, 0);
    int models = 0;
    for (const VEZID::ItemID* item : Velmora::GameManager::GameConfig().GetItemsByType(ItemType::Weapon))
        models += item && all.count(item->Model()) ? 1 : 0;
    EXPECT_GT(models, 0);

    TreeWalk walk;
    engine::LogCapture log;
    for (const std::string& name : names) {
        engine::Entity* source = templates.Make(name, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), holder);
        ASSERT_NE(source, nullptr) << name;
        engine::Entity* copy = Copy(*source);
        ASSERT_NE(copy, nullptr) << name;
        walk.Compare(*source, *copy, name);
    }
    EXPECT_TRUE(walk.problems.empty()) << Joined(walk.problems);
    // The zombie's brain, a firearm's ray firer and the loot's pick-up were among them.
    for (const char* cls : {"Morvane::AIZombieStateMachine", "VEZID::ZombieHandler", "LootItem",
                            "engine::ParticleEmitter", "CompassMarker"})
        EXPECT_TRUE(walk.met.count(cls)) << cls;
}

TEST_F(TemplateCloneTest, EveryObjectOfALevelInPlayCopiesWithItsSettings) {
    std::vector<engine::Entity*> all;
    run.world.GetAllEntities(all);
    std::vector<engine::Entity*> roots;
    for (engine::Entity* e : all)
        if (!e->ParentEntity() && e != holder && !e->IsDying()) roots.push_back(e);
    ASSERT_FALSE(roots.empty());

    TreeWalk walk;
    engine::LogCapture log;
    for (engine::Entity* root : roots) {
        engine::Entity* copy = Copy(*root);
        ASSERT_NE(copy, nullptr) << root->Name();
        walk.Compare(*root, *copy, root->Name());
    }
    EXPECT_TRUE(walk.problems.empty()) << Joined(walk.problems);
    // The clone names each class it cannot copy, and only those.
    for (const engine::LogCapture::Line& line : log.Lines())
        if (line.text.find("cannot be copied") != std::string::npos) {
            bool listed = false;
            for (const auto& [cls, why] : kNotCopied) listed |= line.text.find(cls) != std::string::npos;
            EXPECT_TRUE(listed) << line.text;
        }
    // The player with its weapons, the HUD, the spawning and the managers were among them.
    for (const char* cls : {"VEZID::PlayerHandler", "VEZID::VEZIDController", "VEZID::genericShooter",
                            "VEZID::shotgun", "VEZID::minigun", "VEZID::akimboShooter", "VEZID::raycastfire",
                            "WeaponManager", "VEZID::PlayerInventory", "VEZID::LevelManager",
                            "Velmora::GameManager", "VEZID::SpawnManager", "engine::Canvas", "engine::Text",
                            "engine::ScrollBar", "engine::Camera"})
        EXPECT_TRUE(walk.met.count(cls)) << cls;
}

// One row: a component added to a source with one setting changed from its default, and a
// check that reads that setting back.
struct ChangedSetting {
    const char* name;
    std::function<engine::Component*(engine::Entity&)> addChanged;
    std::function<engine::Component*(engine::Entity&)> addDefault;
    std::function<bool(const engine::Component&)> hasChange;
};

template <class T>
ChangedSetting Row(const char* name, std::function<void(T&)> change, std::function<bool(const T&)> check) {
    return {name,
            [change](engine::Entity& e) -> engine::Component* {
                T* c = e.Add<T>();
                change(*c);
                return c;
            },
            [](engine::Entity& e) -> engine::Component* { return e.Add<T>(); },
            [check](const engine::Component& c) { return check(static_cast<const T&>(c)); }};
}

class CopiedSetting : public ::testing::TestWithParam<ChangedSetting> {};

TEST_P(CopiedSetting, ArrivesInTheCopyAndIsCompared) {
    const ChangedSetting& row = GetParam();
    game_test::ServicesFixture services;
    engine::TestWorld world;
    engine::Entity* holder = world.CreateEntity("Holder");
    holder->Activate(false);
    engine::Entity* source = world.CreateEntity("Source", holder);
    engine::Entity* plain = world.CreateEntity("Plain", holder);
    engine::Component* changed = row.addChanged(*source);
    engine::Component* fresh = row.addDefault(*plain);
    // The comparison sees the change: a struct or an == that left the field out would not.
    EXPECT_FALSE(changed->SameSettings(*fresh)) << row.name;
    EXPECT_FALSE(row.hasChange(*fresh)) << row.name;

    engine::Entity* copy = world.Clone(*source, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), holder);
    ASSERT_NE(copy, nullptr);
    std::vector<engine::Component*> copied;
    copy->GetAllComponents(copied);
    const engine::Component* match = nullptr;
    for (const engine::Component* c : copied)
        if (&c->Type() == &changed->Type()) match = c;
    ASSERT_NE(match, nullptr) << row.name;
    EXPECT_TRUE(row.hasChange(*match)) << row.name;
    EXPECT_TRUE(match->SameSettings(*changed)) << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    Classes, CopiedSetting,
    ::testing::Values(
        Row<engine::AudioSource>(
            "AudioSource volume", [](auto& c) { c.settings.volume = 0.25f; },
            [](const auto& c) { return c.settings.volume == 0.25f; }),
        Row<engine::RigidBody>(
            "RigidBody mass (behind its setter)", [](auto& c) { c.SetMass(7.0f); },
            [](const auto& c) { return c.Mass() == 7.0f; }),
        Row<engine::BoxShape>(
            "BoxShape size", [](auto& c) { c.SetSize(glm::vec3(2.0f, 3.0f, 4.0f)); },
            [](const auto& c) { return c.Size() == glm::vec3(2.0f, 3.0f, 4.0f); }),
        Row<engine::BoxShape>(
            "BoxShape's collider trigger flag", [](auto& c) { c.SetIsTrigger(true); },
            [](const auto& c) { return c.IsTrigger(); }),
        Row<engine::HingeJoint>(
            "HingeJoint's joint anchor", [](auto& c) { c.Joint::settings.anchor = glm::vec3(0.0f, 0.5f, 0.0f); },
            [](const auto& c) { return c.Joint::settings.anchor == glm::vec3(0.0f, 0.5f, 0.0f); }),
        Row<engine::Canvas>(
            "Canvas sort order", [](auto& c) { c.SetSortOrder(12); },
            [](const auto& c) { return c.SortOrder() == 12; }),
        Row<engine::Canvas>(
            "Canvas's rect pivot", [](auto& c) { c.SetPivot(glm::vec2(0.0f, 1.0f)); },
            [](const auto& c) { return c.Pivot() == glm::vec2(0.0f, 1.0f); }),
        Row<engine::Image>(
            "Image sprite", [](auto& c) { c.settings.sprite = "Coin"; },
            [](const auto& c) { return c.settings.sprite == "Coin"; }),
        Row<engine::Image>(
            "Image's graphic colour", [](auto& c) { c.Graphic::settings.color = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f); },
            [](const auto& c) { return c.Graphic::settings.color == glm::vec4(1.0f, 0.0f, 0.0f, 1.0f); }),
        Row<engine::Slider>(
            "Slider maximum", [](auto& c) { c.SetMaxValue(10.0f); },
            [](const auto& c) { return c.MaxValue() == 10.0f; }),
        Row<engine::ParticleEmitter>(
            "ParticleEmitter burst", [](auto& c) { c.settings.burstCount = 9; },
            [](const auto& c) { return c.settings.burstCount == 9; }),
        Row<engine::NavAgent>(
            "NavAgent stopping distance", [](auto& c) { c.settings.stoppingDistance = 1.5f; },
            [](const auto& c) { return c.settings.stoppingDistance == 1.5f; }),
        Row<engine::Animator>(
            "Animator controller name", [](auto& c) { c.settings.controllerName = "Zombie"; },
            [](const auto& c) { return c.settings.controllerName == "Zombie"; }),
        Row<engine::ClipPlayer>(
            "ClipPlayer clips", [](auto& c) { c.settings.clipNames = {"weapon_fire"}; },
            [](const auto& c) { return c.settings.clipNames == std::vector<std::string>{"weapon_fire"}; }),
        Row<Morvane::AIZombieState_Pursuit>(
            "Pursuit give-up time", [](auto& c) { c.settings._maxDuration = 12.0f; },
            [](const auto& c) { return c.settings._maxDuration == 12.0f; }),
        Row<Morvane::AIZombieStateMachine>(
            "Zombie brain scream template", [](auto& c) { c.settings._screamPrefab = "Scream"; },
            [](const auto& c) { return c.settings._screamPrefab == "Scream"; }),
        Row<Morvane::AIZombieStateMachine>(
            "Zombie brain's machine stopping distance",
            [](auto& c) { c.AIStateMachine::settings._stoppingDistance = 2.5f; },
            [](const auto& c) { return c.AIStateMachine::settings._stoppingDistance == 2.5f; }),
        Row<VEZID::ZombieHandler>(
            "Zombie head-shot score", [](auto& c) { c.settings.headshotScore = 9; },
            [](const auto& c) { return c.settings.headshotScore == 9; }),
        Row<VEZID::ZombieHandler>(
            "Zombie's enemy attack distance", [](auto& c) { c.EnemyHandler::settings.AttackDistance = 3.0f; },
            [](const auto& c) { return c.EnemyHandler::settings.AttackDistance == 3.0f; }),
        Row<VEZID::ZombieHandler>(
            "Zombie's agent type", [](auto& c) { c.Agent::settings.type = 4; },
            [](const auto& c) { return c.Agent::settings.type == 4; }),
        Row<VEZID::shotgun>(
            "Shotgun pump clip", [](auto& c) { c.settings.pumpAnim = "weapon_pump"; },
            [](const auto& c) { return c.settings.pumpAnim == "weapon_pump"; }),
        Row<VEZID::shotgun>(
            "Shotgun's firearm fire clip", [](auto& c) { c.genericShooter::settings.fireAnim = "weapon_fire"; },
            [](const auto& c) { return c.genericShooter::settings.fireAnim == "weapon_fire"; }),
        Row<VEZID::shotgun>(
            "Shotgun's handler damage", [](auto& c) { c.WeaponHandler::settings.damage = 77.0f; },
            [](const auto& c) { return c.WeaponHandler::settings.damage == 77.0f; }),
        Row<VEZID::Health>(
            "Health maximum", [](auto& c) { c.settings.m_HealthValue.m_MaxValue = 250.0f; },
            [](const auto& c) { return c.settings.m_HealthValue.m_MaxValue == 250.0f; }),
        Row<LootItem>(
            "Loot product", [](auto& c) { c.settings.productId = "ammo_rifle"; },
            [](const auto& c) { return c.settings.productId == "ammo_rifle"; }),
        Row<VEZID::SwarmSpawner>(
            "Swarm limit", [](auto& c) { c.settings.maxSpawn = 4; },
            [](const auto& c) { return c.settings.maxSpawn == 4; }),
        Row<VEZID::SwarmSpawner>(
            "Swarm's spawner start flag", [](auto& c) { c.Spawner::settings.startSpawnOnStart = true; },
            [](const auto& c) { return c.Spawner::settings.startSpawnOnStart; }),
        Row<VEZID::TimedWave>(
            "Timed wave clock", [](auto& c) { c.settings.timeToNextWave = 4.0f; },
            [](const auto& c) { return c.settings.timeToNextWave == 4.0f; }),
        Row<VEZID::TimedWave>(
            "Timed wave's wave delay", [](auto& c) { c.Wave::settings.delayToStart = 8; },
            [](const auto& c) { return c.Wave::settings.delayToStart == 8; }),
        Row<VEZID::PlayerHandler>(
            "Player blood effect", [](auto& c) { c.settings._bloodEffect = "Blood"; },
            [](const auto& c) { return c.settings._bloodEffect == "Blood"; }),
        Row<VEZID::Bot>(
            "Bot aim gain", [](auto& c) { c.settings.aimGain = 0.9f; },
            [](const auto& c) { return c.settings.aimGain == 0.9f; })),
    [](const ::testing::TestParamInfo<ChangedSetting>& info) {
        std::string n;
        for (const char* p = info.param.name; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
        return n;
    });

}  // namespace
