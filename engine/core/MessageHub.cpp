// The per-world message hub.
#include "engine/core/MessageHub.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// Tokens are given this core rather than the hub, so one that outlives the hub finds null here and
// its removal does nothing.
void MessageHub::Core::Remove(uint64_t id) {
    if (hub) hub->RemoveSubscriber(id);
}

MessageHub::MessageHub() : m_core(std::make_shared<Core>()) {
    m_core->hub = this;
    m_pending.reserve(64);
    m_due.reserve(64);
}

MessageHub::~MessageHub() { m_core->hub = nullptr; }

EventToken MessageHub::Subscribe(std::string_view type, Handler handler, std::string_view filter) {
    if (!handler) {
        Log::Warn("MessageHub::Subscribe '{}': empty handler ignored", type);
        return {};
    }
    auto it = m_channels.find(type);
    // The string key is built only for a type not seen before. Channels are never erased
    // afterwards and map nodes do not move, so the pointers kept in m_byId stay valid.
    if (it == m_channels.end()) it = m_channels.emplace(std::string(type), Channel{}).first;
    Channel& ch = it->second;
    const uint64_t id = ++m_nextSubId;
    ch.subs.push_back(Subscriber{id, std::string(filter), std::make_unique<Handler>(std::move(handler)), true});
    m_byId[id] = &ch;
    return EventToken(m_core, id);
}

void MessageHub::RemoveSubscriber(uint64_t id) {
    auto it = m_byId.find(id);
    if (it == m_byId.end()) return;
    Channel& ch = *it->second;
    m_byId.erase(it);
    for (size_t i = 0; i < ch.subs.size(); ++i)
        if (ch.subs[i].id == id) {
            // Erasing during a send would shift later subscribers under the index Deliver is
            // walking, so one could be missed.
            if (ch.sending > 0) {
                // Its handler may be running: keep the object until the sends are over.
                ch.subs[i].alive = false;
                ch.dirty = true;
            } else {
                ch.subs.erase(ch.subs.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
}

void MessageHub::Compact(Channel& ch) {
    ch.subs.erase(std::remove_if(ch.subs.begin(), ch.subs.end(), [](const Subscriber& s) { return !s.alive; }),
                  ch.subs.end());
    ch.dirty = false;
}

void MessageHub::Deliver(Channel& ch, const HubMessage& m) {
    ++ch.sending;
    // Only the subscribers there when the send began; the list may grow meanwhile.
    const size_t n = ch.subs.size();
    for (size_t i = 0; i < n; ++i) {
        const Subscriber& s = ch.subs[i];
        if (!s.alive) continue;
        if (!s.filter.empty() && s.filter != m.filter) continue;
        // A Subscribe made by the handler may reallocate subs and leave s dangling. The handler
        // object itself does not move, and s is not used after the call.
        Handler* h = s.handler.get();
        (*h)(m);
    }
    // Handlers can send the same type again, so sends nest: an inner one drops the count from 2 to
    // 1 and leaves dead entries alone; the outer one reaches 0 and compacts.
    if (--ch.sending == 0 && ch.dirty) Compact(ch);
}

void MessageHub::Send(std::string_view type, std::string_view filter, Value payload, Ref<Object> sender) {
    auto it = m_channels.find(type);
    if (it == m_channels.end() || it->second.subs.empty()) return;
    HubMessage m{std::string(type), std::string(filter), std::move(payload), sender};
    Deliver(it->second, m);
}

uint64_t MessageHub::SendDelayed(float delay, TimeKind kind, std::string_view type, std::string_view filter,
                                 Value payload, Ref<Object> sender) {
    const double game = m_clock ? m_clock->GameTimeExact() : m_gameTime;
    const double real = m_clock ? m_clock->RealTime() : m_realTime;
    const double now = kind == TimeKind::Game ? game : real;
    const uint64_t id = ++m_nextMessageId;
    // With game time 10 and a delay of 2.5 on TimeKind::Game, due is 12.5. A zero or negative
    // delay sets nextUpdate, and Update then delivers it whatever due says.
    m_pending.push_back(Pending{id, now + std::max(0.0f, delay), kind, delay <= 0.0f,
                                HubMessage{std::string(type), std::string(filter), std::move(payload), sender}});
    return id;
}

uint64_t MessageHub::SendNextUpdate(std::string_view type, std::string_view filter, Value payload,
                                    Ref<Object> sender) {
    const uint64_t id = ++m_nextMessageId;
    m_pending.push_back(Pending{id, 0.0, TimeKind::Game, true,
                                HubMessage{std::string(type), std::string(filter), std::move(payload), sender}});
    return id;
}

bool MessageHub::Withdraw(uint64_t id) {
    // Update and the loop over m_due below set id to 0 on entries already delivered or withdrawn,
    // so a search for 0 could match one of those.
    if (id == 0) return false;
    for (size_t i = 0; i < m_pending.size(); ++i)
        if (m_pending[i].id == id) {
            m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    // Due in the update running now but not delivered yet.
    for (Pending& p : m_due)
        if (p.id == id) {
            p.id = 0;
            return true;
        }
    return false;
}

void MessageHub::Update(double gameTime, double realTime) {
    // Stored even when nothing is pending, because SendDelayed counts from these times when no
    // clock is attached.
    m_gameTime = gameTime;
    m_realTime = realTime;
    if (m_pending.empty()) return;
    m_due.clear();
    // Due messages move out while the rest slide down in order. With three pending and the second
    // due, the first stays, the third moves to slot 1 and keep ends at 2, so one tail element is
    // erased.
    size_t keep = 0;
    for (size_t i = 0; i < m_pending.size(); ++i) {
        Pending& p = m_pending[i];
        const double now = p.kind == TimeKind::Game ? gameTime : realTime;
        const bool due = p.nextUpdate || now + Time::kTimeEpsilon >= p.due;
        if (due)
            m_due.push_back(std::move(p));
        else if (keep != i)
            m_pending[keep++] = std::move(p);
        else
            ++keep;
    }
    m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(keep), m_pending.end());
    for (size_t i = 0; i < m_due.size(); ++i) {
        if (m_due[i].id == 0) continue;  // withdrawn by an earlier handler
        // Cleared before the handlers run, so a handler that withdraws the message it is receiving
        // gets false.
        m_due[i].id = 0;
        const HubMessage& m = m_due[i].message;
        // Subscribers are looked up at delivery, so those that joined after the message was sent
        // hear it too.
        auto it = m_channels.find(m.type);
        if (it != m_channels.end() && !it->second.subs.empty()) Deliver(it->second, m);
    }
    m_due.clear();
}

int MessageHub::SubscriberCount(std::string_view type) const {
    auto it = m_channels.find(type);
    if (it == m_channels.end()) return 0;
    int n = 0;
    for (const Subscriber& s : it->second.subs)
        if (s.alive) ++n;
    return n;
}

int MessageHub::PendingCount() const { return static_cast<int>(m_pending.size()); }

void MessageHub::Clear() {
    for (auto& [type, ch] : m_channels) {
        // When a handler calls this, Deliver is still walking subs, so the entries are marked
        // dead, skipped, and removed when that send ends.
        for (Subscriber& s : ch.subs) s.alive = false;
        if (ch.sending == 0) ch.subs.clear();
        else ch.dirty = true;
    }
    // Tokens still held will find no entry for their id, so their later removal does nothing.
    m_byId.clear();
    m_pending.clear();
}

}  // namespace engine
