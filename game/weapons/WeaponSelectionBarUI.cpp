// The stand-alone weapon bar's icon grid.
#include "game/weapons/WeaponSelectionBarUI.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/weapons/WeaponIconController.h"

// Fills up to ten columns with icons cloned from a template and marks one of them as selected.
// AddWeaponToColumn points a clone's references at its own images and stores it in the column's
// list; SelectIcon then restyles the previous and the new icon through ApplyLook. The column table
// holds pointers to this object's own lists, so a copy takes over only the settings and builds its
// table on first use. ResetColumn destroys a column's icons and drops a selection that lay among
// them.
WeaponSelectionBarUI::WeaponSelectionBarUI(const WeaponSelectionBarUI& o)
    : engine::Component(o),
      settings(o.settings) {}

// Index 0 is weaponIconColumn1 and index 9 is weaponIconColumn0, so the digit in a member's name
// is not its index.
void WeaponSelectionBarUI::Initialize() {
    weaponIconColumns = {&weaponIconColumn1, &weaponIconColumn2, &weaponIconColumn3, &weaponIconColumn4,
                         &weaponIconColumn5, &weaponIconColumn6, &weaponIconColumn7, &weaponIconColumn8,
                         &weaponIconColumn9, &weaponIconColumn0};
}

// Fewer containers than columns may be set: with four of them, indices 0 to 3 pass and 4 is
// refused.
bool WeaponSelectionBarUI::ValidColumn(int index) const {
    return index >= 0 && index < kColumns && index < static_cast<int>(settings.columnTransforms.size()) &&
           weaponIconColumns[static_cast<size_t>(index)] != nullptr;
}

int WeaponSelectionBarUI::IconCount(int index) const {
    if (index < 0 || index >= kColumns || !weaponIconColumns[static_cast<size_t>(index)]) return 0;
    return static_cast<int>(weaponIconColumns[static_cast<size_t>(index)]->size());
}

WeaponIconController* WeaponSelectionBarUI::Icon(int column, int row) const {
    if (row < 0 || row >= IconCount(column)) return nullptr;
    return (*weaponIconColumns[static_cast<size_t>(column)])[static_cast<size_t>(row)].Get();
}

void WeaponSelectionBarUI::ApplyLook(WeaponIconController* icon, bool selected) const {
    if (!icon) return;
    if (engine::Image* bg = icon->GetIconBackground()) {
        const Settings& s = settings;
        bg->settings.overrideSprite = selected ? s.weaponBackgroundSpriteSelected : s.weaponBackgroundSpriteDefault;
        // The colour belongs to the Graphic base, whose settings are hidden by Image's own member
        // of that name, hence the qualified access.
        bg->Graphic::settings.color = selected ? s.weaponBackgroundColorSelected : s.weaponBackgroundColorDefault;
    }
    if (engine::Image* w = icon->GetIconWeapon())
        w->Graphic::settings.color = selected ? settings.weaponIconColorSelected : settings.weaponIconColorDefault;
}

namespace {

// A copy's references still point into the template; this finds the matching image in the
// copy (the copy itself, or its descendant of the same name).
engine::Ref<engine::Image> MatchInCopy(const engine::Ref<engine::Image>& original, const engine::Entity& prefab,
                                       engine::Entity& copy) {
    engine::Image* image = original.Get();
    if (!image) return {};
    engine::Entity& owner = image->GetEntity();
    if (&owner == &prefab) return copy.Get<engine::Image>();
    // The search goes by name alone, so the entities that carry the template's images need names
    // that are unique within it.
    if (engine::Entity* match = copy.FindChild(owner.Name())) return match->Get<engine::Image>();
    return {};
}

}  // namespace

void WeaponSelectionBarUI::AddWeaponToColumn(int indexColumn, const std::string& weaponSprite) {
    // The first entry stands for the whole table: Initialize fills all the entries together, so
    // null here means it has not run yet.
    if (!weaponIconColumns[0]) Initialize();
    if (!ValidColumn(indexColumn)) return;
    engine::Entity* column = settings.columnTransforms[static_cast<size_t>(indexColumn)].Get();
    engine::Entity* prefab = settings.weaponIconPrefab.Get();
    if (!column || !prefab) {
        engine::Log::Warn("[WeaponSelectionBarUI] no {} for column {}", column ? "icon template" : "column container",
                          indexColumn);
        return;
    }
    engine::Entity* copy = GetWorld().Clone(*prefab, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), column);
    if (!copy) return;
    // An inactive template still has to give a visible icon, so the copy is switched on
    // explicitly.
    copy->Activate(true);
    WeaponIconController* icon = copy->Get<WeaponIconController>();
    if (!icon) {
        engine::Log::Warn("[WeaponSelectionBarUI] the icon template has no WeaponIconController");
        // Without the controller the copy could be neither styled nor tracked, so it is removed
        // and the column stays as it was.
        GetWorld().Destroy(copy);
        return;
    }
    icon->settings.iconBackGround = MatchInCopy(icon->settings.iconBackGround, *prefab, *copy);
    icon->settings.iconWeapon = MatchInCopy(icon->settings.iconWeapon, *prefab, *copy);
    if (engine::Image* w = icon->GetIconWeapon()) w->settings.overrideSprite = weaponSprite;
    ApplyLook(icon, false);
    // Appending makes the row number the order of adding: a column's first icon is row 0.
    weaponIconColumns[static_cast<size_t>(indexColumn)]->push_back(engine::Ref<WeaponIconController>(icon));
}

void WeaponSelectionBarUI::SelectIcon(int indexColumn, int indexRow) {
    if (!weaponIconColumns[0]) Initialize();
    if (!ValidColumn(indexColumn) || indexRow < 0 || indexRow >= IconCount(indexColumn)) return;
    if (currentSelectedIndex == glm::ivec2(indexColumn, indexRow)) return;
    // With nothing selected the index is (-1, -1); Icon gives null for it and ApplyLook returns at
    // once.
    ApplyLook(Icon(currentSelectedIndex.x, currentSelectedIndex.y), false);
    ApplyLook(Icon(indexColumn, indexRow), true);
    currentSelectedIndex = glm::ivec2(indexColumn, indexRow);
}

void WeaponSelectionBarUI::ResetAll() {
    for (int i = 0; i < kColumns; ++i) ResetColumn(i);
}

// The selection is forgotten with its column's icons, so a new icon in its place can be
// selected again.
void WeaponSelectionBarUI::ResetColumn(int index) {
    // A reset may be the first call on this object, and the table has to be filled before its
    // pointer is dereferenced below.
    if (!weaponIconColumns[0]) Initialize();
    if (index < 0 || index >= kColumns) return;
    IconList& list = *weaponIconColumns[static_cast<size_t>(index)];
    for (const engine::Ref<WeaponIconController>& icon : list)
        if (WeaponIconController* c = icon.Get()) GetWorld().Destroy(&c->GetEntity());
    list.clear();
    if (currentSelectedIndex.x == index) currentSelectedIndex = glm::ivec2(-1, -1);
}
