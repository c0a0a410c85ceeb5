// The game's one door to input: every piece of gameplay asks here, by the input map's names
// ("Horizontal", "Vertical", "Mouse X", "Mouse Y", "Jump", "Fire1", "Aim", "Reload", "Change",
// "Grenade", "Melee", "ThrowGrenade", "Run", "Crouch", "Pause"). While the on-screen controls
// are in use (MobileInput::InputImpl.UseMobileInput) GetAxis, GetAxisRaw and GetButton are
// answered by them, plus whatever a source gave the engine's input by name (the bot's and
// tests' scripted sources; the keyboard, mouse and controllers are not heard); otherwise, and
// always for the other questions, the engine's input answers.
//
// The engine's input is that of the world attached last (MobileInput and the first-person
// controller attach theirs at creation); the link drops by itself when that world goes, and
// with no world attached everything reads 0 / false.
#pragma once

#include <glm/vec3.hpp>

#include <string_view>

#include "engine/input/Key.h"

namespace engine {
class Input;
class World;
}  // namespace engine

namespace VEZID {

class Input {
public:
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);

    static bool GetButtonDown(std::string_view name);
    static bool GetKey(engine::Key key);
    static bool GetKey(std::string_view keyName);
    static bool GetKeyDown(engine::Key key);
    static bool GetKeyDown(std::string_view keyName);
    static bool GetKeyUp(engine::Key key);
    static bool GetMouseButtonUp(int button);
    static glm::vec3 acceleration();

    // Makes `world`'s input module the one the facade reads.
    static void Attach(engine::World& world);
    // Forgets `world` if it is the attached one.
    static void Detach(const engine::World& world);
    // The attached world's input module, or null.
    static engine::Input* EngineInput();
};

}  // namespace VEZID
