// Kinds of weapons, as the content and the shop name them. Kept for the data model; no rule
// of the game branches on it.
#pragma once

enum class WeaponType : int {
    NoGun = 0,
    Pistol = 1,
    AssaultRifle = 2,
    ShotGun = 3,
    RocketLauncher = 4,
    MachineGun = 5,
    LaserGun = 6,
    Sniper = 7,
    Saw = 8,
    GrenadeRifle = 9,
    NurseSaliva = 10,
};
