// Store: the static registry through which scene singletons find each other by name. Entries
// are weak handles: an object destroyed without clearing its key reads as none, and the next
// writer of the key replaces it.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class Store {
public:
    Store() = delete;

    static constexpr std::string_view GameManager = "GameManager";
    static constexpr std::string_view LevelManager = "LevelManager";
    static constexpr std::string_view GameUIManager = "GameUIManager";
    // The last player controller created (the player floor's PlayerHandler::Current reads it).
    static constexpr std::string_view PlayerHandler = "PlayerHandler";
    // The live level manager's day-and-night clock; none while there is no level manager.
    static constexpr std::string_view LevelClock = "LevelClock";

    // Adds or replaces the entry (none is a value like any other).
    static void Set(std::string_view key, engine::Ref<engine::Object> val);

    // The object under `key` as a T, or nullptr: an absent key logs the warning
    // key + " not exist!!!"; a stored none or a destroyed object is nullptr without a log line;
    // an object of another class is a programming error, logged as an error. Callers that keep
    // the result keep it as an engine::Ref<T>.
    template <class T>
    static T* Get(std::string_view key) {
        bool found = false;
        engine::Object* o = Lookup(key, found);
        if (!found) {
            engine::Log::Warn(std::string(key) + " not exist!!!");
            return nullptr;
        }
        return As<T>(key, o);
    }

    // Get for entries that may rightly be absent (asked before their owner exists, or polled):
    // an absent key is nullptr without the warning. Another class is still an error.
    template <class T>
    static T* Find(std::string_view key) {
        bool found = false;
        engine::Object* o = Lookup(key, found);
        return found ? As<T>(key, o) : nullptr;
    }

    static bool Has(std::string_view key);
    // Empties the registry (tests; a fresh program starts empty).
    static void Clear();

private:
    template <class T>
    static T* As(std::string_view key, engine::Object* o) {
        if (!o) return nullptr;
        T* t = dynamic_cast<T*>(o);
        if (!t) WrongType(key, *o);
        return t;
    }
    static engine::Object* Lookup(std::string_view key, bool& found);
    static void WrongType(std::string_view key, const engine::Object& o);
};
