// The profile panel's labels.
#include "game/ui/ProfileViewModel.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/GameServices.h"
#include "game/core/Util.h"

namespace {
// Copies the coin balance and the player statistics into text labels. Start and ledger updates
// both lead to the same Refresh, which rereads every value and ignores the update's argument. The
// subscription token is held from enabling to disabling.
void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}
void SetLabel(const engine::Ref<engine::Text>& label, long long value) {
    if (engine::Text* t = label.Get()) t->SetInt(value);
}
}  // namespace

void ProfileViewModel::OnEnabled() {
    // Without a ledger nothing is subscribed and OnStart skips its fill too, so the labels keep
    // their text until Refresh is called directly.
    if (engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger)
        m_ledgerUpdates = ledger->DataUpdated.Subscribe([this](const std::string&) { Refresh(); });
}

void ProfileViewModel::OnDisabled() { m_ledgerUpdates.Reset(); }

void ProfileViewModel::OnStart() {
    if (GameServices::Current().purchaseLedger) Refresh();
}

void ProfileViewModel::Refresh() {
    if (const engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger)
        SetLabel(settings.coinValue, ledger->GetFunds(engine::PurchaseLedger::kCoins));
    // The coin label is already written at this point, so a missing game manager costs only the
    // statistics.
    if (!Velmora::GameManager::instance()) {
        engine::Log::Warn("[ProfileViewModel] no game manager: the player statistics are not shown");
        return;
    }
    const Velmora::PlayerData& player = Velmora::GameManager::PlayerData();
    SetLabel(settings.score, player.score);
    SetLabel(settings.campainDay, Util::DayString(player.storyDay));
    SetLabel(settings.survivalDay, Util::DayString(player.survivalDay));
    SetLabel(settings.campainKilled, player.storyKilled);
    SetLabel(settings.survivalKilled, player.survivalKilled);
}
