// The shop's weapon detail view.
#include "game/ui/CustomIAPItemDetail.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/ui/CustomShopManager.h"
#include "game/ui/ShopTree.h"

// Fills the weapon detail view and answers its buy and primary buttons. SetDetail writes the
// texts, then sets the bought state, the primary state and the model through their own setters,
// which can also be called alone to change one part of the view. The primary choice is saved
// through the game manager, and buying is handed to the shop.
void CustomIAPItemDetail::SetDetail(const std::string& id, const std::string& title, const std::string& description,
                                    const std::string& /*lockText*/, const std::string& price, bool isPurchased,
                                    const std::string& model) {
    productId = id;
    if (engine::Text* t = settings.title.Get()) t->SetText(title);
    if (engine::Text* d = settings.desc.Get()) d->SetText(description);
    // Prices arrive as text, so the free case is the exact string 0. A price of 250 is shown
    // unchanged, and so is an empty one.
    if (engine::Text* p = settings._price.Get()) p->SetText(price == "0" ? kFree : price);
    SetPurchased(isPurchased);
    const Velmora::GameManager* gm = Velmora::GameManager::instance();
    // The manager is tested first, so without it the player data is not read and the weapon shows
    // as not primary.
    SetPrimary(gm && id == Velmora::GameManager::PlayerData().primaryWeapon);
    SetModel(model);
}

// The two lists are opposites: showInCanBuy is active while the weapon is not bought, hideInCanBuy
// once it is.
void CustomIAPItemDetail::SetPurchased(bool state) {
    m_purchased = state;
    for (const engine::Ref<engine::Entity>& e : settings.showInCanBuy)
        if (engine::Entity* x = e.Get()) x->Activate(!state);
    for (const engine::Ref<engine::Entity>& e : settings.hideInCanBuy)
        if (engine::Entity* x = e.Get()) x->Activate(state);
}

void CustomIAPItemDetail::SetPrimary(bool isPrimary) {
    m_primary = isPrimary;
    // For the current primary weapon the button stops responding and its image is hidden, but its
    // entity stays active.
    if (engine::Entity* b = settings.primaryButton.Get()) {
        if (engine::Button* button = b->Get<engine::Button>()) button->SetInteractable(!isPrimary);
        if (engine::Image* image = b->Get<engine::Image>()) image->SetEnabled(!isPrimary);
    }
    if (engine::Text* t = settings.primaryText.Get()) t->SetText(isPrimary ? kPrimary : kSetPrimary);
}

// The preview is the catalogue's own model (a registered template of that name), built under
// the holder; a name without a template leaves the holder empty.
void CustomIAPItemDetail::SetModel(const std::string& model) {
    engine::Entity* holder = settings.modelView.Get();
    if (!holder) return;
    // Clearing comes before the name and template tests, so the previous weapon's model does not
    // stay behind when the new one has none.
    ClearChildren(*holder);
    m_model.clear();
    if (model.empty()) return;
    engine::Templates& templates = GetWorld().GetTemplates();
    if (!templates.Has(model)) {
        engine::Log::Info("[CustomIAPItemDetail] no model '{}' to preview", model);
        return;
    }
    // m_model is set only when the copy was really built, so ModelShown is empty whenever there is
    // no preview.
    if (templates.Make(model, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), holder)) m_model = model;
}

void CustomIAPItemDetail::OnBuyClicked() {
    // The view does not mark itself bought here. The shop does that in RefreshItem once the ledger
    // counts a purchase of the shown product.
    if (CustomShopManager* shop = CustomShopManager::GetInstance()) shop->Buy(productId);
}

void CustomIAPItemDetail::OnSetPrimaryClicked() {
    Velmora::GameManager* gm = Velmora::GameManager::instance();
    if (!gm) {
        engine::Log::Warn("[CustomIAPItemDetail] no game manager: the primary weapon is not saved");
        return;
    }
    // The choice is set before the save so that the save includes it, and the button changes last,
    // so with no manager the view does not claim a choice that was not kept.
    gm->SetPrimaryWeapon(productId);
    Velmora::GameManager::SavePlayerData();
    SetPrimary(true);
}
