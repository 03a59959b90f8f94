#include "editor/chunks/ChunkSave.h"

#include "editor/EditorUI.h"
#include "editor/chunks/ChunkRefactor.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnChunkGrid.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObject.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnURL.h"
#include "platform/engine/UnWorld.h"

#include <algorithm>
#include <filesystem>

namespace
{
    FChunkServiceHooks* GHooks = nullptr;

    bool IsChanged(const ULevel* aLevel)
    {
        return aLevel != nullptr && (aLevel->Package == nullptr || aLevel->Package->IsDirty());
    }

    // The package names of the loaded chunk maps of the world's own grid
    // (its map's name and folder); other streaming levels are not chunks.
    std::vector<FString> LoadedChunkPackages()
    {
        std::vector<FString> packages;
        if (GWorld == nullptr)
            return packages;
        const FString folder = GetWorldMapFolder() + L"/";
        for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
        {
            if (streaming == nullptr || streaming->LoadedLevel == nullptr ||
                streaming->PackageName.compare(0, folder.size(), folder) != 0)
                continue;
            const FString name = streaming->PackageName.substr(folder.size());
            std::int16_t x = 0;
            std::int16_t y = 0;
            if (FChunkGrid::ParseIndices(name, x, y) && FChunkGrid::MapName(GWorld->GetBaseMapName(), x, y) == name)
                packages.push_back(streaming->PackageName);
        }
        return packages;
    }

    void RemoveChunkFile(const FString& aPackage, std::vector<std::string>& aErrors)
    {
        std::filesystem::path file;
        std::string error;
        std::error_code code;
        if (!FObjectPath::ResolveSplit(aPackage, L'/', appToUTF8(appMapExtension()).c_str(), file, error))
            aErrors.push_back(appToUTF8(aPackage) + ": " + error);
        else if (std::filesystem::remove(file, code))
            debugf("Editor", "%s holds nothing placed: its file was removed", file.string().c_str());
        else if (code)
            aErrors.push_back(file.string() + " of an emptied chunk was not removed: " + code.message());
    }
}

void SetChunkServiceHooks(FChunkServiceHooks* aHooks)
{
    GHooks = aHooks;
}

FChunkServiceHooks* GetChunkServiceHooks()
{
    return GHooks;
}

void LoadWorldSpecs(UWorld& aWorld, bool aPointSetsFirst)
{
    if (GHooks == nullptr)
        return;
    if (aPointSetsFirst)
        GHooks->LoadPointSets(aWorld);
    GHooks->LoadSpawnPoints(aWorld);
    if (!aPointSetsFirst)
        GHooks->LoadPointSets(aWorld);
}

FWorldSaveResult SaveWorlds(UUnrealEdEngine& aEditor, const FWorldSaveList& aList, bool aOnlyChanged)
{
    FWorldSaveResult result;
    if (GWorld == nullptr)
        return result;
    // The world's map open in another editor, or changed on disk and kept:
    // none of its maps is written.
    std::string refusal;
    if (const std::string worldFile = aEditor.GetMapFile(); !worldFile.empty() && !aEditor.MaySaveMap(worldFile, refusal))
    {
        result.Errors.push_back(refusal);
        Event_Editor_PostSaveWorld refused;
        ARVEventManager::GetInstance().EmitImmediate(&refused);
        return result;
    }
    if (aList.bPersistent && (!aOnlyChanged || IsChanged(GWorld->GetPersistentLevel())))
    {
        std::string error;
        const std::string file = aEditor.GetMapFile();
        if (file.empty())
            result.Errors.push_back("the world has no map file");
        else if (!SavePersistentLevelToMap(*GWorld, file, error, aEditor.MapExportOptions))
            result.Errors.push_back(error);
        else
        {
            aEditor.PackageCache.CachePackage(file);
            result.bSaved = true;
            result.bPersistentSaved = true;
        }
    }
    for (const ULevelStreaming* streaming : aList.Levels)
    {
        if (streaming == nullptr || streaming->LoadedLevel == nullptr ||
            (aOnlyChanged && !IsChanged(streaming->LoadedLevel)))
            continue;
        std::string error;
        if (!SaveStreamingLevelToMap(*streaming, error, aEditor.MapExportOptions))
            result.Errors.push_back(error);
        else
            result.bSaved = true;
    }
    // The spawn points and point sets go to the content service as after the persistent map's save.
    Event_Editor_PostSaveWorld afterSave;
    afterSave.bSaved = result.Errors.empty();
    ARVEventManager::GetInstance().EmitImmediate(&afterSave);
    result.SpecReport = afterSave.SpecReport;
    return result;
}

FWorldSaveResult SaveWorldLevelsAndSpecs(UUnrealEdEngine& aEditor, FEditorUI* aUI, bool aIncludePersistent,
                                         bool aOnlyChanged, bool aSkipRefactoring)
{
    FWorldSaveList list;
    list.bPersistent = aIncludePersistent;
    UObject::CollectGarbage();
    const std::vector<FString> loadedBefore = LoadedChunkPackages();
    if (!aSkipRefactoring && RefactorLevelChunksIfChunked(aEditor) > 0)
    {
        const FString warning = Localize(L"UnrealEd", L"ActorsMovedMustRebuildLighting", L"UnrealEd");
        debugf("Warning", "%s", appToUTF8(warning).c_str());
        if (aUI != nullptr)
            aUI->ShowMessage(warning);
    }
    if (GWorld != nullptr)
        for (ULevelStreaming* streaming : GWorld->StreamingLevels)
            if (streaming != nullptr && streaming->LoadedLevel != nullptr)
                list.Levels.push_back(streaming);
    FWorldSaveResult result = SaveWorlds(aEditor, list, aOnlyChanged);
    // A chunk that left the world keeps no file: else placing in its area
    // or a world browser run would read its old actors back.
    if (result.bPersistentSaved)
    {
        const std::vector<FString> loadedAfter = LoadedChunkPackages();
        for (const FString& package : loadedBefore)
            if (std::find(loadedAfter.begin(), loadedAfter.end(), package) == loadedAfter.end())
                RemoveChunkFile(package, result.Errors);
    }
    // One message for the whole save: what was written and what was not.
    std::string message;
    for (const std::string& error : result.Errors)
    {
        debugf("Error", "Save: %s", error.c_str());
        message += "\nNot saved: " + error;
    }
    if (!message.empty() && aUI != nullptr)
    {
        const std::string saved = result.bSaved ? "Some maps were saved; others were not." : "No map was saved.";
        aUI->ShowMessage(appFromUTF8(saved + message + (result.SpecReport.empty() ? "" : "\n" + result.SpecReport)));
    }
    return result;
}
