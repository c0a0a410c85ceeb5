// One entry of the level catalogue: what the level-select screen shows and which scene plays it.
#pragma once

#include <string>

namespace Velmora {

struct LevelItem {
    // Editor-set.
    std::string id;
    std::string name;
    std::string description;
    std::string sceneName;
};

}  // namespace Velmora
