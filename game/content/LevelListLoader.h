// Loads the level list (config/Levels.json); entry i describes level i + 1:
//   { "levels": [ { "SceneName": "LevelAR", "LevelName": "Day 1", "LevelText": "...",
//                   "UnLocked": 1 }, ... ] }
// "SceneName" is required; "UnLocked" (0 or 1) is optional, the results come from the save.
#pragma once

#include "engine/data/LoadResult.h"
#include "game/core/Level.h"

#include <string>
#include <string_view>
#include <vector>

engine::LoadResult<std::vector<Velmora::Level>> LoadLevelList();
engine::LoadResult<std::vector<Velmora::Level>> LoadLevelList(const std::string& path);
engine::LoadResult<std::vector<Velmora::Level>> ParseLevelList(std::string_view text,
                                                               std::string_view fileName = "Levels.json");
