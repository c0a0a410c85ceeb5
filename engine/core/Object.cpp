// The global slot table behind ObjectId and Ref.
#include "engine/core/Object.h"

#include <cstring>
#include <new>

namespace engine {
namespace detail {

// Constant initialization makes the table ready before the constructor of any static object runs.
constinit ObjectTable g_objects;

ObjectId ObjectTable::Acquire(Object* o) {
    uint32_t index = freeHead;
    if (index != 0) {
        freeHead = slots[index].nextFree;
    } else {
        if (size == 0) size = 1;  // slot 0 stays the null id
        if (size >= capacity) {
            const uint32_t newCap = capacity ? capacity * 2 : 1024;
            ObjectSlot* grown = new ObjectSlot[newCap];
            // Only the used slots are copied; the new ones keep their default generation of 1.
            if (slots) std::memcpy(static_cast<void*>(grown), slots, sizeof(ObjectSlot) * size);
            delete[] slots;
            slots = grown;
            capacity = newCap;
        }
        index = size++;
    }
    ObjectSlot& s = slots[index];
    s.object = o;
    s.nextFree = 0;
    ++live;
    return ObjectId{index, s.generation};
}

void ObjectTable::Release(ObjectId id) {
    if (id.index == 0 || id.index >= size) return;
    ObjectSlot& s = slots[id.index];
    if (s.generation != id.generation) return;
    s.object = nullptr;
    // After slot 5 with generation 1 is released it holds 2, so a Ref with {5, 1} stays null when
    // the slot is next reused.
    ++s.generation;
    if (s.generation == 0) s.generation = 1;  // wrapped: 0 never names a live object
    s.nextFree = freeHead;
    freeHead = id.index;
    --live;
}

}  // namespace detail

Object::Object() : m_id(detail::g_objects.Acquire(this)) {}

Object::Object(const Object& o) : m_name(o.m_name), m_id(detail::g_objects.Acquire(this)) {}

Object& Object::operator=(const Object& o) {
    // The id is left alone, so existing Refs to this object still reach it.
    m_name = o.m_name;
    return *this;
}

Object::~Object() { ReleaseId(); }

void Object::ReleaseId() {
    if (!m_id.IsNull()) detail::g_objects.Release(m_id);
    // Nulling the id makes a second call, such as the destructor's after an early release, do
    // nothing.
    m_id = {};
}

}  // namespace engine
