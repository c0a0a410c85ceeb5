// Gives the image on its entity the UI configuration's sprite of a name, at creation.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

class ImageCofing : public engine::Component {
public:
    struct Settings {
        std::string _imageName;  // empty leaves the image as it is
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    void OnCreate() override;

private:
    engine::Ref<engine::Image> _image;
};
