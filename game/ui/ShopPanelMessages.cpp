// Show/hide requests of the shop lists.
#include "game/ui/ShopPanelMessages.h"

// Keeps one pending message id per type: Slot finds or adds it, and Send withdraws and replaces
// it. Slot's pointer leads into a vector, so adding another type can invalidate it.
uint64_t* ShopPanelMessages::Slot(std::string_view type) {
    for (auto& p : m_pending)
        if (p.first == type) return &p.second;
    m_pending.emplace_back(std::string(type), 0);
    return &m_pending.back().second;
}

void ShopPanelMessages::Send(std::string_view type, bool show, float delay) {
    engine::MessageHub& hub = m_world.Hub();
    uint64_t* pending = Slot(type);
    if (*pending != 0) hub.Withdraw(*pending);
    *pending = 0;
    if (delay > 0.0f)
        *pending = hub.SendDelayed(delay, engine::TimeKind::Real, type, kFilter, show);
    else
        hub.Send(type, kFilter, show);
}
