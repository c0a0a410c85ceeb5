// Sprite of the UI configuration for an image.
#include "game/ui/ImageCofing.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/core/Config.h"

void ImageCofing::OnCreate() {
    _image = Get<engine::Image>();
    if (settings._imageName.empty()) return;
    engine::Image* image = _image.Get();
    if (!image) {
        engine::Log::Warn("[ImageCofing] {} has no image for the sprite '{}'", GetEntity().Name(), settings._imageName);
        return;
    }
    // An unknown name is logged by the lookup and shows no sprite.
    image->settings.sprite = Config::UIConfig().Get(settings._imageName).name;
}
