// The input facade.
#include "game/core/Input.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/core/MobileInput.h"

namespace VEZID {
namespace {

engine::World* s_world = nullptr;

// Lives in the attached world as a module: modules go when their world goes, so the facade
// never reads a dead world.
class InputFacadeLink : public engine::WorldModule {
public:
    explicit InputFacadeLink(engine::World& world) : m_world(world) {}
    ~InputFacadeLink() override {
        if (s_world == &m_world) s_world = nullptr;
    }

private:
    engine::World& m_world;
};

bool UseMobile() { return MobileInput::InputImpl.UseMobileInput; }

// In touch play the keyboard and mouse are not heard, but a name given directly to the
// engine's input (the bot's scripted source, a test's) still reaches the game, so the bot
// plays the same in both modes.
float GivenAxis(std::string_view name) {
    engine::Input* in = Input::EngineInput();
    return in ? in->GivenValue(name) : 0.0f;
}

bool GivenButton(std::string_view name) {
    engine::Input* in = Input::EngineInput();
    return in && in->Given(name) && in->GivenValue(name) != 0.0f;
}

}  // namespace

void Input::Attach(engine::World& world) {
    world.Module<InputFacadeLink>();
    s_world = &world;
}

void Input::Detach(const engine::World& world) {
    if (s_world == &world) s_world = nullptr;
}

engine::Input* Input::EngineInput() { return s_world ? &s_world->Module<engine::Input>() : nullptr; }

float Input::GetAxis(std::string_view name) {
    if (UseMobile()) return MobileInput::InputImpl.GetAxis(name) + GivenAxis(name);
    engine::Input* in = EngineInput();
    return in ? in->Axis(name) : 0.0f;
}

float Input::GetAxisRaw(std::string_view name) {
    if (UseMobile()) return MobileInput::InputImpl.GetAxisRaw(name) + GivenAxis(name);
    engine::Input* in = EngineInput();
    return in ? in->AxisRaw(name) : 0.0f;
}

bool Input::GetButton(std::string_view name) {
    if (UseMobile()) return MobileInput::InputImpl.GetButton(name) || GivenButton(name);
    engine::Input* in = EngineInput();
    return in && in->Held(name);
}

bool Input::GetButtonDown(std::string_view name) {
    engine::Input* in = EngineInput();
    return in && in->Pressed(name);
}

bool Input::GetKey(engine::Key key) {
    engine::Input* in = EngineInput();
    return in && in->KeyHeld(key);
}

bool Input::GetKey(std::string_view keyName) {
    engine::Input* in = EngineInput();
    return in && in->KeyHeld(keyName);
}

bool Input::GetKeyDown(engine::Key key) {
    engine::Input* in = EngineInput();
    return in && in->KeyPressed(key);
}

bool Input::GetKeyDown(std::string_view keyName) {
    engine::Input* in = EngineInput();
    return in && in->KeyPressed(keyName);
}

bool Input::GetKeyUp(engine::Key key) {
    engine::Input* in = EngineInput();
    return in && in->KeyReleased(key);
}

bool Input::GetMouseButtonUp(int button) {
    engine::Input* in = EngineInput();
    return in && in->MouseReleased(button);
}

glm::vec3 Input::acceleration() {
    engine::Input* in = EngineInput();
    return in ? in->Acceleration() : glm::vec3(0.0f);
}

}  // namespace VEZID
