// WeaponSelectionBarUI: the view of the stand-alone weapon bar, ten columns of weapon icons
// (keys 1..9, then 0) with one icon shown selected. The weapon bar (weaponselector) fills it
// and moves the selection; the icons are copies of a template carrying a WeaponIconController.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class WeaponIconController;

namespace engine {
class Entity;
}

class WeaponSelectionBarUI : public engine::Component {
public:
    static constexpr int kColumns = 10;
    using IconList = std::vector<engine::Ref<WeaponIconController>>;

    struct Settings {
        engine::Ref<engine::Entity> weaponIconPrefab;  // carries a WeaponIconController
        std::string weaponBackgroundSpriteDefault;
        std::string weaponBackgroundSpriteSelected;
        glm::vec4 weaponBackgroundColorDefault{1.0f};
        glm::vec4 weaponBackgroundColorSelected{1.0f};
        glm::vec4 weaponIconColorDefault{1.0f};
        glm::vec4 weaponIconColorSelected{1.0f};
        std::vector<engine::Ref<engine::Entity>> columnTransforms;  // the column containers
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    IconList weaponIconColumn1, weaponIconColumn2, weaponIconColumn3, weaponIconColumn4, weaponIconColumn5,
        weaponIconColumn6, weaponIconColumn7, weaponIconColumn8, weaponIconColumn9, weaponIconColumn0;
    // The ten lists in key order 1..9, 0 (built by Initialize).
    std::array<IconList*, kColumns> weaponIconColumns{};
    glm::ivec2 currentSelectedIndex{-1, -1};  // column, row

    WeaponSelectionBarUI() = default;
    // The settings; the icon lists are made again by Initialize.
    WeaponSelectionBarUI(const WeaponSelectionBarUI& o);

    void Initialize();
    // A copy of the icon template in column container `indexColumn`, showing `weaponSprite`,
    // in the default look. Columns without a container are ignored.
    void AddWeaponToColumn(int indexColumn, const std::string& weaponSprite);
    // Shows icon (column, row) selected and the one selected before in the default look.
    // Invalid places and the icon already selected change nothing.
    void SelectIcon(int indexColumn, int indexRow);
    void ResetAll();
    void ResetColumn(int index);

    // The icons of column `index` (empty for an invalid column).
    int IconCount(int index) const;
    WeaponIconController* Icon(int column, int row) const;

private:
    bool ValidColumn(int index) const;
    void ApplyLook(WeaponIconController* icon, bool selected) const;
};
