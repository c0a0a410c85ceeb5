// The blood impact's sound.
#include "game/damage/bloodimpact.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

// Without a source or a clip nothing plays, but the object's removal is still scheduled; the
// random pitch is set before Play so the sound starts with it.
void bloodimpact::OnStart() {
    engine::AudioSource* source = settings.myaudio.Get();
    if (!source) source = Get<engine::AudioSource>();
    if (source && settings.clip) {
        source->SetClip(settings.clip);
        source->settings.pitch = GetWorld().GetRandom().Range(settings.minpitch, settings.maxpitch);
        source->Play();
    }
    GetWorld().Destroy(&GetEntity(), settings.waittodestroy);
}
