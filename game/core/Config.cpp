// Holder of the program's UI configuration.
#include "game/core/Config.h"

#include "game/content/UIConfigLoader.h"
#include "game/core/ContentDir.h"

#include <optional>
#include <utility>

namespace {

std::optional<::UIConfig>& Loaded() {
    static std::optional<::UIConfig> config;
    return config;
}

}  // namespace

const ::UIConfig& Config::UIConfig() {
    if (!Loaded()) Reload();
    return *Loaded();
}

std::vector<std::string> Config::Reload() {
    auto result = LoadUIConfig(ConfigPath("UIConfig"));
    Loaded() = std::move(result.value);
    return std::move(result.errors);
}

void Config::Set(::UIConfig config) { Loaded() = std::move(config); }
