// The popup manager's instance and its popups.
#include "game/damage/DamangePopupManager.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "game/damage/DamagePopup.h"

// Keeps one live manager in a static pointer and makes popups through it. OnCreate claims the
// pointer and OnDestroying gives it back, while Show lets callers without a manager at hand reach
// DisplayDamagePopup, which copies the template and passes the text on to the copy.
DamangePopupManager* DamangePopupManager::s_instance = nullptr;

DamangePopupManager* DamangePopupManager::instance() { return s_instance; }

void DamangePopupManager::OnCreate() {
    if (s_instance && s_instance != this) {
        engine::Log::Warn("We messed UP!!");
        return;
    }
    s_instance = this;
}

void DamangePopupManager::OnDestroying() {
    // An idle manager going away must not clear the pointer of the one in charge.
    if (s_instance == this) s_instance = nullptr;
}

DamagePopup* DamangePopupManager::DisplayDamagePopup(std::string_view amount, engine::Entity* parent,
                                                     std::optional<glm::vec4> colour) {
    if (!parent || s_instance != this) return nullptr;
    engine::Templates& templates = GetWorld().GetTemplates();
    if (!templates.Has(settings.damagePopupPrefab)) return nullptr;
    engine::Entity* copy =
        templates.Make(settings.damagePopupPrefab, parent->GetTransform().Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    DamagePopup* popup = copy ? copy->Get<DamagePopup>() : nullptr;
    if (popup) popup->SetUp(amount, colour);
    return popup;
}

DamagePopup* DamangePopupManager::Show(std::string_view amount, engine::Entity* parent,
                                       std::optional<glm::vec4> colour) {
    DamangePopupManager* m = instance();
    // Without a manager the request is dropped quietly, so callers need no check of their own.
    return m ? m->DisplayDamagePopup(amount, parent, colour) : nullptr;
}
