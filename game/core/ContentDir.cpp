// Content directory lookup: override, then environment, then the built-in default.
#include "game/core/ContentDir.h"

#include <cstdlib>
#include <utility>

#ifndef DEADYARD_CONTENT_DIR
#define DEADYARD_CONTENT_DIR "content"
#endif

namespace {

std::string& Override() {
    static std::string dir;
    return dir;
}

// The size check keeps a lone "/" whole: "data//" becomes "data", "/" stays "/", and an empty
// string passes through unchanged.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string ContentDir() {
    // Empty stands for "no override", so ResetContentDir only has to clear the string.
    if (!Override().empty()) return Override();
    // A variable that is set but empty counts as unset. It is read again on each call.
    if (const char* env = std::getenv("DEADYARD_CONTENT_DIR"); env && *env) return WithoutTrailingSlash(env);
    return WithoutTrailingSlash(DEADYARD_CONTENT_DIR);
}

void SetContentDir(std::string path) { Override() = WithoutTrailingSlash(std::move(path)); }

void ResetContentDir() { Override().clear(); }

std::string ConfigPath(std::string_view name) {
    std::string path = ContentDir();
    path += "/config/";
    path += name;
    path += ".json";
    return path;
}
