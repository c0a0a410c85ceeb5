// The wave counter.
#include "game/ui/WaveUI.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Text.h"
#include "game/level/WaveSpawner.h"

namespace VEZID {

void WaveUI::OnCreate() {
    waveSpawner = WaveSpawner::instance();
    WaveSpawner* s = waveSpawner.Get();
    if (s) m_TotalWaves = s->totalWaves();
    // A level without waves (the swarm of a Story day, Survival) has nothing to count.
    if (engine::Text* t = settings.waveCount.Get()) t->GetEntity().Activate(s != nullptr);
    if (engine::ScrollBar* bar = settings.waveSlider.Get()) bar->GetEntity().Activate(s != nullptr);
}

void WaveUI::OnEnabled() {
    m_listener = GetWorld().Hub().Subscribe(
        settings.eventName, [](const engine::HubMessage&) { engine::Log::Info("WaveChanged"); },
        WaveSpawner::kWaveChanged);
}

void WaveUI::OnDisabled() { m_listener.Reset(); }

void WaveUI::OnFrame() {
    const WaveSpawner* s = waveSpawner.Get();
    if (!s) return;
    // The text is rebuilt only when the count changes, so a steady frame allocates nothing.
    const int shown = s->CurrentIndex() + 1;
    if (shown != m_shownWave || m_TotalWaves != m_shownTotal) {
        m_shownWave = shown;
        m_shownTotal = m_TotalWaves;
        if (engine::Text* t = settings.waveCount.Get()) t->SetText(fmt::format("{0}/{1}", shown, m_TotalWaves));
    }
    if (engine::ScrollBar* bar = settings.waveSlider.Get()) bar->SetSize(s->waveProgress());
}

}  // namespace VEZID
