// Where the data assets live. The build bakes in the source tree's content/ folder; the
// environment variable DEADYARD_CONTENT_DIR overrides it, and SetContentDir overrides both
// (tests point it at a temporary folder).
#pragma once

#include <string>
#include <string_view>

// The content directory in effect, without a trailing slash.
std::string ContentDir();

// Uses `path` from now on; an empty path drops the override.
void SetContentDir(std::string path);
void ResetContentDir();

// The file of a configuration resource: ContentDir() + "/config/" + name + ".json".
std::string ConfigPath(std::string_view name);
