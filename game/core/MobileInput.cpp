// The scene's on-screen controls.
#include "game/core/MobileInput.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/platform/Cursor.h"
#include "game/core/GameManager.h"
#include "game/core/Input.h"

namespace VEZID {

void MobileInput::OnCreate() {
    Input::Attach(GetWorld());
    const bool mouse = Velmora::GameManager::instance() && Velmora::GameManager::UseMouseInput();
    InputImpl.UseMobileInput = !mouse;
    // Mouse play shows none of them: they would only cover the view.
    if (engine::Entity* root = settings.controlsRoot.Get()) root->Activate(InputImpl.UseMobileInput);
    InputImpl.SetMobileInput(settings.mobileInputs);
    // A desktop plays the controls with the mouse as the finger; a phone ignores this.
    GetWorld().Module<engine::Cursor>().SetSimulatesTouches(InputImpl.UseMobileInput);
}

MobileInputImpl MobileInput::Own() const {
    MobileInputImpl impl;
    impl.mobileInputs = settings.mobileInputs;
    return impl;
}

glm::vec3 MobileInput::MoveInput() const { return Own().MoveInput(); }
glm::vec2 MobileInput::LookInput() const { return Own().LookInput(); }
glm::vec2 MobileInput::ShotInput() const { return Own().ShotInput(); }
bool MobileInput::Shoot() const { return Own().Shoot(); }
bool MobileInput::Reload() const { return Own().Reload(); }
bool MobileInput::Run() const { return Own().Run(); }
bool MobileInput::Jump() const { return Own().Jump(); }
bool MobileInput::Crouch() const { return Own().Crouch(); }

}  // namespace VEZID
