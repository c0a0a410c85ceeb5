// Publish/subscribe by message type, per world. A subscriber with an empty filter hears every
// message of its type; one with a filter hears only messages carrying that same filter.
// Send delivers at once; SendDelayed after game or real seconds; SendNextUpdate at the hub's
// next update. The world updates the hub once per frame, right after the pending OnStart calls
// and before the fixed steps, so "next update" means early in the next frame.
//
// Handlers may subscribe, unsubscribe and send re-entrantly: a send walks the subscribers that
// existed when it began, and skips any that were removed during it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace engine {

class Time;

struct HubMessage {
    std::string type;
    std::string filter;
    Value payload;
    Ref<Object> sender;
};

enum class TimeKind { Game, Real };

class MessageHub {
public:
    using Handler = std::function<void(const HubMessage&)>;

    MessageHub();
    ~MessageHub();
    MessageHub(const MessageHub&) = delete;
    MessageHub& operator=(const MessageHub&) = delete;

    // The subscription ends with the token (keep it as a member of its owner).
    [[nodiscard]] EventToken Subscribe(std::string_view type, Handler handler, std::string_view filter = {});

    void Send(std::string_view type, std::string_view filter = {}, Value payload = {}, Ref<Object> sender = {});
    // Returns an id for Withdraw. A delay of 0 delivers at the next update.
    uint64_t SendDelayed(float delay, TimeKind kind, std::string_view type, std::string_view filter = {},
                         Value payload = {}, Ref<Object> sender = {});
    uint64_t SendNextUpdate(std::string_view type, std::string_view filter = {}, Value payload = {},
                            Ref<Object> sender = {});
    // Removes a pending message; false when it was delivered or withdrawn already.
    bool Withdraw(uint64_t id);

    // Engine use: delivers what is due, in sending order. Messages sent during this update
    // wait for the next one.
    void Update(double gameTime, double realTime);
    // Engine use: the clock that delays are measured on (without one, the times of the last
    // Update are used).
    void AttachClock(const Time* clock) { m_clock = clock; }

    int SubscriberCount(std::string_view type) const;
    int PendingCount() const;
    // Drops all subscriptions and pending messages (world teardown).
    void Clear();

private:
    struct Subscriber {
        uint64_t id;
        std::string filter;
        std::unique_ptr<Handler> handler;  // stable while it runs
        bool alive;
    };
    struct Channel {
        std::vector<Subscriber> subs;
        int sending = 0;  // sends in progress over this channel
        bool dirty = false;
    };
    struct Pending {
        uint64_t id;
        double due;
        TimeKind kind;
        bool nextUpdate;
        HubMessage message;
    };
    struct Core : detail::EventCore {
        MessageHub* hub = nullptr;
        void Remove(uint64_t id) override;
    };

    void Deliver(Channel& ch, const HubMessage& m);
    void RemoveSubscriber(uint64_t id);
    static void Compact(Channel& ch);

    std::map<std::string, Channel, std::less<>> m_channels;
    std::map<uint64_t, Channel*> m_byId;  // subscriber id -> its channel
    std::vector<Pending> m_pending;
    std::vector<Pending> m_due;  // reused by Update
    std::shared_ptr<Core> m_core;
    uint64_t m_nextSubId = 0;
    uint64_t m_nextMessageId = 0;
    double m_gameTime = 0.0;
    double m_realTime = 0.0;
    const Time* m_clock = nullptr;
};

}  // namespace engine
