// ZombieDogHandler: the zombie dog's handler. Beside what every enemy does, it moves the dog
// by its run animation: during the root-motion pass the dog goes forward (flat) by the
// animator float "Runspeed" per second; its height never changes.
#pragma once

#include "game/enemies/EnemyHandler.h"

namespace VEZID {

class ZombieDogHandler : public EnemyHandler {
public:
    ZombieDogHandler() = default;
    ZombieDogHandler(const ZombieDogHandler&) = default;

    void OnRootMotion() override;
};

}  // namespace VEZID
