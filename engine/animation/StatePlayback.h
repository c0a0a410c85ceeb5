// What an animator tells about a layer's current or next state: its names and hashes, where
// it is in its motion and how fast it goes. The names point into the animator's controller
// and stay valid while the animator keeps that controller.
#pragma once

#include <string_view>

#include "engine/animation/AnimationHash.h"

namespace engine {

struct StatePlayback {
    int fullPathHash = 0;   // hash of "Layer Name.State Name"
    int shortNameHash = 0;  // hash of "State Name"
    int tagHash = 0;
    std::string_view name;      // short name; empty for no state
    std::string_view fullPath;  // "Layer Name.State Name"
    std::string_view tag;
    // Whole loops in the integer part: 2.25 is a quarter into the third pass. A non-looping
    // state keeps counting past 1 while it stays at its last pose.
    float normalizedTime = 0.0f;
    float length = 0.0f;           // seconds of one pass at speed 1
    float speed = 1.0f;            // the state's authored speed
    float speedMultiplier = 1.0f;  // its multiplier parameter, 1 without one
    bool loop = false;

    bool Valid() const { return shortNameHash != 0; }
    // True for the short name or the full path.
    bool IsName(std::string_view n) const {
        const int h = AnimationHash(n);
        return Valid() && (h == shortNameHash || h == fullPathHash);
    }
    bool IsTag(std::string_view t) const { return Valid() && AnimationHash(t) == tagHash; }
};

}  // namespace engine
