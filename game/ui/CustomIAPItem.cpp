// A shop list entry's texts and its locked / unlocked / bought look.
#include "game/ui/CustomIAPItem.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Entity.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "game/core/GameServices.h"
#include "game/ui/CustomShopManager.h"

namespace {

// Shows one product in a shop entry and switches its look between locked, unlocked and bought.
// Init fills the texts and resets the entry to locked and not bought, then the shop calls
// SetUnlock or Purchased according to the ledger. A bought product that names a next one makes the
// entry call Init again, so productId can change during the entry's life.
std::string Upper(std::string s) {
    // The unsigned char parameter matters: toupper is undefined for negative values other than
    // EOF, which a plain char can hold. Bytes are converted one at a time, so multi-byte
    // characters are not treated as letters.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// The catalogue writes a line break as backslash and n.
std::string LineBreaks(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // The length test leaves a lone backslash at the end as it is. The four characters a,
        // backslash, n, b come out as three, with a line break in the middle.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

void Show(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}

}  // namespace

void CustomIAPItem::OnStart() {
    vlg = Get<engine::LayoutGroup>();
}

void CustomIAPItem::Init(const engine::Product& product) {
    _name = product.title;
    _usage = std::to_string(product.units);
    _desc = LineBreaks(product.description);
    _locText = product.requirement.label;
    productId = product.id;
    m_purchased = false;
    if (engine::Image* icon = settings.icon.Get()) {
        icon->settings.sprite = product.icon;
        icon->SetEnabled(!product.icon.empty());
    }
    if (settings.uppercase) {
        // Has to follow LineBreaks: upper-casing first would turn the n of a written line break
        // into N, which LineBreaks does not recognise.
        _name = Upper(_name);
        _desc = Upper(_desc);
        _locText = Upper(_locText);
    }
    Show(settings.title, _name);
    Show(settings.desc, _desc);
    Show(settings.usage, "x" + _usage);
    if (product.HasPrice()) {
        _price = std::to_string(product.prices.front().amount);
        Show(settings.price, _price);
    }
    if (engine::Text* lock = settings.locText.Get()) {
        // A requirement without a label has no text to show, so both are needed for the lock text
        // to appear.
        const bool locked = !product.requirement.entryId.empty() && !product.requirement.label.empty();
        lock->GetEntity().Activate(locked);
        if (locked) lock->SetText(_locText);
    }
    if (engine::Entity* owned = settings.ownedMark.Get()) owned->Activate(false);
    SetUnlock(false);
}

// Sets only the look and the flag; whether the requirement is met is decided by the caller. A
// locked icon stays faintly visible at alpha 0.05.
void CustomIAPItem::SetUnlock(bool flag) {
    m_unlocked = flag;
    for (const engine::Ref<engine::Entity>& e : settings.hideOnUnlock)
        if (engine::Entity* x = e.Get()) x->Activate(!flag);
    for (const engine::Ref<engine::Entity>& e : settings.showOnUnlock)
        if (engine::Entity* x = e.Get()) x->Activate(flag);
    if (engine::Image* icon = settings.icon.Get()) icon->Graphic::settings.color.a = flag ? 1.0f : 0.05f;
    // vlg is set in OnStart, so an Init before that schedules no new arrangement.
    if (GetEntity().IsActiveInTree() && vlg) {
        const engine::Ref<engine::LayoutGroup> group = vlg;
        // The group is passed as a parameter, not captured: parameters are copied into the
        // coroutine's frame, while captures would die with this temporary lambda before the wait
        // ends.
        StartRoutine([](engine::Ref<engine::LayoutGroup> g) -> engine::Routine {
            co_await engine::RealSeconds(kRelayoutDelay);
            if (engine::LayoutGroup* l = g.Get()) l->Arrange();
        }(group));
    }
}

// Unlocks the entry whatever the state, so passing false gives an unlocked entry that is not
// bought.
void CustomIAPItem::Purchased(bool state) {
    m_purchased = state;
    SetUnlock(true);
    if (engine::Entity* owned = settings.ownedMark.Get()) owned->Activate(state);
    for (const engine::Ref<engine::Entity>& e : settings.hideOnPurchase)
        if (engine::Entity* x = e.Get()) x->Activate(!state);
    if (!state) return;
    const engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger;
    const engine::Product* current = ledger ? ledger->GetProduct(productId) : nullptr;
    if (!current || current->requirement.nextProductId.empty()) return;
    // Init clears the bought flag and locks the entry again, so after this the entry stands for
    // the next product and not the one just bought.
    if (const engine::Product* next = ledger->GetProduct(current->requirement.nextProductId)) Init(*next);
}

void CustomIAPItem::OnClicked() {
    if (CustomShopManager* shop = CustomShopManager::GetInstance()) shop->ShowDetail(this);
}
