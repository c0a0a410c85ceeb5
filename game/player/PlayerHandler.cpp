// Interim player controller: health, kill credits, the death sequence and the auto-player.
#include "game/player/PlayerHandler.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ai/AISoundEmitter.h"
#include "game/core/GameManager.h"
#include "game/core/ItemID.h"
#include "game/core/Store.h"
#include "game/level/LevelManager.h"
#include "game/level/TestAgent.h"
#include "game/player/Health.h"
#include "game/weapons/PlayerInventory.h"

namespace VEZID {
namespace {

constexpr const char* kDeathRoutine = "WaitForDeath";
constexpr float kDeathDelay = 3.0f;

}  // namespace

PlayerHandler::PlayerHandler(const PlayerHandler& o)
    : Dispatcher(o),
      autoPlay(o.autoPlay),
      killInterval(o.killInterval),
      attackDelay(o.attackDelay),
      reachDelay(o.reachDelay),
      attackInterval(o.attackInterval) {}

void PlayerHandler::DeclareDispatch(DispatchTable& t) {
    Dispatcher::DeclareDispatch(t);
    t.Add("TakeDamage", &PlayerHandler::TakeDamage);
    t.Add("OnEnemyKilled", &PlayerHandler::OnEnemyKilled);
    t.Add("Restart", &PlayerHandler::Restart);
    t.Add("IsAlive", &PlayerHandler::IsAlive);
    t.Add("OnPickUp", &PlayerHandler::OnPickUp);
    t.Add("OnFire", &PlayerHandler::OnFire);
}

void PlayerHandler::OnPickUp(ItemType itemType, float value, std::string productId) {
    PlayerInventory* inventory = GetComponent<PlayerInventory>();
    switch (itemType) {
        case ItemType::Hp:
            if (Health* health = m_Health.Get()) health->ApplyHeal(value);
            break;
        case ItemType::Gold:
            if (inventory) inventory->AddFunds(value);
            break;
        case ItemType::RandomBullets:
            if (inventory) inventory->UpdateAmmo(productId, value);
            break;
        default:
            break;
    }
}

void PlayerHandler::OnFire(int soundRadius) {
    if (AISoundEmitter* emitter = GetEntity().GetComponentInChildren<AISoundEmitter>())
        emitter->SetRadius(static_cast<float>(soundRadius), false);
}

std::string PlayerHandler::GetRandomBulletId() const {
    const PlayerInventory* inventory = GetComponent<PlayerInventory>();
    if (!inventory) return {};
    std::vector<const ItemID*> candidates;
    for (const ItemID* w : inventory->Weapons)
        if (w && w->Usage() != -1) candidates.push_back(w);
    // With no weapon that uses ammunition there is nothing to draw from.
    if (candidates.empty()) return {};
    const int i = GetWorld().GetRandom().Range(0, static_cast<int>(candidates.size()));
    return candidates[static_cast<size_t>(i)]->RefId();
}

Health* PlayerHandler::GetHealth() const { return m_Health.Get(); }

void PlayerHandler::OnCreate() {
    Dispatcher::OnCreate();
    m_Health = GetComponent<Health>();
    if (!m_Health) engine::Log::Warn("[PlayerHandler] {} has no Health", GetEntity().Name());
    if (Velmora::GameManager::instance()) Velmora::GameManager::SetPlayer(&GetEntity());
}

void PlayerHandler::OnStart() { _levelManager = Store::Get<LevelManager>(Store::LevelManager); }

void PlayerHandler::OnFrame() {
    if (!IsAlive()) HandleDead();
    if (autoPlay && !isDead) AutoPlay();
}

bool PlayerHandler::IsAlive() const {
    Health* h = m_Health.Get();
    return h != nullptr && h->IsAlive();
}

void PlayerHandler::TakeDamage(engine::Ref<engine::Entity> /*trigger*/, float damage, bool /*damageSound*/,
                               bool /*painSound*/) {
    if (!IsAlive()) return;
    m_Health->ApplyDeltaDamage(damage);
}

void PlayerHandler::OnEnemyKilled(int /*type*/, int score) {
    if (LevelManager* lm = _levelManager.Get()) lm->HandlePlayerScore(score);
}

void PlayerHandler::HandleDead() {
    if (isDead) return;
    isDead = true;
    StartRoutine(WaitForDeath(), kDeathRoutine);
}

engine::Routine PlayerHandler::WaitForDeath() {
    co_await engine::Seconds(kDeathDelay);
    if (LevelManager* lm = _levelManager.Get()) lm->OnPlayerDeath();
}

void PlayerHandler::Restart() {
    // A death report still pending belongs to the life that is over.
    StopRoutine(kDeathRoutine);
    isDead = false;
    if (Health* h = m_Health.Get()) h->Fill(true);
    m_nextKillTime = -1.0f;
}

// Headless stand-in for a player with a gun: kills the oldest living test agent every
// killInterval seconds, and lets each test agent whose bite clock has passed its delay bite
// once every attackInterval seconds.
void PlayerHandler::AutoPlay() {
    LevelManager* lm = _levelManager.Get();
    if (!lm) return;
    const float now = GetWorld().GetTime().TimeSinceStart();
    if (m_nextKillTime < 0.0f) m_nextKillTime = now + killInterval;

    const std::vector<engine::Ref<Agent>>& agents = lm->Agents();
    if (now >= m_nextKillTime) {
        m_nextKillTime += killInterval;
        for (const engine::Ref<Agent>& ref : agents) {
            TestAgent* target = dynamic_cast<TestAgent*>(ref.Get());
            if (!target || target->IsDead()) continue;
            Dispatch("OnEnemyKilled", {target->type, target->score});
            target->Die();  // counts itself out: `agents` changes here
            break;
        }
    }

    // A bite is one hit worth the agent's damage: the rate is scaled so this frame's delta
    // takes exactly that much.
    const float dt = GetWorld().GetTime().DeltaTime();
    if (dt <= 0.0f) return;
    for (size_t i = 0; i < lm->Agents().size(); ++i) {
        TestAgent* a = dynamic_cast<TestAgent*>(lm->Agents()[i].Get());
        if (!a) continue;
        const float delay = a->WalksUp() ? reachDelay : attackDelay;
        for (int bites = a->TakeDueBites(delay, attackInterval); bites > 0 && !isDead; --bites)
            Dispatch("TakeDamage", {engine::Value(&a->GetEntity()), static_cast<float>(a->damage) / dt, true, true});
    }
}

}  // namespace VEZID
