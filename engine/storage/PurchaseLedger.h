// The purchase ledger: currency balances, the product catalogue (defined at start from game
// content), purchase counts, player-data counts (bought consumables not yet moved into the
// inventory) and selected flags, kept in the save database. Reads come from memory; every
// change is written in one transaction first and applied only when it is stored. Without a
// database the ledger keeps everything in memory for the session, so play goes on.
#pragma once

#include "engine/core/Event.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Database;

// What must be owned before a product unlocks in the shop.
struct ProductRequirement {
    std::string entryId;        // empty: no requirement
    int targetCount = 0;        // the count under entryId that unlocks the product
    std::string label;          // shown while the product is locked
    std::string nextProductId;  // the product that takes this one's place once it is bought
};

// One entry of a product's price list.
struct Price {
    std::string currency;
    int amount = 0;
    bool operator==(const Price&) const = default;
};

struct Product {
    static constexpr int kNoPrice = -1;

    std::string id;
    std::string group;
    // Every entry is paid; an empty list cannot be bought. The shop shows the first amount.
    std::vector<Price> prices;
    bool consumable = false;
    int units = 1;  // a consumable purchase adds this to the player-data count under its id
    std::string title;
    std::string description;
    std::string icon;
    ProductRequirement requirement;

    bool HasPrice() const { return !prices.empty(); }
    // The amount of the "coins" entry, or kNoPrice.
    int CoinPrice() const;
    // A price list of one coin entry; kNoPrice (or any amount below 0) gives an empty list.
    static std::vector<Price> Coins(int amount);
};

enum class PurchaseStatus {
    Ok,
    UnknownProduct,
    AlreadyOwned,
    NoPrice,
    UnknownCurrency,
    InsufficientFunds,
    StorageFailure,
    InvalidAmount
};

struct PurchaseResult {
    PurchaseStatus status = PurchaseStatus::Ok;
    std::string reason;  // empty when Ok, else a sentence such as "Insufficient funds."
    std::string detail;  // what the storage said, for a storage failure
    int balance = 0;     // the currency's balance after the attempt
    // The reason and, when there is one, the storage's own words: what a player is shown.
    std::string Message() const { return detail.empty() ? reason : reason + " (" + detail + ")"; }
    bool Ok() const { return status == PurchaseStatus::Ok; }
};

class PurchaseLedger {
public:
    static constexpr std::string_view kCoins = "coins";

    // Memory only: nothing outlives the ledger.
    PurchaseLedger();
    // Keeps its tables in `database` (which must outlive the ledger) and loads what is stored.
    // A closed or failing database leaves the ledger in memory, with one log line.
    explicit PurchaseLedger(Database& database);
    PurchaseLedger(const PurchaseLedger&) = delete;
    PurchaseLedger& operator=(const PurchaseLedger&) = delete;

    // True while changes are written to the database.
    bool Persistent() const { return m_db != nullptr; }

    // ---- Catalogue (not stored: the game defines it from its content at every start) ----

    // Adds a product, or replaces the one with the same id in its place. False for an empty id.
    bool DefineProduct(Product product);
    const Product* GetProduct(std::string_view id) const;
    // The group's products in definition order.
    std::vector<const Product*> GetProductsInGroup(std::string_view group) const;
    // The bought products (purchase count above 0) of the group, in definition order.
    std::vector<const Product*> GetPurchasedProducts(std::string_view group) const;
    // Group names in the order their first product was defined.
    std::vector<std::string> GetGroups() const;
    const std::vector<Product>& Products() const { return m_products; }

    // ---- Currencies (balances are never below 0) ----

    // Currencies a price may name; "coins" is always one.
    void DefineCurrency(std::string_view currency);
    bool KnowsCurrency(std::string_view currency) const;

    int GetFunds(std::string_view currency) const;
    bool SetFunds(std::string_view currency, int amount);
    // A negative amount takes away, down to 0.
    bool IncreaseFunds(std::string_view currency, int amount);
    // Pays `amount` only when the balance holds it: the check and the debit are one stored
    // change, so a price can never be charged against a balance checked for a smaller one.
    // Not enough ("Insufficient funds."), a storage failure ("Storage failure.") or a negative
    // amount ("Invalid amount.") leave the balance as it was. Paying 0 always succeeds.
    PurchaseResult SpendFunds(std::string_view currency, int amount);

    // ---- Purchases ----

    int GetPurchaseCount(std::string_view productId) const;
    // Buys one unit in one transaction: debits every price entry, then gives a non-consumable
    // purchase count 1 or adds a consumable's units to its player-data count. Otherwise
    // nothing changes and the result says why: "Unknown product.", "Product already owned.",
    // "No price.", "Unknown currency.", "Insufficient funds." (the entries of one currency
    // are added up before they are checked) or "Storage failure." with the storage's words.
    PurchaseResult Purchase(std::string_view productId);
    // The same purchase; the name the coin shop uses.
    PurchaseResult PurchaseWithCoins(std::string_view productId) { return Purchase(productId); }

    // ---- Player data (units of consumables bought and not yet taken into the inventory) ----

    int GetPlayerDataCount(std::string_view id) const;
    bool SetPlayerDataCount(std::string_view id, int count);
    bool AddPlayerDataCount(std::string_view id, int amount);
    // (id, count) pairs in the order they were first stored; a copy, so callers may remove
    // entries while they walk it.
    std::vector<std::pair<std::string, int>> GetPlayerData() const;
    // True when an entry was there and is now gone.
    bool RemovePlayerData(std::string_view id);

    // ---- Selected flags ----

    bool IsSelected(std::string_view productId) const;
    bool SetSelected(std::string_view productId, bool selected);
    bool ClearSelected(std::string_view productId) { return SetSelected(productId, false); }

    // True when the requirement has no entry id, or the player-data count or the purchase
    // count stored under it has reached its target.
    bool RequirementMet(const ProductRequirement& requirement) const;

    // Raised after every stored change with the id it concerns (currency, product or entry).
    Event<const std::string&> DataUpdated;
    Event<const std::string&> PurchaseSucceeded;          // product id
    Event<const std::string&, const std::string&> PurchaseFailed;  // product id, reason

private:
    struct PlayerDataEntry {
        std::string id;
        int count = 0;
        int64_t order = 0;
    };

    bool AttachDatabase(Database& database);
    template <typename F>
    bool Store(F&& writes, std::string_view what, std::string* detail = nullptr);
    bool WriteFunds(std::string_view currency, int amount, std::string* error);
    bool WritePurchaseCount(std::string_view productId, int count, std::string* error);
    bool WritePlayerData(const PlayerDataEntry& entry, std::string* error);
    PlayerDataEntry* FindPlayerData(std::string_view id);
    const PlayerDataEntry* FindPlayerData(std::string_view id) const;
    PurchaseResult Fail(std::string_view productId, PurchaseStatus status, std::string reason, int balance,
                        std::string detail = {});

    Database* m_db = nullptr;
    std::vector<Product> m_products;
    std::map<std::string, int, std::less<>> m_funds;
    std::map<std::string, int, std::less<>> m_purchases;
    std::vector<PlayerDataEntry> m_playerData;
    int64_t m_nextOrder = 1;
    std::set<std::string, std::less<>> m_selected;
    std::set<std::string, std::less<>> m_currencies{std::string(kCoins)};
};

}  // namespace engine
