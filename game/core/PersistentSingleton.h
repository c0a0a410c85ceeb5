// PersistentSingleton<T>: a Singleton whose instance survives scene loads. Copies placed in
// later scenes are duplicates and go away, so the one from the first scene always wins.
#pragma once

#include "game/core/Singleton.h"

namespace Core::Utilities {

template <class T>
class PersistentSingleton : public VEZID::Singleton<T> {
public:
    // Overrides call this first, then check IsInstance().
    void OnCreate() override {
        VEZID::Singleton<T>::OnCreate();
        // Only roots can persist; marking the root keeps the whole tree that carries us.
        if (this->IsInstance()) this->GetWorld().KeepAcrossScenes(this->GetEntity().Root());
    }

protected:
    PersistentSingleton() = default;
    PersistentSingleton(const PersistentSingleton& o) : VEZID::Singleton<T>(o) {}
};

}  // namespace Core::Utilities
