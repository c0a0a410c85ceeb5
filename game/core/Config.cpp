// Holder of the program's UI configuration.
#include "game/core/Config.h"

#include <utility>

namespace {

::UIConfig& Held() {
    static ::UIConfig config;
    return config;
}

}  // namespace

const ::UIConfig& Config::UIConfig() { return Held(); }

void Config::Set(::UIConfig config) { Held() = std::move(config); }
