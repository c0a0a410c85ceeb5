// The on-screen controls' answers to the facade.
#include "game/core/MobileInputImpl.h"

#include "engine/core/Entity.h"

namespace VEZID {
namespace {

// Answers named axes and buttons from the touch controls held as Refs in mobileInputs. GetAxis and
// GetButton map a name to one of the small query methods, which look up their control on each call
// and answer zero or false when it is gone. SetMobileInput swaps in the controls of a new scene.
// GetAxis also records its latest results in runState and the input fields, so it is not const.
bool Held(const engine::Ref<engine::TouchButton>& b) {
    const engine::TouchButton* p = b.Get();
    return p && p->Pressed();
}

// Used for reload, change and grenade, which act on the button's release, whereas run, jump and
// shoot go by Held.
bool Lifted(const engine::Ref<engine::TouchButton>& b) {
    const engine::TouchButton* p = b.Get();
    return p && p->Released();
}

}  // namespace

float MobileInputImpl::GetAxis(std::string_view name) {
    if (name == "Horizontal") return MoveInput().x;
    if (name == "Vertical") {
        runState = (Run() && canRun && !isCrouching) ? 1 : 0;
        // Running adds 1 to the stick: a z of 0.5 gives 1.5, and a centred stick gives 1. Callers
        // must therefore accept values above 1.
        inputZ = MoveInput().z + static_cast<float>(runState);
        return inputZ;
    }
    if (name == "Mouse X") {
        // Dragging on the shot button turns the view as well, so the player can aim with the
        // finger that fires; both drags add up.
        inputX = LookInput().x + ShotInput().x;
        return inputX;
    }
    if (name == "Mouse Y") {
        inputY = LookInput().y + ShotInput().y;
        return inputY;
    }
    return 0.0f;
}

float MobileInputImpl::GetAxisRaw(std::string_view name) {
    if (name == "Horizontal") return MoveInput().x;
    // Goes through GetAxis, so the raw value includes the run bonus and updates runState and
    // inputZ too.
    if (name == "Vertical") return GetAxis(name);
    return 0.0f;
}

bool MobileInputImpl::GetButton(std::string_view name) const {
    if (name == "Jump") return Jump();
    if (name == "Fire1") return Shoot();
    if (name == "Reload") return Reload();
    if (name == "Change") return Change();
    if (name == "Grenade") return Grenade();
    return false;
}

glm::vec3 MobileInputImpl::MoveInput() const {
    const engine::TouchJoystick* j = mobileInputs.moveJoystick.Get();
    return j ? j->MoveInput() : glm::vec3(0.0f);
}

glm::vec2 MobileInputImpl::LookInput() const {
    const engine::TouchLookPad* p = mobileInputs.lookPad.Get();
    return p ? p->LookDelta() : glm::vec2(0.0f);
}

glm::vec2 MobileInputImpl::ShotInput() const {
    const engine::TouchButton* b = mobileInputs.shotButton.Get();
    return b ? b->DragDelta() : glm::vec2(0.0f);
}

bool MobileInputImpl::Run() const { return Held(mobileInputs.runButton); }
bool MobileInputImpl::Jump() const { return Held(mobileInputs.jumpButton); }
bool MobileInputImpl::Shoot() const { return Held(mobileInputs.shotButton); }
bool MobileInputImpl::Reload() const { return Lifted(mobileInputs.reloadButton); }
bool MobileInputImpl::Change() const { return Lifted(mobileInputs.changeButton); }
bool MobileInputImpl::Grenade() const { return Lifted(mobileInputs.grenadeButton); }

bool MobileInputImpl::Crouch() const {
    const engine::TouchButton* b = mobileInputs.crouchButton.Get();
    // Crouch follows the button's toggle state instead of whether it is pressed.
    return b && b->Toggle();
}

void MobileInputImpl::SetMobileInput(const Inputs& inputs) {
    mobileInputs = inputs;
    // UseMobileInput must be set before this call, as MobileInput::OnCreate does. With mouse play
    // the controls are stored but the look pad is not activated.
    if (!UseMobileInput) return;
    if (engine::TouchLookPad* pad = mobileInputs.lookPad.Get()) pad->GetEntity().Activate(true);
}

}  // namespace VEZID
