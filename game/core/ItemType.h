// Kinds of catalogue items. Data files name them in words ("Weapon", "Ammo"), so the names
// below are part of the content format.
#pragma once

#include <string>
#include <string_view>

enum class ItemType : int {
    None = 0,
    Hp = 1,
    Power = 2,
    Gold = 3,
    Weapon = 4,
    RandomBullets = 5,
    Random = 6,
    Ammo = 7,
    AssaultGun = 8,
    ShotGun = 9,
    RocketLauncer = 10,
    LaserGun = 11,
    Sniper = 12,
    MachineGun = 13,
    Saw = 14,
};

// "Weapon" for ItemType::Weapon; "None" for values outside the enumeration.
std::string_view ItemTypeName(ItemType type);

// Exact, case-sensitive match on the enumeration names. Returns false and leaves `out` alone
// when the name is unknown.
bool ParseItemType(std::string_view name, ItemType& out);
