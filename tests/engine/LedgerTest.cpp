// Purchase ledger: coin purchases and why they fail, change events, balances that never go
// negative, state that survives reopening the database, and play without storage.
#include "engine/core/Log.h"
#include "engine/storage/Database.h"
#include "engine/storage/PurchaseLedger.h"

#include "StorageTestDir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <functional>
#include <optional>

namespace {

using engine::Database;
using engine::LogCapture;
using engine::Product;
using engine::PurchaseLedger;
using engine::PurchaseStatus;
using storage_test::TempDir;

// Covers both product kinds. The defaults give a one-off product of one unit, while consumables
// pass true and their units per purchase. coinPrice goes through Product::Coins even when it is
// Product::kNoPrice; a product built that way is refused with PurchaseStatus::NoPrice, whereas a
// price of 0 can be bought.
Product MakeProduct(const char* id, const char* group, int coinPrice, bool consumable = false, int units = 1) {
    Product p;
    p.id = id;
    p.group = group;
    p.prices = Product::Coins(coinPrice);
    p.consumable = consumable;
    p.units = units;
    return p;
}

// The two groups are interleaved on purpose: LedgerCatalogue expects each group's products in the
// order of these calls, so moving a line here can break it. Prices and units feed the worked
// numbers of nearly all the tests below, such as 1000 - 100 - 40 - 20 - 20 in the persistence
// test.
void DefineCatalogue(PurchaseLedger& ledger) {
    ledger.DefineProduct(MakeProduct("pistol", "Armory", 0));
    ledger.DefineProduct(MakeProduct("smg", "Armory", 100));
    ledger.DefineProduct(MakeProduct("ammo9", "Items", 20, true, 30));
    ledger.DefineProduct(MakeProduct("shotgun", "Armory", 250));
    ledger.DefineProduct(MakeProduct("grenade", "Items", 40, true, 2));
    // Differs from the pistol above, which has a price of 0 and can be bought with an empty
    // balance. This one cannot be bought at any balance.
    ledger.DefineProduct(MakeProduct("promo", "Items", Product::kNoPrice, true));
}

// Counts events and remembers the ids they carried.
struct EventLog {
    // failedReasons joins both event arguments as "id: reason", so one comparison checks the
    // product and the cause together.
    std::vector<std::string> updated, succeeded, failedReasons;
    // Declared after the vectors, so the tokens are destroyed before the vectors that the handlers
    // append to.
    engine::EventToken a, b, c;
    // The handlers capture this, so an EventLog must stay where it was built; a copy would leave
    // them writing to the first object. Events raised before construction are not recorded, which
    // is why the tests create it after they have set up funds and earlier purchases.
    explicit EventLog(PurchaseLedger& ledger) {
        a = ledger.DataUpdated.Subscribe([this](const std::string& id) { updated.push_back(id); });
        b = ledger.PurchaseSucceeded.Subscribe([this](const std::string& id) { succeeded.push_back(id); });
        c = ledger.PurchaseFailed.Subscribe(
            [this](const std::string& id, const std::string& reason) { failedReasons.push_back(id + ": " + reason); });
    }
    void Clear() { updated.clear(), succeeded.clear(), failedReasons.clear(); }
};

// One purchase attempt and the state expected after it. The funds are what the player holds at the
// attempt itself, whatever the earlier purchases cost, and reason is the exact text, empty on
// success.
struct PurchaseCase {
    const char* name;
    const char* product;
    int funds;
    std::vector<const char*> ownedBefore;  // bought before the attempt
    PurchaseStatus status;
    const char* reason;
    int fundsAfter;
    // The two counts are totals that include the ownedBefore purchases. A one-off product raises
    // the purchase count and leaves player data at 0; a consumable does the opposite, so ammo9
    // bought twice gives 0 and 60.
    int purchaseCountAfter;
    int playerDataAfter;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.name; }

// Holds no shared state: each case opens its own in-memory database in the test body, so the cases
// cannot affect one another.
class LedgerPurchase : public ::testing::TestWithParam<PurchaseCase> {};

// Runs one attempt and checks it from four sides: the returned result, the ledger's getters, the
// events and the log. A failure has to leave the getters at their earlier values and raise no
// DataUpdated.
TEST_P(LedgerPurchase, DebitsAndCountsOrChangesNothing) {
    const PurchaseCase& c = GetParam();
    Database db;
    ASSERT_TRUE(db.OpenInMemory());
    // The database is declared first, so it is destroyed after the ledger that was built on it.
    PurchaseLedger ledger(db);
    ASSERT_TRUE(ledger.Persistent());
    DefineCatalogue(ledger);
    // Each earlier purchase gets a fresh 10000 coins, so it cannot fail for lack of funds. What is
    // left over does not matter, because the balance is overwritten with the case's own value
    // afterwards.
    for (const char* id : c.ownedBefore) {
        ASSERT_TRUE(ledger.SetFunds("coins", 10000));
        ASSERT_TRUE(ledger.PurchaseWithCoins(id).Ok());
    }
    ASSERT_TRUE(ledger.SetFunds("coins", c.funds));

    EventLog events(ledger);
    LogCapture log;
    const auto result = ledger.PurchaseWithCoins(c.product);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(result.Ok(), c.status == PurchaseStatus::Ok);
    // The result carries the balance after the attempt on failure too: one coin short of the smg
    // reports 99, the untouched balance.
    EXPECT_EQ(result.balance, c.fundsAfter);
    EXPECT_EQ(ledger.GetFunds("coins"), c.fundsAfter);
    // Also asked for a product the ledger does not know: "rocket" reads 0 in both getters.
    EXPECT_EQ(ledger.GetPurchaseCount(c.product), c.purchaseCountAfter);
    EXPECT_EQ(ledger.GetPlayerDataCount(c.product), c.playerDataAfter);
    if (result.Ok()) {
        EXPECT_EQ(events.updated, std::vector<std::string>{c.product});  // one event for the whole purchase
        EXPECT_EQ(events.succeeded, std::vector<std::string>{c.product});
        EXPECT_TRUE(events.failedReasons.empty());
    } else {
        EXPECT_TRUE(events.updated.empty());
        EXPECT_TRUE(events.succeeded.empty());
        EXPECT_EQ(events.failedReasons, std::vector<std::string>{std::string(c.product) + ": " + c.reason});
        EXPECT_EQ(log.Count(std::string("Purchase of '") + c.product + "' failed: " + c.reason), 1);
    }
}

// The rows sit on the edges of each rule. For the smg at 100 coins, 100 succeeds and leaves 0,
// while 99 fails. AlreadyOwned holds 1000 coins, so ownership and not money must be the cause.
// ConsumableBoughtAgainAddsAgain has 30 units from the earlier purchase and reaches 60, showing
// that consumables are never "already owned".
INSTANTIATE_TEST_SUITE_P(
    Cases, LedgerPurchase,
    ::testing::Values(
        PurchaseCase{"ExactFundsBuyAWeapon", "smg", 100, {}, PurchaseStatus::Ok, "", 0, 1, 0},
        PurchaseCase{"MoreFundsLeaveTheRest", "shotgun", 300, {"smg"}, PurchaseStatus::Ok, "", 50, 1, 0},
        PurchaseCase{"OneCoinShort", "smg", 99, {}, PurchaseStatus::InsufficientFunds, "Insufficient funds.", 99, 0, 0},
        PurchaseCase{"UnknownProduct", "rocket", 1000, {}, PurchaseStatus::UnknownProduct, "Unknown product.", 1000, 0, 0},
        PurchaseCase{"AlreadyOwned", "smg", 1000, {"smg"}, PurchaseStatus::AlreadyOwned, "Product already owned.", 1000, 1, 0},
        PurchaseCase{"NoPrice", "promo", 1000, {}, PurchaseStatus::NoPrice, "No price.", 1000, 0, 0},
        PurchaseCase{"ConsumableAddsItsUnits", "ammo9", 25, {}, PurchaseStatus::Ok, "", 5, 0, 30},
        PurchaseCase{"ConsumableBoughtAgainAddsAgain", "ammo9", 20, {"ammo9"}, PurchaseStatus::Ok, "", 0, 0, 60},
        PurchaseCase{"ConsumableShort", "grenade", 39, {}, PurchaseStatus::InsufficientFunds, "Insufficient funds.", 39, 0, 0},
        PurchaseCase{"FreeProductWithNoCoins", "pistol", 0, {}, PurchaseStatus::Ok, "", 0, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain test can share this suite name because gtest registers the parameterised cases under the
// prefix Cases/. It makes the second of two writes fail and then checks memory, events, log and
// finally the file.
TEST(LedgerPurchase, StorageFailureChangesNothingInMemoryOrOnDisk) {
    TempDir dir;
    const auto file = dir / "save.db";
    {
        // The inner scope closes this connection before the file is opened again, so the checks at
        // the end read what was stored and not what this ledger had in memory.
        Database db;
        ASSERT_TRUE(db.Open(file));
        PurchaseLedger ledger(db);
        DefineCatalogue(ledger);
        ASSERT_TRUE(ledger.SetFunds("coins", 500));
        // The balance is written first and the count second: fail the second, so the first
        // must be rolled back.
        ASSERT_TRUE(db.Exec("CREATE TRIGGER refuse BEFORE INSERT ON ledger_purchases"
                            " BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        EventLog events(ledger);
        LogCapture log;
        const auto result = ledger.PurchaseWithCoins("smg");
        EXPECT_EQ(result.status, PurchaseStatus::StorageFailure);
        EXPECT_EQ(result.reason, "Storage failure.");
        EXPECT_EQ(ledger.GetFunds("coins"), 500);
        EXPECT_EQ(ledger.GetPurchaseCount("smg"), 0);
        EXPECT_TRUE(events.updated.empty());
        EXPECT_EQ(events.failedReasons.size(), 1u);
        // The text given to RAISE comes back as the database error, so finding it once shows that
        // the real cause is logged, and not repeated.
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "disk full"), 1);

        // Other writes still work; the failed one can be retried once the cause is gone.
        ASSERT_TRUE(db.Exec("DROP TRIGGER refuse"));
        // Costs 20 coins and needs no row in ledger_purchases. It also shows that the failed
        // purchase left no open transaction that would block later writes.
        EXPECT_TRUE(ledger.PurchaseWithCoins("ammo9").Ok());
    }
    Database db;
    ASSERT_TRUE(db.Open(file));
    PurchaseLedger reopened(db);
    // 500 - 20 for the ammo. Had the smg's debit stayed in the file, this would read 380.
    EXPECT_EQ(reopened.GetFunds("coins"), 480);
    EXPECT_EQ(reopened.GetPurchaseCount("smg"), 0);
    EXPECT_EQ(reopened.GetPlayerDataCount("ammo9"), 30);
}

// Price lists: every entry is paid, entries of one currency are added up before the balance is
// checked (each alone would fit), and a currency the ledger does not know buys nothing.
struct PriceListCase {
    const char* name;
    // An empty list means the product has no price and is refused, not that it is free.
    std::vector<engine::Price> prices;
    int coins, gems;
    PurchaseStatus status;
    const char* reason;
    int coinsAfter, gemsAfter;
};
void PrintTo(const PriceListCase& c, std::ostream* os) { *os << c.name; }

class LedgerPriceList : public ::testing::TestWithParam<PriceListCase> {};

// Each case gives the same product a different price list and expects either the full debit in
// both currencies or no change in either.
TEST_P(LedgerPriceList, PaysEveryEntryOrNothing) {
    const PriceListCase& c = GetParam();
    Database db;
    ASSERT_TRUE(db.OpenInMemory());
    PurchaseLedger ledger(db);
    // A price can only be paid in a currency the ledger knows. Coins need no definition here, gems
    // do, and "stars" is left undefined for the UnknownCurrency case.
    ledger.DefineCurrency("gems");
    // The kNoPrice placeholder is replaced by the case's list on the next line, before the product
    // is defined.
    Product p = MakeProduct("bundle", "Armory", Product::kNoPrice);
    p.prices = c.prices;
    ledger.DefineProduct(p);
    ASSERT_TRUE(ledger.SetFunds("coins", c.coins));
    ASSERT_TRUE(ledger.SetFunds("gems", c.gems));
    EventLog events(ledger);

    const auto result = ledger.Purchase("bundle");
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(ledger.GetFunds("coins"), c.coinsAfter);
    EXPECT_EQ(ledger.GetFunds("gems"), c.gemsAfter);
    EXPECT_EQ(ledger.GetPurchaseCount("bundle"), result.Ok() ? 1 : 0);
    // One DataUpdated covers the whole purchase, even when two currencies were debited.
    EXPECT_EQ(events.updated.size(), result.Ok() ? 1u : 0u);
}

// With 50 coins, two entries of 30 need 60 and are refused, though a check per entry would accept
// both; with 60 coins they leave 0. In UnknownCurrency the 1 coin is affordable, yet the balance
// stays at 50, so the known part is not charged before the unknown one is found. OneCurrencyShort
// checks the same for coins when gems are one short.
INSTANTIATE_TEST_SUITE_P(
    Cases, LedgerPriceList,
    ::testing::Values(
        PriceListCase{"TwoCurrenciesBothPaid", {{"coins", 30}, {"gems", 5}}, 40, 5, PurchaseStatus::Ok, "", 10, 0},
        PriceListCase{"OneCurrencyShort", {{"coins", 30}, {"gems", 5}}, 40, 4, PurchaseStatus::InsufficientFunds,
                      "Insufficient funds.", 40, 4},
        PriceListCase{"EntriesOfOneCurrencyAreAddedUp", {{"coins", 30}, {"coins", 30}}, 50, 0,
                      PurchaseStatus::InsufficientFunds, "Insufficient funds.", 50, 0},
        PriceListCase{"EntriesOfOneCurrencyPaidTogether", {{"coins", 30}, {"coins", 30}}, 60, 0, PurchaseStatus::Ok, "", 0,
                      0},
        PriceListCase{"UnknownCurrency", {{"coins", 1}, {"stars", 1}}, 50, 0, PurchaseStatus::UnknownCurrency,
                      "Unknown currency.", 50, 0},
        PriceListCase{"NoPriceAtAll", {}, 50, 50, PurchaseStatus::NoPrice, "No price.", 50, 50}),
    [](const auto& info) { return std::string(info.param.name); });

// A save database that another program holds locked, or that cannot be written: the purchase
// fails with the storage's words, and neither the balance nor the count moves, in memory or
// on disk.
TEST(LedgerPurchase, ALockedOrReadOnlyDatabaseChargesAndGrantsNothing) {
    TempDir dir;
    const auto file = dir / "save.db";
    Database db;
    ASSERT_TRUE(db.Open(file));
    db.SetBusyTimeout(0);  // fail at once instead of waiting
    PurchaseLedger ledger(db);
    DefineCatalogue(ledger);
    ASSERT_TRUE(ledger.SetFunds("coins", 500));

    // A way to make writes fail and to undo it. The detail is a fragment expected in the
    // database's own error text. Both functions receive the second connection, but the read-only
    // entry ignores it and changes the ledger's own connection through its capture.
    struct Blocker {
        const char* name;
        const char* detail;
        std::function<bool(Database& other)> hold, release;
    };
    // A second connection to the same file stands in for the other program.
    Database other;
    ASSERT_TRUE(other.Open(file));
    const std::vector<Blocker> blockers = {
        {"locked by another connection", "locked", [](Database& o) { return o.Exec("BEGIN IMMEDIATE"); },
         [](Database& o) { return o.Exec("ROLLBACK"); }},
        {"read-only", "readonly", [&](Database&) { return db.Exec("PRAGMA query_only = ON"); },
         [&](Database&) { return db.Exec("PRAGMA query_only = OFF"); }},
    };
    // Both rounds start from 500 coins and no smg, because the attempt in each must change
    // nothing. The event and log captures are new per round, so the counts of 1 do not add up.
    for (const Blocker& b : blockers) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(b.hold(other));
        EventLog events(ledger);
        LogCapture log;
        const auto result = ledger.Purchase("smg");
        EXPECT_EQ(result.status, PurchaseStatus::StorageFailure);
        EXPECT_EQ(result.reason, "Storage failure.");
        // The reason is a fixed text, while the detail carries the database's words. Message() and
        // the PurchaseFailed event must contain them as well.
        EXPECT_NE(result.detail.find(b.detail), std::string::npos) << result.detail;
        EXPECT_NE(result.Message().find(b.detail), std::string::npos) << "the player is told why";
        EXPECT_EQ(ledger.GetFunds("coins"), 500);
        EXPECT_EQ(ledger.GetPurchaseCount("smg"), 0);
        EXPECT_TRUE(events.updated.empty());
        ASSERT_EQ(events.failedReasons.size(), 1u);
        EXPECT_NE(events.failedReasons[0].find(b.detail), std::string::npos);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "could not store a purchase"), 1);
        // Needed before the next round: a lock still held would hide the read-only error behind
        // "locked", and the purchase after the loop would fail.
        ASSERT_TRUE(b.release(other));
    }
    EXPECT_TRUE(ledger.Purchase("smg").Ok());
    // Reads through the second connection, so 500 - 100 is seen only if the purchase was committed
    // to the file.
    PurchaseLedger reopened(other);
    EXPECT_EQ(reopened.GetFunds("coins"), 400);
    EXPECT_EQ(reopened.GetPurchaseCount("smg"), 1);
}

// Calls that change nothing are mixed with calls that do. The setters return true in both cases,
// so true means the requested state holds, not that something changed.
TEST(LedgerEvents, DataUpdatedIsRaisedOnlyOnChange) {
    Database db;
    ASSERT_TRUE(db.OpenInMemory());
    PurchaseLedger ledger(db);
    EventLog events(ledger);

    EXPECT_TRUE(ledger.SetFunds("coins", 0));  // absent reads 0 already
    EXPECT_TRUE(ledger.SetFunds("coins", 40));
    EXPECT_TRUE(ledger.SetFunds("coins", 40));
    EXPECT_TRUE(ledger.IncreaseFunds("coins", 0));
    EXPECT_TRUE(ledger.IncreaseFunds("coins", 10));
    EXPECT_TRUE(ledger.SetSelected("smg", false));
    EXPECT_TRUE(ledger.SetSelected("smg", true));
    EXPECT_TRUE(ledger.SetSelected("smg", true));
    EXPECT_TRUE(ledger.AddPlayerDataCount("ammo9", 30));
    EXPECT_TRUE(ledger.SetPlayerDataCount("ammo9", 30));
    // Unlike the setters, removal reports false when there is no such entry, and raises no event.
    EXPECT_FALSE(ledger.RemovePlayerData("nothing"));
    EXPECT_TRUE(ledger.RemovePlayerData("ammo9"));
    EXPECT_TRUE(ledger.ClearSelected("smg"));
    EXPECT_TRUE(ledger.ClearSelected("smg"));

    // In order: coins 0 to 40, coins 40 to 50, smg selected, ammo9 0 to 30, ammo9 removed, smg
    // deselected. The other calls ask for what is already there and add nothing.
    EXPECT_EQ(events.updated, (std::vector<std::string>{"coins", "coins", "smg", "ammo9", "ammo9", "smg"}));
    EXPECT_EQ(ledger.GetFunds("coins"), 50);
    EXPECT_FALSE(ledger.IsSelected("smg"));

    // A handler may read the ledger: the change is already visible when the event runs.
    int seen = -1;
    // The token is kept in a local so the subscription can be held until the end of the test.
    // Starting seen at -1 would expose a handler that never ran.
    auto token = ledger.DataUpdated.Subscribe([&](const std::string&) { seen = ledger.GetFunds("coins"); });
    ledger.IncreaseFunds("coins", 5);
    EXPECT_EQ(seen, 55);
}

// Uses a ledger without a database, so the limits are checked on the in-memory values alone.
TEST(LedgerFunds, BalancesNeverGoBelowZeroOrOverflow) {
    PurchaseLedger ledger;
    // A negative amount is not an error here: the call succeeds and the balance becomes 0.
    // SpendFunds treats a negative amount differently and refuses it.
    EXPECT_TRUE(ledger.SetFunds("coins", -5));
    EXPECT_EQ(ledger.GetFunds("coins"), 0);
    ledger.SetFunds("coins", 30);
    ledger.IncreaseFunds("coins", -1000);
    EXPECT_EQ(ledger.GetFunds("coins"), 0);
    ledger.SetFunds("coins", INT_MAX - 1);
    // INT_MAX - 1 + 10 does not fit in an int, so the balance must stop at INT_MAX instead of
    // wrapping to a negative number.
    ledger.IncreaseFunds("coins", 10);
    EXPECT_EQ(ledger.GetFunds("coins"), INT_MAX);
    EXPECT_EQ(ledger.GetFunds("gems"), 0);  // currencies are separate
    // Works without DefineCurrency: holding a balance does not need a defined currency, whereas a
    // price in an undefined one is refused.
    ledger.IncreaseFunds("gems", 3);
    EXPECT_EQ(ledger.GetFunds("gems"), 3);
    EXPECT_EQ(ledger.GetFunds("coins"), INT_MAX);

    ledger.AddPlayerDataCount("ammo9", -4);
    EXPECT_EQ(ledger.GetPlayerDataCount("ammo9"), 0);
}

// Fills each kind of stored state, closes the database and checks it from a new ledger. It then
// changes the pending consumables and reads the file a third time.
TEST(LedgerPersistence, EverythingSurvivesReopeningTheDatabase) {
    TempDir dir;
    const auto file = dir / "nested/save.db";
    {
        Database db;
        ASSERT_TRUE(db.Open(file));
        PurchaseLedger ledger(db);
        DefineCatalogue(ledger);
        ledger.SetFunds("coins", 1000);
        ASSERT_TRUE(ledger.PurchaseWithCoins("smg").Ok());
        ASSERT_TRUE(ledger.PurchaseWithCoins("grenade").Ok());
        ASSERT_TRUE(ledger.PurchaseWithCoins("ammo9").Ok());
        ASSERT_TRUE(ledger.PurchaseWithCoins("ammo9").Ok());
        ledger.SetSelected("smg", true);
        // No product has the id "bonus"; player data accepts ids outside the catalogue.
        ledger.SetPlayerDataCount("bonus", 7);
        ledger.IncreaseFunds("gems", 12);
    }
    Database db;
    ASSERT_TRUE(db.Open(file));
    PurchaseLedger ledger(db);
    DefineCatalogue(ledger);  // the catalogue comes from content at every start
    EXPECT_EQ(ledger.GetFunds("coins"), 1000 - 100 - 40 - 20 - 20);
    EXPECT_EQ(ledger.GetFunds("gems"), 12);
    EXPECT_EQ(ledger.GetPurchaseCount("smg"), 1);
    EXPECT_TRUE(ledger.IsSelected("smg"));
    // Pending consumables keep the order they were first bought in.
    EXPECT_EQ(ledger.GetPlayerData(),
              (std::vector<std::pair<std::string, int>>{{"grenade", 2}, {"ammo9", 60}, {"bonus", 7}}));
    // Ownership comes from the stored purchase count. The remaining 820 coins would pay for
    // another smg, so money cannot be the cause of the refusal.
    EXPECT_EQ(ledger.PurchaseWithCoins("smg").status, PurchaseStatus::AlreadyOwned);

    // Moving consumables into the inventory removes them, also on disk; new entries go last.
    for (const auto& [id, count] : ledger.GetPlayerData()) {
        // One old entry has to stay, so that the grenade bought next has something to be placed
        // behind.
        if (id != "bonus") {
            EXPECT_TRUE(ledger.RemovePlayerData(id));
        }
    }
    ASSERT_TRUE(ledger.PurchaseWithCoins("grenade").Ok());
    // The first connection is still open, so this sees the removals and the new purchase only
    // because each was already written to the file.
    Database again;
    ASSERT_TRUE(again.Open(dir / "nested/save.db"));
    PurchaseLedger third(again);
    // The grenade came first before its removal and now follows bonus: removing an entry gives up
    // its place, and buying again does not restore it.
    EXPECT_EQ(third.GetPlayerData(), (std::vector<std::pair<std::string, int>>{{"bonus", 7}, {"grenade", 2}}));
}

TEST(LedgerPersistence, OutOfRangeStoredValuesAreClamped) {
    TempDir dir;
    const auto file = dir / "save.db";
    {
        Database db;
        ASSERT_TRUE(db.Open(file));
        PurchaseLedger ledger(db);
        // These calls create the rows that the UPDATE statements below change.
        ledger.SetFunds("coins", 5);
        ledger.SetPlayerDataCount("ammo9", 5);
        // A hand-edited file.
        ASSERT_TRUE(db.Exec("UPDATE ledger_funds SET amount = 99999999999; UPDATE ledger_player_data SET count = -12"));
    }
    Database db;
    ASSERT_TRUE(db.Open(file));
    PurchaseLedger ledger(db);
    // 99999999999 is larger than an int can hold and is read as INT_MAX, not cut down to its low
    // bits; the count of -12 is read as 0.
    EXPECT_EQ(ledger.GetFunds("coins"), INT_MAX);
    EXPECT_EQ(ledger.GetPlayerDataCount("ammo9"), 0);
}

// The ledger is given a database that failed to open. It must warn, keep working from memory and
// leave the unreadable file as it was.
TEST(LedgerMemoryOnly, WithoutADatabasePlayGoesOnInMemory) {
    TempDir dir;
    storage_test::WriteFile(dir / "save.db", "not a database at all");
    Database db;
    // Has to exist before the ledger is built, because the warning is already expected right after
    // construction.
    LogCapture log;
    EXPECT_FALSE(db.Open(dir / "save.db"));
    PurchaseLedger ledger(db);
    EXPECT_FALSE(ledger.Persistent());
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "kept in memory only"), 1);
    DefineCatalogue(ledger);
    EventLog events(ledger);

    EXPECT_TRUE(ledger.IncreaseFunds("coins", 150));
    EXPECT_TRUE(ledger.PurchaseWithCoins("smg").Ok());
    EXPECT_TRUE(ledger.PurchaseWithCoins("ammo9").Ok());
    EXPECT_EQ(ledger.GetFunds("coins"), 30);
    EXPECT_EQ(ledger.GetPurchaseCount("smg"), 1);
    EXPECT_EQ(ledger.GetPlayerDataCount("ammo9"), 30);
    // A purchase raises DataUpdated with the product's id and not with "coins", so "coins" appears
    // once, from the IncreaseFunds call.
    EXPECT_EQ(events.updated, (std::vector<std::string>{"coins", "smg", "ammo9"}));
    EXPECT_EQ(log.Count("kept in memory only"), 1);  // said once, not per change
    EXPECT_EQ(storage_test::ReadFile(dir / "save.db"), "not a database at all");
}

// Covers lookup, redefinition and listing order on a ledger without storage.
TEST(LedgerCatalogue, GroupsAndProductsKeepDefinitionOrder) {
    PurchaseLedger ledger;
    DefineCatalogue(ledger);
    // Groups are never declared on their own. They appear in the order their first product was
    // defined: the pistol brings Armory, ammo9 brings Items.
    EXPECT_EQ(ledger.GetGroups(), (std::vector<std::string>{"Armory", "Items"}));

    const auto ids = [](const std::vector<const Product*>& products) {
        std::vector<std::string> out;
        for (const Product* p : products) out.push_back(p->id);
        return out;
    };
    // Sorting by id would put shotgun before smg, so this list tells definition order from
    // alphabetical order.
    EXPECT_EQ(ids(ledger.GetProductsInGroup("Armory")), (std::vector<std::string>{"pistol", "smg", "shotgun"}));
    EXPECT_EQ(ids(ledger.GetProductsInGroup("Items")), (std::vector<std::string>{"ammo9", "grenade", "promo"}));
    EXPECT_TRUE(ledger.GetProductsInGroup("Nothing").empty());

    // An ASSERT, because the next lines dereference the pointer and an unknown id gives null.
    ASSERT_NE(ledger.GetProduct("ammo9"), nullptr);
    EXPECT_EQ(ledger.GetProduct("ammo9")->units, 30);
    EXPECT_TRUE(ledger.GetProduct("ammo9")->consumable);
    EXPECT_EQ(ledger.GetProduct("rocket"), nullptr);

    // A second definition replaces the first in its place.
    LogCapture log;
    EXPECT_TRUE(ledger.DefineProduct(MakeProduct("smg", "Armory", 80)));
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "'smg' is defined twice"), 1);
    EXPECT_EQ(ledger.GetProduct("smg")->CoinPrice(), 80);
    EXPECT_EQ(ids(ledger.GetProductsInGroup("Armory")), (std::vector<std::string>{"pistol", "smg", "shotgun"}));
    // An empty id is refused. The count of 6 that follows shows that neither this call nor the
    // redefinition of smg added a product.
    EXPECT_FALSE(ledger.DefineProduct(MakeProduct("", "Armory", 10)));
    EXPECT_EQ(ledger.Products().size(), 6u);

    ledger.SetFunds("coins", 1000);
    ledger.PurchaseWithCoins("shotgun");
    ledger.PurchaseWithCoins("pistol");
    ledger.PurchaseWithCoins("ammo9");
    // The shotgun was bought before the pistol but is listed after it: the result follows the
    // catalogue, not the order of purchase.
    EXPECT_EQ(ids(ledger.GetPurchasedProducts("Armory")), (std::vector<std::string>{"pistol", "shotgun"}));
    EXPECT_TRUE(ledger.GetPurchasedProducts("Items").empty());  // consumables are pending data, not purchases
}

// The same check serves both kinds of product: a consumable is measured by its units in player
// data, a one-off product by its purchase count.
TEST(LedgerCatalogue, RequirementsAreMetByPlayerDataOrPurchaseCounts) {
    PurchaseLedger ledger;
    DefineCatalogue(ledger);
    // A value-initialised requirement names no product and counts as met, so products without a
    // condition need no special case.
    const engine::ProductRequirement none{};
    const engine::ProductRequirement fourGrenades{"grenade", 4, "Buy 4 grenades", ""};
    const engine::ProductRequirement ownSmg{"smg", 1, "Own the SMG", "shotgun"};
    EXPECT_TRUE(ledger.RequirementMet(none));
    EXPECT_FALSE(ledger.RequirementMet(fourGrenades));
    EXPECT_FALSE(ledger.RequirementMet(ownSmg));

    ledger.SetFunds("coins", 1000);
    ledger.PurchaseWithCoins("grenade");
    // One purchase gives 2 grenades, short of 4; the second reaches 4 exactly, which is enough.
    // Units are counted, not purchases.
    EXPECT_FALSE(ledger.RequirementMet(fourGrenades));
    ledger.PurchaseWithCoins("grenade");
    EXPECT_TRUE(ledger.RequirementMet(fourGrenades));
    ledger.PurchaseWithCoins("smg");
    EXPECT_TRUE(ledger.RequirementMet(ownSmg));
}

// ---- Paying a price: the check and the debit are one change ----------------------------------

struct SpendCase {
    const char* name;
    int funds;
    int amount;
    PurchaseStatus status;
    int balanceAfter;
    int updates;  // DataUpdated events raised
};

void PrintTo(const SpendCase& c, std::ostream* os) { *os << c.name; }

// Empty like the fixtures above; each case builds its own database and ledger.
class LedgerSpend : public ::testing::TestWithParam<SpendCase> {};

// SpendFunds takes an amount directly, without a product, so it must raise no PurchaseFailed even
// when it is refused.
TEST_P(LedgerSpend, PaysOnlyWhatTheBalanceHolds) {
    const SpendCase c = GetParam();
    Database db;
    ASSERT_TRUE(db.OpenInMemory());
    PurchaseLedger ledger(db);
    ASSERT_TRUE(ledger.SetFunds("coins", c.funds));
    EventLog events(ledger);
    const auto result = ledger.SpendFunds("coins", c.amount);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.Ok(), c.status == PurchaseStatus::Ok);
    EXPECT_EQ(result.balance, c.balanceAfter);
    EXPECT_EQ(ledger.GetFunds("coins"), c.balanceAfter);
    EXPECT_EQ(static_cast<int>(events.updated.size()), c.updates);
    EXPECT_TRUE(events.failedReasons.empty()) << "paying is not a product purchase";
    // Built on the same Database object, since another in-memory database would start out empty.
    // The new ledger loads what was stored, so a debit made in memory alone would show here.
    PurchaseLedger reopened(db);
    EXPECT_EQ(reopened.GetFunds("coins"), c.balanceAfter) << "what is paid is stored";
}

// NothingToPay succeeds but raises no event, as the balance does not change.
// NegativeAmountIsRefused guards against paying -5, which by plain subtraction would raise a
// balance of 10 to 15.
INSTANTIATE_TEST_SUITE_P(
    Amounts, LedgerSpend,
    ::testing::Values(SpendCase{"ExactBalance", 50, 50, PurchaseStatus::Ok, 0, 1},
                      SpendCase{"MoreThanEnough", 120, 50, PurchaseStatus::Ok, 70, 1},
                      SpendCase{"OneShort", 49, 50, PurchaseStatus::InsufficientFunds, 49, 0},
                      SpendCase{"HigherPriceThanTheUsualCheck", 60, 80, PurchaseStatus::InsufficientFunds, 60, 0},
                      SpendCase{"NothingToPay", 0, 0, PurchaseStatus::Ok, 0, 0},
                      SpendCase{"NegativeAmountIsRefused", 10, -5, PurchaseStatus::InvalidAmount, 10, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LedgerSpendStorage, AFailedWriteLeavesTheBalance) {
    Database db;
    ASSERT_TRUE(db.OpenInMemory());
    PurchaseLedger ledger(db);
    // Stored before the trigger exists, so the coins row is already there and the spend below has
    // to update it, which is the write the trigger refuses.
    ASSERT_TRUE(ledger.SetFunds("coins", 90));
    ASSERT_TRUE(db.Exec("CREATE TRIGGER refuse BEFORE UPDATE ON ledger_funds"
                        " BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    LogCapture log;
    const auto result = ledger.SpendFunds("coins", 50);
    EXPECT_EQ(result.status, PurchaseStatus::StorageFailure);
    EXPECT_EQ(result.reason, "Storage failure.");
    EXPECT_EQ(ledger.GetFunds("coins"), 90);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "disk full"), 1);
    ASSERT_TRUE(db.Exec("DROP TRIGGER refuse"));
    // Succeeds only if the failed attempt took nothing: 90 - 50 leaves 40, while a balance already
    // at 40 would be too low for another 50.
    EXPECT_TRUE(ledger.SpendFunds("coins", 50).Ok());
    EXPECT_EQ(ledger.GetFunds("coins"), 40);
}

TEST(LedgerSpendMemoryOnly, WithoutADatabaseTheSameRulesHold) {
    PurchaseLedger ledger;
    ledger.SetFunds("coins", 30);
    // The refused 50 must leave all 30 coins in place, or the exact payment on the next line would
    // fail.
    EXPECT_EQ(ledger.SpendFunds("coins", 50).status, PurchaseStatus::InsufficientFunds);
    EXPECT_EQ(ledger.SpendFunds("coins", 30).status, PurchaseStatus::Ok);
    EXPECT_EQ(ledger.GetFunds("coins"), 0);
    EXPECT_EQ(ledger.SpendFunds("gems", 1).status, PurchaseStatus::InsufficientFunds) << "an absent balance is 0";
}

}  // namespace
