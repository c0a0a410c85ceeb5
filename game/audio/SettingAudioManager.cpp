// The settings screen's volume sliders.
#include "game/audio/SettingAudioManager.h"

#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/core/Store.h"

// Carries the three volumes between the game manager and the sliders: the stored values are read
// into members, shown on the sliders, then read back from whichever sliders exist on each change.
// The manager is looked up once at creation, and the later reads and saves all go through that
// reference.
void SettingAudioManager::OnCreate() {
    _gameManager = Store::Get<Velmora::GameManager>(Store::GameManager);
    ReadStoredVolumes();
}

void SettingAudioManager::ReadStoredVolumes() {
    if (const Velmora::GameManager* gm = _gameManager.Get()) gm->GetVolumes(m_master, m_sfx, m_music);
}

void SettingAudioManager::OnStart() {
    ReadStoredVolumes();
    if (engine::Slider* s = settings.masterSlider.Get()) s->SetValue(m_master);
    if (engine::Slider* s = settings.sfxSlider.Get()) s->SetValue(m_sfx);
    if (engine::Slider* s = settings.musicSlider.Get()) s->SetValue(m_music);
    // Bound after the stored values are shown, so showing them applies nothing half-set.
    Bind(settings.masterSlider, m_masterChanged);
    Bind(settings.sfxSlider, m_sfxChanged);
    Bind(settings.musicSlider, m_musicChanged);
}

void SettingAudioManager::Bind(const engine::Ref<engine::Slider>& slider, engine::EventToken& token) {
    // The handler ignores the value it is given, since UpdateVolumes reads the sliders itself. It
    // captures this, so the token is kept for OnDestroying to reset.
    if (engine::Slider* s = slider.Get()) token = s->onValueChanged.Subscribe([this](float) { UpdateVolumes(false); });
}

void SettingAudioManager::UpdateVolumes(bool save) {
    if (const engine::Slider* s = settings.masterSlider.Get()) m_master = s->Value();
    if (const engine::Slider* s = settings.sfxSlider.Get()) m_sfx = s->Value();
    if (const engine::Slider* s = settings.musicSlider.Get()) m_music = s->Value();
    Velmora::GameManager* gm = _gameManager.Get();
    if (!gm) {
        if (!m_warned) engine::Log::Warn("[SettingAudioManager] no game manager: the volumes are neither applied nor saved");
        m_warned = true;
        return;
    }
    gm->SetVolumes(m_master, m_sfx, m_music, save);
}

void SettingAudioManager::OnDestroying() {
    // Must come first: with _gameManager already reset, UpdateVolumes would return early and save
    // nothing.
    UpdateVolumes(true);
    m_masterChanged.Reset();
    m_sfxChanged.Reset();
    m_musicChanged.Reset();
    _gameManager.Reset();
}
