// Zombie tuning data asset. It carries nothing yet; templates hold the zombies' values.
#pragma once

class ZombieConfig {};
