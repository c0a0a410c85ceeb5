// Base of the drawn UI elements (Image, Text): a colour, whether hit tests may stop at it, and
// the tint that a widget's transition puts on it. What is drawn is colour x tint x the alpha
// of the canvas groups above it.
#pragma once

#include <glm/vec4.hpp>

#include "engine/ui/UiComponent.h"

namespace engine {

class Graphic : public UiComponent {
public:
    struct Settings {
        glm::vec4 color{1.0f};
        // Hit tests stop at this element (and hand the press to it or its ancestors).
        bool pointerTarget = true;
        bool operator==(const Settings&) const = default;
    };

    Graphic();
    // The settings, and the tint its widget last put on it (so a copy looks the same before
    // the next layout pass).
    Graphic(const Graphic& o) : UiComponent(o), settings(o.settings), m_tint(o.m_tint) {}

    // An Image's or Text's own settings hide these: reach them as Graphic::settings.
    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    // Set by the widget that uses this graphic for its state colours (1 when none does).
    glm::vec4 Tint() const { return m_tint; }
    void SetTint(glm::vec4 t) { m_tint = t; }
    glm::vec4 DrawColor() const { return settings.color * m_tint; }

private:
    glm::vec4 m_tint{1.0f};
};

}  // namespace engine
