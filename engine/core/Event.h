// Typed callbacks. Subscribing returns a Token; the callback stays until the token is reset,
// destroyed or passed to Unsubscribe. Invoke runs over a snapshot, so a handler may subscribe,
// unsubscribe or invoke again without disturbing the current broadcast.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct EventCore {
    virtual ~EventCore() = default;
    virtual void Remove(uint64_t id) = 0;
};
}  // namespace detail

// Move-only subscription handle; ending it removes the callback. Safe to outlive the event.
class EventToken {
public:
    EventToken() = default;
    EventToken(std::weak_ptr<detail::EventCore> core, uint64_t id) : m_core(std::move(core)), m_id(id) {}
    EventToken(EventToken&& o) noexcept : m_core(std::move(o.m_core)), m_id(std::exchange(o.m_id, 0)) {}
    EventToken& operator=(EventToken&& o) noexcept {
        if (this != &o) {
            Reset();
            m_core = std::move(o.m_core);
            m_id = std::exchange(o.m_id, 0);
        }
        return *this;
    }
    EventToken(const EventToken&) = delete;
    EventToken& operator=(const EventToken&) = delete;
    ~EventToken() { Reset(); }

    void Reset() {
        if (m_id != 0)
            if (auto c = m_core.lock()) c->Remove(m_id);
        m_core.reset();
        m_id = 0;
    }
    // Keeps the subscription for the event's whole life (the token no longer owns it).
    void Release() { m_core.reset(); m_id = 0; }
    bool Active() const { return m_id != 0 && !m_core.expired(); }

private:
    std::weak_ptr<detail::EventCore> m_core;
    uint64_t m_id = 0;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : m_core(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] EventToken Subscribe(Handler h) {
        const uint64_t id = ++m_core->nextId;
        m_core->entries.push_back({id, std::make_shared<Handler>(std::move(h))});
        return EventToken(m_core, id);
    }
    void Unsubscribe(EventToken& token) { token.Reset(); }

    void Invoke(Args... args) const {
        if (m_core->entries.empty()) return;
        // Keep the core alive for the whole walk: a handler may destroy the object that owns
        // this event. Walk a snapshot, since handlers may change the list; one removed during
        // the walk is skipped. The outermost broadcast reuses the core's snapshot buffer, so an
        // event raised every frame allocates nothing once warm; a nested one copies.
        std::shared_ptr<Core> core = m_core;
        if (core->broadcasting) {
            auto snapshot = core->entries;
            for (auto& e : snapshot)
                if (core->Contains(e.id)) (*e.handler)(args...);
            return;
        }
        core->broadcasting = true;
        core->snapshot.assign(core->entries.begin(), core->entries.end());
        for (size_t i = 0; i < core->snapshot.size(); ++i) {
            const Entry& e = core->snapshot[i];
            if (core->Contains(e.id)) (*e.handler)(args...);
        }
        core->snapshot.clear();
        core->broadcasting = false;
    }

    bool HasListeners() const { return !m_core->entries.empty(); }
    size_t ListenerCount() const { return m_core->entries.size(); }
    void Clear() { m_core->entries.clear(); }

private:
    struct Entry {
        uint64_t id;
        std::shared_ptr<Handler> handler;
    };
    struct Core : detail::EventCore {
        std::vector<Entry> entries;
        std::vector<Entry> snapshot;  // the outermost broadcast's copy of entries
        bool broadcasting = false;
        uint64_t nextId = 0;
        bool Contains(uint64_t id) const {
            for (const auto& e : entries)
                if (e.id == id) return true;
            return false;
        }
        void Remove(uint64_t id) override {
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].id == id) { entries.erase(entries.begin() + static_cast<long>(i)); return; }
        }
    };
    std::shared_ptr<Core> m_core;
};

}  // namespace engine
