// The gibs' sound and burst.
#include "game/damage/gibs.h"

#include <algorithm>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

// Start-up burst: one sound, then a routine that pushes the bodies around it. The sound step keeps
// its memory in the order of settings.dismemberSounds, so playing a clip rearranges that list.
// PlayDismemberSound can also be called later, and it returns null when it started no clip.
engine::AudioClipPtr gibs::PlayDismemberSound() {
    engine::AudioSource* source = settings.myaudio.Get();
    if (!source) source = Get<engine::AudioSource>();
    std::vector<engine::AudioClipPtr>& clips = settings.dismemberSounds;
    if (!source || clips.empty() || source->IsPlaying()) return nullptr;
    engine::Random& random = GetWorld().GetRandom();
    // Slot 0 is the clip heard last; a single clip has nothing to alternate with.
    size_t pick = 0;
    // The upper bound is taken as exclusive: three clips give Range(1, 3), so slot 1 or 2.
    if (clips.size() >= 2) pick = static_cast<size_t>(random.Range(1, static_cast<int>(clips.size())));
    engine::AudioClipPtr clip = clips[pick];
    if (!clip) return nullptr;
    source->settings.pitch = 0.9f + 0.1f * random.Value();
    source->PlayOnce(clip);
    // Swapping after the play keeps a failed attempt from changing the order; picking slot 2 of A,
    // B, C leaves C, B, A.
    std::swap(clips[pick], clips[0]);
    return clip;
}

void gibs::OnStart() {
    PlayDismemberSound();
    StartRoutine(addforces(), kForceRoutine);
}

engine::Routine gibs::addforces() {
    const glm::vec3 at = GetTransform().Position();
    std::vector<engine::Collider*> near;
    engine::Physics::Overlap(GetWorld(), at, settings.radius, engine::kAllLayers, engine::QueryTriggers::Ignore, near);
    // A body with several colliders is blasted once.
    std::vector<engine::RigidBody*> blasted;
    for (engine::Collider* c : near) {
        engine::RigidBody* body = c ? c->GetRigidBody() : nullptr;
        // Colliders with no rigid body are passed over here too.
        if (!body || std::find(blasted.begin(), blasted.end(), body) != blasted.end()) continue;
        blasted.push_back(body);
        body->ApplyBlast(settings.power, at, settings.radius, kUpwardsModifier);
    }
    co_await engine::Seconds(settings.waittime);
}
