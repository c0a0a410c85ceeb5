// Calls by name: the two log lines, argument checking and conversion, and that every failure
// is an error line and never an exception for the caller.
#include "game/core/Dispatcher.h"

#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using engine::LogLevel;
using engine::Value;

// Travels as a raw pointer through Value::Ptr, so a test can check that the very same address
// arrives. The receiver keeps only that pointer, so the struct has to outlive every read of it.
struct FakeRayHit {
    glm::vec3 point{0.0f};
    float distance = 0.0f;
};
class FakeBody : public engine::Component {};
// Shares nothing with FakeBody but the Component base, which makes it a real component that a
// FakeBody parameter must still refuse.
class NotABody : public engine::Component {};
enum class FakeItemType { Health = 0, Coin = 1, Ammo = 2 };

// Answers the names the game uses, with the argument orders the senders use.
class Receiver : public Dispatcher {
public:
    // Static, so it adds up over all objects and tests in the process; compare it with an earlier
    // reading, not with a fixed number. Building LoudReceiver's table raises it too, because that
    // class calls this one's DeclareDispatch.
    static inline int s_declared = 0;

    // The start values differ from what the tests send (-1 against 12, Health against Coin), so a
    // handler that never ran or an argument that got lost shows up.
    int fireRadius = -1;
    engine::Ref<engine::Entity> attacker;
    float damage = -1.0f;
    bool damageSound = false, painSound = false;
    int enemyType = -1, score = -1;
    FakeItemType item = FakeItemType::Health;
    float itemValue = 0.0f;
    std::string productId;
    engine::Ref<Dispatcher> shooter;
    glm::vec3 force{0.0f}, origin{0.0f}, direction{0.0f};
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    const FakeRayHit* hit = nullptr;
    engine::Ref<engine::Entity> bodyPart, bodyParent;
    engine::Ref<FakeBody> rigidbody;
    // Set on every OnExplosion, whatever the body is. It tells a call that passed no body from a
    // call that never happened, since rigidbody is null in both cases.
    bool rigidbodyWasPassed = false;
    // Raised by each handler here except Explode. The failure test compares it before and after to
    // prove that no handler body ran.
    int calls = 0;

    void TakeDamage(engine::Ref<engine::Entity> from, float amount, bool playDamageSound, bool playPainSound) {
        ++calls;
        attacker = from;
        damage = amount;
        damageSound = playDamageSound;
        painSound = playPainSound;
    }
    void OnFire(int soundRadius) {
        ++calls;
        fireRadius = soundRadius;
    }
    void OnEnemyKilled(int type, int points) {
        ++calls;
        enemyType = type;
        score = points;
    }
    void OnPickUp(FakeItemType type, float value, const std::string& id) {
        ++calls;
        item = type;
        itemValue = value;
        productId = id;
    }
    void OnHit(engine::Ref<Dispatcher> from, float amount, glm::vec3 push, const FakeRayHit* rayHit, glm::vec3 at,
               glm::quat rotation, glm::vec3 dir) {
        ++calls;
        shooter = from;
        damage = amount;
        force = push;
        hit = rayHit;
        origin = at;
        rot = rotation;
        direction = dir;
    }
    void OnExplosion(engine::Ref<Dispatcher> owner, float amount, glm::vec3 push, engine::Ref<engine::Entity> part,
                     engine::Ref<engine::Entity> parent, glm::vec3 point, glm::vec3 normal, glm::vec3 at,
                     glm::quat rotation, glm::vec3 dir, engine::Ref<FakeBody> body) {
        (void)point;
        (void)normal;
        ++calls;
        shooter = owner;
        damage = amount;
        force = push;
        bodyPart = part;
        bodyParent = parent;
        origin = at;
        rot = rotation;
        direction = dir;
        rigidbody = body;
        rigidbodyWasPassed = true;
    }
    // Throws without touching calls, so this handler fits the same "count unchanged" check as the
    // calls that are refused before they reach a handler.
    void Explode(int) { throw std::runtime_error("boom"); }
    virtual void Greet() { ++calls; }

    // The base's entries go in first, then this class's own. A handler missing here cannot be
    // called by name, even though the method exists.
    void DeclareDispatch(DispatchTable& t) override {
        Dispatcher::DeclareDispatch(t);
        ++s_declared;
        t.Add("TakeDamage", &Receiver::TakeDamage);
        t.Add("OnFire", &Receiver::OnFire);
        t.Add("OnEnemyKilled", &Receiver::OnEnemyKilled);
        t.Add("OnPickUp", &Receiver::OnPickUp);
        t.Add("OnHit", &Receiver::OnHit);
        t.Add("OnExplosion", &Receiver::OnExplosion);
        t.Add("Explode", &Receiver::Explode);
        // A pointer to a virtual member calls the object's own override, so this one entry also
        // serves LoudReceiver::Greet without being added again there.
        t.Add("Greet", &Receiver::Greet);
    }
};

// Inherits the base's table, adds one and overrides a virtual.
class LoudReceiver : public Receiver {
public:
    // Kept apart from calls: the override raises only this counter, so a test can tell which of
    // the two Greet bodies ran.
    int greeted = 0;
    int shouts = 0;
    void Greet() override { ++greeted; }
    void Shout() { ++shouts; }
    void DeclareDispatch(DispatchTable& t) override {
        // Without this call the class would answer to "Shout" only, and "OnFire" or "Greet" on a
        // LoudReceiver would fail as unknown names.
        Receiver::DeclareDispatch(t);
        t.Add("Shout", &LoudReceiver::Shout);
    }
};

// Members are built in the order they are declared, so world must stay first, then entity, then
// receiver. Each TEST_F gets a fresh fixture, and so a receiver with its start values.
struct DispatcherTest : ::testing::Test {
    engine::TestWorld world;
    engine::Entity* entity = world.CreateEntity("Zombie");
    Receiver* receiver = entity->Add<Receiver>();
};

TEST_F(DispatcherTest, WritesTheTwoLinesAndCalls) {
    engine::LogCapture log;
    EXPECT_TRUE(receiver->Dispatch("OnFire", {Value(12)}));
    EXPECT_EQ(receiver->fireRadius, 12);
    // An assertion that stops the test, because the next lines index the first two entries and
    // would read past the end of a shorter list.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "[Dispatch] method:OnFire, o: [12]");
    // The type name is asked of the receiver instead of being spelled out, so the exact wording is
    // free; the line below only requires that it contains "Receiver".
    EXPECT_EQ(log.Lines()[1].text, "thisType:" + receiver->ThisTypeName() + " / theMethod:void OnFire(int)");
    EXPECT_NE(receiver->ThisTypeName().find("Receiver"), std::string::npos);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
}

TEST_F(DispatcherTest, TheGamesNamesReceiveTheirArguments) {
    engine::LogCapture log;
    engine::Entity* zombie = world.CreateEntity("Attacker");
    // Humanoid characters send an int damage: it arrives as a float.
    EXPECT_TRUE(receiver->Dispatch("TakeDamage", {Value(zombie), Value(7), Value(true), Value(false)}));
    EXPECT_EQ(receiver->attacker.Get(), zombie);
    EXPECT_FLOAT_EQ(receiver->damage, 7.0f);
    EXPECT_TRUE(receiver->damageSound);
    EXPECT_FALSE(receiver->painSound);

    EXPECT_TRUE(receiver->Dispatch("OnEnemyKilled", {Value(2), Value(150)}));
    EXPECT_EQ(receiver->enemyType, 2);
    EXPECT_EQ(receiver->score, 150);

    // The enum goes in and comes out as the same enum type, with no cast to int by the sender, and
    // the string literal arrives as a std::string.
    EXPECT_TRUE(receiver->Dispatch("OnPickUp", {Value(FakeItemType::Coin), Value(25.5f), Value("coins_pack")}));
    EXPECT_EQ(receiver->item, FakeItemType::Coin);
    EXPECT_FLOAT_EQ(receiver->itemValue, 25.5f);
    EXPECT_EQ(receiver->productId, "coins_pack");

    // Sent as a Receiver pointer but taken as a Ref to Dispatcher, so this call also covers the
    // conversion from a derived class to its base.
    Receiver* shooter = world.CreateEntity("Player")->Add<Receiver>();
    const FakeRayHit rayHit{glm::vec3(1.0f, 2.0f, 3.0f), 4.5f};
    const glm::quat rotation = glm::angleAxis(0.5f, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(receiver->Dispatch("OnHit", {Value(shooter), Value(30.0f), Value(glm::vec3(0.0f, 0.0f, 9.0f)),
                                             Value::Ptr(&rayHit), Value(glm::vec3(0.0f, 1.5f, 0.0f)),
                                             Value(rotation), Value(glm::vec3(0.0f, 0.0f, 1.0f))}));
    EXPECT_EQ(receiver->shooter.Get(), shooter);
    EXPECT_FLOAT_EQ(receiver->damage, 30.0f);
    EXPECT_EQ(receiver->force, glm::vec3(0.0f, 0.0f, 9.0f));
    EXPECT_EQ(receiver->hit, &rayHit);
    EXPECT_EQ(receiver->origin, glm::vec3(0.0f, 1.5f, 0.0f));
    EXPECT_EQ(receiver->rot, rotation);
    EXPECT_EQ(receiver->direction, glm::vec3(0.0f, 0.0f, 1.0f));

    // The blast's owner and the rigid body may be none.
    engine::Entity* part = world.CreateEntity("Leg", entity);
    FakeBody* body = part->Add<FakeBody>();
    EXPECT_TRUE(receiver->Dispatch("OnExplosion", {Value(), Value(50.0f), Value(glm::vec3(1.0f)), Value(part), Value(entity),
                                                   Value(glm::vec3(0.0f)), Value(glm::vec3(0.0f, 0.0f, 1.0f)),
                                                   Value(glm::vec3(2.0f)), Value(rotation), Value(glm::vec3(-1.0f)),
                                                   Value(body)}));
    // The OnHit call above left a live shooter here, so null now proves that the empty value was
    // passed on and overwrote it.
    EXPECT_FALSE(receiver->shooter);
    EXPECT_EQ(receiver->bodyPart.Get(), part);
    EXPECT_EQ(receiver->bodyParent.Get(), entity);
    EXPECT_EQ(receiver->rigidbody.Get(), body);
    // The previous call set the flag, so it is cleared first; otherwise the check after the next
    // call would pass even if the handler had not run.
    receiver->rigidbodyWasPassed = false;
    EXPECT_TRUE(receiver->Dispatch("OnExplosion", {Value(shooter), Value(50.0f), Value(glm::vec3(1.0f)), Value(part),
                                                   Value(entity), Value(glm::vec3(0.0f)), Value(glm::vec3(0.0f)),
                                                   Value(glm::vec3(2.0f)), Value(rotation), Value(glm::vec3(-1.0f)),
                                                   Value()}));
    EXPECT_TRUE(receiver->rigidbodyWasPassed);
    EXPECT_FALSE(receiver->rigidbody);
    EXPECT_EQ(receiver->shooter.Get(), shooter);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
}

TEST_F(DispatcherTest, ADestroyedReferenceArrivesAsNull) {
    engine::Entity* gone = world.CreateEntity("Gone");
    Receiver* goneShooter = gone->Add<Receiver>();
    // Both values are made while their targets are alive and sent only after DestroyNow, so the
    // reference goes stale inside the Value itself.
    const Value shooterValue(goneShooter);
    const Value entityValue(gone);
    world.DestroyNow(gone);
    // A live entity is put in first, so the null checked after the call can only have come from
    // the call.
    receiver->attacker = entity;
    EXPECT_TRUE(receiver->Dispatch("TakeDamage", {entityValue, Value(1.0f), Value(true), Value(true)}));
    EXPECT_FALSE(receiver->attacker);
    const FakeRayHit rayHit;
    EXPECT_TRUE(receiver->Dispatch("OnHit", {shooterValue, Value(1.0f), Value(glm::vec3(0.0f)), Value::Ptr(&rayHit),
                                             Value(glm::vec3(0.0f)), Value(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)),
                                             Value(glm::vec3(0.0f))}));
    EXPECT_FALSE(receiver->shooter);
}

// One refused call: the trace label, the name and arguments to send, and the text to look for.
struct FailureCase {
    const char* what;
    const char* method;
    std::vector<Value> args;
    const char* errorPart;  // a piece of the error line
};

TEST_F(DispatcherTest, EveryFailureIsOneErrorAndNoCall) {
    NotABody* wrongComponent = world.CreateEntity("Other")->Add<NotABody>();
    const int wrongPointee = 3;
    // Positions in the error text count from 1. In the rows with a wrong type, the arguments
    // before the bad one are acceptable (an empty Value stands for no entity), so the error has to
    // name the bad one: the int sent for playDamageSound is argument 3, the wrong component is
    // argument 11.
    const FailureCase cases[] = {
        {"unknown name", "OnTeleport", {Value(1)}, "OnTeleport"},
        {"too few", "OnFire", {}, "takes 1 argument(s), got 0"},
        {"too many", "OnEnemyKilled", {Value(1), Value(2), Value(3)}, "takes 2 argument(s), got 3"},
        {"string for int", "OnFire", {Value("loud")}, "argument 1 is"},
        {"float for int", "OnFire", {Value(2.5f)}, "expected int"},
        {"int for bool", "TakeDamage", {Value(), Value(1.0f), Value(1), Value(true)}, "argument 3"},
        {"vector for entity", "TakeDamage", {Value(glm::vec3(1.0f)), Value(1.0f), Value(true), Value(true)}, "argument 1"},
        {"wrong component", "OnExplosion",
         {Value(), Value(1.0f), Value(glm::vec3(0.0f)), Value(), Value(), Value(glm::vec3(0.0f)), Value(glm::vec3(0.0f)),
          Value(glm::vec3(0.0f)), Value(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), Value(glm::vec3(0.0f)), Value(wrongComponent)},
         "argument 11"},
        {"wrong pointer type", "OnHit",
         {Value(), Value(1.0f), Value(glm::vec3(0.0f)), Value::Ptr(&wrongPointee), Value(glm::vec3(0.0f)),
          Value(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), Value(glm::vec3(0.0f))},
         "argument 4"},
        {"throwing handler", "Explode", {Value(1)}, "boom"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the counts below cover that case's lines alone.
        engine::LogCapture log;
        const int callsBefore = receiver->calls;
        // Starts as true, so the check for false fails if Dispatch throws and the assignment never
        // happens.
        bool result = true;
        EXPECT_NO_THROW(result = receiver->Dispatch(c.method, c.args));
        EXPECT_FALSE(result);
        EXPECT_EQ(receiver->calls, callsBefore);
        // Together the two counts say that there is exactly one error line and that it is the one
        // holding the expected text.
        EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, c.errorPart), 1);
        // The announcing line is expected even for an unknown name or a wrong argument count, so a
        // refused call can still be traced in the log.
        EXPECT_EQ(log.Count(LogLevel::Info, std::string("[Dispatch] method:") + c.method), 1);
    }
}

TEST_F(DispatcherTest, UnknownNameWritesNoOperationLine) {
    engine::LogCapture log;
    receiver->Dispatch("OnTeleport", {});
    // The second line quotes the handler's signature, which exists only once the name has been
    // found in the table.
    EXPECT_EQ(log.Count("thisType:"), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
}

TEST_F(DispatcherTest, PlayGoesOnAfterAFailedCall) {
    engine::LogCapture log;
    receiver->Dispatch("Explode", {Value(1)});
    EXPECT_TRUE(receiver->Dispatch("OnFire", {Value(4)}));
    EXPECT_EQ(receiver->fireRadius, 4);
    // Stepping the world shows that the exception left the component alive and the frame loop
    // running, not just that a second Dispatch works.
    world.StepFrames(2);
    EXPECT_TRUE(receiver->IsAlive());
}

TEST_F(DispatcherTest, TableIsBuiltOncePerClassAndInherited) {
    const int before = Receiver::s_declared;
    Receiver* second = world.CreateEntity("Second")->Add<Receiver>();
    EXPECT_EQ(second->ThisType(), receiver->ThisType());
    // Checked before any LoudReceiver exists, because building that class's table runs
    // Receiver::DeclareDispatch again and would raise the counter.
    EXPECT_EQ(Receiver::s_declared, before);

    LoudReceiver* loud = world.CreateEntity("Loud")->Add<LoudReceiver>();
    EXPECT_NE(loud->ThisType(), receiver->ThisType());
    EXPECT_TRUE(loud->Dispatch("Shout", {}));
    EXPECT_TRUE(loud->Dispatch("Greet", {}));
    EXPECT_TRUE(loud->Dispatch("OnFire", {Value(9)}));
    EXPECT_EQ(loud->shouts, 1);
    EXPECT_EQ(loud->greeted, 1);  // the override ran, not the base's
    EXPECT_EQ(loud->fireRadius, 9);

    // Opened only after the calls on loud, so the single error counted below belongs to the
    // refused "Shout".
    engine::LogCapture log;
    EXPECT_FALSE(receiver->Dispatch("Shout", {}));  // the base class does not have it
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
}

TEST_F(DispatcherTest, DispatchOnAnEntityFindsItsDispatcher) {
    engine::LogCapture log;
    EXPECT_TRUE(Dispatcher::DispatchOn(entity, "OnFire", {Value(6)}));
    EXPECT_EQ(receiver->fireRadius, 6);
    // The same call through a Ref instead of a raw pointer. The value changes from 6 to 8, so the
    // earlier result cannot pass for this one.
    EXPECT_TRUE(Dispatcher::DispatchOn(engine::Ref<engine::Entity>(entity), "OnFire", {Value(8)}));
    EXPECT_EQ(receiver->fireRadius, 8);

    engine::Entity* plain = world.CreateEntity("Crate");
    log.Clear();
    EXPECT_FALSE(Dispatcher::DispatchOn(plain, "OnFire", {Value(1)}));
    // An entity without a dispatcher is reported by its own name, so the log says which object
    // could not answer.
    EXPECT_EQ(log.Count(LogLevel::Error, "Crate"), 1);
    log.Clear();
    // An empty reference has no name to report, but it still gives false and one error line
    // instead of a crash.
    EXPECT_FALSE(Dispatcher::DispatchOn(engine::Ref<engine::Entity>(), "OnFire", {Value(1)}));
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
}

}  // namespace
