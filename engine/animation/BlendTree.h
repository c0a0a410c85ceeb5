// Blend-tree weights: from one or two parameters to a weight per child motion. The weights of
// a tree always add up to 1 (or are all 0 for a tree without children).
//   1D                  children sorted by threshold; the two neighbours of the value share
//                       it linearly, values outside the range give the end child.
//   SimpleDirectional2D children are directions (at most one at the origin); the two
//                       directions around the input and the centre share it.
//   FreeformDirectional2D  gradient bands in polar space (several speeds per direction).
//   FreeformCartesian2D    gradient bands in plain 2D space.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

enum class BlendTreeType { Simple1D, SimpleDirectional2D, FreeformDirectional2D, FreeformCartesian2D };

// The most children a tree may have (the animator keeps weights in fixed arrays).
constexpr int kMaxBlendChildren = 16;

// `thresholds` ascending.
void Blend1DWeights(const float* thresholds, int count, float value, float* weights);
void BlendSimpleDirectionalWeights(const glm::vec2* positions, int count, glm::vec2 input, float* weights);
void BlendFreeformDirectionalWeights(const glm::vec2* positions, int count, glm::vec2 input, float* weights);
void BlendFreeformCartesianWeights(const glm::vec2* positions, int count, glm::vec2 input, float* weights);

}  // namespace engine
