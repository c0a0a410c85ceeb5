// Reading and checking the zombie's tuning.
#include "game/content/ZombieConfigLoader.h"

#include "engine/data/JsonReader.h"
#include "game/core/ContentDir.h"

// Returns the tuning together with the errors found, so a caller has to look at the errors to tell
// a good file from a partly read one. Text that does not parse as an object gives the default
// tuning.
engine::LoadResult<ZombieConfig> ParseZombieConfig(std::string_view text, std::string_view fileName) {
    engine::LoadResult<ZombieConfig> result;
    // Refers to the result itself, so each value read below lands directly in what is returned.
    ZombieConfig& z = result.value;
    engine::JsonReader f{std::string(fileName), result.errors};
    engine::JsonReader::Json root;
    if (!f.ParseObject(text, root)) return result;
    f.RejectUnknown(root, "", {"health", "strikeDamage", "screamRadius", "sounds"});
    // A zombie with no hit points would die at its first frame; one that cannot hurt would
    // never end a level the player does not fight.
    f.Float(root, "health", "", z.health, 1.0f);
    f.Float(root, "strikeDamage", "", z.strikeDamage, 0.0f);
    f.Float(root, "screamRadius", "", z.screamRadius, 0.0f);
    // Without a sounds object this block is skipped and the sound fields keep the defaults of
    // ZombieConfig, while the figures read above still stand.
    if (const engine::JsonReader::Json* sounds = f.Object(root, "sounds", "")) {
        const engine::JsonReader::Json& s = *sounds;
        f.RejectUnknown(s, "sounds", {"idle", "attack", "hit", "death", "ragdoll", "headShot"});
        // Each key takes one string, not a list, even where the field's name is plural.
        f.String(s, "idle", "sounds", z.idleSounds);
        f.String(s, "attack", "sounds", z.attackSounds);
        f.String(s, "hit", "sounds", z.hitSounds);
        f.String(s, "death", "sounds", z.deathSounds);
        f.String(s, "ragdoll", "sounds", z.ragdollSounds);
        f.String(s, "headShot", "sounds", z.headShotSound);
    }
    return result;
}

engine::LoadResult<ZombieConfig> LoadZombieConfig(const std::string& path) {
    return engine::LoadAssetFile<ZombieConfig>(path, [](const std::string& text, const std::string& fileName) {
        return ParseZombieConfig(text, fileName);
    });
}

engine::LoadResult<ZombieConfig> LoadZombieConfig() { return LoadZombieConfig(ConfigPath("Zombie")); }
