// The registry's table; it lives for the whole program.
#include "game/core/Store.h"

#include <map>

namespace {

// Holds the registry in a function-local static, built on first use, so calls made during static
// initialisation find it ready. The transparent std::less<> lets lookups compare a string_view
// directly; Set builds a string only for a new key.
std::map<std::string, engine::Ref<engine::Object>, std::less<>>& Dic() {
    static std::map<std::string, engine::Ref<engine::Object>, std::less<>> dic;
    return dic;
}

}  // namespace

void Store::Set(std::string_view key, engine::Ref<engine::Object> val) {
    auto& dic = Dic();
    auto it = dic.find(key);
    if (it == dic.end())
        dic.emplace(std::string(key), val);
    else
        it->second = val;
}

engine::Object* Store::Lookup(std::string_view key, bool& found) {
    auto& dic = Dic();
    auto it = dic.find(key);
    // Tells an absent key from one whose handle reads null, since Get warns only about the first.
    found = it != dic.end();
    return found ? it->second.Get() : nullptr;
}

void Store::WrongType(std::string_view key, const engine::Object& o) {
    engine::Log::Error("Store: " + std::string(key) + " holds " + o.Name() + ", not the class asked for");
}

bool Store::Has(std::string_view key) { return Dic().find(key) != Dic().end(); }

void Store::Clear() { Dic().clear(); }
