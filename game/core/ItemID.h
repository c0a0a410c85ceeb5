// One catalogue item: something the player can own, buy or pick up. Its id is also its product
// id in the purchase ledger. Sprites and models are referenced by name: `Image` is a sprite
// name in the UI configuration, `Model` a template name.
#pragma once

#include "game/core/ItemType.h"

#include <string>
#include <utility>

namespace VEZID {

class ItemID {
public:
    const std::string& Id() const { return m_id; }
    void SetId(std::string v) { m_id = std::move(v); }

    ItemType Type() const { return m_type; }
    void SetType(ItemType v) { m_type = v; }

    // Rounds for ammunition, the amount for pick-ups; -1 on a weapon that needs no ammunition.
    int Usage() const { return m_usage; }
    void SetUsage(int v) { m_usage = v; }

    // A weapon's ammunition item; the ammunition a random-bullets drop refills.
    const std::string& RefId() const { return m_refId; }
    void SetRefId(std::string v) { m_refId = std::move(v); }

    const std::string& DisplayName() const { return m_displayName; }
    void SetDisplayName(std::string v) { m_displayName = std::move(v); }

    const std::string& Description() const { return m_description; }
    void SetDescription(std::string v) { m_description = std::move(v); }

    int Space() const { return m_space; }
    void SetSpace(int v) { m_space = v; }

    const std::string& Image() const { return m_image; }
    void SetImage(std::string v) { m_image = std::move(v); }

    // The game only reads the model; the setter is for the loader and for tests.
    const std::string& Model() const { return m_model; }
    void SetModel(std::string v) { m_model = std::move(v); }

    // Shop data for the product catalogue: price, its currency and product group ("Armory"
    // for weapons, "Items" for consumables, empty when the shop does not sell the item).
    static constexpr int kNoPrice = -1;  // authored without a price: it cannot be bought
    int Price() const { return m_price; }
    void SetPrice(int v) { m_price = v; }
    const std::string& Currency() const { return m_currency; }
    void SetCurrency(std::string v) { m_currency = std::move(v); }

    const std::string& Group() const { return m_group; }
    void SetGroup(std::string v) { m_group = std::move(v); }

private:
    std::string m_id;
    ItemType m_type = ItemType::None;
    int m_usage = 0;
    std::string m_refId;
    std::string m_displayName;
    std::string m_description;
    int m_space = 0;
    std::string m_image;
    std::string m_model;
    int m_price = 0;
    std::string m_currency = "coins";
    std::string m_group;
};

}  // namespace VEZID
