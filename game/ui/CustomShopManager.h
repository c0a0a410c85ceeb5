// The shop screen's manager: builds the weapon list (catalogue group "Armory") and the item
// list ("Items") from the purchase ledger's catalogue, keeps their locked / unlocked / bought
// look in step with the ledger, shows a weapon in the detail view and buys products. The last
// one created is the shared instance; the pause screen's tab switcher calls Init whenever its
// "Shop" panel becomes current.
//
// A purchase refused for bad input (no price, an unknown currency or product, a save that
// cannot be written) is shown on the message label and logged; nothing is charged or granted.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Entity;
class Text;
struct PurchaseResult;
}  // namespace engine

class CustomIAPItem;
class CustomIAPItemDetail;

class CustomShopManager : public engine::Component {
public:
    static constexpr const char* kArmoryGroup = "Armory";
    static constexpr const char* kItemsGroup = "Items";

    struct Settings {
        engine::Ref<engine::Entity> weaponScrollView;
        engine::Ref<CustomIAPItemDetail> detailView;
        engine::Ref<engine::Entity> itemScrollView;
        std::string IAPArmory;  // template names of a weapon entry and an item entry
        std::string IAPItem;
        engine::Ref<engine::Text> message;  // why the last purchase failed, for bad input
        engine::Ref<engine::Text> funds;    // the coin balance
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    CustomShopManager() = default;
    // A copy has the settings; its lists are built by its own Init.
    CustomShopManager(const CustomShopManager& o) : engine::Component(o), settings(o.settings) {}

    std::map<std::string, engine::Ref<CustomIAPItem>> IAPItems;
    std::vector<engine::Ref<CustomIAPItem>> ItemList;

    // The shared instance, or nullptr.
    static CustomShopManager* GetInstance() { return s_instance.Get(); }

    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroying() override;

    void Init();
    void RefreshAll();
    void RefreshItemList();
    void Refresh(const std::string& id);
    void ShowDetail(CustomIAPItem* item);
    void OnArmoryClicked(const std::string& id);
    void OnItemClicked(const std::string& id);
    void OnPurchaseFailed(const std::string& reason);
    // Buys the product and shows why when bad input refused it.
    void Buy(const std::string& id);

    // The entries in build order, and how many rebuilds there were.
    std::vector<CustomIAPItem*> Entries(const std::string& group) const;
    int InitCount() const { return m_initCount; }
    // The product ids the last Init listed per group, in catalogue order.
    const std::vector<std::string>& ArmoryIds() const { return m_armory; }
    const std::vector<std::string>& ItemIds() const { return m_items; }
    const std::string& Message() const { return m_message; }

private:
    void RefreshItem(const std::string& id);
    void ShowMessage(const std::string& text);
    void ShowFunds();

    static inline engine::Ref<CustomShopManager> s_instance;
    std::vector<engine::Ref<CustomIAPItem>> m_order;  // every entry, in build order
    engine::EventToken m_updated;
    engine::EventToken m_failed;
    std::vector<std::string> m_armory, m_items;
    std::string m_message;
    int m_initCount = 0;
};
