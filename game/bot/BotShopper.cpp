// The bot's shopping trips: a plan from the ledger and the day, carried out in taps.
#include "game/bot/BotShopper.h"

#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/core/GameServices.h"
#include "game/core/GameState.h"
#include "game/core/GameUIManager.h"
#include "game/core/ItemID.h"
#include "game/level/LevelManager.h"
#include "game/level/SpawnManager.h"
#include "game/player/PlayerHandler.h"
#include "game/ui/CustomIAPItem.h"
#include "game/ui/CustomIAPItemDetail.h"
#include "game/ui/CustomShopManager.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponHandler.h"
#include "game/weapons/WeaponManager.h"

namespace VEZID {
namespace {

using State = Core::GameState::State;

constexpr const char* kScreens = "GameUIManager";  // the level's screens' canvas
constexpr const char* kArmory = CustomShopManager::kArmoryGroup;
constexpr const char* kItems = CustomShopManager::kItemsGroup;
constexpr const char* kGrenades = "ammo_grenade";

engine::PurchaseLedger* Ledger() { return GameServices::Current().purchaseLedger; }

bool Owned(const engine::PurchaseLedger& ledger, const engine::Product& p) {
    return p.CoinPrice() == 0 || ledger.GetPurchaseCount(p.id) > 0;
}

// The ammunition a weapon fires (its item's reference id), or empty.
std::string AmmoOf(const std::string& weapon) {
    const ItemID* item = Velmora::GameManager::GameConfig().items.Find(weapon);
    return item ? item->RefId() : std::string();
}

// Rounds of `ammo` the player has, counting those bought and not yet taken into the inventory.
int RoundsOf(const engine::PurchaseLedger& ledger, const PlayerInventory* inventory, const std::string& ammo) {
    return (inventory ? inventory->GetWeaponAmmo(ammo) : 0) + ledger.GetPlayerDataCount(ammo);
}

// The first descendant of the screens' canvas with that name carrying a button.
engine::Button* ScreenButton(engine::World& world, const char* name) {
    std::vector<engine::Entity*> all;
    world.GetAllEntities(all);
    for (engine::Entity* e : all) {
        if (e->IsDying() || e->ParentEntity() || e->Name() != kScreens) continue;
        if (engine::Entity* found = e->FindChild(name)) return found->Get<engine::Button>();
    }
    return nullptr;
}

engine::Button* ChildButton(engine::Entity* parent, const char* name) {
    engine::Entity* e = parent ? parent->FindChild(name) : nullptr;
    return e ? e->Get<engine::Button>() : nullptr;
}

}  // namespace

std::string BotShopper::NextPurchase() const {
    engine::PurchaseLedger* ledger = Ledger();
    const LevelManager* lm = LevelManager::instance();
    const PlayerHandler* player = PlayerHandler::Current();
    if (!ledger || !lm || !player) return {};
    const PlayerInventory* inventory = player->Inventory();
    const int funds = ledger->GetFunds(engine::PurchaseLedger::kCoins);
    const auto affordable = [&](const std::string& id, int spare = 0) {
        const engine::Product* p = ledger->GetProduct(id);
        return p && p->CoinPrice() > 0 && p->CoinPrice() + spare <= funds;
    };
    const auto price = [&](const std::string& id) {
        const engine::Product* p = ledger->GetProduct(id);
        return p ? std::max(0, p->CoinPrice()) : 0;
    };

    // The best weapon owned: the dearest.
    const engine::Product* best = nullptr;
    for (const engine::Product* p : ledger->GetProductsInGroup(kArmory))
        if (Owned(*ledger, *p) && (!best || p->CoinPrice() > best->CoinPrice())) best = p;
    if (!best) return {};
    const std::string ammo = AmmoOf(best->id);

    // Rounds first: enough for the day's zombies.
    const int wanted = SpawnManager::SpawnCountFor(lm->CurrentLevel()) * settings.roundsPerZombie;
    if (!ammo.empty() && RoundsOf(*ledger, inventory, ammo) < wanted) return affordable(ammo) ? ammo : std::string();

    // A better weapon when it and a pack of its rounds can be paid for.
    for (const engine::Product* p : ledger->GetProductsInGroup(kArmory)) {
        if (Owned(*ledger, *p) || p->CoinPrice() <= best->CoinPrice() || !ledger->RequirementMet(p->requirement))
            continue;
        if (affordable(p->id, price(AmmoOf(p->id)))) return p->id;
        break;  // the cheapest better one is out of reach: so are the dearer ones
    }

    // Grenades for the groups.
    const int grenades = (inventory ? inventory->grenade() : 0) + ledger->GetPlayerDataCount(kGrenades);
    if (grenades < settings.grenadesWanted && affordable(kGrenades)) return kGrenades;
    return {};
}

bool BotShopper::Dry() const {
    const PlayerHandler* player = PlayerHandler::Current();
    const WeaponManager* manager = player ? player->GetWeaponManager() : nullptr;
    const WeaponHandler* weapon = manager ? manager->CurrentWeapon() : nullptr;
    return weapon && !manager->IsSwitching() && weapon->IsInHand() &&
           weapon->settings.m_CurrentAmmo.Value() < 1.0f && weapon->settings.m_Ammo.Value() < 1.0f;
}

void BotShopper::Next(Step step) {
    m_step = step;
    m_stepSince = GetWorld().GetTime().RealTime();
}

void BotShopper::Abandon(const char* why) {
    engine::Log::Warn("[BotShopper] trip given up: {}", why);
    m_step = Step::Idle;
}

bool BotShopper::Tap(engine::Button* button) {
    if (!button || !button->IsInteractable()) return false;
    if (!button->Click()) return false;
    m_nextTap = GetWorld().GetTime().RealTime() + settings.tapSeconds;
    return true;
}

void BotShopper::OnFrame() {
    engine::World& world = GetWorld();
    const float now = world.GetTime().RealTime();
    const LevelManager* lm = LevelManager::instance();
    const Velmora::GameUIManager* ui = Velmora::GameUIManager::instance();
    const PlayerHandler* player = PlayerHandler::Current();
    if (!lm || !ui || !player) {
        m_step = Step::Idle;
        return;
    }

    if (m_step == Step::Idle) {
        // Once a day as soon as play has begun (a restart begins it again), and whenever the
        // gun has run dry.
        const float levelTime = lm->LevelTime();
        if (levelTime + 0.5f < m_levelTime) m_shoppedLevel = 0;
        m_levelTime = levelTime;
        const bool shopped = m_shoppedRun == lm && m_shoppedLevel == lm->CurrentLevel();
        if (ui->stateMain() != State::Normal || !player->IsAlive() || (shopped && !Dry())) return;
        if (NextPurchase().empty()) return;
        m_shoppedRun = lm;
        m_shoppedLevel = lm->CurrentLevel();
        ++m_trips;
        Next(Step::Pause);
    }
    if (now < m_nextTap) return;
    if (now - m_stepSince > settings.giveUpSeconds) {
        // Out of the shop and back to play whatever went wrong; a trip that cannot even get
        // back just ends.
        if (m_step == Step::Back || m_step == Step::Resume) {
            Abandon("the way back to play never came up");
        } else {
            engine::Log::Warn("[BotShopper] a button never came up; back to play");
            Next(Step::Back);
        }
        return;
    }

    CustomShopManager* shop = CustomShopManager::GetInstance();
    switch (m_step) {
    case Step::Idle:
        break;
    case Step::Pause:
        if (Tap(ScreenButton(world, "PauseButton"))) Next(Step::OpenShop);
        break;
    case Step::OpenShop:
        if (Tap(ScreenButton(world, "ShopTab"))) Next(Step::Choose);
        break;
    case Step::Choose: {
        if (!shop || ui->stateSub() != Core::GameState::SubState::Shop) break;
        m_buying = NextPurchase();
        if (m_buying.empty()) {
            Next(Step::Back);
            break;
        }
        const auto it = shop->IAPItems.find(m_buying);
        CustomIAPItem* entry = it == shop->IAPItems.end() ? nullptr : it->second.Get();
        if (!entry) {
            engine::Log::Warn("[BotShopper] \"{}\" is not in the shop's lists", m_buying);
            Next(Step::Back);
            break;
        }
        // A weapon is opened in the detail view and bought there; an item has its own button.
        // Either is tapped on its own tab.
        const bool weapon = entry->_group == kArmory;
        engine::Button* button = weapon ? entry->Get<engine::Button>() : ChildButton(&entry->GetEntity(), "BuyButton");
        if (!button || !button->IsInteractable()) {
            Tap(ScreenButton(world, weapon ? "WeaponsTab" : "ItemsTab"));
            break;
        }
        if (!Tap(button)) break;
        if (weapon) {
            Next(Step::Buy);
        } else {
            ++m_purchases;
            Next(Step::Choose);
        }
        break;
    }
    case Step::Buy: {
        CustomIAPItemDetail* detail = shop ? shop->settings.detailView.Get() : nullptr;
        if (!detail || detail->productId != m_buying) break;
        if (Tap(ChildButton(&detail->GetEntity(), "BuyButton"))) {
            ++m_purchases;
            Next(Step::SetPrimary);
        }
        break;
    }
    case Step::SetPrimary: {
        CustomIAPItemDetail* detail = shop ? shop->settings.detailView.Get() : nullptr;
        if (!detail) break;
        if (detail->Primary() || Tap(ChildButton(&detail->GetEntity(), "PrimaryButton"))) Next(Step::Choose);
        break;
    }
    case Step::Back:
        if (Tap(ScreenButton(world, "ReturnButton"))) Next(Step::Resume);
        break;
    case Step::Resume:
        if (ui->stateMain() == State::Normal) {
            m_step = Step::Idle;
            break;
        }
        if (Tap(ScreenButton(world, "ResumeButton"))) Next(Step::Resume);
        break;
    }
}

}  // namespace VEZID
