// A named recipe of a synthesised clip, and the making of the clip. A set of sounds is a table
// of these. Each sound's noise is seeded from the set's seed and the recipe's own name, so it
// comes out the same every run and does not depend on which other sounds were made before it.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SynthLayers.h"

namespace engine {

struct SynthRecipe {
    static constexpr int kDefaultSampleRate = 44100;

    std::string_view name;
    bool loop = false;  // its end joins its start
    // Renders the sound into a buffer made from the context (at the recipe's sample rate).
    SynthBuffer (*make)(SynthContext&) = nullptr;
    int sampleRate = kDefaultSampleRate;

    // The clip, named after the recipe; nullptr (with a log line) for a recipe without a
    // make function or with a sample rate a clip cannot have.
    AudioClipPtr Make(uint64_t seed) const;
};

}  // namespace engine
