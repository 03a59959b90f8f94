// The shell's commands that need no window of their own: files, undo,
// selection, level visibility, thumbnails, the world-change signal, the
// terrain weld, the toolbar's toggles and the viewport menu's prebuild,
// cover-node and sky-dome commands. The frame adds those that open its
// windows (RegisterFrameCommands in WxEditorFrame.cpp). Main thread only.
#pragma once

#include <cstddef>

class UUnrealEdEngine;
class UWorld;

// Level visibility in the editor's views (HideLevels / UnhideLevels): the
// persistent level and every loaded streaming level; only those whose
// visibility differs change. The number changed.
std::size_t SetAllLevelsVisible(UWorld& aWorld, bool aVisible);
// The random-scale tool: flips the flag, then resets the six scale limits
// to 1 when the X minimum is below 1e-8 (never set).
void ToggleRandomScale(UUnrealEdEngine& aEditor);
// The selected static mesh actors become sky-dome actors in their place,
// with their meshes. The number converted.
std::size_t ConvertSelectionToSkyDome(UUnrealEdEngine& aEditor);
