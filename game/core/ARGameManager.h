// ARGameManager<T>: the persistent game manager's base; it knows the scene objects that carry
// the AR session and the AR camera rig, so the manager can switch them off in plain 3D mode.
#pragma once

#include "engine/core/Entity.h"
#include "engine/core/Ref.h"
#include "game/core/PersistentSingleton.h"

template <class T>
class ARGameManager : public Core::Utilities::PersistentSingleton<T> {
public:
    struct Settings {
        engine::Ref<engine::Entity> ARSession;
        engine::Ref<engine::Entity> ARSessionOrigin;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

protected:
    ARGameManager() = default;
    ARGameManager(const ARGameManager&) = default;
};
