// The shop lists, the detail view's weapon and purchases.
#include "game/ui/CustomShopManager.h"

#include <fmt/format.h>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/core/GameConfig.h"
#include "game/core/GameManager.h"
#include "game/core/GameServices.h"
#include "game/core/ItemID.h"
#include "game/ui/CustomIAPItem.h"
#include "game/ui/CustomIAPItemDetail.h"
#include "game/ui/ShopTree.h"

namespace {

// Builds the shop's entries from the purchase ledger's catalogue and keeps their look, the detail
// view and the coin balance in step with it. Init throws away the old lists, builds an entry per
// product and ends with RefreshAll, which applies purchases and opens the first armory entry.
// While the shop is enabled, ledger updates lead to Refresh. Entries are found by product id in
// IAPItems, while m_order keeps them in build order and ItemList holds those of the items group.
// Clicks come back as ShowDetail for the armory and Buy for items.
engine::PurchaseLedger* Ledger() { return GameServices::Current().purchaseLedger; }

const VEZID::ItemID* CatalogueItem(const std::string& id) {
    // The configuration is reached through the game manager, so its presence is checked before the
    // static call.
    if (!Velmora::GameManager::instance()) return nullptr;
    return Velmora::GameManager::GameConfig().items.Find(id);
}

// The weapon every player starts with (the first weapon of the game tables' list) is owned
// without a purchase: the shop shows it bought.
bool OwnedByEveryone(const std::string& id) {
    if (!Velmora::GameManager::instance()) return false;
    const GameConfig& config = Velmora::GameManager::GameConfig();
    // Names that are missing from the items or are not weapons are passed over. With a list A, B,
    // C where A is no weapon and B and C are, only B counts as owned.
    for (const std::string& w : config.weapons)
        if (const VEZID::ItemID* item = config.items.Find(w); item && item->Type() == ItemType::Weapon) return w == id;
    return false;
}

// The entry's own button, or the first one among its children.
engine::Button* EntryButton(engine::Entity& entry) {
    // The entry's own button wins, so a button nested deeper does not take the click handler from
    // it.
    if (engine::Button* b = entry.Get<engine::Button>()) return b;
    return entry.FindInChildren<engine::Button>(true);
}

}  // namespace

// A shop created later takes over the instance from an earlier one.
void CustomShopManager::OnCreate() { s_instance = engine::Ref<CustomShopManager>(this); }

void CustomShopManager::OnDestroying() {
    // Only the current instance clears the reference. If shop B replaced shop A, destroying A
    // afterwards leaves B in place.
    if (s_instance.Id() == Id()) s_instance.Reset();
}

void CustomShopManager::OnEnabled() {
    if (engine::PurchaseLedger* ledger = Ledger()) {
        // Both handlers hold a plain this, so their tokens are reset in OnDisabled and a disabled
        // shop does not react to the ledger.
        m_updated = ledger->DataUpdated.Subscribe([this](const std::string& id) { Refresh(id); });
        m_failed = ledger->PurchaseFailed.Subscribe(
            [this](const std::string&, const std::string& reason) { OnPurchaseFailed(reason); });
    }
}

void CustomShopManager::OnDisabled() {
    m_updated.Reset();
    m_failed.Reset();
}

// Can be called repeatedly: the old entries and each list that refers to them are emptied first,
// so nothing is shown twice.
void CustomShopManager::Init() {
    m_initCount += 1;
    if (engine::Entity* w = settings.weaponScrollView.Get()) ClearChildren(*w);
    if (engine::Entity* i = settings.itemScrollView.Get()) ClearChildren(*i);
    IAPItems.clear();
    ItemList.clear();
    m_order.clear();
    m_armory.clear();
    m_items.clear();
    ShowMessage("");
    // Done before the ledger test, so a shop without a ledger still shows a balance of 0.
    ShowFunds();
    const engine::PurchaseLedger* ledger = Ledger();
    if (!ledger) {
        engine::Log::Warn("[CustomShopManager] no purchase ledger: the shop lists stay empty");
        return;
    }
    engine::Templates& templates = GetWorld().GetTemplates();
    int n = 0;
    for (const std::string& group : ledger->GetGroups()) {
        const bool armory = group == kArmoryGroup;
        const bool items = group == kItemsGroup;
        for (const engine::Product* p : ledger->GetProductsInGroup(group)) {
            // Counts each product visited, including those skipped below, so entry names can have
            // gaps: if the second of three is skipped, the names end in 000 and 002.
            const int index = n++;
            // The first entry built for an id is kept; a later product with the same id gets no
            // second one.
            if (IAPItems.count(p->id)) continue;
            if (!armory && !items) {
                engine::Log::Error("[CustomShopManager] catalogue error: product '{}' is in the unknown group '{}'", p->id,
                                   group);
                continue;
            }
            (armory ? m_armory : m_items).push_back(p->id);
            const std::string& name = armory ? settings.IAPArmory : settings.IAPItem;
            engine::Entity* parent = (armory ? settings.weaponScrollView : settings.itemScrollView).Get();
            if (!parent || name.empty() || !templates.Has(name)) continue;  // a shop without lists only counts
            engine::Entity* entry = templates.Make(name, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), parent);
            if (!entry) continue;
            if (engine::UiRect* r = entry->Get<engine::UiRect>()) r->SetAnchoredPosition(glm::vec2(0.0f));
            entry->SetName(fmt::format("IAPItem {:03}", index));
            // The click handler runs long after this loop, so it takes its own copy of the id and
            // a Ref to the shop rather than the loop's pointer and a plain this.
            const std::string id = p->id;
            const engine::Ref<CustomShopManager> self(this);
            if (engine::Button* b = EntryButton(*entry))
                b->onClick
                    .Subscribe([self, id, armory] {
                        if (CustomShopManager* s = self.Get()) armory ? s->OnArmoryClicked(id) : s->OnItemClicked(id);
                    })
                    .Release();
            CustomIAPItem* item = entry->Get<CustomIAPItem>();
            if (!item) continue;
            const engine::Ref<CustomIAPItem> ref(item);
            IAPItems[p->id] = ref;
            m_order.push_back(ref);
            if (items) ItemList.push_back(ref);
            // Init leaves every entry locked and not bought. The real state is applied by
            // RefreshAll after the loop, once all entries exist.
            item->Init(*p);
            item->_group = group;
        }
    }
    RefreshAll();
}

void CustomShopManager::RefreshAll() {
    for (const engine::Ref<CustomIAPItem>& e : m_order)
        if (CustomIAPItem* item = e.Get()) RefreshItem(item->productId);
    // Runs after the refresh because a bought entry may have moved on to its next product, and the
    // detail view should show the one the entry now holds. With no armory entry the detail view is
    // left alone.
    for (const engine::Ref<CustomIAPItem>& e : m_order) {
        CustomIAPItem* item = e.Get();
        if (item && item->_group == kArmoryGroup) {
            ShowDetail(item);
            break;
        }
    }
}

void CustomShopManager::RefreshItem(const std::string& id) {
    engine::PurchaseLedger* ledger = Ledger();
    const engine::Product* product = ledger ? ledger->GetProduct(id) : nullptr;
    const auto it = IAPItems.find(id);
    CustomIAPItem* item = it == IAPItems.end() ? nullptr : it->second.Get();
    // An entry that moved on to its next product is still stored under its first id, so a lookup
    // whose id differs from the entry's present one is ignored.
    if (!product || !item || item->productId != id) return;
    // The starting weapon counts as bought once, whatever the ledger says. For other products a
    // count above 0 means bought, and a count of 0 unlocks the entry only if its requirement is
    // met. Nothing here locks an entry again.
    const int count = OwnedByEveryone(id) ? 1 : ledger->GetPurchaseCount(id);
    // A product that is not owned must not stay selected, so the ledger's selection is cleared
    // before the look is updated.
    if (count <= 0 && ledger->IsSelected(id)) ledger->ClearSelected(id);
    if (count > 0) {
        item->Purchased(true);
        CustomIAPItemDetail* detail = settings.detailView.Get();
        if (detail && detail->productId == id) detail->SetPurchased(true);
    } else if (ledger->RequirementMet(product->requirement)) {
        item->SetUnlock(true);
    }
}

// A change to one product can meet the requirement of another, so the whole item list is checked
// again besides the product itself. Armory entries are refreshed only by their own id.
void CustomShopManager::Refresh(const std::string& id) {
    if (!Ledger()) return;
    ShowFunds();
    RefreshItem(id);
    RefreshItemList();
}

void CustomShopManager::RefreshItemList() {
    for (const engine::Ref<CustomIAPItem>& e : ItemList)
        if (CustomIAPItem* item = e.Get()) RefreshItem(item->productId);
}

void CustomShopManager::ShowDetail(CustomIAPItem* item) {
    CustomIAPItemDetail* detail = settings.detailView.Get();
    if (!detail || !item) return;
    const engine::PurchaseLedger* ledger = Ledger();
    // Uses the same rule as RefreshItem, so list and detail agree on what is bought. Without a
    // ledger only the starting weapon counts.
    const int count = OwnedByEveryone(item->productId) ? 1 : ledger ? ledger->GetPurchaseCount(item->productId) : 0;
    const VEZID::ItemID* catalogue = CatalogueItem(item->productId);
    // The texts come from the entry as it shows them, upper-casing and line breaks included. A
    // product missing from the game tables gets an empty model name, which clears the preview.
    detail->SetDetail(item->productId, item->_name, item->_desc, item->_locText, item->_price, count > 0,
                      catalogue ? catalogue->Model() : std::string());
}

void CustomShopManager::OnArmoryClicked(const std::string& id) {
    const auto it = IAPItems.find(id);
    // The id is the one the entry was built with, but ShowDetail reads the product the entry holds
    // now.
    if (it != IAPItems.end()) ShowDetail(it->second.Get());
}

void CustomShopManager::OnItemClicked(const std::string& id) { Buy(id); }

// Only logs the reason; the text the player sees is set in Buy from the purchase result.
void CustomShopManager::OnPurchaseFailed(const std::string& reason) {
    engine::Log::Info("reason : [{}]", reason);
}

void CustomShopManager::Buy(const std::string& id) {
    engine::PurchaseLedger* ledger = Ledger();
    if (!ledger) {
        ShowMessage("The shop is closed: purchases cannot be kept.");
        engine::Log::Warn("[CustomShopManager] no purchase ledger: '{}' is not bought", id);
        return;
    }
    // Removes the message of an earlier attempt, so an old failure is not read as the result of
    // this one.
    ShowMessage("");
    const engine::PurchaseResult result = ledger->Purchase(id);
    switch (result.status) {
        case engine::PurchaseStatus::Ok:
        case engine::PurchaseStatus::AlreadyOwned:
        case engine::PurchaseStatus::InsufficientFunds:
            break;  // the lists show these on their own
        default:
            ShowMessage(result.Message() + " Nothing was charged.");
            engine::Log::Warn("[CustomShopManager] '{}' could not be bought: {}", id, result.Message());
            break;
    }
}

// Gives the entries in build order and leaves out those that are gone. The plain pointers should
// not be kept across Init, which destroys and rebuilds the entries.
std::vector<CustomIAPItem*> CustomShopManager::Entries(const std::string& group) const {
    std::vector<CustomIAPItem*> out;
    for (const engine::Ref<CustomIAPItem>& e : m_order)
        if (CustomIAPItem* item = e.Get(); item && item->_group == group) out.push_back(item);
    return out;
}

void CustomShopManager::ShowMessage(const std::string& text) {
    // The message is kept even when there is no text element to show it.
    m_message = text;
    if (engine::Text* t = settings.message.Get()) t->SetText(text);
}

void CustomShopManager::ShowFunds() {
    const engine::PurchaseLedger* ledger = Ledger();
    if (engine::Text* t = settings.funds.Get())
        t->SetText(std::to_string(ledger ? ledger->GetFunds(engine::PurchaseLedger::kCoins) : 0));
}
