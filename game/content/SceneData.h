// What every scene builder shares: the content, the level list and the audio assets, read once
// when the scenes are registered, and the run's options. Builders of parts of a scene (the
// player, the level's visuals, the AR session objects) take it as well.
#pragma once

#include <memory>

#include "game/content/GameContent.h"
#include "game/content/SceneBuilders.h"
#include "game/audio/AudioAssets.h"
#include "game/core/LevelList.h"

struct SceneData {
    std::shared_ptr<const GameContent> content;
    std::shared_ptr<const Velmora::LevelList> levels;
    std::shared_ptr<const Morvane::AudioAssets> audio;
    SceneOptions options;
};
