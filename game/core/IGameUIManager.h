// Callbacks a game UI front end can offer (pause, home, resume). Nothing in the game raises
// them today; they are here for UI code that wants to hook those moments.
#pragma once

#include <functional>

namespace Velmora {

class IGameUIManager {
public:
    std::function<void()> OnPause;
    std::function<void()> OnHome;
    std::function<void()> OnResume;
};

}  // namespace Velmora
