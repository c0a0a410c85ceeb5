// What a data-asset loader returns: the value (defaults wherever the file was bad) and one
// line per problem, each naming the file and the field.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Reads the whole file; on failure adds (and logs) "<file>: cannot open '<path>'" or a read error.
bool ReadAssetText(const std::string& path, const std::string& fileName, std::string& text,
                   std::vector<std::string>& errors);

template <typename T>
struct LoadResult {
    T value{};
    std::vector<std::string> errors;

    bool Ok() const { return errors.empty(); }
};

// Reads the file at `path` and hands its text to `parse(text, fileName)`. A file that cannot be
// read gives the defaults and one error line naming it; the parser reports everything else.
template <typename T, typename Parse>
LoadResult<T> LoadAssetFile(const std::string& path, Parse parse) {
    const std::string fileName = std::filesystem::path(path).filename().string();
    std::string text;
    std::vector<std::string> errors;
    if (!ReadAssetText(path, fileName, text, errors)) return LoadResult<T>{T{}, std::move(errors)};
    return parse(text, fileName);
}
