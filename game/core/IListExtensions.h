// List helpers shared by spawners, loot and sound lists: weighted random choice, an
// inside-out shuffle and stepping an index forwards or backwards with or without wrapping.
// A failed selection never throws: it logs the reason as an error, hands it back through
// `error` when asked, and returns index -1 (or no element), so play goes on.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Core::Extensions {

class IListExtensions {
public:
    IListExtensions() = delete;

    static constexpr const char* kWeightSumNotPositive = "WeightSum should be a positive value";
    static constexpr const char* kEmptyCollection = "Cannot perform selection on an empty collection";
    static constexpr const char* kRangeExceeded =
        "Weighted selection exceeded indexable range. Is your weightSum correct?";

    // Float-weight draws use this generator, seeded once at program start; SeedShared lets a
    // seeded run replay them too.
    static engine::Random s_SharedRandom;
    static void SeedShared(uint64_t seed) { s_SharedRandom.Seed(seed); }

    // Integer weights: draws r in [0, weightSum) from `random` and walks the list (see
    // IndexForDraw). The weightSum check comes before the draw and the empty check after it,
    // so a seeded run consumes the same draws whatever the outcome.
    template <typename List, typename GetWeight>
    static int WeightedSelectionIndex(const List& elements, int weightSum, GetWeight getElementWeight,
                                      engine::Random& random, std::string* error = nullptr) {
        if (weightSum <= 0) return Fail(kWeightSumNotPositive, "weightSum", error);
        const int r = random.Range(0, weightSum);
        return IndexForDraw(elements, r, getElementWeight, error);
    }

    // Float weights: r = next double of s_SharedRandom × weightSum, kept in double precision.
    template <typename List, typename GetWeight>
    static int WeightedSelectionIndex(const List& elements, float weightSum, GetWeight getElementWeight,
                                      std::string* error = nullptr) {
        if (!(weightSum > 0.0f)) return Fail(kWeightSumNotPositive, "weightSum", error);
        const double r = s_SharedRandom.NextDouble() * static_cast<double>(weightSum);
        return IndexForDraw(elements, r, getElementWeight, error);
    }

    // The walk behind both selections, for a draw already made: from index 0, the first
    // element whose weight is above what is left of r wins; each passed element takes its
    // weight off r. Running past the end means weightSum was larger than the weights.
    template <typename List, typename Draw, typename GetWeight>
    static int IndexForDraw(const List& elements, Draw r, GetWeight getElementWeight, std::string* error = nullptr) {
        if (elements.empty()) return Fail(kEmptyCollection, nullptr, error);
        for (size_t i = 0; i < elements.size(); ++i) {
            const Draw weight = static_cast<Draw>(getElementWeight(elements[i]));
            if (r < weight) return static_cast<int>(i);
            r -= weight;
        }
        return Fail(kRangeExceeded, "weightSum", error);
    }

    // The chosen element, or nullptr when the selection failed.
    template <typename List, typename GetWeight>
    static auto WeightedSelection(List& elements, int weightSum, GetWeight getElementWeight, engine::Random& random,
                                  std::string* error = nullptr) -> decltype(&elements[0]) {
        const int i = WeightedSelectionIndex(elements, weightSum, getElementWeight, random, error);
        return i < 0 ? nullptr : &elements[static_cast<size_t>(i)];
    }
    template <typename List, typename GetWeight>
    static auto WeightedSelection(List& elements, float weightSum, GetWeight getElementWeight,
                                  std::string* error = nullptr) -> decltype(&elements[0]) {
        const int i = WeightedSelectionIndex(elements, weightSum, getElementWeight, error);
        return i < 0 ? nullptr : &elements[static_cast<size_t>(i)];
    }

    // A new array with the list's elements in random order (inside-out: element i goes to a
    // random slot j ≤ i and the one there moves up to i). The list itself is left alone.
    template <typename List>
    static auto Shuffle(const List& elements, engine::Random& random)
        -> std::vector<std::decay_t<decltype(elements[0])>> {
        std::vector<std::decay_t<decltype(elements[0])>> result;
        result.reserve(elements.size());
        for (size_t i = 0; i < elements.size(); ++i) {
            result.push_back(elements[i]);
            const size_t j = static_cast<size_t>(random.Range(0, static_cast<int>(i) + 1));
            if (j != i) {
                result[i] = result[j];
                result[j] = elements[i];
            }
        }
        return result;
    }

    // Steps to the next index. Past the end: 0 and true when wrapping, the last index and
    // false when not. An empty list returns false and leaves the index alone. An index the
    // list no longer reaches (it shrank) is first pulled back to the last element, and any
    // negative index counts as "before the first", so the result is always in range.
    template <typename List>
    static bool Next(const List& elements, int& currentIndex, bool wrap) {
        const int count = static_cast<int>(elements.size());
        if (count == 0) return false;
        if (currentIndex >= count) currentIndex = count - 1;
        if (currentIndex < -1) currentIndex = -1;
        ++currentIndex;
        if (currentIndex < count) return true;
        currentIndex = wrap ? 0 : count - 1;
        return wrap;
    }

    // The mirror of Next: below 0 it becomes the last index and true when wrapping, 0 and
    // false when not. An index past the end (the list shrank) first becomes the last index.
    template <typename List>
    static bool Prev(const List& elements, int& currentIndex, bool wrap) {
        const int count = static_cast<int>(elements.size());
        if (count == 0) return false;
        if (currentIndex >= count) currentIndex = count - 1;
        if (currentIndex < 0) currentIndex = 0;
        --currentIndex;
        if (currentIndex >= 0) return true;
        currentIndex = wrap ? count - 1 : 0;
        return wrap;
    }

private:
    // Logs the failure text (with the parameter it concerns) and returns the failed index.
    static int Fail(const char* text, const char* parameter, std::string* error);
};

}  // namespace Core::Extensions
