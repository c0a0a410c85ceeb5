// Loading and checking the weapon tables.
#include "game/weapons/WeaponTable.h"

#include <algorithm>
#include <cctype>

#include "engine/animation/ClipLibrary.h"
#include "engine/audio/AudioClips.h"
#include "engine/core/Log.h"
#include "engine/data/JsonReader.h"
#include "game/core/ContentDir.h"
#include "game/weapons/WeaponModels.h"
#include "game/core/GameConfig.h"
#include "game/core/ItemID.h"
#include "game/weapons/WeaponModels.h"

namespace {

using engine::JsonReader;
using Json = JsonReader::Json;
using Need = JsonReader::Need;

// Turns the weapon JSON into WeaponDef entries, then picks the catalogue weapons that can be built
// from them. Parsing gathers errors in the result and goes on, dropping an entry that is no
// object, lacks an id or class, or repeats an id. Resolving walks the config's weapon items, finds
// each one's entry by id and returns a completed copy. The empty string here is what the role
// lookups return on a miss, which lets them hand out references instead of copies.
const std::string kNone;

// role -> name pairs; bad pairs are reported and skipped.
void NameMap(JsonReader& f, const Json& obj, const char* key, const std::string& path,
             std::map<std::string, std::string>& out) {
    // Without a usable object the map stays empty. That is no reason to drop the entry here; the
    // need for a "fire" role is checked in ResolveWeapons.
    const Json* m = f.Object(obj, key, path);
    if (!m) return;
    const std::string field = JsonReader::Field(path, key);
    for (auto it = m->begin(); it != m->end(); ++it) {
        std::string name;
        // The value is read into a local first, so a rejected one leaves no half-made entry under
        // its role.
        if (f.AsString(it.value(), JsonReader::Field(field, it.key()), name, true)) out[it.key()] = std::move(name);
    }
}

// "Model_AssaultRifle", "assault_rifle" and "AssaultRifle" all read as "assaultrifle".
std::string ModelKey(std::string_view name) {
    std::string key;
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values.
    for (char c : name)
        if (c != '_') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Runs after lowering and removing underscores, so one test covers each spelling:
    // "Model_AssaultRifle" is "modelassaultrifle" here and becomes "assaultrifle". Searching back
    // from position 0 matches only a prefix.
    if (key.rfind("model", 0) == 0) key.erase(0, 5);
    return key;
}

bool KnownModel(const VEZID::ItemID& item) {
    if (item.Model().empty()) return false;
    const std::string model = ModelKey(item.Model());
    // Both sides go through ModelKey, so case, underscores and a "model" prefix never decide the
    // match.
    for (std::string_view kind : WeaponModelKinds())
        if (ModelKey(kind) == model) return true;
    return false;
}

}  // namespace

const std::string& WeaponDef::Clip(std::string_view role) const {
    // The map's default ordering compares std::string only, so the view has to be copied for the
    // lookup.
    auto it = clips.find(std::string(role));
    return it == clips.end() ? kNone : it->second;
}

const std::string& WeaponDef::Sound(std::string_view role) const {
    auto it = sounds.find(std::string(role));
    return it == sounds.end() ? kNone : it->second;
}

const WeaponDef* WeaponTable::Find(std::string_view id) const {
    // The pointer returned points into the vector, so it must not be kept across a later
    // push_back.
    for (const WeaponDef& w : weapons)
        if (w.id == id) return &w;
    return nullptr;
}

engine::LoadResult<WeaponTable> ParseWeaponTable(std::string_view text, const std::string& fileName) {
    engine::LoadResult<WeaponTable> result;
    // The reader reports into result.errors, so the early returns below still carry the reason
    // with them.
    JsonReader f(fileName, result.errors);
    Json root;
    if (!f.ParseObject(text, root)) return result;
    f.RejectUnknown(root, "", {"weapons"});
    const Json* list = f.Array(root, "weapons", "", Need::Required);
    if (!list) return result;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string path = JsonReader::Index("weapons", i);
        const Json& e = (*list)[i];
        if (!f.IsObject(e, path)) continue;
        f.RejectUnknown(e, path,
                        {"id", "class", "damage", "force", "range", "soundRadius", "clipSize", "projectileCount",
                         "spreadNormal", "spreadAim", "fireAnimSpeed", "shellEjectDelay", "clips", "sounds"});
        WeaponDef w;
        // The outcome is only remembered here. The other fields are still read, so one load
        // reports all their errors before the entry is dropped below.
        const bool named = f.NonEmptyString(e, "id", path, w.id, Need::Required);
        f.NonEmptyString(e, "class", path, w.className, Need::Required);
        // The trailing numbers are bounds. Range and fireAnimSpeed start at 0.01, which keeps zero
        // out, and projectileCount must lie within 1 to 64.
        f.Float(e, "damage", path, w.handler.damage, 0.0f);
        f.Float(e, "force", path, w.handler.force, 0.0f);
        f.Float(e, "range", path, w.handler.range, 0.01f);
        f.Int(e, "soundRadius", path, w.handler.soundRadius, 0);
        f.Int(e, "clipSize", path, w.handler.ClipSize, 0);
        f.Int(e, "projectileCount", path, w.shooter.projectilecount, 1, 64);
        f.Float(e, "spreadNormal", path, w.shooter.spreadNormal, 0.0f);
        f.Float(e, "spreadAim", path, w.shooter.spreadAim, 0.0f);
        f.Float(e, "fireAnimSpeed", path, w.shooter.fireAnimSpeed, 0.01f);
        f.Float(e, "shellEjectDelay", path, w.shooter.shellejectdelay, 0.0f);
        NameMap(f, e, "clips", path, w.clips);
        NameMap(f, e, "sounds", path, w.sounds);
        // Has to follow the NameMap calls, since it reads the map they fill. A role that is not
        // listed gives an empty name.
        w.shooter.fireAnim = w.Clip("fire");
        w.shooter.reloadAnim = w.Clip("reload");
        w.shooter.readyAnim = w.Clip("ready");
        w.shooter.hideAnim = w.Clip("hide");
        if (!named || w.className.empty()) continue;
        // Compares with accepted entries only, so an earlier entry dropped for lacking a class
        // does not block a later one with the same id.
        if (result.value.Find(w.id)) {
            f.Error(JsonReader::Field(path, "id"), "'" + w.id + "' is listed twice; the first entry is kept");
            continue;
        }
        result.value.weapons.push_back(std::move(w));
    }
    return result;
}

engine::LoadResult<WeaponTable> LoadWeaponTable(const std::string& path) {
    return engine::LoadAssetFile<WeaponTable>(path, [](const std::string& text, const std::string& fileName) {
        return ParseWeaponTable(text, fileName);
    });
}

engine::LoadResult<WeaponTable> LoadWeaponTable() { return LoadWeaponTable(ContentDir() + "/weapons/Weapons.json"); }

std::vector<WeaponDef> ResolveWeapons(const GameConfig& config, const WeaponTable& table, const engine::ClipLibrary* clips,
                                       const engine::AudioClips* sounds, std::vector<std::string>* problems) {
    std::vector<WeaponDef> out;
    // The log and the caller's list get the same line; problems may be null.
    auto skip = [&](const std::string& id, const std::string& why) {
        const std::string line = "[Weapons] catalogue weapon '" + id + "' is left out: " + why;
        engine::Log::Error(line);
        if (problems) problems->push_back(line);
    };
    for (const VEZID::ItemID* item : config.GetItemsByType(ItemType::Weapon)) {
        if (!item) continue;
        // The checks run from model to table entry to names, and the first failure ends them, so a
        // weapon is reported once with one reason.
        if (!KnownModel(*item)) {
            skip(item->Id(), item->Model().empty() ? "it has no model" : "no weapon model '" + item->Model() + "'");
            continue;
        }
        const WeaponDef* def = table.Find(item->Id());
        if (!def) {
            skip(item->Id(), "it has no entry in the weapon tables");
            continue;
        }
        if (def->Clip("fire").empty()) {
            skip(item->Id(), "it names no \"fire\" clip");
            continue;
        }
        if (def->Sound("fire").empty()) {
            skip(item->Id(), "it names no \"fire\" sound");
            continue;
        }
        std::string missing;
        if (clips)
            for (const auto& [role, name] : def->clips)
                if (!clips->Find(name) && missing.empty()) missing = "no clip '" + name + "' (" + role + ")";
        if (sounds && missing.empty())
            for (const auto& [role, name] : def->sounds)
                if (!sounds->Contains(name) && missing.empty()) missing = "no sound '" + name + "' (" + role + ")";
        if (!missing.empty()) {
            skip(item->Id(), missing);
            continue;
        }
        // Works on a copy so that the loaded table keeps its own values and can be resolved again.
        WeaponDef resolved = *def;
        resolved.handler.m_WeaponID = item;
        // A clip size of 0 in the table means the item's usage counts instead, but never less than
        // 1: usage 30 gives 30, usage 0 gives 1.
        if (resolved.handler.ClipSize <= 0) resolved.handler.ClipSize = std::max(1, item->Usage());
        out.push_back(std::move(resolved));
    }
    return out;
}
