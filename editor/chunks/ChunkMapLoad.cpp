#include "editor/chunks/ChunkMapLoad.h"

#include "editor/chunks/ChunkSave.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/editor/UnEdCommandLine.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/engine/UnWorld.h"

FChunkMapLoadHooks::FChunkMapLoadHooks(UUnrealEdEngine& aEditor) : mEditor(aEditor)
{
    mEditor.SetMapLoadHooks(this);
}

FChunkMapLoadHooks::~FChunkMapLoadHooks()
{
    mEditor.SetMapLoadHooks(nullptr);
}

void FChunkMapLoadHooks::PreLoadMap(UUnrealEdEngine&, bool aPlayWorld)
{
    if (aPlayWorld)
        return;
    const Event_Editor_PreLoadMap preLoad;
    ARVEventManager::GetInstance().EmitImmediate(&preLoad);
}

bool FChunkMapLoadHooks::PostReadMap(UUnrealEdEngine&, bool aPlayWorld, bool aWhole, std::string& aError)
{
    if (aPlayWorld || GWorld == nullptr)
        return true;
    // What the map on disk names is the world again: chunks emptied before are discarded work.
    ForgetLeftChunks();
    // A map that did not load whole is not taken apart: its streaming
    // levels are not the chunks of a world.
    if (aWhole)
    {
        const Event_Editor_PreRemoveAllLevelsFromWorld preRemove;
        ARVEventManager::GetInstance().EmitImmediate(&preRemove);
    }
    const FString& commandLine = appCmdLine();
    if (appHasEditorSwitch(commandLine, L"LOADPARTIALMAP") || appHasEditorSwitch(commandLine, L"SORTLAYERS") ||
        appHasEditorSwitch(commandLine, L"BWEXPORT"))
        GWorld->StreamingLevels.clear();
    if (GWorld->StreamingLevels.size() <= MaxEditorStreamingLevels)
        return true;
    const FString refusal = Localize(L"UnrealEd", L"TooManyMapsEditor", L"UnrealEd");
    aError = appToUTF8(refusal) + " (" + std::to_string(GWorld->StreamingLevels.size()) + " streaming levels)";
    appMsgf("%s", aError.c_str());
    return false;
}

void FChunkMapLoadHooks::PostLoadMap(UUnrealEdEngine&, bool aPlayWorld)
{
    // A partial load's run announces the world once it has attached its chunks.
    if (aPlayWorld || appHasEditorSwitch(appCmdLine(), L"LOADPARTIALMAP"))
        return;
    const Event_Editor_PostLoadMap postLoad;
    ARVEventManager::GetInstance().EmitImmediate(&postLoad);
}

void FChunkMapLoadHooks::PostSaveMap(UUnrealEdEngine&, bool aSaved, std::string& aReport)
{
    if (aSaved)
    {
        std::vector<std::string> errors;
        RemoveLeftChunkFiles(errors);
        for (const std::string& error : errors)
            debugf("Warning", "%s", error.c_str());
    }
    Event_Editor_PostSaveWorld afterSave;
    afterSave.bSaved = aSaved;
    ARVEventManager::GetInstance().EmitImmediate(&afterSave);
    aReport = afterSave.SpecReport;
}
