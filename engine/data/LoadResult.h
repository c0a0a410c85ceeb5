// What every data loader returns: the value (the loader's fallback wherever the input was bad)
// and one line per problem, "<file>: <field>: <what is wrong>" or "<file>: <what is wrong>".
// Plus the one place loaders read a whole asset file.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine {

template <class T>
struct LoadResult {
    T value{};
    std::vector<std::string> errors;

    bool Ok() const { return errors.empty(); }
};

// Reads the whole file at `path`. On failure adds (and logs) "<fileName>: cannot open '<path>'"
// or "<fileName>: cannot read '<path>'" and returns false.
bool ReadAssetText(const std::filesystem::path& path, const std::string& fileName, std::string& text,
                   std::vector<std::string>& errors);

// Reads the file at `path` and hands its text to `parse(text, fileName)`, which returns a
// LoadResult<T>. Errors name the file by its file name ("GameConfig.json"), the full path shows
// only when the file cannot be read. An unreadable file gives T{} and its one error line.
template <class T, class Parse>
LoadResult<T> LoadAssetFile(const std::filesystem::path& path, Parse parse) {
    const std::string fileName = path.filename().string();
    std::string text;
    LoadResult<T> unread;
    if (!ReadAssetText(path, fileName, text, unread.errors)) return unread;
    return parse(text, fileName);
}

}  // namespace engine
