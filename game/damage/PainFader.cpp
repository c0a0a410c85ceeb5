// The pain flash.
#include "game/damage/PainFader.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Image.h"

// Flash, reached through the hub message or directly, only resets the timer and shows the image;
// OnFrame then fades it step by step. The image's authored colour is read once at start, before
// any fade changes it, and serves as full strength for later flashes.
void PainFader::OnStart() {
    engine::Image* image = settings.damageImage.Get();
    if (!image) return;
    damaged = false;
    image->SetEnabled(false);
    settings.flashColour = image->Graphic::settings.color;
}

void PainFader::OnEnabled() {
    m_listener = GetWorld().Hub().Subscribe(kMessage, [this](const engine::HubMessage&) { Flash(); });
}

void PainFader::OnDisabled() { m_listener.Reset(); }

void PainFader::Flash() {
    t = 0.0f;
    damaged = true;
    engine::Image* image = settings.damageImage.Get();
    if (!image) return;
    if (!image->Enabled()) image->SetEnabled(true);
    image->Graphic::settings.color = settings.flashColour;
}

void PainFader::OnFrame() {
    if (damaged) ShowDamageSprite();
}

void PainFader::ShowDamageSprite() {
    engine::Image* image = settings.damageImage.Get();
    // The linear blend towards fully transparent.
    if (image) image->Graphic::settings.color = settings.flashColour * (1.0f - std::min(t, 1.0f));
    // The colour is set before time advances, so the image is switched off only after a frame at
    // zero strength: steps of 0.25 draw 1, 0.75, 0.5, 0.25, then 0.
    if (t < 1.0f) {
        t += GetWorld().GetTime().DeltaTime();
    } else {
        damaged = false;
        if (image) image->SetEnabled(false);
    }
}
