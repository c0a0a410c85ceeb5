// Animation-state method dispatch.
#include "game/ai/AnimatorStateMachineUtil.h"

#include "engine/core/Log.h"

namespace VEZID {

// Sets one remembered state per layer to 0, so the first pass sees a change and runs the enter
// methods. Without an animator the list stays empty and passes do nothing, though the methods are
// still collected.
void AnimatorStateMachineUtil::OnCreate() {
    _animator = engine::Ref<engine::Animator>(Get<engine::Animator>());
    if (engine::Animator* a = _animator.Get())
        _lastStateLayers.assign(static_cast<size_t>(std::max(0, a->LayerCount())), 0);
    else
        engine::Log::Warn("[AnimatorStateMachineUtil] '{}' has no animator: its state methods are never called",
                          GetEntity().Name());
    Discover();
}

// Rebuilds all four maps from nothing, so calling it again does not bind a method twice. The
// remembered layer states are untouched: a new enter method for the current state waits until that
// state is entered again.
void AnimatorStateMachineUtil::Discover() {
    hashToAnimString.clear();
    stateHashToEnterMethod.clear();
    stateHashToUpdateMethod.clear();
    stateHashToExitMethod.clear();
    std::vector<engine::Component*> components;
    GetEntity().GetAllComponents(components);
    for (engine::Component* c : components) {
        // StateMethodSource is not derived from Component, so this cast asks the actual object
        // whether it has the mixin; the others give null and are skipped.
        auto* source = dynamic_cast<StateMethodSource*>(c);
        if (!source) continue;
        StateMethodTable table(c);
        source->DeclareStateMethods(table);
        for (StateMethodTable::Entry& e : table.Entries()) {
            StateMethod m;
            m.stateHash = engine::Animator::HashName(e.state);
            m.state = e.state;
            // The callable is moved out of the table, which is discarded after this component.
            m.method = std::move(e.call);
            hashToAnimString[m.stateHash] = m.state;
            std::multimap<int, StateMethod>& target = e.kind == StateMethodKind::Enter    ? stateHashToEnterMethod
                                                      : e.kind == StateMethodKind::Update ? stateHashToUpdateMethod
                                                                                          : stateHashToExitMethod;
            // Copied out first, so the key does not depend on an object that is being moved from.
            const int hash = m.stateHash;
            target.emplace(hash, std::move(m));  // equal keys keep their insertion order
        }
    }
}

// An unknown hash returns a static empty string, so the reference stays valid. A reference to a
// known name lasts only until the next Discover clears the map.
const std::string& AnimatorStateMachineUtil::StateName(int hash) const {
    static const std::string kNone;
    auto it = hashToAnimString.find(hash);
    return it == hashToAnimString.end() ? kNone : it->second;
}

void AnimatorStateMachineUtil::OnFrame() {
    // With autoUpdate off, someone else must call StateMachineUpdate. Doing both would run the
    // update methods twice a frame.
    if (settings.autoUpdate) StateMachineUpdate();
}

// A method called from here must not call Discover, which clears the map this loop is walking.
void AnimatorStateMachineUtil::CallAll(const std::multimap<int, StateMethod>& map, int hash) {
    auto range = map.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.method) it->second.method();
}

void AnimatorStateMachineUtil::StateMachineUpdate() {
    engine::Animator* a = _animator.Get();
    if (!a) return;
    for (size_t i = 0; i < _lastStateLayers.size(); ++i) {
        const int last = _lastStateLayers[i];
        // Read once per layer, so exit, enter and update all work with the same state. If one of
        // the methods changes the animator's state, the next pass picks that up.
        const int current = a->CurrentState(static_cast<int>(i)).fullPathHash;
        if (last != current) {
            CallAll(stateHashToExitMethod, last);
            CallAll(stateHashToEnterMethod, current);
        }
        CallAll(stateHashToUpdateMethod, current);
        _lastStateLayers[i] = current;
    }
}

}  // namespace VEZID
