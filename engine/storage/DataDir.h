// Where the game keeps its files when no --data-dir is given: $XDG_DATA_HOME/deadyard, else
// ~/.local/share/deadyard. The save database is "save.db" inside it.
#pragma once

#include <filesystem>

namespace engine {

inline constexpr const char* kSaveDatabaseName = "save.db";

// Empty when neither a usable XDG_DATA_HOME nor HOME is set (the game then runs without saving).
std::filesystem::path DefaultDataDir();

inline std::filesystem::path SaveDatabasePath(const std::filesystem::path& dataDir) {
    return dataDir / kSaveDatabaseName;
}

}  // namespace engine
