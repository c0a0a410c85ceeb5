// The panel animation's end event.
#include "game/ui/PanelAnimationHandler.h"

#include <string_view>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/ui/UiAnimator.h"

// Subscribes at creation to the state-finished event of the UI animator on the same entity and
// logs the entity's name each time; without an animator there is no subscription.
void PanelAnimationHandler::OnCreate() {
    if (engine::UiAnimator* a = Get<engine::UiAnimator>())
        m_finished = a->onStateFinished.Subscribe([this](std::string_view) { OnAnimationEnd(); });
}

void PanelAnimationHandler::OnDestroying() { m_finished.Reset(); }

void PanelAnimationHandler::OnAnimationEnd() { engine::Log::Info("[OnAnimationEnd] name:" + GetEntity().Name()); }
