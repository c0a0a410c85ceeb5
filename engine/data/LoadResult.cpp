// The asset-file helper behind LoadAssetFile.
#include "engine/data/LoadResult.h"

#include "engine/data/JsonReader.h"

namespace engine {

// Reads the asset through a JsonReader made for this one call, so a failure lands in the caller's
// `errors`.
bool ReadAssetText(const std::filesystem::path& path, const std::string& fileName, std::string& text,
                   std::vector<std::string>& errors) {
    JsonReader reader{fileName, errors};
    return reader.ReadFile(path, text);
}

}  // namespace engine
