// The animation system's string hash: parameter, state, tag and layer names are looked up by
// it, so game code can hash a name once and pass ints every frame. 32-bit FNV-1a, returned as
// an int; the same name always gives the same number in every build.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

constexpr int AnimationHash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

}  // namespace engine
