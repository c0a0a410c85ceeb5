// Builds the level's player: the object tagged "Player" on the player layer at the arena's
// start with its Health, the player controller, a kinematic body with a standing capsule and
// the first-person controller; the noise zombies hear ("SoundEmitter") and the melee-range
// sphere ("MeleeZone") as children; the inventory, the weapon objects (from the weapon tables,
// on the camera) and the weapon manager; its camera as a child at eye height (tagged
// "MainCamera"); and
// the player's own screen (canvas "PlayerControls"): the crosshair, the wave counter, the
// title line and the on-screen controls (move stick, look pad, fire, run, jump, crouch,
// reload, change-weapon and grenade buttons) with the MobileInput that hands them to the input
// facade. The controls show only while the facade answers from them (touch play).
//
// The run's options decide the play: mouse and keys (the default, and every desktop and
// headless run) or the on-screen controls (SceneOptions::touchControls). The game manager's
// UseMouseInput is set from that here, before the level's components read it.
#pragma once

struct Arena;
struct SceneData;

namespace engine {
class Entity;
class World;
}  // namespace engine

namespace PlayerNames {
inline constexpr const char* Player = "Player";
inline constexpr const char* Camera = "PlayerCamera";
inline constexpr const char* Canvas = "PlayerControls";
inline constexpr const char* Controls = "TouchControls";
inline constexpr const char* MoveJoystick = "MoveJoystick";
inline constexpr const char* LookPad = "LookPad";
inline constexpr const char* ShotButton = "ShotButton";
inline constexpr const char* RunButton = "RunButton";
inline constexpr const char* JumpButton = "JumpButton";
inline constexpr const char* CrouchButton = "CrouchButton";
inline constexpr const char* ReloadButton = "ReloadButton";
inline constexpr const char* ChangeButton = "ChangeButton";
inline constexpr const char* GrenadeButton = "GrenadeButton";
inline constexpr const char* Crosshair = "Crosshair";
inline constexpr const char* WaveCount = "WaveCount";
inline constexpr const char* WaveSlider = "WaveSlider";
inline constexpr const char* Title = "CommonTitle";
inline constexpr const char* SoundEmitter = "SoundEmitter";
inline constexpr const char* MeleeZone = "MeleeZone";
}  // namespace PlayerNames

// Standing capsule and eye height, metres (the player's origin is at its feet).
struct PlayerBody {
    static constexpr float kRadius = 0.35f;
    static constexpr float kHeight = 1.8f;
    static constexpr float kEyeHeight = 1.6f;
    // How far zombies hear the unhurt player going about, and the melee-range sphere, metres.
    static constexpr float kWalkNoiseRadius = 2.0f;
    static constexpr float kMeleeZoneRadius = 1.0f;
};

// Returns the player entity (the root of the player's tree).
engine::Entity* BuildPlayer(engine::World& world, const Arena& arena, const SceneData& data);

// The player's screen alone (crosshair, wave counter, title, on-screen controls and the
// MobileInput); BuildPlayer calls it. Returns the canvas entity.
engine::Entity* BuildPlayerControls(engine::World& world);
