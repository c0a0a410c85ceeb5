// Lets ordinary components react to the states of the animator on the same object without
// animation-state behaviour classes. There is no reflection, so a component that wants this
// derives from StateMethodSource and lists its state methods once, one line per method, by the
// state's full path ("Base Layer.idle"):
//
//     void DeclareStateMethods(VEZID::StateMethodTable& t) override {
//         t.Enter("Base Layer.attack", &Brute::OnAttackStart);
//         t.Update("Base Layer.attack", &Brute::WhileAttacking);
//         t.Exit("Base Layer.attack", &Brute::OnAttackEnd);
//     }
//
// A class lists the methods it declares itself; a subclass that wants its base's entries calls
// the base's DeclareStateMethods. Methods that take parameters are accepted by the table and
// never called (only parameterless methods can be state methods).
//
// Each pass, per layer: when the layer's current state changed since the last pass, the exit
// methods of the old state run, then the enter methods of the new one; then, changed or not,
// the update methods of the current state. The first pass enters each layer's initial state.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace VEZID {

class StateMethodTable;

// Mixin for components with state methods.
class StateMethodSource {
public:
    virtual ~StateMethodSource() = default;
    virtual void DeclareStateMethods(StateMethodTable& table) = 0;
};

// One discovered state method bound to one component.
struct StateMethod {
    int stateHash = 0;
    std::string state;
    std::function<void()> method;
};

enum class StateMethodKind { Enter, Update, Exit };

class StateMethodTable {
public:
    struct Entry {
        StateMethodKind kind;
        std::string state;
        std::function<void()> call;
    };

    explicit StateMethodTable(engine::Component* component) : m_component(component) {}

    template <class C, class R, class... A>
    void Enter(std::string_view state, R (C::*method)(A...)) { Add(StateMethodKind::Enter, state, method); }
    template <class C, class R, class... A>
    void Update(std::string_view state, R (C::*method)(A...)) { Add(StateMethodKind::Update, state, method); }
    template <class C, class R, class... A>
    void Exit(std::string_view state, R (C::*method)(A...)) { Add(StateMethodKind::Exit, state, method); }

    std::vector<Entry>& Entries() { return m_entries; }

private:
    template <class C, class R, class... A>
    void Add(StateMethodKind kind, std::string_view state, R (C::*method)(A...)) {
        if constexpr (sizeof...(A) > 0) {
            return;  // a method that needs arguments cannot be called by a state
        } else {
            C* self = dynamic_cast<C*>(m_component);
            if (!self) return;
            engine::Ref<engine::Component> ref(m_component);
            m_entries.push_back({kind, std::string(state), [ref, method] {
                                     if (C* c = dynamic_cast<C*>(ref.Get())) (c->*method)();
                                 }});
        }
    }

    engine::Component* m_component;
    std::vector<Entry> m_entries;
};

class AnimatorStateMachineUtil : public engine::Component {
public:
    struct Settings {
        // Drive the dispatch every frame from this component's own frame hook.
        bool autoUpdate = false;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    engine::Animator* Animator() const { return _animator.Get(); }

    // One dispatch pass over every layer.
    void StateMachineUpdate();
    // Collects the state methods of the components on this object again (the authoring view
    // calls it after a change; creation does it once).
    void Discover();

    // Read-back of hashes as state paths ("" for unknown).
    const std::string& StateName(int hash) const;
    int MethodCount() const {
        return static_cast<int>(stateHashToEnterMethod.size() + stateHashToUpdateMethod.size() +
                                stateHashToExitMethod.size());
    }

    void OnCreate() override;
    void OnFrame() override;

private:
    static void CallAll(const std::multimap<int, StateMethod>& map, int hash);

    engine::Ref<engine::Animator> _animator;
    std::multimap<int, StateMethod> stateHashToUpdateMethod;
    std::multimap<int, StateMethod> stateHashToEnterMethod;
    std::multimap<int, StateMethod> stateHashToExitMethod;
    std::map<int, std::string> hashToAnimString;
    std::vector<int> _lastStateLayers;
};

}  // namespace VEZID
