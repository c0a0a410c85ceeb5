// Behaviours attached to animator states: game code derives from StateBehaviour,
// registers a factory under a name, and controllers list behaviours by that name (with
// optional settings). Each animator makes one instance per state that lists it, so an
// instance may keep per-character state.
//
// Calls, per layer and frame, after the animator has posed the bones:
//   OnExit   for a state that stopped playing (its transition ended, or Play replaced it)
//   OnEnter  for a state that started (a transition into it began, or Play)
//   OnUpdate for every other frame the state plays (not its enter or exit frame)
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/StatePlayback.h"
#include "engine/core/Value.h"

namespace engine {

class Animator;

// Editor-set values of one behaviour on one state (from the controller asset).
class BehaviourSettings {
public:
    void Set(std::string name, Value v);
    const Value* Find(std::string_view name) const;
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    int GetInt(std::string_view name, int fallback = 0) const;
    bool GetBool(std::string_view name, bool fallback = false) const;
    std::string GetString(std::string_view name, std::string fallback = {}) const;
    bool Empty() const { return m_values.empty(); }

private:
    std::vector<std::pair<std::string, Value>> m_values;
};

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    // Called once after the instance is made, with its settings from the controller.
    virtual void Configure(const BehaviourSettings&) {}
    virtual void OnEnter(Animator&, const StatePlayback&, int /*layerIndex*/) {}
    virtual void OnUpdate(Animator&, const StatePlayback&, int /*layerIndex*/) {}
    virtual void OnExit(Animator&, const StatePlayback&, int /*layerIndex*/) {}
};

// The process-wide registry of behaviour factories, filled by the game at start.
class AnimatorBehaviours {
public:
    using Factory = std::function<std::unique_ptr<StateBehaviour>()>;

    // Replaces an earlier factory of the same name.
    static void Register(std::string name, Factory factory);
    static void Unregister(std::string_view name);
    static bool Has(std::string_view name);
    // Null for an unknown name.
    static std::unique_ptr<StateBehaviour> Create(std::string_view name);

    // Convenience: Register<T>("Name") for a default-constructible T.
    template <class T>
    static void Register(std::string name) {
        Register(std::move(name), [] { return std::unique_ptr<StateBehaviour>(new T()); });
    }
};

}  // namespace engine
