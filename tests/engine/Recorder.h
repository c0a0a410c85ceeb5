// Test helper: components that write each hook they receive into a shared trace, so tests can
// assert the exact order of lifecycle calls.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace enginetest {

struct Trace {
    std::vector<std::string> lines;
    void Add(const std::string& who, const char* what) { lines.push_back(who + "." + what); }
    // Lines of one component only.
    std::vector<std::string> Of(const std::string& who) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.compare(0, who.size() + 1, who + ".") == 0) out.push_back(l.substr(who.size() + 1));
        return out;
    }
    void Clear() { lines.clear(); }
};

// Overrides every hook the world drives on its own.
class Recorder : public engine::Component {
public:
    Recorder(Trace* t, std::string id) : m_trace(t), m_id(std::move(id)) {}
    void OnCreate() override { m_trace->Add(m_id, "Create"); }
    void OnEnabled() override { m_trace->Add(m_id, "Enabled"); }
    void OnStart() override { m_trace->Add(m_id, "Start"); }
    void OnFixedStep() override { m_trace->Add(m_id, "Fixed"); }
    void OnFrame() override { m_trace->Add(m_id, "Frame"); }
    void OnAfterFrame() override { m_trace->Add(m_id, "AfterFrame"); }
    void OnDisabled() override { m_trace->Add(m_id, "Disabled"); }
    void OnDestroying() override { m_trace->Add(m_id, "Destroying"); }

    Trace* m_trace;
    std::string m_id;
};

// Only the create/enable/disable/destroy moments; no per-frame hooks.
class StateRecorder : public engine::Component {
public:
    StateRecorder(Trace* t, std::string id) : m_trace(t), m_id(std::move(id)) {}
    void OnCreate() override { m_trace->Add(m_id, "Create"); }
    void OnEnabled() override { m_trace->Add(m_id, "Enabled"); }
    void OnDisabled() override { m_trace->Add(m_id, "Disabled"); }
    void OnDestroying() override { m_trace->Add(m_id, "Destroying"); }

    Trace* m_trace;
    std::string m_id;
};

}  // namespace enginetest
