// The weapon read-out of the player's screen, built under a canvas: the picture of the weapon
// in hand, the magazine, reserve and grenade counts with the WeaponEventHandler that keeps
// them, the reload prompt under the crosshair, and optionally the weapon strip (a page per
// owned weapon, each with the weapon's picture and name; a swipe chooses the weapon), which
// then shows the weapon in hand instead of the picture.
//
// The read-out stands in the top-right corner, under the HUD's pause button and coins, so it
// stays clear of the on-screen controls in the lower corners and of the gun in view:
//
//   WeaponPanel      stretched over the canvas
//   ├── WeaponPicture / WeaponStrip     top right, 240 x 120, 250 units down (the strip's
//   │                                   pages: the picture and the weapon's name under it)
//   ├── AmmoCaption  "Ammo"  BulletCount (magazine)  "/"  AmmoCount (reserve)
//   ├── GrenadeCaption "Grenades"  GrenadeIcon  GrenadeCount
//   └── ReloadPrompt under the crosshair (hidden while the magazine has rounds)
#pragma once

#include <string>

class ReloadPrompt;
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
inline constexpr const char* Prompt = "ReloadPrompt";
}  // namespace WeaponHudNames

struct WeaponHud {
    WeaponEventHandler* handler = nullptr;
    engine::PageScroller* strip = nullptr;  // null without the strip
    WeaponStripPages* pages = nullptr;
    ReloadPrompt* prompt = nullptr;
};

// `reloadKey`: the name of the key that reloads, for the prompt ("R" gives "R: Reload"; empty
// gives "Reload").
WeaponHud BuildWeaponHud(engine::World& world, engine::Entity& canvas, bool withStrip,
                         const std::string& reloadKey = "R");
