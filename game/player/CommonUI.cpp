// The HUD's timed title.
#include "game/player/CommonUI.h"

#include "engine/core/Entity.h"
#include "engine/ui/Text.h"

namespace VEZID {

// Shows a title for a while: DisplayMessage starts ShowMessage as a routine on the latest
// instance.
void CommonUI::OnCreate() { s_instance = this; }

void CommonUI::DisplayMessage(const std::string& message, float duration) {
    if (CommonUI* ui = instance()) ui->StartRoutine(ui->ShowMessage(message, duration), "ShowMessage");
}

// The text is taken by value because the routine outlives the caller's string.
engine::Routine CommonUI::ShowMessage(std::string message, float duration) {
    if (engine::Text* t = settings.Title.Get()) {
        t->SetText(message);
        t->GetEntity().Activate(true);
    }
    co_await engine::Seconds(duration);
    // Looked up again, since the title may have gone during the wait.
    if (engine::Text* t = settings.Title.Get()) t->GetEntity().Activate(false);
}

}  // namespace VEZID
