// The stand-alone weapon bar: cursor over ten columns, digit keys and scroll wheel, showing and
// hiding the weapon objects.
#include "game/weapons/weaponselector.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/weapons/WeaponSelectionBarUI.h"
#include "game/weapons/playercontroller.h"

namespace {

// Drives a weapon bar whose cursor, a column and a row, picks an index into the weapon, sprite and
// ammunition lists. OnCreate hides the weapons and OnStart builds the column map; after that
// OnFrame refreshes the texts and sends input to BarInput or ClosedBarInput, depending on
// inventoryOn. Opening the bar puts the current weapon away, moving the cursor changes only the
// selection, and closing the bar brings out the weapon under it. The showing and hiding run as
// timed routines, which take the weapon index by value when they start.
void SetShown(const engine::Ref<engine::Entity>& e, bool shown) {
    if (engine::Entity* x = e.Get()) x->Activate(shown);
}

// For a reference to a component, this switches the whole entity that carries it. A Ref to an
// Entity takes the plain overload above instead.
template <class T>
void SetShown(const engine::Ref<T>& c, bool shown) {
    if (T* x = c.Get()) x->GetEntity().Activate(shown);
}

// Column c's digit: 1..9 for the first nine columns, 0 for the tenth.
int DigitOfColumn(int column) { return column == 9 ? 0 : column + 1; }

}  // namespace

// The cursor, the column map and the cached icon image are left out; OnCreate and OnStart set them
// up for the copy.
weaponselector::weaponselector(const weaponselector& o)
    : engine::Component(o),
      settings(o.settings),
      grenade(o.grenade),
      lastGrenade(o.lastGrenade),
      canswitch(o.canswitch),
      hideweapons(o.hideweapons),
      currentammo(o.currentammo) {}

// ---- Lifecycle ----

void weaponselector::OnCreate() {
    playercontrol = Get<playercontroller>();
    for (const engine::Ref<engine::Entity>& w : settings.Weapons)
        if (engine::Entity* e = w.Get()) e->Activate(false);
    currentColumn = 0;
    canswitch = true;
    // Only an empty list is filled, so configured reserves survive. One entry per weapon lets the
    // same index serve both lists.
    if (settings.WeaponsAmmo.empty()) settings.WeaponsAmmo.assign(settings.Weapons.size(), 0);
}

void weaponselector::OnStart() {
    showAIM(false);
    // The index is given directly because weaponIndexMap is only filled further down.
    StartRoutine(selectWeapon(0), "selectWeapon");
    inventoryOn = false;
    currentColumn = 0;
    currentrow = 0;
    const Settings& s = settings;
    // Column 0 goes last to match DigitOfColumn, where the tenth column (index 9) answers to digit
    // 0.
    weaponIndexMap = {s.weaponIndexColumn1, s.weaponIndexColumn2, s.weaponIndexColumn3, s.weaponIndexColumn4,
                      s.weaponIndexColumn5, s.weaponIndexColumn6, s.weaponIndexColumn7, s.weaponIndexColumn8,
                      s.weaponIndexColumn9, s.weaponIndexColumn0};
    if (engine::Entity* icon = settings.weaponIcon.Get()) m_weaponIconImage = icon->Get<engine::Image>();
    if (WeaponSelectionBarUI* bar = settings.weaponSelectionBar.Get()) {
        bar->Initialize();
        for (int c = 0; c < kColumns; ++c)
            for (int w : weaponIndexMap[static_cast<size_t>(c)])
                if (w >= 0 && w < static_cast<int>(settings.weaponsprites.size()))
                    bar->AddWeaponToColumn(c, settings.weaponsprites[static_cast<size_t>(w)]);
        bar->SelectIcon(0, 0);
    }
    SetBarVisible(false);
}

void weaponselector::OnFrame() {
    // Runs every frame, so it asks without logging; an invalid cursor would otherwise write two
    // warnings per frame.
    const int reserve = Reserve(CursorWeapon(false));
    if (currentammo != oldAmmo || reserve != oldTotalAmmo) {
        oldAmmo = currentammo;
        oldTotalAmmo = reserve;
        if (engine::Text* t = settings.ammotext.Get())
            t->SetText(currentColumn == 0 ? std::string() : std::to_string(currentammo) + " / " + std::to_string(reserve));
    }
    if (engine::Text* t = settings.grenadetext.Get()) t->SetText(std::to_string(grenade));

    const engine::Input& input = GetWorld().Module<engine::Input>();
    // Without a player controller the player counts as not being on a ladder.
    const bool onLadder = playercontrol && playercontrol->climbladder;
    if (input.Pressed("Inventory") && canswitch && !onLadder) {
        if (inventoryOn)
            CloseBar();
        else
            OpenBar();
    }
    // Reads the flag after the toggle above, so a bar opened by the button already handles input
    // in this same frame.
    if (inventoryOn) {
        BarInput();
        showAIM(false);
    } else {
        ClosedBarInput();
    }

    // One routine per change: the flag it settles is only written when it ends.
    if (hideweapons != oldhideweapons && !IsRoutineRunning("hidecurrentWeapon") &&
        !IsRoutineRunning("unhidecurrentWeapon")) {
        if (hideweapons)
            StartRoutine(hidecurrentWeapon(WeaponIndex()), "hidecurrentWeapon");
        else
            StartRoutine(unhidecurrentWeapon(WeaponIndex()), "unhidecurrentWeapon");
    }
}

// ---- Bar ----

void weaponselector::OpenBar() {
    // The weapon to hide is fixed here, at the start of the routine, so later cursor moves do not
    // change which one is put away.
    StartRoutine(hidecurrentWeapon(WeaponIndex()), "hidecurrentWeapon");
    SetBarVisible(true);
    inventoryOn = true;
    playSwithSound();
}

void weaponselector::CloseBar() {
    // There is no cancel: closing by the button or by "Fire1" both take the weapon under the
    // cursor, even if it is the one just put away.
    StartRoutine(selectWeapon(WeaponIndex()), "selectWeapon");
    SetBarVisible(false);
    inventoryOn = false;
    playSwithSound();
}

void weaponselector::BarInput() {
    const engine::Input& input = GetWorld().Module<engine::Input>();
    // Tested before the gates below, so the bar can be closed even while switching is blocked or
    // the scroll delay runs.
    if (input.Pressed("Fire1")) {
        CloseBar();
        return;
    }
    const float now = GetWorld().GetTime().TimeSinceStart();
    // Only a scroll step sets nextselect, but the delay holds back the digit keys as well: after a
    // step at 5.0 s, input counts again once the clock is past 5.1 s.
    if (!canswitch || now <= nextselect || hideweapons) return;

    const int column = PressedColumn();
    if (column >= 0) {
        // Pressing the same digit again walks down its column and wraps: with three weapons the
        // rows go 0, 1, 2, 0. Another digit starts at the top of its own column.
        if (column == currentColumn) {
            ++currentrow;
            if (currentrow >= ColumnSize(column)) currentrow = 0;
        } else {
            currentColumn = column;
            currentrow = 0;
        }
        SelectCursorIcon();
        playSwithSound();
        return;
    }
    const float scroll = input.Axis("Mouse ScrollWheel");
    if (scroll == 0.0f) return;
    // A positive scroll value steps backwards through the bar, a negative one forwards.
    StepCursor(scroll > 0.0f ? -1 : 1);
    SelectCursorIcon();
    nextselect = now + 0.1f;
    playSwithSound();
}

void weaponselector::ClosedBarInput() {
    const engine::Input& input = GetWorld().Module<engine::Input>();
    const float now = GetWorld().GetTime().TimeSinceStart();
    if (!canswitch || now <= nextselect || hideweapons) return;
    const int column = PressedColumn();
    if (column >= 0) {
        // Must come before the cursor moves: OpenBar reads the current weapon index to hide that
        // weapon, and would otherwise pick the newly chosen one.
        OpenBar();
        // Pressing the current column's digit keeps the row, so the bar opens on the weapon in use
        // instead of stepping to the next.
        if (column != currentColumn) {
            currentColumn = column;
            currentrow = 0;
        }
        SelectCursorIcon();
        return;
    }
    // The first scroll only opens the bar; the cursor stays put until BarInput takes over on the
    // next frame.
    if (input.Axis("Mouse ScrollWheel") != 0.0f) OpenBar();
}

// Returns the lowest matching column when several digits are pressed at once, and -1 for none. A
// digit whose column is empty is ignored, so callers never land on a column without weapons.
int weaponselector::PressedColumn() const {
    const engine::Input& input = GetWorld().Module<engine::Input>();
    for (int c = 0; c < kColumns; ++c)
        if (input.KeyPressed(engine::DigitKey(DigitOfColumn(c))) && ColumnSize(c) > 0) return c;
    return -1;
}

// A column out of range counts as empty, which lets callers test the size without checking bounds
// first.
int weaponselector::ColumnSize(int column) const {
    if (column < 0 || column >= static_cast<int>(weaponIndexMap.size())) return 0;
    return static_cast<int>(weaponIndexMap[static_cast<size_t>(column)].size());
}

// Wraps past the ends; with every column empty the walk ends after one full turn.
void weaponselector::StepCursor(int direction) {
    const int columns = static_cast<int>(weaponIndexMap.size());
    if (columns == 0) return;
    if (direction > 0) {
        if (currentrow + 1 < ColumnSize(currentColumn)) {
            ++currentrow;
            return;
        }
        int c = currentColumn;
        // The last of the turns comes back to the starting column, so with a single filled column
        // the cursor goes from its last row to row 0. With two weapons in column 0, none in column
        // 1 and some in column 2, a step from column 0, row 1 passes over column 1 and lands on
        // column 2, row 0.
        for (int n = 0; n < columns; ++n) {
            c = (c + 1) % columns;
            if (ColumnSize(c) > 0) {
                currentColumn = c;
                currentrow = 0;
                return;
            }
        }
    } else {
        if (currentrow > 0) {
            --currentrow;
            return;
        }
        int c = currentColumn;
        for (int n = 0; n < columns; ++n) {
            // Adding columns keeps the remainder from going negative: from column 0 of ten, (0 - 1
            // + 10) % 10 gives 9.
            c = (c - 1 + columns) % columns;
            if (ColumnSize(c) > 0) {
                currentColumn = c;
                // Enters at the bottom row, so stepping back retraces the forward order exactly.
                currentrow = ColumnSize(c) - 1;
                return;
            }
        }
    }
}

void weaponselector::SelectCursorIcon() {
    if (WeaponSelectionBarUI* bar = settings.weaponSelectionBar.Get()) bar->SelectIcon(currentColumn, currentrow);
}

void weaponselector::SetBarVisible(bool visible) { SetShown(settings.weaponSelectionBar, visible); }

int weaponselector::CursorWeapon(bool log) const {
    const char* why = nullptr;
    if (currentColumn < 0)
        why = "Column index less than 0";
    else if (currentColumn >= static_cast<int>(weaponIndexMap.size()))
        why = "Column index too large";
    else if (currentrow < 0)
        why = "Row index less than 0";
    else if (currentrow >= ColumnSize(currentColumn))
        why = "Row index too large";
    if (why) {
        if (log) {
            engine::Log::Warn(why);
            engine::Log::Warn("Invalid column or row");
        }
        // 0 is a real weapon index, not an error mark, so callers cannot tell an invalid cursor
        // from the first weapon.
        return 0;
    }
    return weaponIndexMap[static_cast<size_t>(currentColumn)][static_cast<size_t>(currentrow)];
}

int weaponselector::Reserve(int weaponIndex) const {
    if (weaponIndex < 0 || weaponIndex >= static_cast<int>(settings.WeaponsAmmo.size())) return 0;
    return settings.WeaponsAmmo[static_cast<size_t>(weaponIndex)];
}

engine::Entity* weaponselector::WeaponObject(int index) const {
    if (index < 0 || index >= static_cast<int>(settings.Weapons.size())) return nullptr;
    return settings.Weapons[static_cast<size_t>(index)].Get();
}

// ---- Operations ----

void weaponselector::showAIM(bool show) { SetShown(settings.AIM, show); }

// Adds to the reserve, while UpdateCurrentWeaponAmmo replaces it: with 30 in reserve, an amount of
// 10 gives 40 here and 10 there. Both do nothing when the index has no entry.
void weaponselector::InitCurrentWeaponAmmo(int amount) {
    const int i = WeaponIndex();
    std::vector<int>& ammo = settings.WeaponsAmmo;
    if (i >= 0 && i < static_cast<int>(ammo.size())) ammo[static_cast<size_t>(i)] += amount;
}

void weaponselector::UpdateCurrentWeaponAmmo(int amount) {
    const int i = WeaponIndex();
    std::vector<int>& ammo = settings.WeaponsAmmo;
    if (i >= 0 && i < static_cast<int>(ammo.size())) ammo[static_cast<size_t>(i)] = amount;
}

void weaponselector::playSwithSound() {
    engine::AudioSource* source = settings.myaudioSource.Get();
    if (source && settings.switchsound) source->PlayOnce(settings.switchsound);
}

// Hides the display elements only; the weapon objects and the cursor stay as they are.
void weaponselector::disable() {
    SetShown(settings.grenadetext, false);
    SetShown(settings.ammotext, false);
    SetBarVisible(false);
    showAIM(false);
    SetShown(settings.weaponIcon, false);
    SetShown(settings.dynamiteIcon, false);
}

// ---- Routines ----

engine::Routine weaponselector::selectWeapon(int index) {
    SetShown(settings.ammotext, false);
    SetShown(settings.weaponIcon, false);
    co_await engine::Seconds(0.2f);
    // Looked up after the wait, since a plain pointer fetched earlier could outlive its entity. An
    // index without a weapon gives null and only the icon and text appear.
    engine::Entity* weapon = WeaponObject(index);
    if (weapon) weapon->Activate(true);
    const std::vector<std::string>& sprites = settings.weaponsprites;
    if (engine::Image* image = m_weaponIconImage.Get(); image && index >= 0 && index < static_cast<int>(sprites.size()))
        image->settings.sprite = sprites[static_cast<size_t>(index)];
    SetShown(settings.weaponIcon, true);
    SetShown(settings.ammotext, true);
    // Sent last, when the weapon has already been activated.
    if (weapon) weapon->NotifyChildren("doNormal");
}

engine::Routine weaponselector::hidecurrentWeapon(int index) {
    SetShown(settings.ammotext, false);
    SetShown(settings.weaponIcon, false);
    co_await engine::Seconds(0.15f);
    // Hidden a second time because a selectWeapon still running may have shown the icon during the
    // wait.
    SetShown(settings.weaponIcon, false);
    engine::Entity* weapon = WeaponObject(index);
    if (weapon) weapon->NotifyChildren("doRetract");
    co_await engine::Seconds(0.15f);
    // Fetched again because the weapon may have gone during the second wait. That wait gives
    // "doRetract" 0.15 s to act before the object is switched off, 0.3 s after the start.
    if ((weapon = WeaponObject(index))) weapon->Activate(false);
    oldhideweapons = hideweapons;
}

engine::Routine weaponselector::unhidecurrentWeapon(int index) {
    co_await engine::Seconds(0.15f);
    const std::vector<std::string>& sprites = settings.weaponsprites;
    if (engine::Image* image = m_weaponIconImage.Get(); image && index >= 0 && index < static_cast<int>(sprites.size()))
        image->settings.sprite = sprites[static_cast<size_t>(index)];
    SetShown(settings.weaponIcon, true);
    SetShown(settings.ammotext, true);
    engine::Entity* weapon = WeaponObject(index);
    if (weapon) {
        // Activation comes before the message, as in selectWeapon, so the children are told once
        // the weapon is switched on.
        weapon->Activate(true);
        weapon->NotifyChildren("doNormal");
    }
    oldhideweapons = hideweapons;
}
