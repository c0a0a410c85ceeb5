// The audio manager's diagnostic.
#include "game/audio/AudioManagerTest.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "game/audio/AudioManager.h"

// Sends one fade request at start, then loops in a routine that looks the manager up afresh each
// second, so a missing one skips that sound only.
void AudioManagerTest::OnStart() {
    if (Morvane::AudioManager* manager = Morvane::AudioManager::instance(GetWorld()))
        manager->SetTrackVolume("Zombies", 10.0f, 5.0f);
    StartRoutine(PlayEverySecond(), "PlaySound");
}

engine::Routine AudioManagerTest::PlayEverySecond() {
    co_await engine::Seconds(1.0f);
    while (true) {
        if (Morvane::AudioManager* manager = Morvane::AudioManager::instance(GetWorld()))
            manager->PlayOneShotSound("Player", settings.clip, GetTransform().Position(), 0.5f, 0.0f, 128);
        // Waits outside the if, since without a manager the loop would otherwise spin without
        // yielding.
        co_await engine::Seconds(1.0f);
    }
}
