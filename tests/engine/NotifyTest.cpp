// Messages by name: per-class receiver tables, inheritance, and Notify up and down the tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/engine/TestWorld.h"
#include "engine/core/Log.h"

using engine::Component;
using engine::Entity;
using engine::TestWorld;
using engine::Value;
using testing::ElementsAre;

namespace {

// Receivers registered under string names are run through Notify, and what ran is checked. The
// receivers append "entity:message" to this one list, so a test can compare which of them ran and
// in what order. The list is shared by the whole program, so a test that reads it clears it first.
std::vector<std::string> g_calls;

// The two receivers differ on purpose: ApplyDamage takes the sent Value, Melee takes nothing. The
// string given to Add is the name a sender uses, not the method's own name.
struct BodyPart : Component {
    float damage = 0;
    void ApplyDamage(const Value& v) {
        damage += v.AsFloat();
        g_calls.push_back(GetEntity().Name() + ":Damage");
    }
    void Melee() { g_calls.push_back(GetEntity().Name() + ":melee"); }
    static void DeclareReceivers(engine::Receivers<BodyPart>& r) {
        r.Add("Damage", &BodyPart::ApplyDamage);
        r.Add("melee", &BodyPart::Melee);
    }
};

// Declares its own, keeps the base's.
struct Head : BodyPart {
    void Crit(const Value&) { g_calls.push_back(GetEntity().Name() + ":Crit"); }
    static void DeclareReceivers(engine::Receivers<Head>& r) {
        // Head's DeclareReceivers hides the base's, so without this call Head's table would hold
        // Crit alone.
        BodyPart::DeclareReceivers(r.As<BodyPart>());
        r.Add("Crit", &Head::Crit);
    }
};

// Declares nothing: the base's table applies.
struct Leg : BodyPart {};

struct Deaf : Component {};

TEST(ReceiverTable, IsFilledOncePerClassWithInheritance) {
    EXPECT_EQ(engine::ComponentTypeOf<BodyPart>().receivers.Size(), 2u);
    const auto& head = engine::ComponentTypeOf<Head>().receivers;
    EXPECT_TRUE(head.Has("Damage"));
    EXPECT_TRUE(head.Has("melee"));
    EXPECT_TRUE(head.Has("Crit"));
    EXPECT_TRUE(engine::ComponentTypeOf<Leg>().receivers.Has("Damage"));
    EXPECT_FALSE(engine::ComponentTypeOf<Leg>().receivers.Has("Crit"));
    EXPECT_TRUE(engine::ComponentTypeOf<Deaf>().receivers.Empty());
}

TEST(Notify, CallsEnabledReceiversOfTheEntity) {
    g_calls.clear();
    TestWorld w;
    Entity* e = w.CreateEntity("zombie");
    auto* a = e->Add<BodyPart>();
    auto* h = e->Add<Head>();
    e->Add<Deaf>();
    EXPECT_TRUE(e->Notify("Damage", 5.0f));
    EXPECT_FLOAT_EQ(a->damage, 5.0f);
    EXPECT_FLOAT_EQ(h->damage, 5.0f);
    EXPECT_TRUE(e->Notify("Crit"));
    // Both components answer to Damage, hence two entries. Only Head knows Crit, which here is
    // sent without a value.
    EXPECT_THAT(g_calls, ElementsAre("zombie:Damage", "zombie:Damage", "zombie:Crit"));
    g_calls.clear();
    h->SetEnabled(false);
    e->Notify("Damage", 1);
    EXPECT_THAT(g_calls, ElementsAre("zombie:Damage"));
    e->Activate(false);
    // The entity is inactive, so nothing is called although BodyPart itself is still enabled.
    EXPECT_FALSE(e->Notify("Damage", 1));
}

TEST(Notify, NoReceiverIsAnErrorOnlyWhenRequired) {
    TestWorld w;
    engine::LogCapture log;
    Entity* e = w.CreateEntity("crate");
    e->Add<Deaf>();
    EXPECT_FALSE(e->Notify("Damage", 1.0f));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0);
    // The third argument turns a missing receiver into a logged error; the result is false either
    // way.
    EXPECT_FALSE(e->Notify("Damage", 1.0f, true));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Notify 'Damage' on 'crate': no receiver"), 1);
}

TEST(Notify, UpwardsAndDownTheTree) {
    TestWorld w;
    Entity* root = w.CreateEntity("root");
    Entity* hip = w.CreateEntity("hip", root);
    Entity* knee = w.CreateEntity("knee", hip);
    Entity* arm = w.CreateEntity("arm", root);
    root->Add<BodyPart>();
    hip->Add<Leg>();
    knee->Add<Leg>();
    arm->Add<BodyPart>();

    g_calls.clear();
    EXPECT_TRUE(knee->NotifyUpwards("melee"));
    EXPECT_THAT(g_calls, ElementsAre("knee:melee", "hip:melee", "root:melee"));

    g_calls.clear();
    EXPECT_TRUE(root->NotifyChildren("melee"));
    // Starts with the entity itself and goes depth first: hip's child knee comes before hip's
    // sibling arm.
    EXPECT_THAT(g_calls, ElementsAre("root:melee", "hip:melee", "knee:melee", "arm:melee"));

    g_calls.clear();
    hip->Activate(false);
    root->NotifyChildren("melee");
    // Knee was not switched off itself, but it is skipped along with its inactive parent.
    EXPECT_THAT(g_calls, ElementsAre("root:melee", "arm:melee"));
}

int g_fragileHits = 0;
struct Fragile : Component {
    void Hit() {
        ++g_fragileHits;
        // Destroys the entity in the middle of the Notify that is calling this method, so no
        // member may be touched afterwards.
        GetWorld().DestroyNow(&GetEntity());
    }
    static void DeclareReceivers(engine::Receivers<Fragile>& r) { r.Add("Hit", &Fragile::Hit); }
};

TEST(Notify, AReceiverMayDestroyItsOwnEntity) {
    TestWorld w;
    Entity* e = w.CreateEntity("glass");
    e->Add<Fragile>();
    e->Add<Fragile>();
    // The Ref can still be asked after the entity is gone; the raw pointer e must not be used
    // then.
    engine::Ref<Entity> r(e);
    EXPECT_TRUE(e->Notify("Hit"));
    EXPECT_FALSE(r);
    EXPECT_EQ(g_fragileHits, 1);  // the second one was not called: its entity was gone
}

}  // namespace
