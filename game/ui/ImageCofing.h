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
    std::string _imageName;  // editor-set; empty leaves the image as it is

    void OnCreate() override;

private:
    engine::Ref<engine::Image> _image;
};
