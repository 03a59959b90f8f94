// The editor's main menu and main toolbar as data: the engine's entries and
// the game's, in their order. The frame builds its menu bar and toolbar
// from these tables; labels, help texts and tooltips are keys of the
// "UnrealEd" localisation unless marked plain. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <cstdint>
#include <vector>

// One entry of a menu (the main menu's or the context menu's).
struct FMenuEntry
{
    enum class EKind
    {
        Item,
        Separator,
        BeginSubmenu,
        EndSubmenu,
    };
    EKind Kind = EKind::Item;
    std::int32_t Id = 0;
    // A key of the "UnrealEd" localisation, or the text itself when bPlainText.
    FString Label;
    FString Help;
    bool bPlainText = false;
    // A check item: its handler's update says whether it is checked.
    bool bCheck = false;
};

struct FMenuDef
{
    const wchar_t* Title; // a key
    std::vector<FMenuEntry> Entries;
};

const std::vector<FMenuDef>& EditorMainMenu();

// The frame's keyboard shortcuts ("Ctrl+Shift+Z", the toolkit's form). A
// menu entry shows the first of its id; all of them work wherever the
// frame's keys go, the level viewport included.
struct FAcceleratorDef
{
    std::int32_t Id = 0;
    const wchar_t* Keys = nullptr;
};
const std::vector<FAcceleratorDef>& EditorAccelerators();
// The first shortcut of aId, empty when it has none.
FString AcceleratorOf(std::int32_t aId);

struct FToolDef
{
    enum class EKind
    {
        Button,
        Check,
        Separator,
    };
    EKind Kind = EKind::Button;
    std::int32_t Id = 0;
    const wchar_t* Tooltip = nullptr; // a key
    const wchar_t* Bitmap = nullptr;  // a file of the editor's bitmaps, without ".png"
};

const std::vector<FToolDef>& EditorMainToolbar();
