/*
 * Tracks chunk maps that have left the world and writes a chunked world's maps to disk.
 * SaveWorldLevelsAndSpecs moves stray actors first, then lists the loaded streaming levels and
 * hands them to SaveWorlds, which writes the persistent map, then the listed levels, and ends with
 * the post-save event. Packages noted by NoteChunkLeftWorld wait in a file-wide list, and their
 * files are removed only once the persistent map has been written. The list and the service hooks
 * are plain globals without locking, so calls must stay on one thread.
 */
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

    // A level without a package has no dirty flag to ask, so it counts as changed and a save of
    // changed maps still writes it. A null level is never changed.
    bool IsChanged(const ULevel* aLevel)
    {
        return aLevel != nullptr && (aLevel->Package == nullptr || aLevel->Package->IsDirty());
    }

    // Chunk maps that left the world, their files not removed yet.
    std::vector<FString> GLeftChunks;

    // A chunk map of the current world's own grid (its map's name and
    // folder); other streaming levels are not chunks.
    bool IsOwnChunk(const FString& aPackage)
    {
        // The trailing slash keeps a sibling folder out: without it, "Maps/World" would also match
        // "Maps/World2/...". A package shorter than the prefix compares unequal, so the substr
        // below stays in range.
        const FString folder = GetWorldMapFolder() + L"/";
        if (GWorld == nullptr || aPackage.compare(0, folder.size(), folder) != 0)
            return false;
        const FString name = aPackage.substr(folder.size());
        std::int16_t x = 0;
        std::int16_t y = 0;
        // The name is parsed and then built again from its indices. Only an exact round trip
        // counts, so a map with another base name, or with its indices spelled differently, is not
        // taken for a chunk whose file may be deleted.
        return FChunkGrid::ParseIndices(name, x, y) && FChunkGrid::MapName(GWorld->GetBaseMapName(), x, y) == name;
    }

    // Reads GWorld unchecked; the caller must have tested it for null.
    bool IsInWorld(const FString& aPackage)
    {
        return std::any_of(GWorld->StreamingLevels.begin(), GWorld->StreamingLevels.end(),
                           [&aPackage](const ULevelStreaming* aLevel) {
                               return aLevel != nullptr && aLevel->PackageName == aPackage;
                           });
    }

    void RemoveChunkFile(const FString& aPackage, std::vector<std::string>& aErrors)
    {
        std::filesystem::path file;
        std::string error;
        std::error_code code;
        // Three outcomes: a path that does not resolve is an error, a removed file is logged, and
        // a failed removal is an error. A file that was not there makes remove return false with a
        // clear code, so a chunk never written to disk passes silently.
        if (!FObjectPath::ResolveSplit(aPackage, L'/', appToUTF8(appMapExtension()).c_str(), file, error))
            aErrors.push_back(appToUTF8(aPackage) + ": " + error);
        else if (std::filesystem::remove(file, code))
            debugf("Editor", "%s holds nothing placed: its file was removed", file.string().c_str());
        else if (code)
            aErrors.push_back(file.string() + " of an emptied chunk was not removed: " + code.message());
    }
}

void NoteChunkLeftWorld(const FString& aPackage)
{
    // A chunk may leave, return and leave again between two saves; the search keeps it in the list
    // once.
    if (IsOwnChunk(aPackage) && std::find(GLeftChunks.begin(), GLeftChunks.end(), aPackage) == GLeftChunks.end())
        GLeftChunks.push_back(aPackage);
}

void RemoveLeftChunkFiles(std::vector<std::string>& aErrors)
{
    if (GWorld == nullptr)
        return;
    // A chunk back in the world keeps its file; one of another world waits
    // for that world's save.
    std::erase_if(GLeftChunks, [&aErrors](const FString& aPackage) {
        if (IsInWorld(aPackage))
            return true;
        if (!IsOwnChunk(aPackage))
            return false;
        // The entry is dropped whatever the removal gave, so a failure is reported once, through
        // aErrors, and not tried again at the next save.
        RemoveChunkFile(aPackage, aErrors);
        return true;
    });
}

void ForgetLeftChunks()
{
    GLeftChunks.clear();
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
    // A chunk file that could not be removed is told, but the maps were written.
    std::vector<std::string> leftFiles;
    // Asked even when the list leaves the persistent map out, because the answer covers the chunk
    // maps too. A world without a map file skips the question.
    if (const std::string worldFile = aEditor.GetMapFile(); !worldFile.empty() && !aEditor.MaySaveMap(worldFile, refusal))
    {
        result.Errors.push_back(refusal);
        Event_Editor_PostSaveWorld refused;
        // Listeners get the event on a refusal too, with bSaved left at its default, before the
        // early return.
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
            // Only after a successful write: until then the persistent map on disk may still name
            // these chunks, and a failed save must leave their files in place.
            RemoveLeftChunkFiles(leftFiles);
        }
    }
    for (const ULevelStreaming* streaming : aList.Levels)
    {
        if (streaming == nullptr || streaming->LoadedLevel == nullptr ||
            (aOnlyChanged && !IsChanged(streaming->LoadedLevel)))
            continue;
        std::string error;
        // One level's failure does not stop the loop; the remaining levels are still written.
        if (!SaveStreamingLevelToMap(*streaming, error, aEditor.MapExportOptions))
            result.Errors.push_back(error);
        else
            result.bSaved = true;
    }
    // The spawn points and point sets go to the content service as after the persistent map's save.
    Event_Editor_PostSaveWorld afterSave;
    // Differs from result.bSaved. With one map written and one failed, result.bSaved is true and
    // this is false; with nothing to write, result.bSaved is false and this is true. The leftover
    // chunk files join the errors only after the event, so they do not turn it false.
    afterSave.bSaved = result.Errors.empty();
    ARVEventManager::GetInstance().EmitImmediate(&afterSave);
    // Read back from the event object, so a listener has to fill in its report before
    // EmitImmediate returns.
    result.SpecReport = afterSave.SpecReport;
    result.Errors.insert(result.Errors.end(), leftFiles.begin(), leftFiles.end());
    return result;
}

FWorldSaveResult SaveWorldLevelsAndSpecs(UUnrealEdEngine& aEditor, FEditorUI* aUI, bool aIncludePersistent,
                                         bool aOnlyChanged, bool aSkipRefactoring)
{
    FWorldSaveList list;
    list.bPersistent = aIncludePersistent;
    UObject::CollectGarbage();
    if (!aSkipRefactoring && RefactorLevelChunksIfChunked(aEditor) > 0)
    {
        const FString warning = Localize(L"UnrealEd", L"ActorsMovedMustRebuildLighting", L"UnrealEd");
        debugf("Warning", "%s", appToUTF8(warning).c_str());
        if (aUI != nullptr)
            aUI->ShowMessage(warning);
    }
    // Collected after the re-homing, which can load, add or drop chunk levels; pointers gathered
    // earlier could miss a level or name one that is gone.
    if (GWorld != nullptr)
        for (ULevelStreaming* streaming : GWorld->StreamingLevels)
            if (streaming != nullptr && streaming->LoadedLevel != nullptr)
                list.Levels.push_back(streaming);
    FWorldSaveResult result = SaveWorlds(aEditor, list, aOnlyChanged);
    // One message for the whole save: what was written and what was not.
    std::string message;
    for (const std::string& error : result.Errors)
    {
        debugf("Error", "Save: %s", error.c_str());
        // Each error starts its own line below the summary sentence, so the user sees one message
        // box however many maps failed.
        message += "\nNot saved: " + error;
    }
    if (!message.empty() && aUI != nullptr)
    {
        const std::string saved = result.bSaved ? "Some maps were saved; others were not." : "No map was saved.";
        aUI->ShowMessage(appFromUTF8(saved + message + (result.SpecReport.empty() ? "" : "\n" + result.SpecReport)));
    }
    return result;
}
