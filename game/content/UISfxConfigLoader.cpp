// Reading and checking the interface sounds.
#include "game/content/UISfxConfigLoader.h"

#include "game/content/JsonFields.h"
#include "game/core/ContentDir.h"


LoadResult<UISfxConfig> ParseUISfxConfig(std::string_view text, std::string_view fileName) {
    LoadResult<UISfxConfig> result;
    JsonFields f{std::string(fileName), result.errors};
    nlohmann::json root;
    if (!f.ParseObject(text, root)) return result;
    f.RejectUnknown(root, "", {"hoverSound", "clickSound", "notificationSound"});
    f.String(root, "hoverSound", "", result.value.hoverSound);
    f.String(root, "clickSound", "", result.value.clickSound);
    f.String(root, "notificationSound", "", result.value.notificationSound);
    return result;
}

LoadResult<UISfxConfig> LoadUISfxConfig(const std::string& path) {
    return LoadAssetFile<UISfxConfig>(path, [](const std::string& text, const std::string& fileName) {
        return ParseUISfxConfig(text, fileName);
    });
}

LoadResult<UISfxConfig> LoadUISfxConfig() { return LoadUISfxConfig(ConfigPath("UISfxConfig")); }
