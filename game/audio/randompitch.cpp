// The random-pitch start.
#include "game/audio/randompitch.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

// Puts the clip and a pitch drawn once on the source before playing, so the sound has its pitch
// from the beginning; without a clip nothing is started.
void randompitch::OnStart() {
    engine::AudioSource* source = settings.myaudio.Get();
    if (!source) {
        engine::Log::Warn("[randompitch] \"{}\" has no audio source set; nothing plays", GetEntity().Name());
        return;
    }
    source->SetClip(settings.clip);
    source->settings.pitch = GetWorld().GetRandom().Range(kMinPitch, kMaxPitch);
    if (settings.clip) source->Play();
}
