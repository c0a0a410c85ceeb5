// Reading and checking the interface sprites.
#include "game/content/UIConfigLoader.h"

#include "game/content/JsonFields.h"
#include "game/core/Config.h"
#include "game/core/ContentDir.h"

#include <fmt/format.h>

#include <unordered_map>
#include <utility>

namespace {

using Json = nlohmann::json;
using Need = JsonFields::Need;

// `count` numbers from an array; false (with an error) unless every one is a number.
bool Numbers(JsonFields& f, const Json& arr, const std::string& field, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!arr[i].is_number()) {
            f.Error(JsonFields::Index(field, i), "expected a number");
            return false;
        }
        out[i] = arr[i].get<float>();
    }
    return true;
}

void ReadColor(JsonFields& f, const Json& sprite, const std::string& path, UISprite& out) {
    auto it = sprite.find("color");
    if (it == sprite.end()) return;
    const std::string field = JsonFields::Field(path, "color");
    if (!it->is_array() || (it->size() != 3 && it->size() != 4)) {
        f.Error(field, "expected an array of 3 or 4 numbers");
        return;
    }
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (!Numbers(f, *it, field, c, it->size())) return;
    for (std::size_t i = 0; i < it->size(); ++i) {
        if (c[i] < 0.0f || c[i] > 1.0f) {
            f.Error(JsonFields::Index(field, i), "must be between 0 and 1");
            return;
        }
    }
    out.color = {c[0], c[1], c[2], c[3]};
}

void ReadRect(JsonFields& f, const Json& sprite, const std::string& path, UISprite& out) {
    auto it = sprite.find("rect");
    if (it == sprite.end()) return;
    const std::string field = JsonFields::Field(path, "rect");
    if (!it->is_array() || it->size() != 4) {
        f.Error(field, "expected an array of 4 numbers [x, y, width, height]");
        return;
    }
    float r[4] = {};
    if (!Numbers(f, *it, field, r, 4)) return;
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

LoadResult<UIConfig> ParseUIConfig(std::string_view text, std::string_view fileName) {
    LoadResult<UIConfig> result;
    JsonFields f{std::string(fileName), result.errors};
    Json root;
    if (!f.ParseObject(text, root)) return result;
    f.RejectUnknown(root, "", {"items"});

    const Json* items = f.Array(root, "items", "", Need::Required);
    if (!items) return result;
    std::unordered_map<std::string, std::size_t> firstAt;
    for (std::size_t i = 0; i < items->size(); ++i) {
        const Json& entry = (*items)[i];
        const std::string path = JsonFields::Index("items", i);
        if (!entry.is_object()) {
            f.Error(path, "expected an object");
            continue;
        }
        f.RejectUnknown(entry, path, {"name", "sprite"});
        std::string name;
        if (!f.String(entry, "name", path, name, Need::Required, true)) continue;
        auto [it, fresh] = firstAt.emplace(name, i);
        if (!fresh) {
            f.Error(JsonFields::Field(path, "name"),
                    fmt::format("duplicate name '{}' (first at items[{}])", name, it->second));
            continue;
        }

        UIItem item;
        item.sprite.name = name;
        if (const Json* sprite = f.Object(entry, "sprite", path)) {
            const std::string spritePath = JsonFields::Field(path, "sprite");
            f.RejectUnknown(*sprite, spritePath, {"name", "color", "rect"});
            f.String(*sprite, "name", spritePath, item.sprite.name, Need::Optional, true);
            ReadColor(f, *sprite, spritePath, item.sprite);
            ReadRect(f, *sprite, spritePath, item.sprite);
        }
        result.value.items.Add(name, std::move(item));
    }

    for (const char* required : {"coin", "coins"})
        if (!result.value.items.Contains(required)) f.Error("items", fmt::format("no sprite named '{}'", required));
    return result;
}

LoadResult<UIConfig> LoadUIConfig(const std::string& path) {
    return LoadAssetFile<UIConfig>(path, [](const std::string& text, const std::string& fileName) {
        return ParseUIConfig(text, fileName);
    });
}

LoadResult<UIConfig> LoadUIConfig() { return LoadUIConfig(ConfigPath("UIConfig")); }

std::vector<std::string> ReloadUIConfig() {
    LoadResult<UIConfig> result = LoadUIConfig();
    Config::Set(std::move(result.value));
    return std::move(result.errors);
}
