// Per-class tables of message receivers for Entity::Notify. A component class declares them
// once, one line per method:
//
//     static void DeclareReceivers(engine::Receivers<MyComp>& r) {
//         Base::DeclareReceivers(r.As<Base>());   // inherit the base's receivers
//         r.Add("Damage", &MyComp::ApplyDamageMessage);
//     }
//
// Add<T> fills T's table the first time a T is added. A class that declares nothing of
// its own uses the nearest base's DeclareReceivers.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class Value;

// Erased table: name -> thunk that casts the component and calls the member.
class ReceiverTable {
public:
    using Thunk = void (*)(Component& c, const Value& v, const void* member);

    struct Entry {
        std::string name;
        Thunk thunk = nullptr;
        // The member pointer, stored by value (member pointers fit in two words).
        alignas(std::max_align_t) unsigned char member[2 * sizeof(void*)] = {};
    };

    // All receivers registered under `name`, in declaration order (a name may be added twice).
    template <class F>
    void ForEach(std::string_view name, F&& f) const {
        for (const Entry& e : m_entries)
            if (e.name == name) f(e);
    }
    bool Has(std::string_view name) const {
        for (const Entry& e : m_entries)
            if (e.name == name) return true;
        return false;
    }
    size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }

    void Add(Entry e) {
        // Re-declaring a name for the same member (a base declared twice) keeps one entry.
        for (const Entry& o : m_entries)
            if (o.name == e.name && o.thunk == e.thunk &&
                std::char_traits<char>::compare(reinterpret_cast<const char*>(o.member),
                                                reinterpret_cast<const char*>(e.member), sizeof(e.member)) == 0)
                return;
        m_entries.push_back(std::move(e));
    }

private:
    std::vector<Entry> m_entries;
};

class ReceiversAny {
public:
    explicit ReceiversAny(ReceiverTable* t) : m_table(t) {}
    virtual ~ReceiversAny() = default;

protected:
    ReceiverTable* m_table;
    std::vector<std::unique_ptr<ReceiversAny>> m_views;  // views handed out by As<Base>()
};

template <class T>
class Receivers : public ReceiversAny {
public:
    explicit Receivers(ReceiverTable* t) : ReceiversAny(t) {}

    // Handler taking the message value.
    template <class U>
        requires std::is_base_of_v<U, T>
    void Add(std::string_view name, void (U::*method)(const Value&)) {
        using M = decltype(method);
        ReceiverTable::Entry e;
        e.name = std::string(name);
        static_assert(sizeof(M) <= sizeof(e.member));
        std::memcpy(e.member, &method, sizeof(M));
        e.thunk = [](Component& c, const Value& v, const void* m) {
            M fn;
            std::memcpy(&fn, m, sizeof(M));
            (static_cast<U&>(c).*fn)(v);
        };
        m_table->Add(std::move(e));
    }
    // Handler without arguments (the value is ignored).
    template <class U>
        requires std::is_base_of_v<U, T>
    void Add(std::string_view name, void (U::*method)()) {
        using M = decltype(method);
        ReceiverTable::Entry e;
        e.name = std::string(name);
        static_assert(sizeof(M) <= sizeof(e.member));
        std::memcpy(e.member, &method, sizeof(M));
        e.thunk = [](Component& c, const Value&, const void* m) {
            M fn;
            std::memcpy(&fn, m, sizeof(M));
            (static_cast<U&>(c).*fn)();
        };
        m_table->Add(std::move(e));
    }

    // The same table seen as a base class's, to call Base::DeclareReceivers from a derived one.
    template <class B>
        requires std::is_base_of_v<B, T>
    Receivers<B>& As() {
        m_views.push_back(std::make_unique<Receivers<B>>(m_table));
        return static_cast<Receivers<B>&>(*m_views.back());
    }
};

}  // namespace engine
