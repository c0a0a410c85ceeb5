// The floating number's rise and fade.
#include "game/damage/DamagePopup.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldText.h"

// Runs a popup's short life in two steps. SetUp finds the text component, remembers the main
// camera's object and writes the amount in its colour; after that OnAfterFrame turns, lifts, times
// and fades the number every frame until it destroys its own object.
void DamagePopup::SetUp(std::string_view amount, std::optional<glm::vec4> colour) {
    if (!settings.textMesh) {
        if (engine::WorldText* t = GetEntity().FindInChildren<engine::WorldText>())
            settings.textMesh = t->RefThis<engine::WorldText>();
    }
    if (engine::Camera* cam = engine::Camera::Main(GetWorld())) playerTransform = cam->GetEntity().RefThis();
    textColor = colour.value_or(glm::vec4(1.0f));
    if (engine::WorldText* t = settings.textMesh.Get()) {
        t->settings.color = textColor;
        t->SetText(amount);
    }
}

void DamagePopup::OnAfterFrame() {
    engine::World& world = GetWorld();
    const float dt = world.GetTime().DeltaTime();
    engine::Transform& t = GetTransform();
    // Facing straight away from the camera, the text reads the right way round.
    if (engine::Entity* cam = playerTransform.Get()) {
        const glm::vec3 p = t.Position();
        // The camera's position mirrored through the text: with the text at x 5 and the camera at
        // x 2, the point lies at x 8.
        const glm::vec3 away = 2.0f * p - cam->GetTransform().Position();
        if (away != p) t.LookAt(away);
    }
    t.Translate(glm::vec3(0.0f, settings.moveYSpeed * dt, 0.0f));
    settings.disappearTime -= dt;
    // The time left doubles as the state: once below zero it stays there, and alpha drops every
    // frame instead.
    if (settings.disappearTime >= 0.0f) return;
    textColor.a -= settings.fadeOutSpeed * dt;
    if (engine::WorldText* text = settings.textMesh.Get()) text->settings.color = textColor;
    if (textColor.a <= 0.0f) world.Destroy(&GetEntity());
}
