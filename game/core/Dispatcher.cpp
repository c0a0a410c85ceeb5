// Call by name: the per-class tables and the checked, logged, never-throwing call.
#include "game/core/Dispatcher.h"

#include <exception>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"

namespace {

// Objects keep raw pointers to both members (see RecordType), so a record must stay at its
// address, and in the map, for as long as any object of its class lives.
struct ClassRecord {
    std::string name;
    DispatchTable table;
};

// One record per concrete class, filled the first time an object of it is created and kept
// for the whole program (the tables hold no object state).
std::unordered_map<std::type_index, std::unique_ptr<ClassRecord>>& Records() {
    static std::unordered_map<std::type_index, std::unique_ptr<ClassRecord>> records;
    return records;
}

// The separator goes before each value except the first, so an empty list gives "[]".
std::string ListText(const std::vector<engine::Value>& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        text += values[i].ToString();
    }
    return text + "]";
}

const std::string kUnrecorded = "Dispatcher";

}  // namespace

void Dispatcher::OnCreate() { RecordType(); }

// Ends the chain of base calls. A class that overrides nothing gets an empty table, and each call
// by name on it fails as an unknown operation.
void Dispatcher::DeclareDispatch(DispatchTable&) {}

void Dispatcher::RecordType() {
    // Makes repeated calls cheap, so both OnCreate and each Dispatch can call this without knowing
    // which came first.
    if (m_thisType) return;
    // Dereferencing this gives the dynamic type, so a derived object is filed under its own class
    // and not under Dispatcher.
    const std::type_index key(typeid(*this));
    auto& records = Records();
    auto it = records.find(key);
    if (it == records.end()) {
        auto record = std::make_unique<ClassRecord>();
        record->name = engine::detail::DemangledName(typeid(*this).name());
        // The virtual call reaches the most derived override. The table is filled before the
        // record enters the map, so an exception here leaves no half-built entry behind for later
        // objects to find.
        DeclareDispatch(record->table);
        it = records.emplace(key, std::move(record)).first;
    }
    m_thisType = &it->second->table;
    m_thisTypeName = &it->second->name;
}

const std::string& Dispatcher::ThisTypeName() const { return m_thisTypeName ? *m_thisTypeName : kUnrecorded; }

bool Dispatcher::Dispatch(std::string_view method, const std::vector<engine::Value>& parameters) {
    engine::Log::Info("[Dispatch] method:" + std::string(method) + ", o: " + ListText(parameters));
    // A call that arrives before creation (a receiver built but not yet active) still works.
    RecordType();
    const std::string& typeName = ThisTypeName();
    const DispatchTable::Operation* op = m_thisType->Find(method);
    if (!op) {
        engine::Log::Error("[Dispatch] " + typeName + " has no operation \"" + std::string(method) + "\"");
        return false;
    }
    engine::Log::Info("thisType:" + typeName + " / theMethod:" + op->text);
    std::string error;
    // A refused call returns false with the error already filled, and a thrown one fills it in the
    // handlers; both then share the log line below. Whatever the operation changed before throwing
    // stays changed.
    try {
        if (op->invoke(*this, parameters, error)) return true;
    } catch (const std::exception& e) {
        error = std::string("threw: ") + e.what();
    } catch (...) {
        error = "threw an unknown exception";
    }
    engine::Log::Error("[Dispatch] " + typeName + "." + op->text + ": " + error);
    return false;
}

bool Dispatcher::DispatchOn(engine::Entity* entity, std::string_view method,
                            const std::vector<engine::Value>& parameters) {
    if (!entity) {
        engine::Log::Error("[Dispatch] method:" + std::string(method) + " has no target object");
        return false;
    }
    Dispatcher* receiver = entity->Get<Dispatcher>();
    if (!receiver) {
        engine::Log::Error("[Dispatch] " + entity->Name() + " has no Dispatcher for method:" + std::string(method));
        return false;
    }
    return receiver->Dispatch(method, parameters);
}
