/*
 * Loads a file's bytes unchanged into a string, replacing the caller's text only on success and
 * setting the error message only on failure.
 */
#include "engine/core/TextFile.h"

#include <fstream>
#include <sstream>

namespace engine {

bool ReadTextFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (in) {
        std::ostringstream buffer;
        buffer << in.rdbuf();
        if (!in.bad()) {
            text = buffer.str();
            return true;
        }
    }
    error = file.string() + ": cannot be read";
    return false;
}

}  // namespace engine
