// Sprite lookup by name.
#include "game/core/UIConfig.h"

#include "engine/core/Log.h"

// Returns a reference into items, valid only while that entry stays put; misses share one static
// sprite.
const UISprite& UIConfig::Get(const std::string& name) const {
    static const UISprite kEmpty;
    if (const UIItem* item = items.Find(name)) return item->sprite;
    engine::Log::Error("UIConfig: no sprite named '{}'", name);
    return kEmpty;
}
