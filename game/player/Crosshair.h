// The crosshair: four image strokes kept shown every frame; SetActive hides or shows them for
// the rest of the frame. The parameter and vector tables are kept for the templates; they do
// not change what is drawn.
#pragma once

#include <glm/vec3.hpp>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

namespace VEZID {

struct CrosshairParam {
    std::string state;
    float force = 0.0f;
    float speed = 0.0f;
    bool operator==(const CrosshairParam&) const = default;
};

struct CrosshairVectors {
    glm::vec3 up{0.0f};
    glm::vec3 down{0.0f};
    glm::vec3 left{0.0f};
    glm::vec3 right{0.0f};
    bool operator==(const CrosshairVectors&) const = default;
};

class Crosshair : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Image> up;
        engine::Ref<engine::Image> down;
        engine::Ref<engine::Image> left;
        engine::Ref<engine::Image> right;
        std::vector<CrosshairParam> crosshairParam;
        std::vector<CrosshairVectors> crosshairVectors;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    void SetActive(bool active);
    void OnFrame() override;
};

}  // namespace VEZID
