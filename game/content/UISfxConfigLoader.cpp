// Reading and checking the interface sounds.
#include "game/content/UISfxConfigLoader.h"

#include "engine/data/JsonReader.h"
#include "game/core/ContentDir.h"

// Text that fails to parse as an object returns at once with the default configuration and the
// errors. Otherwise the three sounds are read independently, so a problem with one does not stop
// the others from being read.
engine::LoadResult<UISfxConfig> ParseUISfxConfig(std::string_view text, std::string_view fileName) {
    engine::LoadResult<UISfxConfig> result;
    engine::JsonReader f{std::string(fileName), result.errors};
    engine::JsonReader::Json root;
    if (!f.ParseObject(text, root)) return result;
    f.RejectUnknown(root, "", {"hoverSound", "clickSound", "notificationSound"});
    // Only the clip name is read; whether such a clip exists is not checked here.
    f.String(root, "hoverSound", "", result.value.hoverSound);
    f.String(root, "clickSound", "", result.value.clickSound);
    f.String(root, "notificationSound", "", result.value.notificationSound);
    return result;
}

engine::LoadResult<UISfxConfig> LoadUISfxConfig(const std::string& path) {
    return engine::LoadAssetFile<UISfxConfig>(path, [](const std::string& text, const std::string& fileName) {
        return ParseUISfxConfig(text, fileName);
    });
}

// The path is worked out on each call, not kept between loads.
engine::LoadResult<UISfxConfig> LoadUISfxConfig() { return LoadUISfxConfig(ConfigPath("UISfxConfig")); }
