// Interim shop manager: the shared instance and the rebuilt product lists.
#include "game/ui/CustomShopManager.h"

#include "engine/core/Log.h"
#include "engine/storage/PurchaseLedger.h"
#include "game/core/GameServices.h"

// Publishes the newest component as the shared instance and sorts the ledger's product ids into
// two lists by group name. Init empties both lists first, so repeated calls add no duplicates.
void CustomShopManager::OnCreate() { s_instance = engine::Ref<CustomShopManager>(this); }

void CustomShopManager::OnDestroying() {
    // An older instance destroyed after a newer one was created must not clear the newer one's
    // reference.
    if (s_instance.Id() == Id()) s_instance.Reset();
}

void CustomShopManager::Init() {
    m_initCount += 1;
    m_armory.clear();
    m_items.clear();
    const engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger;
    if (!ledger) {
        engine::Log::Warn("[CustomShopManager] no purchase ledger: the shop lists stay empty");
        return;
    }
    for (const std::string& group : ledger->GetGroups()) {
        // An unknown group gets no list, so each of its products is logged and skipped.
        std::vector<std::string>* list = group == kArmoryGroup ? &m_armory : group == kItemsGroup ? &m_items : nullptr;
        for (const engine::Product* p : ledger->GetProductsInGroup(group)) {
            if (!list) {
                engine::Log::Error("[CustomShopManager] catalogue error: product '{}' is in the unknown group '{}'", p->id,
                                   group);
                continue;
            }
            list->push_back(p->id);
        }
    }
}
