// What an enemy is doing, as the enemy handlers' sounds know it.
#pragma once

namespace VEZID {

enum class States { idle = 0, walk = 1, run = 2, attack = 3, hit = 4, dead = 5, arise = 6 };

}  // namespace VEZID
