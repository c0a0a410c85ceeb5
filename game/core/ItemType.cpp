// Names of the item kinds, as written in the content files.
#include "game/core/ItemType.h"

namespace {

// Converts between item kinds and their written names by scanning one table in both directions, so
// a kind left out of the table would be written as "None" and could not be parsed.
struct NamedType {
    ItemType type;
    std::string_view name;
};

// Parsing compares whole strings, so changing a spelling here, such as "RocketLauncer", makes
// content written with the old one fail to parse.
constexpr NamedType kNames[] = {
    {ItemType::None, "None"},
    {ItemType::Hp, "Hp"},
    {ItemType::Power, "Power"},
    {ItemType::Gold, "Gold"},
    {ItemType::Weapon, "Weapon"},
    {ItemType::RandomBullets, "RandomBullets"},
    {ItemType::Random, "Random"},
    {ItemType::Ammo, "Ammo"},
    {ItemType::AssaultGun, "AssaultGun"},
    {ItemType::ShotGun, "ShotGun"},
    {ItemType::RocketLauncer, "RocketLauncer"},
    {ItemType::LaserGun, "LaserGun"},
    {ItemType::Sniper, "Sniper"},
    {ItemType::MachineGun, "MachineGun"},
    {ItemType::Saw, "Saw"},
};

}  // namespace

std::string_view ItemTypeName(ItemType type) {
    for (const NamedType& n : kNames)
        if (n.type == type) return n.name;
    return "None";
}

bool ParseItemType(std::string_view name, ItemType& out) {
    for (const NamedType& n : kNames) {
        if (n.name == name) {
            out = n.type;
            return true;
        }
    }
    return false;
}
