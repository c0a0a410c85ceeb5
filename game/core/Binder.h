// Binder<T>: one shared T per type, handed to every holder and kept alive by a holder count.
// The level manager and all agents of a level share their IAgentManager this way; the object
// lives from the first Bind to the Unbind that drops the last holder.
#pragma once

#include <cstdint>
#include <memory>

template <typename T>
class Binder {
public:
    struct Value {
        int32_t reference = 0;      // current holders
        std::shared_ptr<T> obj;     // the shared T; owned here, holders only borrow it
    };

    Binder() = delete;

    // Makes the shared T on first use (default constructed), counts one more holder and
    // returns it. Every caller gets the same object while at least one holder remains.
    static T& Bind() {
        if (!s_entry) {
            s_entry = std::make_unique<Value>();
            s_entry->obj = std::make_shared<T>();
        }
        ++s_entry->reference;
        return *s_entry->obj;
    }

    // Drops one holder; the last one removes the entry, so the next Bind makes a fresh T.
    // Without an entry nothing happens (an unmatched Unbind is harmless).
    static void Unbind() {
        if (!s_entry) return;
        if (s_entry->reference > 1)
            --s_entry->reference;
        else
            s_entry.reset();
    }

    // A handle that expires when the entry is removed, for holders that may outlive their
    // Unbind partner and must ask whether the shared object is still the live one.
    static std::weak_ptr<T> Handle() { return s_entry ? std::weak_ptr<T>(s_entry->obj) : std::weak_ptr<T>(); }

    static bool Has() { return s_entry != nullptr; }
    static int32_t Count() { return s_entry ? s_entry->reference : 0; }

private:
    // One table per T, so the per-type map degenerates to a single optional entry.
    static inline std::unique_ptr<Value> s_entry;
};
