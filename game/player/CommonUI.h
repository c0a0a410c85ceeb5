// A title line for short messages over the HUD: DisplayMessage shows a text for some seconds
// of game time, then hides it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Text;
}

namespace VEZID {

class CommonUI : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Text> Title;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // The one made last, or null once it is gone.
    static CommonUI* instance() { return s_instance.Get(); }
    // Does nothing without an instance.
    static void DisplayMessage(const std::string& message, float duration);

    void OnCreate() override;

private:
    engine::Routine ShowMessage(std::string message, float duration);

    static inline engine::Ref<CommonUI> s_instance;
};

}  // namespace VEZID
