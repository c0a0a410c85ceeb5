// The spawn manager: spawn data, building the spawners, and the level messages.
#include "game/level/SpawnManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/level/InfiniteSpawner.h"
#include "game/level/LevelManager.h"
#include "game/level/Spawner.h"
#include "game/level/SwarmSpawner.h"

namespace VEZID {

// Prepares spawn data, turns it into spawner entities and passes level messages on to them. For a
// generated level the order matters: GenerateSpawnData fills _spawnData, InstantiateSpawnSystem
// builds from it, SetSpawnCount sizes what was built, and StartSpawn sets it going. The spawner
// list is what building, sizing, messages and read-outs share; its entries are references looked
// up at each use, so a spawner that no longer exists is skipped.
SpawnManager::SpawnManager(const SpawnManager& o)
    : engine::Component(o),
      settings(o.settings),
      spawners(o.spawners) {}

void SpawnManager::OnEnabled() {
    // With startSpawnOnStart set there is no subscription at all, so Pause, Continue, StopSpawn
    // and End do not arrive by this route either.
    if (!settings.startSpawnOnStart)
        m_levelMessages =
            LevelManager::LevelMessageListener.Subscribe([this](LevelMessage m) { OnLevelStateChanged(m); });
}

// The subscribed callback captures this, so the subscription must not outlast the enabled state.
void SpawnManager::OnDisabled() { m_levelMessages.Reset(); }

void SpawnManager::OnStart() {
    if (settings.startSpawnOnStart) StartSpawn();
}

// ---- Spawn data ----

int SpawnManager::GetDelayToSpawn(int level) {
    // The bands are tested from the lowest up and the first match wins: level 30 fails the first
    // three tests and gets 2.
    if (level < 10) return 5;
    if (level < 20) return 4;
    if (level < 30) return 3;
    if (level < 50) return 2;
    return 1;
}

int SpawnManager::SpawnCountFor(int level) {
    if (level < 1) level = 1;
    // The bonus steps up at powers of ten: level 9 gives 45 + 0 = 45, level 10 gives 50 + 10 = 60,
    // level 100 gives 500 + 20 = 520.
    return level * 5 + static_cast<int>(std::floor(std::log10(static_cast<double>(level)))) * 10;
}

void SpawnManager::GenerateSpawnData(int level, const ZombieCollection& zombieCollection) {
    // Starts from a fresh record so nothing from an earlier level carries over.
    _spawnData = SpawnData{};
    _spawnData.type = SpawnerType::Swarm;
    _spawnData.spawnFields = PickRandomSpawnFields(level, settings.spawnFields);
    _spawnData.instruction = PickRandomInstruction(level, zombieCollection);
    _spawnData.delayToSpawn = GetDelayToSpawn(level);
}

std::vector<engine::Ref<SpawnField>> SpawnManager::PickRandomSpawnFields(
    int level, const std::vector<engine::Ref<SpawnField>>& source) {
    const size_t count = source.size();
    if (level <= 9) {
        // Capped at the list's length to keep the end iterator inside it: level 5 asks for 6
        // fields but gets 4 from a list of 4.
        const size_t take = std::min(count, static_cast<size_t>(level < 4 ? 3 : 6));
        return std::vector<engine::Ref<SpawnField>>(source.begin(), source.begin() + static_cast<long>(take));
    }
    const size_t wanted = static_cast<size_t>(2 * level);
    // Level 10 wants 20 fields: a list of 15 comes back whole, a list of 30 goes on to the draws.
    // An empty list also returns here, so the draw below has at least one index to choose from.
    if (wanted >= count) return source;
    // A generator of its own per call, seeded from the world's: the draws replay with the seed.
    engine::Random random(GetWorld().GetRandom().NextU64());
    std::vector<engine::Ref<SpawnField>> picked;
    picked.reserve(wanted);
    for (size_t i = 0; i < wanted; ++i) picked.push_back(source[static_cast<size_t>(random.Range(0, static_cast<int>(count)))]);
    return picked;
}

SwarmInstruction SpawnManager::PickRandomInstruction(int /*level*/, const ZombieCollection& zombieCollection) const {
    SwarmInstruction instruction;
    // Zero is a placeholder until SetSpawnCount hands the spawner its real size.
    instruction.count = 0;
    instruction.prefab.clear();
    instruction.zombieCollection = zombieCollection;
    return instruction;
}

std::vector<SwarmInstruction> SpawnManager::PickRandomInstructions(int level,
                                                                   const ZombieCollection& zombieCollection) const {
    return {PickRandomInstruction(level, zombieCollection)};
}

// ---- Building ----

engine::Entity* SpawnManager::Container() {
    if (engine::Entity* c = settings.spawnerContainer.Get()) return c;
    // Built spawners need a parent of their own, or rebuilding would clear unrelated objects.
    engine::Entity* c = GetWorld().CreateEntity("Spawners", &GetEntity());
    // Stored in the settings so that later builds find the same container instead of making
    // another.
    settings.spawnerContainer = c;
    engine::Log::Info("[SpawnManager] no spawner container set: made one under {}", GetEntity().Name());
    return c;
}

void SpawnManager::InstantiateSpawnSystem() {
    if (!settings.IsDynamic) return;
    engine::Entity* container = Container();
    std::vector<engine::Entity*> old;
    // The children are gathered first, so the loop that deactivates and destroys them does not
    // depend on the container's child list staying unchanged.
    for (int i = 0; i < container->GetTransform().ChildCount(); ++i)
        old.push_back(&container->GetTransform().Child(i)->GetEntity());
    for (engine::Entity* e : old) {
        // Destruction waits for the end of the frame; an old spawner must not spawn meanwhile.
        e->Activate(false);
        GetWorld().Destroy(e);
    }
    spawners.clear();
    // The old spawners are already gone by now, so a type other than Swarm leaves the list empty.
    if (_spawnData.type != SpawnerType::Swarm) return;

    engine::Entity* e = GetWorld().CreateEntity("SwarmSpawner", container);
    SwarmSpawner* swarm = e->Add<SwarmSpawner>();
    // SwarmSpawner has its own settings, which hide the base's; the qualified name reaches the
    // field mode and spawn fields.
    swarm->Spawner::settings.FieldMode = SpawnField::Mode::Area;
    swarm->Spawner::settings.spawnFields = _spawnData.spawnFields;
    swarm->settings.swarmInstruction = _spawnData.instruction;
    swarm->settings.delayToSpawn = _spawnData.delayToSpawn;
    spawners.push_back(swarm);
}

void SpawnManager::InstantiateInfiniteSpawn() {
    engine::Entity* e = GetWorld().CreateEntity("InfiniteSpawner", Container());
    InfiniteSpawner* endless = e->Add<InfiniteSpawner>();
    endless->Spawner::settings.FieldMode = SpawnField::Mode::Area;
    endless->Spawner::settings.spawnFields = settings.spawnFields;
    // Nothing is cleared first, so a second call adds a second endless spawner beside the first.
    spawners.push_back(endless);
}

void SpawnManager::SetSpawnCount(int level) {
    m_count = SpawnCountFor(level);
    m_delay = GetDelayToSpawn(level);
    // Reaches only spawners already in the list; one built afterwards needs another call.
    for (const engine::Ref<Spawner>& s : spawners)
        if (Spawner* spawner = s.Get()) spawner->SetSpawnCount(m_count, m_delay);
}

// ---- Running ----

void SpawnManager::StartSpawn() {
    // Guards both ways of starting, OnStart and the Start message. The other messages are still
    // relayed whatever the series type.
    if (settings.seriesType != SeriesType::None) return;
    for (const engine::Ref<Spawner>& s : spawners)
        if (Spawner* spawner = s.Get()) spawner->StartSpawn();
}

void SpawnManager::OnLevelStateChanged(LevelMessage message) {
    switch (message) {
        case LevelMessage::Start:
            StartSpawn();
            break;
        case LevelMessage::Pause:
            // Pausing only sets a flag and does not call StopSpawn, so Continue can clear it
            // without starting the spawner again.
            for (const engine::Ref<Spawner>& s : spawners)
                if (Spawner* spawner = s.Get()) spawner->isPaused = true;
            break;
        case LevelMessage::StopSpawn:
            for (const engine::Ref<Spawner>& s : spawners)
                if (Spawner* spawner = s.Get()) spawner->StopSpawn();
            break;
        case LevelMessage::End:
            for (const engine::Ref<Spawner>& s : spawners)
                if (Spawner* spawner = s.Get()) {
                    // Stopped before EndSpawn, so completion is announced only once the spawner
                    // has been told to stop.
                    spawner->StopSpawn();
                    spawner->EndSpawn();
                }
            break;
        case LevelMessage::Continue:
            for (const engine::Ref<Spawner>& s : spawners)
                if (Spawner* spawner = s.Get()) spawner->isPaused = false;
            break;
        default:
            break;
    }
}

int SpawnManager::Spawned() const {
    // Summed afresh from the current list, so the total can fall when a rebuild replaces the
    // spawners.
    int n = 0;
    for (const engine::Ref<Spawner>& s : spawners)
        if (const Spawner* spawner = s.Get()) n += spawner->Spawned();
    return n;
}

bool SpawnManager::IsSpawning() const {
    for (const engine::Ref<Spawner>& s : spawners)
        if (const Spawner* spawner = s.Get())
            if (spawner->IsSpawning()) return true;
    return false;
}

}  // namespace VEZID
