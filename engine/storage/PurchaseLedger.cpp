// Purchase ledger tables and the coin purchase. Memory holds the truth for reads; a change is
// written to the database first and copied into memory only once its transaction committed,
// so a storage failure leaves both exactly as they were.
#include "engine/storage/PurchaseLedger.h"

#include "engine/core/Log.h"
#include "engine/storage/Database.h"

#include <algorithm>
#include <climits>

namespace engine {
namespace {

// Keeps currency balances, products, purchase counts, player-data counts and selected flags, and
// carries out purchases against them. AttachDatabase creates the tables below and loads them into
// the member containers; from then on the database is only written, through Store. A change works
// out its final values first, hands them to Store as a callable that runs inside one transaction,
// then copies them into memory and raises its events, in that order. Purchase follows the same
// path with several rows at once. The catalogue and the known currencies have no table and live in
// memory alone.
constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS ledger_funds ("
    " currency TEXT PRIMARY KEY NOT NULL, amount INTEGER NOT NULL CHECK (amount >= 0));"
    "CREATE TABLE IF NOT EXISTS ledger_purchases ("
    " product TEXT PRIMARY KEY NOT NULL, count INTEGER NOT NULL CHECK (count >= 0));"
    "CREATE TABLE IF NOT EXISTS ledger_player_data ("
    " id TEXT PRIMARY KEY NOT NULL, count INTEGER NOT NULL, ord INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS ledger_selected ("
    " product TEXT PRIMARY KEY NOT NULL);";

// Stored numbers come from a file a player can edit: keep them in range.
int ClampCount(int64_t value) {
    // The clamp runs on the 64-bit value, so the cast cannot wrap: 3000000000 becomes 2147483647
    // and -5 becomes 0. The add methods also pass their widened sums through here.
    return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX));
}

}  // namespace

PurchaseLedger::PurchaseLedger() = default;

PurchaseLedger::PurchaseLedger(Database& database) {
    // AttachDatabase fills the containers row by row, so a failure at the third table leaves the
    // first two loaded. Clearing everything makes the memory-only session start empty instead of
    // from half a save.
    if (!AttachDatabase(database)) {
        m_db = nullptr;
        m_funds.clear();
        m_purchases.clear();
        m_playerData.clear();
        m_selected.clear();
        m_nextOrder = 1;
        Log::Warn("Purchase ledger has no storage: coins and purchases are kept in memory only this session");
    }
}

// Creates the tables if needed and loads them in one transaction, so a failed load also rolls back
// tables made in the same call. m_db is set only after success, because a non-null m_db is what
// makes Store write.
bool PurchaseLedger::AttachDatabase(Database& database) {
    if (!database.IsOpen()) return false;
    std::string error;
    const bool ok = database.Transaction(
        [&] {
            if (!database.Exec(kSchema, &error)) return false;
            {
                // Each query sits in its own block, so its statement is destroyed before the next
                // one is prepared and before the transaction finishes.
                Statement s = database.Prepare("SELECT currency, amount FROM ledger_funds", &error);
                if (!s.Valid()) return false;
                Statement::StepResult r;
                while ((r = s.Step()) == Statement::StepResult::Row) m_funds[s.ColumnText(0)] = ClampCount(s.ColumnInt64(1));
                // The loop ends on Done and on Error alike. Without this check a table that was
                // only partly read would pass as fully loaded.
                if (r == Statement::StepResult::Error) return false;
            }
            {
                Statement s = database.Prepare("SELECT product, count FROM ledger_purchases", &error);
                if (!s.Valid()) return false;
                Statement::StepResult r;
                while ((r = s.Step()) == Statement::StepResult::Row)
                    m_purchases[s.ColumnText(0)] = ClampCount(s.ColumnInt64(1));
                if (r == Statement::StepResult::Error) return false;
            }
            {
                // m_playerData is a vector whose order GetPlayerData exposes, so rows must arrive
                // in their stored order; id settles ties between equal ord values.
                Statement s = database.Prepare("SELECT id, count, ord FROM ledger_player_data ORDER BY ord, id", &error);
                if (!s.Valid()) return false;
                Statement::StepResult r;
                while ((r = s.Step()) == Statement::StepResult::Row) {
                    PlayerDataEntry e{s.ColumnText(0), ClampCount(s.ColumnInt64(1)), s.ColumnInt64(2)};
                    // Keeps the counter one above the highest stored order: rows with ord 1 and 4
                    // leave it at 5, so the next new entry sorts last even where earlier removals
                    // left gaps.
                    m_nextOrder = std::max(m_nextOrder, e.order + 1);
                    m_playerData.push_back(std::move(e));
                }
                if (r == Statement::StepResult::Error) return false;
            }
            {
                Statement s = database.Prepare("SELECT product FROM ledger_selected", &error);
                if (!s.Valid()) return false;
                Statement::StepResult r;
                while ((r = s.Step()) == Statement::StepResult::Row) m_selected.insert(s.ColumnText(0));
                if (r == Statement::StepResult::Error) return false;
            }
            return true;
        },
        &error);
    if (!ok) {
        if (error.empty()) error = database.LastError();
        Log::Error("Purchase ledger cannot use the save database ({})", error);
        return false;
    }
    // Reached only after the commit. The pointer is kept, not owned, and later writes go through
    // it.
    m_db = &database;
    return true;
}

// Runs the database writes of one change in one transaction (nothing to do in memory mode).
template <typename F>
bool PurchaseLedger::Store(F&& writes, std::string_view what, std::string* detail) {
    // In memory mode the callable is never run and the caller simply goes on to update memory. The
    // Write methods use m_db without a check, so call them only from inside a Store callable.
    if (!m_db) return true;
    std::string error;
    // The same string goes to the writes and to Transaction. A write that fails puts its message
    // there first, and Transaction keeps the first reason, so the log shows the cause and not just
    // that the body failed.
    const bool ok = m_db->Transaction([&] { return writes(&error); }, &error);
    if (!ok) {
        if (error.empty()) error = m_db->LastError();
        Log::Error("Purchase ledger could not store {} ({}); nothing was changed", what, error);
        if (detail) *detail = error;
    }
    return ok;
}

// Inserts the balance or overwrites the existing row. The amount is the final balance, not a
// difference, so the caller does the arithmetic beforehand and can put the same number into
// memory.
bool PurchaseLedger::WriteFunds(std::string_view currency, int amount, std::string* error) {
    Statement s = m_db->Prepare(
        "INSERT INTO ledger_funds(currency, amount) VALUES(?1, ?2)"
        " ON CONFLICT(currency) DO UPDATE SET amount = excluded.amount",
        error);
    if (!s.Valid() || !s.Bind(1, currency) || !s.Bind(2, amount)) return false;
    // On failure the message is fetched here, while still inside the transaction body, because the
    // rollback that follows runs further statements on the same connection.
    if (s.Run()) return true;
    *error = m_db->LastError();
    return false;
}

bool PurchaseLedger::WritePurchaseCount(std::string_view productId, int count, std::string* error) {
    Statement s = m_db->Prepare(
        "INSERT INTO ledger_purchases(product, count) VALUES(?1, ?2)"
        " ON CONFLICT(product) DO UPDATE SET count = excluded.count",
        error);
    if (!s.Valid() || !s.Bind(1, productId) || !s.Bind(2, count)) return false;
    if (s.Run()) return true;
    *error = m_db->LastError();
    return false;
}

// On conflict only the count is updated. An entry stored with ord 3 and count 2 that is written
// again with count 5 keeps ord 3, and so its place in the list after a reload.
bool PurchaseLedger::WritePlayerData(const PlayerDataEntry& entry, std::string* error) {
    Statement s = m_db->Prepare(
        "INSERT INTO ledger_player_data(id, count, ord) VALUES(?1, ?2, ?3)"
        " ON CONFLICT(id) DO UPDATE SET count = excluded.count",
        error);
    if (!s.Valid() || !s.Bind(1, entry.id) || !s.Bind(2, entry.count) || !s.Bind(3, entry.order)) return false;
    if (s.Run()) return true;
    *error = m_db->LastError();
    return false;
}

// ---- Catalogue ------------------------------------------------------------------------------

int Product::CoinPrice() const {
    // The first coin entry wins. Purchase does not charge by this value: it adds up the price
    // entries itself and uses this one only for its log line.
    for (const Price& p : prices)
        if (p.currency == PurchaseLedger::kCoins) return p.amount;
    return kNoPrice;
}

std::vector<Price> Product::Coins(int amount) {
    // An empty list means not for sale, while an amount of 0 still yields an entry. Coins(-1)
    // therefore ends in "No price.", but Coins(0) makes a product that can be bought for nothing.
    if (amount < 0) return {};
    return {Price{std::string(PurchaseLedger::kCoins), amount}};
}

// Takes the product by value so that negative amounts and units can be corrected before it is
// stored. Only an empty id is rejected; a product with no price or an unknown currency stays in
// the catalogue, and Purchase refuses it.
bool PurchaseLedger::DefineProduct(Product product) {
    if (product.id.empty()) {
        Log::Error("Product catalogue: a product without an id is ignored (group '{}')", product.group);
        return false;
    }
    if (product.prices.empty())
        Log::Warn("Product catalogue: '{}' has no price; it cannot be bought", product.id);
    for (Price& price : product.prices) {
        // Define currencies before the products that use them to avoid this log line. Purchase
        // looks the currency up again, so one defined later does make the product buyable.
        if (!KnowsCurrency(price.currency))
            Log::Error("Product catalogue: '{}' is priced in the unknown currency '{}'; it cannot be bought", product.id,
                       price.currency);
        if (price.amount < 0) {
            Log::Warn("Product catalogue: '{}' costs {} {}; 0 is used", product.id, price.amount, price.currency);
            price.amount = 0;
        }
    }
    if (product.units < 0) {
        Log::Warn("Product catalogue: '{}' has {} units per purchase; 0 is used", product.id, product.units);
        product.units = 0;
    }
    // Replacing in place keeps the product's position, which the group lists and GetGroups rely on
    // for their order.
    for (Product& p : m_products) {
        if (p.id == product.id) {
            Log::Warn("Product catalogue: '{}' is defined twice; the later definition is kept", product.id);
            p = std::move(product);
            return true;
        }
    }
    m_products.push_back(std::move(product));
    return true;
}

// The pointer leads into m_products. Defining another product may reallocate the vector and leave
// it dangling, so don't hold it, or the pointers in the group lists, across DefineProduct.
const Product* PurchaseLedger::GetProduct(std::string_view id) const {
    for (const Product& p : m_products)
        if (p.id == id) return &p;
    return nullptr;
}

std::vector<const Product*> PurchaseLedger::GetProductsInGroup(std::string_view group) const {
    std::vector<const Product*> out;
    for (const Product& p : m_products)
        if (p.group == group) out.push_back(&p);
    return out;
}

// Purchase records a count only for non-consumables; buying a consumable raises its player-data
// count and does not put it in this list.
std::vector<const Product*> PurchaseLedger::GetPurchasedProducts(std::string_view group) const {
    std::vector<const Product*> out;
    for (const Product& p : m_products)
        if (p.group == group && GetPurchaseCount(p.id) > 0) out.push_back(&p);
    return out;
}

std::vector<std::string> PurchaseLedger::GetGroups() const {
    // The linear search keeps first-definition order, which a sorted set would lose.
    std::vector<std::string> out;
    for (const Product& p : m_products)
        if (std::find(out.begin(), out.end(), p.group) == out.end()) out.push_back(p.group);
    return out;
}

// ---- Currencies -----------------------------------------------------------------------------

void PurchaseLedger::DefineCurrency(std::string_view currency) {
    if (!currency.empty()) m_currencies.insert(std::string(currency));
}

bool PurchaseLedger::KnowsCurrency(std::string_view currency) const {
    return m_currencies.find(currency) != m_currencies.end();
}

int PurchaseLedger::GetFunds(std::string_view currency) const {
    // Looks up with find, so reading an unknown currency gives 0 without creating an entry.
    const auto it = m_funds.find(currency);
    return it == m_funds.end() ? 0 : it->second;
}

// Negative amounts become 0. A value that changes nothing returns true early, with no write and no
// event.
bool PurchaseLedger::SetFunds(std::string_view currency, int amount) {
    const int value = std::max(amount, 0);
    const auto it = m_funds.find(currency);
    if (it != m_funds.end() && it->second == value) return true;
    if (it == m_funds.end() && value == 0) return true;  // an absent balance already reads 0
    if (!Store([&](std::string* e) { return WriteFunds(currency, value, e); }, "a balance")) return false;
    std::string id(currency);
    // Memory is updated before the event, so a listener that calls GetFunds reads the new balance.
    m_funds[id] = value;
    DataUpdated.Invoke(id);
    return true;
}

bool PurchaseLedger::IncreaseFunds(std::string_view currency, int amount) {
    // The sum is made in 64 bits and then clamped: 50 plus -80 gives 0, and a balance near INT_MAX
    // stops there instead of overflowing.
    return SetFunds(currency, ClampCount(static_cast<int64_t>(GetFunds(currency)) + amount));
}

PurchaseResult PurchaseLedger::SpendFunds(std::string_view currency, int amount) {
    const int balance = GetFunds(currency);
    // This test must come first: a negative amount would pass the balance check below, and
    // subtracting it would raise the balance.
    if (amount < 0) {
        Log::Error("Purchase ledger: paying {} {} is refused (a negative amount)", amount, currency);
        return PurchaseResult{PurchaseStatus::InvalidAmount, "Invalid amount.", {}, balance};
    }
    if (amount > balance) {
        Log::Info("Paying {} {} failed: Insufficient funds. (balance {})", amount, currency, balance);
        return PurchaseResult{PurchaseStatus::InsufficientFunds, "Insufficient funds.", {}, balance};
    }
    if (amount == 0) return PurchaseResult{PurchaseStatus::Ok, {}, {}, balance};
    // Cannot go below 0, since amount is at most balance here: 100 less 30 stores 70.
    const int newBalance = balance - amount;
    std::string detail;
    if (!Store([&](std::string* e) { return WriteFunds(currency, newBalance, e); }, "a payment", &detail))
        return PurchaseResult{PurchaseStatus::StorageFailure, "Storage failure.", detail, balance};
    std::string id(currency);
    m_funds[id] = newBalance;
    DataUpdated.Invoke(id);
    return PurchaseResult{PurchaseStatus::Ok, {}, {}, newBalance};
}

// ---- Purchases ------------------------------------------------------------------------------

int PurchaseLedger::GetPurchaseCount(std::string_view productId) const {
    const auto it = m_purchases.find(productId);
    return it == m_purchases.end() ? 0 : it->second;
}

// The failure exit of Purchase: it builds the result, logs it and raises PurchaseFailed with the
// full message, for example "Unknown currency. ('gems')". The balance passed in is the coin
// balance, whatever currency the price named.
PurchaseResult PurchaseLedger::Fail(std::string_view productId, PurchaseStatus status, std::string reason, int balance,
                                   std::string detail) {
    PurchaseResult result{status, std::move(reason), std::move(detail), balance};
    Log::Info("Purchase of '{}' failed: {}", productId, result.Message());
    PurchaseFailed.Invoke(std::string(productId), result.Message());
    return result;
}

// The checks run in a fixed order and the first that fails decides the status. Nothing is written
// or changed in memory until all have passed.
PurchaseResult PurchaseLedger::Purchase(std::string_view productId) {
    const Product* product = GetProduct(productId);
    const int coins = GetFunds(kCoins);
    if (!product) return Fail(productId, PurchaseStatus::UnknownProduct, "Unknown product.", coins);
    if (!product->consumable && GetPurchaseCount(productId) >= 1)
        return Fail(productId, PurchaseStatus::AlreadyOwned, "Product already owned.", coins);
    if (!product->HasPrice()) return Fail(productId, PurchaseStatus::NoPrice, "No price.", coins);

    // What the product costs in each currency: two entries of one currency are paid together.
    std::map<std::string, int64_t, std::less<>> totals;
    // Adding up per currency matters when one is listed twice: coins 60 and coins 50 make 110,
    // which a balance of 100 must not cover although each entry alone would fit. The 64-bit totals
    // keep large prices from overflowing.
    for (const Price& price : product->prices) {
        if (!KnowsCurrency(price.currency))
            return Fail(productId, PurchaseStatus::UnknownCurrency, "Unknown currency.", coins,
                        "'" + price.currency + "'");
        totals[price.currency] += std::max(price.amount, 0);
    }
    for (const auto& [currency, total] : totals)
        if (total > GetFunds(currency)) return Fail(productId, PurchaseStatus::InsufficientFunds, "Insufficient funds.", coins);

    std::map<std::string, int, std::less<>> after;
    // Every total is at most its balance by now, so the result lies between 0 and the balance and
    // the cast loses nothing: 200 coins less 110 leaves 90.
    for (const auto& [currency, total] : totals) after[currency] = static_cast<int>(GetFunds(currency) - total);
    const std::string id(productId);
    // Works on a copy, so the entry in memory stays untouched if the store fails. With 3 units
    // held and 5 per purchase, data.count becomes 8.
    PlayerDataEntry data;
    if (product->consumable) {
        if (const PlayerDataEntry* old = FindPlayerData(id)) data = *old;
        else data = {id, 0, m_nextOrder};
        data.count = ClampCount(static_cast<int64_t>(data.count) + product->units);
    }
    std::string detail;
    // Debits and goods share one transaction: if writing the goods fails, the balances already
    // written are rolled back with it.
    const bool stored = Store(
        [&](std::string* e) {
            for (const auto& [currency, amount] : after)
                if (!WriteFunds(currency, amount, e)) return false;
            return product->consumable ? WritePlayerData(data, e) : WritePurchaseCount(id, 1, e);
        },
        "a purchase", &detail);
    if (!stored) return Fail(productId, PurchaseStatus::StorageFailure, "Storage failure.", coins, detail);

    // Applies the very values that were written instead of computing them again, so memory and
    // database cannot drift apart.
    for (const auto& [currency, amount] : after) m_funds[currency] = amount;
    if (product->consumable) {
        if (PlayerDataEntry* old = FindPlayerData(id)) {
            old->count = data.count;
        } else {
            m_playerData.push_back(data);
            ++m_nextOrder;
        }
    } else {
        m_purchases[id] = 1;
    }
    Log::Info("Purchased '{}' ({} coins)", id, std::max(product->CoinPrice(), 0));
    // Raised once memory is complete, so listeners see the debit and the goods together. This one
    // event, under the product id, stands for the whole purchase, and the balance returned below
    // is read after the listeners have run.
    DataUpdated.Invoke(id);
    PurchaseSucceeded.Invoke(id);
    return PurchaseResult{PurchaseStatus::Ok, {}, {}, GetFunds(kCoins)};
}

// ---- Player data ----------------------------------------------------------------------------

PurchaseLedger::PlayerDataEntry* PurchaseLedger::FindPlayerData(std::string_view id) {
    // The pointer leads into a vector: adding or removing an entry may invalidate it, so callers
    // look the entry up again after storing.
    for (PlayerDataEntry& e : m_playerData)
        if (e.id == id) return &e;
    return nullptr;
}

const PurchaseLedger::PlayerDataEntry* PurchaseLedger::FindPlayerData(std::string_view id) const {
    for (const PlayerDataEntry& e : m_playerData)
        if (e.id == id) return &e;
    return nullptr;
}

int PurchaseLedger::GetPlayerDataCount(std::string_view id) const {
    const PlayerDataEntry* e = FindPlayerData(id);
    return e ? e->count : 0;
}

// Setting the count an entry already has does nothing and returns true. An id without an entry
// gets one even for count 0, and it then appears in GetPlayerData until it is removed.
bool PurchaseLedger::SetPlayerDataCount(std::string_view id, int count) {
    const int value = std::max(count, 0);
    PlayerDataEntry entry;
    if (const PlayerDataEntry* old = FindPlayerData(id)) {
        if (old->count == value) return true;
        entry = *old;
    } else {
        // Only borrows the next order number; the counter moves on after the store succeeds, so a
        // failed write uses none up.
        entry = {std::string(id), 0, m_nextOrder};
    }
    entry.count = value;
    if (!Store([&](std::string* e) { return WritePlayerData(entry, e); }, "a player-data count")) return false;
    if (PlayerDataEntry* old = FindPlayerData(id)) {
        old->count = value;
    } else {
        m_playerData.push_back(entry);
        ++m_nextOrder;
    }
    DataUpdated.Invoke(entry.id);
    return true;
}

bool PurchaseLedger::AddPlayerDataCount(std::string_view id, int amount) {
    return SetPlayerDataCount(id, ClampCount(static_cast<int64_t>(GetPlayerDataCount(id)) + amount));
}

std::vector<std::pair<std::string, int>> PurchaseLedger::GetPlayerData() const {
    std::vector<std::pair<std::string, int>> out;
    out.reserve(m_playerData.size());
    for (const PlayerDataEntry& e : m_playerData) out.emplace_back(e.id, e.count);
    return out;
}

bool PurchaseLedger::RemovePlayerData(std::string_view id) {
    // False covers both a missing entry and a failed delete; in either case no event is raised.
    if (!FindPlayerData(id)) return false;
    const bool stored = Store(
        [&](std::string* e) {
            Statement s = m_db->Prepare("DELETE FROM ledger_player_data WHERE id = ?1", e);
            if (!s.Valid() || !s.Bind(1, id)) return false;
            if (s.Run()) return true;
            *e = m_db->LastError();
            return false;
        },
        "a player-data removal");
    if (!stored) return false;
    // Copied before the erase, because id may be a view of the very string that is about to be
    // destroyed, and the event still needs it.
    const std::string key(id);
    // The search cannot come up empty, since the entry was found above; erasing the end iterator
    // would be undefined.
    m_playerData.erase(std::find_if(m_playerData.begin(), m_playerData.end(),
                                    [&](const PlayerDataEntry& e) { return e.id == key; }));
    DataUpdated.Invoke(key);
    return true;
}

// ---- Selected flags -------------------------------------------------------------------------

bool PurchaseLedger::IsSelected(std::string_view productId) const {
    return m_selected.find(productId) != m_selected.end();
}

bool PurchaseLedger::SetSelected(std::string_view productId, bool selected) {
    // Lets the write and the event happen only on a real change.
    if (IsSelected(productId) == selected) return true;
    const bool stored = Store(
        [&](std::string* e) {
            // The row's presence is the flag, so clearing deletes it. Flags are independent:
            // selecting one product leaves the others as they are.
            Statement s = m_db->Prepare(selected ? "INSERT OR IGNORE INTO ledger_selected(product) VALUES(?1)"
                                                 : "DELETE FROM ledger_selected WHERE product = ?1",
                                        e);
            if (!s.Valid() || !s.Bind(1, productId)) return false;
            if (s.Run()) return true;
            *e = m_db->LastError();
            return false;
        },
        "a selected flag");
    if (!stored) return false;
    const std::string id(productId);
    if (selected) m_selected.insert(id);
    else m_selected.erase(id);
    DataUpdated.Invoke(id);
    return true;
}

bool PurchaseLedger::RequirementMet(const ProductRequirement& requirement) const {
    // The two counts are compared separately and never added: with a target of 3, a player-data
    // count of 2 and a purchase count of 1 do not unlock. A bought non-consumable has count 1,
    // which meets a target of 1.
    if (requirement.entryId.empty()) return true;
    return GetPlayerDataCount(requirement.entryId) >= requirement.targetCount ||
           GetPurchaseCount(requirement.entryId) >= requirement.targetCount;
}

}  // namespace engine
