// One entry of the game manager's level list; entry i describes level i + 1. The names and
// text are authored; the unlock flag and the results are filled from the save record.
#pragma once

#include <string>
#include <utility>

namespace Velmora {

class Level {
public:
    std::string SceneName;
    std::string LevelName;
    int UnLocked = 0;  // 1 = unlocked
    int score = 0;
    float time = 0.0f;
    int killed = 0;

    bool operator==(const Level&) const = default;

    const std::string& LevelText() const { return m_LevelText; }
    void SetLevelText(std::string v) { m_LevelText = std::move(v); }

private:
    std::string m_LevelText;
};

}  // namespace Velmora
