// Reading and checking the interface sprites.
#include "game/content/UIConfigLoader.h"

#include "engine/data/JsonReader.h"
#include "game/core/Config.h"
#include "game/core/ContentDir.h"

#include <fmt/format.h>

#include <unordered_map>
#include <utility>

namespace {

using engine::JsonReader;
using Json = JsonReader::Json;
using Need = JsonReader::Need;

// Fills the rectangle only once it has passed every check, so hasRect is never set beside
// unchecked numbers. A missing rect returns without an error here, while a rejected one is
// reported and the sprite is kept without it. Zero is allowed for the corner but not for the size:
// [0, 0, 64, 64] is stored, [0, 0, 0, 64] is an error.
void ReadRect(JsonReader& f, const Json& sprite, const std::string& path, UISprite& out) {
    const Json* rect = f.Find(sprite, "rect", path);
    if (!rect) return;
    const std::string field = JsonReader::Field(path, "rect");
    float r[4] = {};
    if (!f.Numbers(*rect, field, r, 4, "[x, y, width, height]")) return;
    if (r[0] < 0.0f || r[1] < 0.0f) {
        f.Error(field, "x and y must not be negative");
        return;
    }
    if (r[2] <= 0.0f || r[3] <= 0.0f) {
        f.Error(field, "width and height must be positive");
        return;
    }
    out.hasRect = true;
    out.rect = {r[0], r[1], r[2], r[3]};
}

}  // namespace

// Collects errors and carries on, so one pass can report several bad entries and the good ones
// still reach the result. Callers therefore get a usable value even when errors is not empty.
engine::LoadResult<UIConfig> ParseUIConfig(std::string_view text, std::string_view fileName) {
    engine::LoadResult<UIConfig> result;
    JsonReader f{std::string(fileName), result.errors};
    Json root;
    if (!f.ParseObject(text, root)) return result;
    f.RejectUnknown(root, "", {"items"});

    const Json* items = f.Array(root, "items", "", Need::Required);
    if (!items) return result;
    // Holds positions in the file's array, not in the result, because skipped entries make the two
    // differ.
    std::unordered_map<std::string, std::size_t> firstAt;
    for (std::size_t i = 0; i < items->size(); ++i) {
        const Json& entry = (*items)[i];
        const std::string path = JsonReader::Index("items", i);
        if (!f.IsObject(entry, path)) continue;
        f.RejectUnknown(entry, path, {"name", "sprite"});
        std::string name;
        if (!f.NonEmptyString(entry, "name", path, name, Need::Required)) continue;
        // emplace leaves an existing key alone, so the first entry wins and later ones are
        // reported against it: "coin" at 0, 3 and 5 gives two errors, both naming items[0].
        auto [it, fresh] = firstAt.emplace(name, i);
        if (!fresh) {
            f.Error(JsonReader::Field(path, "name"),
                    fmt::format("duplicate name '{}' (first at items[{}])", name, it->second));
            continue;
        }

        UIItem item;
        // Set before the sprite object is read, so an entry without a sprite, or whose sprite has
        // no name, keeps its own name.
        item.sprite.name = name;
        if (const Json* sprite = f.Object(entry, "sprite", path)) {
            const std::string spritePath = JsonReader::Field(path, "sprite");
            f.RejectUnknown(*sprite, spritePath, {"name", "color", "rect"});
            f.NonEmptyString(*sprite, "name", spritePath, item.sprite.name);
            f.Colour(*sprite, "color", spritePath, item.sprite.color);
            ReadRect(f, *sprite, spritePath, item.sprite);
        }
        result.value.items.Add(name, std::move(item));
    }

    // Runs after the loop, so an empty list is reported too, as is a "coin" entry that was skipped
    // above.
    for (const char* required : {"coin", "coins"})
        if (!result.value.items.Contains(required)) f.Error("items", fmt::format("no sprite named '{}'", required));
    return result;
}

engine::LoadResult<UIConfig> LoadUIConfig(const std::string& path) {
    return engine::LoadAssetFile<UIConfig>(path, [](const std::string& text, const std::string& fileName) {
        return ParseUIConfig(text, fileName);
    });
}

engine::LoadResult<UIConfig> LoadUIConfig() { return LoadUIConfig(ConfigPath("UIConfig")); }

std::vector<std::string> ReloadUIConfig() {
    engine::LoadResult<UIConfig> result = LoadUIConfig();
    // Installed whether or not there were errors. Only the value is moved out here, which leaves
    // the errors intact for the return.
    Config::Set(std::move(result.value));
    return std::move(result.errors);
}
