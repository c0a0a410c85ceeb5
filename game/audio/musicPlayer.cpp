// The loop picker.
#include "game/audio/musicPlayer.h"

#include <utility>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

// Polls the fader each frame and hands it a new loop once it is silent, using the order of the
// list itself as the memory of what played.
void musicPlayer::OnCreate() {
    _fader = Get<audioFader>();
    if (!_fader) engine::Log::Warn("[musicPlayer] \"{}\" has no audioFader; no music plays", GetEntity().Name());
}

void musicPlayer::OnFrame() {
    audioFader* f = _fader.Get();
    if (!f || f->IsPlaying()) return;
    const int count = static_cast<int>(settings.tensionLoops.size());
    if (count < 2) {
        if (!m_warned) engine::Log::Warn("[musicPlayer] \"{}\" needs at least two tension loops, it has {}", GetEntity().Name(), count);
        m_warned = true;
        return;
    }
    // Starting at 1 leaves out slot 0. With loops A, B, C and a pick of 2, C plays and the list
    // becomes C, B, A.
    const int pick = GetWorld().GetRandom().Range(1, count);
    f->Fade(settings.tensionLoops[static_cast<size_t>(pick)], settings.musicvolume, false);
    // Slot 0 keeps what now plays, so it is never the next pick.
    settings.tensionLoops[static_cast<size_t>(pick)] = std::move(settings.tensionLoops[0]);
    settings.tensionLoops[0] = f->Clip();
}
