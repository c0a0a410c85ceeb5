// A curve data asset: the command curve an animation-state audio link may read instead of an
// animator parameter. By default it is flat at 0 from 0 to 1.
#pragma once

#include <utility>

#include "engine/animation/AnimationClip.h"

namespace Morvane {

class CustomCurve {
public:
    CustomCurve() { _curve.keys = {{0.0f, 0.0f}, {1.0f, 0.0f}}; }
    explicit CustomCurve(engine::FloatCurve curve) : _curve(std::move(curve)) {}

    float Evaluate(float t) const { return _curve.Evaluate(t); }
    const engine::FloatCurve& Curve() const { return _curve; }

private:
    engine::FloatCurve _curve;
};

}  // namespace Morvane
