// The weapon detail view of the shop: the shown weapon's description and price, the buy
// controls while it is not bought, and once it is the primary-weapon button; the model
// holder gets a copy of the weapon's model.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Entity;
class Text;
}  // namespace engine

class CustomIAPItemDetail : public engine::Component {
public:
    static constexpr const char* kFree = "Free";
    static constexpr const char* kPrimary = "Primary Weapon";
    static constexpr const char* kSetPrimary = "Set Primary";

    struct Settings {
        engine::Ref<engine::Entity> modelView;
        engine::Ref<engine::Text> desc;
        engine::Ref<engine::Text> _price;
        std::vector<engine::Ref<engine::Entity>> showInCanBuy;
        std::vector<engine::Ref<engine::Entity>> hideInCanBuy;
        engine::Ref<engine::Entity> primaryButton;
        engine::Ref<engine::Text> primaryText;
        engine::Ref<engine::Text> title;  // not part of the detail proper: the shown weapon's name
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    std::string productId;

    // `model` is the catalogue's model name (empty: no model).
    void SetDetail(const std::string& id, const std::string& title, const std::string& description,
                   const std::string& lockText, const std::string& price, bool isPurchased, const std::string& model);
    void SetPurchased(bool state);
    void SetPrimary(bool isPrimary);
    void SetModel(const std::string& model);
    void OnBuyClicked();
    void OnSetPrimaryClicked();

    bool Purchased() const { return m_purchased; }
    bool Primary() const { return m_primary; }
    const std::string& ModelShown() const { return m_model; }

private:
    bool m_purchased = false;
    bool m_primary = false;
    std::string m_model;
};
