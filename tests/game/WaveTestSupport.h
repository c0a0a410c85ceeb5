// Shared pieces of the wave and wave-spawner tests: a world with the test agent's template, a
// record of every agent that entered play (when and where, through the shared agent manager)
// and of the spawner hub messages, and helpers that build waves and a wave spawner. Frames
// are 0.125 s, which adds up exactly in binary, so event times compare exactly.
#pragma once

#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "game/core/Binder.h"
#include "game/level/Agent.h"
#include "game/level/AgentConfiguration.h"
#include "game/level/IAgentManager.h"
#include "game/level/RandomPositionWave.h"
#include "game/level/SpawnInstruction.h"
#include "tests/support/game/TestAgent.h"
#include "game/level/TimedWave.h"
#include "game/level/Wave.h"
#include "game/level/WaveSpawner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wave_test {

using VEZID::AgentConfiguration;
using VEZID::RandomPositionWave;
using VEZID::SpawnInstruction;
using VEZID::TimedWave;
using VEZID::Wave;
using VEZID::WaveSpawner;

constexpr float kDt = 0.125f;

struct Entered {
    float time;
    glm::vec3 position;
};

struct Heard {
    std::string type;
    std::string filter;
    float time;
};

inline std::shared_ptr<const AgentConfiguration> Zombie() {
    auto c = std::make_shared<AgentConfiguration>();
    c->agentName = "Zombie";
    c->agentDescription = "walks";
    c->agentPrefab = VEZID::TestAgent::kTemplateName;
    return c;
}

inline SpawnInstruction Instruction(int count, float delay,
                                    std::shared_ptr<const AgentConfiguration> config = Zombie()) {
    SpawnInstruction s;
    s.agentConfiguration = std::move(config);
    s.count = count;
    s.delayToSpawn = delay;
    return s;
}

class WaveWorld {
public:
    WaveWorld() {
        VEZID::TestAgent::RegisterTemplate(world.GetTemplates());
        VEZID::IAgentManager& m = Binder<VEZID::IAgentManager>::Bind();
        m_created = m.OnCreated.Subscribe([this](VEZID::Agent* a) {
            entered.push_back({Now(), a->GetTransform().Position()});
        });
        for (const char* type : {WaveSpawner::kMessageType, WaveSpawner::kWaveMessageType})
            m_hub.push_back(world.Hub().Subscribe(type, [this](const engine::HubMessage& msg) {
                heard.push_back({msg.type, msg.filter, Now()});
            }));
    }
    ~WaveWorld() {
        m_created.Reset();
        Binder<VEZID::IAgentManager>::Unbind();
    }

    float Now() const { return world.GetTime().TimeSinceStart(); }
    void Step(int frames = 1) { world.StepFrames(frames, kDt); }
    // Steps until game time reaches t (exactly, with 0.125 s frames).
    void StepTo(float t) {
        while (Now() < t) world.Step(kDt);
    }

    // A wave of kind W on a new object (under `parent` when given).
    template <class W>
    W* AddWave(std::vector<SpawnInstruction> instructions, int delayToStart = 3, engine::Entity* parent = nullptr) {
        engine::Entity* e = world.CreateEntity("Wave", parent);
        W* w = e->Add<W>();
        w->spawnInstructions = std::move(instructions);
        w->delayToStart = delayToStart;
        return w;
    }

    // A wave spawner whose spawn position is the fixed (1, 1, 1) (a mode without fields).
    WaveSpawner* AddSpawner() {
        WaveSpawner* s = world.CreateEntity("WaveSpawner")->Add<WaveSpawner>();
        s->FieldMode = SpawnField::Mode::Ring;
        return s;
    }

    int Count(const std::string& filter) const {
        int n = 0;
        for (const Heard& h : heard) n += h.filter == filter ? 1 : 0;
        return n;
    }
    std::vector<float> TimesOf(const std::string& filter) const {
        std::vector<float> t;
        for (const Heard& h : heard)
            if (h.filter == filter) t.push_back(h.time);
        return t;
    }
    std::vector<float> EnteredTimes() const {
        std::vector<float> t;
        for (const Entered& e : entered) t.push_back(e.time);
        return t;
    }
    // Every copy of the test agent in the world, entered into play or not.
    int Copies() const {
        std::vector<engine::Entity*> all;
        world.FindAllTagged("AI Entity", all);
        return static_cast<int>(all.size());
    }

    engine::TestWorld world;
    std::vector<Entered> entered;
    std::vector<Heard> heard;

private:
    engine::EventToken m_created;
    std::vector<engine::EventToken> m_hub;
};

}  // namespace wave_test
