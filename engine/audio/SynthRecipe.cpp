// Making a clip from a recipe, seeded by the recipe's name.
#include "engine/audio/SynthRecipe.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// FNV-1a: each sound's noise depends on its name, not on its place in a table.
uint64_t NameHash(std::string_view name) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (char ch : name) {
        h ^= static_cast<unsigned char>(ch);
        h *= 0x100000001b3ULL;
    }
    return h;
}

}  // namespace

AudioClipPtr SynthRecipe::Make(uint64_t seed) const {
    if (!make) {
        Log::Error("Synthesised sounds: the recipe \"{}\" makes nothing", name);
        return nullptr;
    }
    // Checked before rendering: the context sizes its buffers by the rate.
    if (sampleRate < AudioClip::kMinSampleRate || sampleRate > AudioClip::kMaxSampleRate) {
        Log::Error("Synthesised sounds: the recipe \"{}\" has a sample rate of {} Hz, outside {} to {} Hz", name,
                   sampleRate, AudioClip::kMinSampleRate, AudioClip::kMaxSampleRate);
        return nullptr;
    }
    SynthContext c(seed ^ NameHash(name), sampleRate);
    return AudioClip::FromFloat(std::string(name), sampleRate, make(c));
}

}  // namespace engine
