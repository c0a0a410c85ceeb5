// What a data-asset loader returns: the value (defaults wherever the file was bad) and one
// line per problem, each naming the file and the field.
#pragma once

#include <string>
#include <vector>

template <typename T>
struct LoadResult {
    T value{};
    std::vector<std::string> errors;

    bool Ok() const { return errors.empty(); }
};
