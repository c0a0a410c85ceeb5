// Reading a whole text asset: the one place the engine's loaders open files, so each says
// "<path>: cannot be read" the same way.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Reads the whole file into `text`. On failure returns false and sets `error` to
// "<path>: cannot be read".
bool ReadTextFile(const std::filesystem::path& file, std::string& text, std::string& error);

}  // namespace engine
