// A label that stands in the world: a rich-text string at its entity's position, drawn over
// the rendered frame by the interface drawer, always facing the screen, at a size in metres
// that shrinks with distance like the world around it (floating damage numbers, markers). It
// is drawn only when its point is in front of the main camera, and never smaller than the
// drawer's smallest readable text (nor minPixels) nor larger than maxPixels.
//
// Colour multiplies the markup's colours; alpha 0 hides it. Headless runs keep the same state
// without drawing it.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/RichText.h"

namespace engine {

class Camera;

class WorldText : public Component {
public:
    struct Settings {
        float size = 0.25f;        // height of a line in metres
        float maxPixels = 72.0f;   // a label right in front of the camera stays this tall at most
        float minPixels = 0.0f;    // a far label stays this tall at least (and the drawer's minimum)
        glm::vec4 color{1.0f};
        bool bold = true;
        bool operator==(const Settings&) const = default;
    };

    WorldText() = default;
    // The settings and the string with its parsed runs.
    WorldText(const WorldText& o) = default;

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    const std::string& GetText() const { return m_text; }
    void SetText(std::string_view text);
    const std::string& PlainText() const { return m_parsed.plain; }
    const std::vector<TextRun>& Runs() const { return m_parsed.runs; }

    // Where `camera` shows the label: screen pixels (bottom-left origin, y up) of its point and
    // its line height in pixels (before the drawer's limits). False when the point is behind
    // the camera's near plane.
    bool ScreenPlacement(const Camera& camera, glm::vec2& screen, float& linePixels) const;

    void OnEnabled() override;
    void OnDisabled() override;

private:
    std::string m_text;
    RichTextResult m_parsed;
};

}  // namespace engine
