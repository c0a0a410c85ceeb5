// The fader's states.
#include "game/audio/audioFader.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {
// Drives a source's volume frame by frame through a small state machine: a request for a new clip
// fades the current one out first or, in silence, swaps at once, and a swap leads into a fade-in.
// OnFrame moves the volume and makes the delayed swap, so the requested clip, volume and loop flag
// wait in members until then. This shared null pointer lets Clip return a reference even with no
// source.
const engine::AudioClipPtr kNoClip;
}

const engine::AudioClipPtr& audioFader::Clip() const {
    const engine::AudioSource* s = audioSource.Get();
    return s ? s->Clip() : kNoClip;
}

bool audioFader::IsPlaying() const {
    const engine::AudioSource* s = audioSource.Get();
    return s && s->IsPlaying();
}

bool audioFader::Loop() const {
    const engine::AudioSource* s = audioSource.Get();
    return s && s->settings.loop;
}

float audioFader::Volume() const {
    const engine::AudioSource* s = audioSource.Get();
    return s ? s->settings.volume : 0.0f;
}

void audioFader::OnCreate() {
    audioSource = Get<engine::AudioSource>();
    if (engine::AudioSource* s = audioSource.Get())
        s->settings.volume = 0.0f;
    else
        engine::Log::Warn("[audioFader] \"{}\" has no audio source; it plays nothing", GetEntity().Name());
}

void audioFader::OnEnabled() {
    if (engine::AudioSource* s = audioSource.Get()) s->SetEnabled(true);
    Play();
}

void audioFader::OnDisabled() {
    if (engine::AudioSource* s = audioSource.Get()) s->SetEnabled(false);
    Stop();
}

void audioFader::Play() {
    fadeState = FadeState::FadingIn;
    engine::AudioSource* s = audioSource.Get();
    // A source with nothing on it yet waits for the first Fade.
    if (s && s->Clip() && s->IsEnabledInTree()) s->Play();
}

void audioFader::Stop() {
    if (engine::AudioSource* s = audioSource.Get()) s->Stop();
    fadeState = FadeState::None;
}

void audioFader::Fade(const engine::AudioClipPtr& clip, float volume, bool loop) {
    engine::AudioSource* s = audioSource.Get();
    if (!s || !clip || clip == s->Clip()) return;
    // A further request during a fade-out replaces these, so the latest one is what gets swapped
    // in.
    nextClip = clip;
    nextClipVolume = volume;
    nextClipLoop = loop;
    if (s->Enabled() && s->IsPlaying())
        fadeState = FadeState::FadingOut;
    else
        SwitchToNextClip();
}

// The volume is left where it is: the fade-in starts from it.
void audioFader::SwitchToNextClip() {
    engine::AudioSource* s = audioSource.Get();
    if (!s) return;
    s->SetClip(nextClip);
    s->settings.loop = nextClipLoop;
    fadeState = FadeState::FadingIn;
    if (s->IsEnabledInTree() && s->Clip()) s->Play();
}

void audioFader::OnFrame() {
    engine::AudioSource* s = audioSource.Get();
    if (!s || !s->Enabled()) return;
    const float step = settings.FadeSpeed * GetWorld().GetTime().DeltaTime();
    if (fadeState == FadeState::FadingIn) {
        // At the default speed a rise from 0 to 0.5 takes about 10 seconds. The clamp is to the
        // full range, not the target, so the volume can end above the target by less than one
        // step.
        if (s->settings.volume < nextClipVolume)
            s->settings.volume = std::clamp(s->settings.volume + step, 0.0f, 1.0f);
        else
            fadeState = FadeState::None;
    } else if (fadeState == FadeState::FadingOut) {
        // From 0.5 down to the default threshold takes about 9 seconds; the swap comes one frame
        // after the volume gets there.
        if (s->settings.volume > settings.FadeOutThreshold)
            s->settings.volume = std::clamp(s->settings.volume - step, 0.0f, 1.0f);
        else
            SwitchToNextClip();
    }
}
