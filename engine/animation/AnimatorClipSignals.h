// What the animator's playing clips say besides the pose: clip events, sent as messages by
// name on the animator's entity as the states pass them, and float curves, written into the
// float parameters of the same name.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Animator;
class AnimatorController;
class AnimatorLayers;
class AnimatorParameters;

class AnimatorClipSignals {
public:
    // Sizes the curve scratch for the controller's curve-driven parameters. Allocates: bind
    // time only.
    void Bind(const AnimatorController& controller);

    // The events the layers' states passed this frame (from their previous to their current
    // time), once each per loop pass; a state entered since the last call fires the events at
    // its start too, and a state whose transition ended this frame still fires its last ones.
    // A blend tree's events come from its strongest child. Layers above the base at weight 0
    // send nothing. Stops as soon as a receiver disables `owner` or changes its controller.
    // Returns whether any message went out.
    static bool SendEvents(Animator& owner, const AnimatorController& controller, AnimatorLayers& layers);
    // Each curve-driven parameter: the weighted curve values of the base layer's states, then
    // each higher layer that has the curve laid over it by its weight; the base layer gives 0
    // where no state of it has curves.
    void WriteCurves(const AnimatorController& controller, const AnimatorLayers& layers, AnimatorParameters& params);

private:
    // One entry per curve-driven parameter.
    std::vector<float> m_curveValue;
    std::vector<float> m_curveLayerValue;
    std::vector<uint8_t> m_curveLayerHas;
};

}  // namespace engine
