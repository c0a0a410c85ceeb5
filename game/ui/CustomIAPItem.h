// One entry of a shop list: shows a product's title, description, units per purchase, price
// and lock text, and whether it is locked, unlocked or bought. A weapon entry opens the detail
// view when clicked; an item entry is bought with one tap (the shop binds its button).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Entity;
class Image;
class LayoutGroup;
class Text;
struct Product;
}  // namespace engine

class CustomIAPItem : public engine::Component {
public:
    static constexpr float kRelayoutDelay = 0.01f;  // real seconds

    struct Settings {
        engine::Ref<engine::Text> title;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> desc;
        engine::Ref<engine::Text> usage;
        engine::Ref<engine::Text> locText;
        engine::Ref<engine::Text> price;
        engine::Ref<engine::Entity> model;
        bool uppercase = false;
        std::vector<engine::Ref<engine::Entity>> hideOnUnlock;
        std::vector<engine::Ref<engine::Entity>> showOnUnlock;
        engine::Ref<engine::Entity> ownedMark;                 // shown once the product is bought
        std::vector<engine::Ref<engine::Entity>> hideOnPurchase;  // its price, where "Owned" shows
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    std::string productId;
    std::string _name, _desc, _usage, _locText, _price;
    std::string _group;

    void OnStart() override;

    void Init(const engine::Product& product);
    void Purchased(bool state);
    void SetUnlock(bool flag);
    void OnClicked();

    bool Unlocked() const { return m_unlocked; }
    bool IsPurchased() const { return m_purchased; }

private:
    engine::Ref<engine::LayoutGroup> vlg;
    bool m_unlocked = false;
    bool m_purchased = false;
};
