// The default data directory, after the XDG base directory rules.
#include "engine/storage/DataDir.h"

#include <cstdlib>

namespace engine {

std::filesystem::path DefaultDataDir() {
    // A relative XDG_DATA_HOME is invalid by the rules and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        const std::filesystem::path base(xdg);
        if (base.is_absolute()) return base / "deadyard";
    }
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "deadyard";
    return {};
}

}  // namespace engine
