// Splash to main menu.
#include "game/core/SplashManager.h"

#include "engine/core/World.h"

void SplashManager::OnStart() { GetWorld().GetScenes().Load("MainMenu", engine::LoadMode::Single); }
