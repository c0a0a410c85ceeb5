// Base of entities and components: a name and a generational id in one global slot table.
// The table lives for the whole program (main thread only), so a Ref taken in one world still
// answers "gone" after that world has been destroyed.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// index 0 is the null id; generation tells a reused slot from the object that held it before.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool IsNull() const { return index == 0; }
    friend bool operator==(ObjectId a, ObjectId b) { return a.index == b.index && a.generation == b.generation; }
};

class Object;

namespace detail {

struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};

// Plain, trivially destructible table so it is usable from any static destructor and costs
// one bounds check and one compare per lookup.
struct ObjectTable {
    ObjectSlot* slots = nullptr;
    uint32_t size = 0;      // slots in use or freed (slot 0 is never handed out)
    uint32_t capacity = 0;
    uint32_t freeHead = 0;  // 0: no free slot
    uint32_t live = 0;      // objects currently registered

    ObjectId Acquire(Object* o);
    void Release(ObjectId id);

    Object* Resolve(ObjectId id) const {
        if (id.index == 0 || id.index >= size) return nullptr;
        const ObjectSlot& s = slots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
};

extern constinit ObjectTable g_objects;

}  // namespace detail

class Object {
public:
    Object();
    // A copy is a new object: it gets its own id and only the name is copied.
    Object(const Object& o);
    Object& operator=(const Object& o);
    virtual ~Object();

    // Components answer with their entity's name (and SetName renames the entity).
    virtual const std::string& Name() const { return m_name; }
    virtual void SetName(std::string name) { m_name = std::move(name); }

    ObjectId Id() const { return m_id; }
    // Still registered: not yet destroyed (a pending deferred destroy still counts as alive).
    bool IsAlive() const { return !m_id.IsNull(); }
    // Destroy was requested and has not run yet (or has run: then IsAlive() is false too).
    bool IsDestroying() const { return m_destroying; }

    // Number of registered objects in the whole program (tests check for leaks with it).
    static uint32_t LiveObjectCount() { return detail::g_objects.live; }

protected:
    // Engine use: drops the id so every Ref to this object reads null from now on.
    void ReleaseId();
    void MarkDestroying() { m_destroying = true; }

private:
    friend class World;
    std::string m_name;
    ObjectId m_id;
    bool m_destroying = false;
};

}  // namespace engine
