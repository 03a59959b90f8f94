// The editor's automatic save: every [Editor.EditorEngine]
// AutoSaveTimeMinutes (0 or absent: never) the edited world's persistent
// map is written to "<MapPath>/Autosaves/<map>_Auto" in the content folder,
// when its package has unsaved changes. The world keeps its name, its file
// and its changed mark, and no map of the user's is written: an automatic
// save is a spare copy, never a save the user did not ask for. The frame's
// timer runs it; a build restarts the count. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class UUnrealEdEngine;

struct FEditorAutoSave
{
    static std::int32_t IntervalMinutes();
    // The spare copy's file for the edited world; empty without a world.
    static std::filesystem::path File();
    // Writes the spare copy when the world has unsaved changes; false with
    // aError when it was due and was not written. aSaved tells whether a
    // file was written.
    static bool Run(UUnrealEdEngine& aEditor, bool& aSaved, std::string& aError);
};
