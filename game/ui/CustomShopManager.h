// INTERIM shop manager, standing in until the shop screen is built. The tab switchers of the
// pause screen rebuild the shop through the shared instance whenever the panel named "Shop"
// becomes current; this class offers exactly those entry points under their lasting names:
//   GetInstance()  the shared instance (the last one created)
//   Init()         rebuilds the lists
// Until the real lists exist, Init rebuilds what they will show: the product ids of the
// ledger's "Armory" group (weapons) and "Items" group (consumables) in catalogue order. The
// shop replaces this class, keeping these names.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CustomShopManager : public engine::Component {
public:
    static constexpr const char* kArmoryGroup = "Armory";
    static constexpr const char* kItemsGroup = "Items";

    // The shared instance, or nullptr.
    static CustomShopManager* GetInstance() { return s_instance.Get(); }

    void OnCreate() override;
    void OnDestroying() override;

    void Init();

    // What the last Init built, and how many rebuilds there were.
    const std::vector<std::string>& ArmoryIds() const { return m_armory; }
    const std::vector<std::string>& ItemIds() const { return m_items; }
    int InitCount() const { return m_initCount; }

private:
    static inline engine::Ref<CustomShopManager> s_instance;
    std::vector<std::string> m_armory;
    std::vector<std::string> m_items;
    int m_initCount = 0;
};
