// The weapon strip's pages from the owned weapons.
#include "game/weapons/WeaponStripPages.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/PageScroller.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTree.h"
#include "game/core/ItemID.h"
#include "game/weapons/WeaponManager.h"

// Keeps a pool of page rects under the scroller's content in step with the weapon list that hub
// messages carry. The subscription lasts from enabling to disabling, held by a token, while the
// pool itself outlives a disable. A message with a list trims or grows the pool to the list's size
// and then relabels the pages by position, so m_pages[i] shows owned[i]. Moving the scroller comes
// last, once the pages exist.
void WeaponStripPages::OnEnabled() {
    m_listener = GetWorld().Hub().Subscribe(WeaponManager::kMessage, [this](const engine::HubMessage& m) { OnWeapon(m); });
}

void WeaponStripPages::OnDisabled() { m_listener.Reset(); }

void WeaponStripPages::OnWeapon(const engine::HubMessage& m) {
    const WeaponMessage* message = m.payload.AsPtr<WeaponMessage>();
    engine::PageScroller* scroller = settings.strip.Get();
    if (!message || !scroller) return;
    engine::UiRect* content = scroller->settings.content.Get();
    // A message without a list skips the page work but can still move the strip further down.
    if (message->weapons && content) {
        const std::vector<const VEZID::ItemID*>& owned = *message->weapons;
        // Pages are kept and relabelled; only the count changes.
        while (m_pages.size() > owned.size()) {
            // The entry is popped even when its page is already gone, so the loop ends in any
            // case.
            if (engine::UiRect* page = m_pages.back().Get()) GetWorld().DestroyNow(&page->GetEntity());
            m_pages.pop_back();
        }
        while (m_pages.size() < owned.size()) {
            // The number in the name is the pool size before the push: with two pages present the
            // next one is "WeaponPage2".
            engine::UiRect* page =
                engine::UiTree::CreateRect(GetWorld(), "WeaponPage" + std::to_string(m_pages.size()), &content->GetEntity());
            engine::Image* picture = engine::UiTree::Create<engine::Image>(GetWorld(), "Picture", &page->GetEntity());
            picture->Get<engine::UiRect>()->Pin(glm::vec2(0.5f, 1.0f), settings.pictureSize, glm::vec2(0.0f),
                                                glm::vec2(0.5f, 1.0f));
            picture->Graphic::settings.pointerTarget = false;
            engine::Text* name = engine::UiTree::Create<engine::Text>(GetWorld(), "Name", &page->GetEntity());
            name->Get<engine::UiRect>()->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f, 0.0f));
            name->Get<engine::UiRect>()->SetPivot(glm::vec2(0.5f, 0.0f));
            // The anchors span the page's width, so 0 in x keeps that width and only y is a real
            // height: font size 26 gives 34.
            name->Get<engine::UiRect>()->SetSizeDelta(glm::vec2(0.0f, static_cast<float>(settings.nameFontSize) + 8.0f));
            name->settings.fontSize = settings.nameFontSize;
            name->settings.alignment = engine::Text::Alignment::MiddleCenter;
            name->Graphic::settings.pointerTarget = false;
            m_pages.push_back(page);
        }
        for (size_t i = 0; i < owned.size(); ++i) {
            engine::UiRect* page = m_pages[i].Get();
            // Both loops above leave the pool as long as the list, so m_pages[i] is in range. A
            // null weapon leaves its page showing what it did before.
            if (!page || !owned[i]) continue;
            if (engine::Image* image = engine::UiTree::FindComponent<engine::Image>(page->GetEntity(), "Picture"))
                image->settings.sprite = owned[i]->Image();
            if (engine::Text* name = engine::UiTree::FindComponent<engine::Text>(page->GetEntity(), "Name"))
                name->SetText(owned[i]->DisplayName().empty() ? owned[i]->Id() : owned[i]->DisplayName());
        }
    }
    // An index such as -1, one past the last page, or the page already shown moves nothing.
    if (message->index >= 0 && message->index < scroller->PageCount() && message->index != scroller->CurrentPage())
        scroller->GoToPage(message->index, false);
}
