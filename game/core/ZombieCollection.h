// The enemy templates a spawner draws from, by template name. Draws avoid repeating the last
// template so a swarm looks mixed even with few kinds.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Random;
}

namespace VEZID {

class ZombieCollection {
public:
    std::vector<std::string> collection;  // template names, editor-set

    const std::vector<std::string>& Collection() const { return collection; }
    // The same names; the draw history is not part of it.
    bool operator==(const ZombieCollection& o) const { return collection == o.collection; }

    // A uniformly drawn template name, drawn again while it is the same entry as the last
    // draw (a single entry is returned every time). An empty collection logs an error and
    // returns an empty name.
    const std::string& GetRandom(engine::Random& random);

private:
    int _lastIndex = -1;
};

}  // namespace VEZID
