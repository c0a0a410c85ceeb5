// Drawing enemy templates without immediate repeats.
#include "game/core/ZombieCollection.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace VEZID {

const std::string& ZombieCollection::GetRandom(engine::Random& random) {
    static const std::string kNone;
    const int count = static_cast<int>(collection.size());
    if (count == 0) {
        engine::Log::Error("ZombieCollection: no templates to draw from");
        return kNone;
    }
    int index = random.Range(0, count);
    // With one entry there is nothing else to draw, and re-drawing would never end.
    if (count > 1) {
        while (index == _lastIndex) index = random.Range(0, count);
    }
    _lastIndex = index;
    return collection[index];
}

}  // namespace VEZID
