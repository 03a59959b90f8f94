/*
 * Writes a spare copy of the edited map and reads how often that is wanted. File derives the path
 * from the current world's map name, and Run writes there only when the persistent level has
 * unsaved changes and no play world exists.
 */
#include "editor/EditorAutoSave.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnWorld.h"

std::int32_t FEditorAutoSave::IntervalMinutes()
{
    FString text;
    if (GConfig == nullptr ||
        !GConfig->GetString(L"Editor.EditorEngine", L"AutoSaveTimeMinutes", text, GEditorIni) || text.empty())
        return 0;
    try
    {
        // Reads the leading number: "10 min" gives 10, "2000" is cut to 1440 and "-5" gives 0.
        // Text without a leading number, or too large for an int, throws and also gives 0.
        const int minutes = std::stoi(text);
        // A day at most: a larger value is a typing slip, not an interval.
        return minutes > 0 ? std::min(minutes, 24 * 60) : 0;
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

std::filesystem::path FEditorAutoSave::File()
{
    if (GWorld == nullptr)
        return {};
    std::filesystem::path file;
    std::string error;
    const FString name = UUnrealEdEngine::GetMapPath() + L"/Autosaves/" + GWorld->GetBaseMapName() + L"_Auto";
    if (!FObjectPath::ResolveSplit(name, L'/', appToUTF8(appMapExtension()).c_str(), file, error))
        return {};
    return file;
}

bool FEditorAutoSave::Run(UUnrealEdEngine& aEditor, bool& aSaved, std::string& aError)
{
    aSaved = false;
    ULevel* persistent = GWorld != nullptr ? GWorld->GetPersistentLevel() : nullptr;
    // Having nothing to save counts as success, so only aSaved tells the caller whether a file was
    // written.
    if (persistent == nullptr || persistent->Package == nullptr || !persistent->Package->IsDirty() ||
        aEditor.PlayWorld != nullptr)
        return true;
    const std::filesystem::path file = File();
    if (file.empty())
    {
        aError = "the map's name gives no spare-copy file";
        return false;
    }
    std::error_code code;
    std::filesystem::create_directories(file.parent_path(), code);
    const bool written = SavePersistentLevelToMap(*GWorld, file.string(), aError, aEditor.MapExportOptions);
    // Writing marks the level saved; the user's own save is still to come.
    persistent->Package->SetDirtyFlag(true);
    // Checked after the flag is set again, so a failed write also leaves the level marked unsaved.
    if (!written)
        return false;
    aSaved = true;
    return true;
}
