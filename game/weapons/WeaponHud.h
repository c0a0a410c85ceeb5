// The weapon read-out of the player's screen, built under a canvas: the picture of the weapon
// in hand, the magazine, reserve and grenade counts (bottom right) with the WeaponEventHandler
// that keeps them, and for touch play the weapon strip (a page per owned weapon) whose swipes
// choose the weapon.
#pragma once

class WeaponEventHandler;
class WeaponStripPages;

namespace engine {
class Entity;
class PageScroller;
class World;
}  // namespace engine

namespace WeaponHudNames {
inline constexpr const char* Panel = "WeaponPanel";
inline constexpr const char* Picture = "WeaponPicture";
inline constexpr const char* Bullets = "BulletCount";
inline constexpr const char* Ammo = "AmmoCount";
inline constexpr const char* Grenades = "GrenadeCount";
inline constexpr const char* Strip = "WeaponStrip";
}  // namespace WeaponHudNames

struct WeaponHud {
    WeaponEventHandler* handler = nullptr;
    engine::PageScroller* strip = nullptr;  // null without the strip
    WeaponStripPages* pages = nullptr;
};

WeaponHud BuildWeaponHud(engine::World& world, engine::Entity& canvas, bool withStrip);
