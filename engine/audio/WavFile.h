// Writes a clip as a 16-bit mono PCM WAV file, so the synthesised sounds can be listened to
// (and checked) outside the game. Nothing in the game reads WAV files.
#pragma once

#include <filesystem>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// False, with the reason in `error`, when the clip is null or the file cannot be written.
bool WriteWav(const AudioClip* clip, const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace engine
