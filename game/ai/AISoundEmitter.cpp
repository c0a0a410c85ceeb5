// Sound emitter growth and decay.
#include "game/ai/AISoundEmitter.h"

#include <algorithm>
#include <limits>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"

// Keeps a noise sphere's radius moving from a source to a target value. SetRadius sets the two
// ends, OnFrame advances the blend between them, and OnFixedStep passes the result to the
// collider.
void AISoundEmitter::OnCreate() {
    _collider = engine::Ref<engine::SphereShape>(Get<engine::SphereShape>());
    engine::SphereShape* c = _collider.Get();
    if (!c) return;
    _srcRadius = _tgtRadius = _currentRadius = c->Radius();
    _interpolator = 0.0f;
    // A _decayRate of 2 seconds gives a speed of 0.5, so the blend runs from 0 to 1 in two
    // seconds.
    _interpolatorSpeed = settings._decayRate > 0.02f ? 1.0f / settings._decayRate : 0.0f;
}

void AISoundEmitter::OnFrame() {
    _interpolator = std::clamp(_interpolator + GetWorld().GetTime().DeltaTime() * _interpolatorSpeed, 0.0f, 1.0f);
    _currentRadius = _srcRadius + (_tgtRadius - _srcRadius) * _interpolator;
}

void AISoundEmitter::OnFixedStep() {
    engine::SphereShape* c = _collider.Get();
    if (!c) return;
    c->SetRadius(_currentRadius);
    c->SetEnabled(_currentRadius >= std::numeric_limits<float>::min());
}

void AISoundEmitter::SetRadius(float newRadius, bool instantResize) {
    // Repeating the present target must not restart a shrink under way.
    if (!_collider || newRadius == _tgtRadius) return;
    // From a current 10, a request for 4 starts at 10 and shrinks; a request for 15 starts at 15.
    const float start = instantResize ? newRadius : std::max(_currentRadius, newRadius);
    _srcRadius = _currentRadius = start;
    _tgtRadius = newRadius;
    _interpolator = 0.0f;
}
