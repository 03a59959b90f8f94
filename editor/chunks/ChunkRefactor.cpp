#include "editor/chunks/ChunkRefactor.h"

#include "editor/chunks/ChunkLevels.h"
#include "editor/chunks/ChunkSave.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnChunkGrid.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"

#include <algorithm>

namespace
{
    struct FGroup
    {
        ULevel* Source = nullptr;
        ULevel* Target = nullptr;
        std::vector<AActor*> Actors;
    };

    // The copy in aTarget, made from the actor's map properties.
    AActor* CopyInto(AActor& aActor, ULevel& aTarget)
    {
        FMapActor entry;
        entry.ClassPath = aActor.GetClass()->GetPathName();
        if (UObject::StaticFindObject(nullptr, &aTarget, aActor.GetFName()) == nullptr)
            entry.Name = aActor.GetName();
        aActor.ExportProperties(entry.Properties);
        FMapData data;
        data.Actors.push_back(std::move(entry));
        const std::size_t before = aTarget.GetActors().size();
        std::string error;
        if (!SpawnMapActors(aTarget, data, FVector(), appToUTF8(aActor.GetName()), error))
        {
            debugf("Warning", "%s was not moved: %s", appToUTF8(aActor.GetName()).c_str(), error.c_str());
            return nullptr;
        }
        return aTarget.GetActors().size() > before ? aTarget.GetActors().back() : nullptr;
    }

    // aCopy takes aActor's place: the original deselected and destroyed,
    // both recorded for undo inside an open transaction; outside one (a
    // save), the history follows the actor to its copy.
    void ReplaceWithCopy(UUnrealEdEngine& aEditor, AActor& aActor, AActor& aCopy)
    {
        aEditor.GetSelectedActors().Deselect(&aActor);
        if (aEditor.Trans.IsActive())
        {
            aEditor.Trans.RecordDestroy(aActor);
            aEditor.Trans.RecordSpawn(aCopy);
        }
        else
            aEditor.Trans.NoteReplaced(aActor, aCopy);
        aActor.GetLevel()->DestroyActor(&aActor);
    }

    std::size_t MoveGroup(UUnrealEdEngine& aEditor, const FGroup& aGroup, std::vector<AActor*>& aRemembered,
                          FMovedActors* aMoved)
    {
        std::size_t moved = 0;
        for (AActor* actor : aGroup.Actors)
        {
            AActor* copy = CopyInto(*actor, *aGroup.Target);
            if (copy == nullptr)
            {
                aRemembered.push_back(actor);
                continue;
            }
            ReplaceWithCopy(aEditor, *actor, *copy);
            aRemembered.push_back(copy);
            if (aMoved != nullptr)
                aMoved->emplace_back(actor, copy);
            ++moved;
        }
        if (moved > 0)
        {
            for (ULevel* level : {aGroup.Source, aGroup.Target})
                if (level->Package != nullptr)
                    level->Package->SetDirtyFlag(true);
        }
        return moved;
    }
}

namespace
{
    // A terrain of a level that leaves the world goes to its chunk as a copy
    // with the original's heights (also those not saved yet), which are then
    // the copy's own: an edit must not write into the old world's picture.
    bool MoveTerrain(UUnrealEdEngine& aEditor, ATerrain& aTerrain, ULevel& aTarget, FMovedActors& aMoved)
    {
        auto* copy = static_cast<ATerrain*>(CopyInto(aTerrain, aTarget));
        if (copy == nullptr || !copy->IsA(ATerrain::StaticClass()))
            return false;
        copy->SetHeights(aTerrain.NumVerticesX, aTerrain.NumVerticesY, aTerrain.Heights);
        copy->HeightmapPath.clear();
        ReplaceWithCopy(aEditor, aTerrain, *copy);
        aMoved.emplace_back(&aTerrain, copy);
        if (aTarget.Package != nullptr)
            aTarget.Package->SetDirtyFlag(true);
        return true;
    }

    // The world mapped to chunks under another name (aPrefix in aFolder):
    // every level its map declares is read, each placed actor's chunk map of
    // the new name is made (empty: the world brings its own ground), the
    // actors and the terrains of the old streaming levels go there, and the
    // old world's levels leave the world, their files as they were. The
    // world-wide actors go to the persistent level, which is saved under the
    // new name. The number of actors moved.
    std::size_t RemapWorldToChunks(UUnrealEdEngine& aEditor, const FString& aPrefix, const FString& aFolder,
                                   FMovedActors& aMoved)
    {
        const std::vector<ULevelStreaming*> old = GWorld->StreamingLevels;
        for (ULevelStreaming* streaming : old)
            if (streaming != nullptr && streaming->LoadedLevel == nullptr && !streaming->bLoadFailed &&
                !appLoadStreamingLevel(*GWorld, *streaming, appToUTF8(GWorld->MapName)))
                debugf("Warning", "%s was not read: the new world keeps naming it",
                       appToUTF8(streaming->PackageName).c_str());
        const auto chunkOf = [&](const AActor& aActor) {
            return GetOrCreateEmptyChunkLevel(aEditor, FChunkGrid::IndexOf(aActor.Location.X),
                                              FChunkGrid::IndexOf(aActor.Location.Y), aPrefix, aFolder);
        };
        std::vector<AActor*> actors;
        std::vector<ATerrain*> terrains;
        for (const ULevelStreaming* streaming : old)
        {
            if (streaming == nullptr || streaming->LoadedLevel == nullptr)
                continue;
            for (AActor* actor : streaming->LoadedLevel->GetActors())
                if (actor != nullptr && !actor->IsPendingKill() && IsChunkableActor(*actor))
                {
                    if (actor->IsA(ATerrain::StaticClass()))
                        terrains.push_back(static_cast<ATerrain*>(actor));
                    else
                        actors.push_back(actor);
                }
        }
        if (ULevel* persistent = GWorld->GetPersistentLevel())
            for (AActor* actor : persistent->GetActors())
            {
                if (actor == nullptr || actor->IsPendingKill() || !IsChunkableActor(*actor))
                    continue;
                // The persistent level's terrains stay; their heights are
                // the new world's own picture from now on.
                if (actor->IsA(ATerrain::StaticClass()))
                    static_cast<ATerrain*>(actor)->HeightmapPath.clear();
                else
                    actors.push_back(actor);
            }
        for (AActor* actor : actors)
            if (!IsWorldWideActor(*actor))
                chunkOf(*actor);
        const std::size_t before = aMoved.size();
        MoveActorsToChunkLevels(aEditor, actors, aPrefix, aFolder, &aMoved);
        for (ATerrain* terrain : terrains)
        {
            ULevel* target = IsWorldWideActor(*terrain) ? GWorld->GetPersistentLevel() : chunkOf(*terrain);
            if (target == nullptr || !MoveTerrain(aEditor, *terrain, *target, aMoved))
                debugf("Warning", "The terrain %s was not moved: it stays in the old world only",
                       appToUTF8(terrain->GetName()).c_str());
        }
        // A level that could not be read stays declared: dropping it would
        // lose its actors from the new world without a trace.
        std::vector<ULevelStreaming*>& streaming = GWorld->StreamingLevels;
        for (ULevelStreaming* level : old)
        {
            if (level == nullptr || level->LoadedLevel == nullptr)
                continue;
            streaming.erase(std::remove(streaming.begin(), streaming.end(), level), streaming.end());
            level->LoadedLevel->Cleanup();
            level->LoadedLevel = nullptr;
        }
        return aMoved.size() - before;
    }
}

FString GetWorldMapFolder()
{
    if (GWorld == nullptr)
        return {};
    const std::size_t slash = GWorld->MapName.rfind(L'/');
    return slash == FString::npos ? UUnrealEdEngine::GetMapPath() : GWorld->MapName.substr(0, slash);
}

std::size_t MoveActorsToChunkLevels(UUnrealEdEngine& aEditor, const std::vector<AActor*>& aActors,
                                    const FString& aPrefix, const FString& aFolder, FMovedActors* aMoved)
{
    std::vector<AActor*> remembered;
    std::size_t lastMoved = 0;
    FGroup group;
    const auto flush = [&] {
        if (group.Target != nullptr && !group.Actors.empty())
            lastMoved = MoveGroup(aEditor, group, remembered, aMoved);
        group = FGroup();
    };
    for (AActor* actor : aActors)
    {
        if (actor == nullptr || actor->IsPendingKill() || actor->IsA(ATerrain::StaticClass()))
            continue;
        ULevel* source = actor->GetLevel();
        ULevel* target = GetChunkLevelForActor(aEditor, *actor, aPrefix, aFolder);
        if (target == nullptr || target == source)
        {
            remembered.push_back(actor);
            continue;
        }
        if (group.Source != source || group.Target != target)
        {
            flush();
            group.Source = source;
            group.Target = target;
        }
        group.Actors.push_back(actor);
    }
    flush();
    if (!remembered.empty())
    {
        USelection& selection = aEditor.GetSelectedActors();
        selection.DeselectAll();
        for (AActor* actor : remembered)
            selection.Select(actor);
        selection.NoteSelectionChange();
    }
    return lastMoved;
}

std::size_t MoveSelectedActorsToChunkLevels(UUnrealEdEngine& aEditor)
{
    std::vector<AActor*> actors;
    for (AActor* actor : aEditor.GetSelectedActors().GetSelectedOf<AActor>())
        if (IsChunkableActor(*actor) && !IsWorldWideActor(*actor))
            actors.push_back(actor);
    if (actors.empty() || GWorld == nullptr)
        return 0;
    return MoveActorsToChunkLevels(aEditor, actors, GWorld->GetBaseMapName(), GetWorldMapFolder());
}

std::size_t RefactorLevelChunks(UUnrealEdEngine& aEditor, const FString& aPackageName, const FString& aFolder)
{
    if (GWorld == nullptr || GWorld->GetWorldInfo() == nullptr)
        return 0;
    GWorld->GetWorldInfo()->bChunkedWorld = true;
    // Every chunkable actor passes through the move, which selects them: the
    // designer's own selection comes back at the end.
    const std::vector<AActor*> selected = aEditor.GetSelectedActors().GetSelectedOf<AActor>();
    FMovedActors moved;
    // Another name than the world's own chunks have makes a new world: the
    // old one's chunk maps are left as they are.
    const bool remap = aFolder != GetWorldMapFolder() || ChunkPrefixFor(aPackageName) != GWorld->GetBaseMapName();
    std::size_t count = remap ? RemapWorldToChunks(aEditor, aPackageName, aFolder, moved) : 0;
    std::vector<AActor*> actors;
    for (ULevel* level : GWorld->GetLevels())
        for (AActor* actor : level->GetActors())
            if (actor != nullptr && IsChunkableActor(*actor))
                actors.push_back(actor);
    const std::size_t last = MoveActorsToChunkLevels(aEditor, actors, aPackageName, aFolder, &moved);
    count = remap ? count : last;
    std::vector<ULevelStreaming*>& streaming = GWorld->StreamingLevels;
    for (auto it = streaming.begin(); it != streaming.end();)
    {
        ULevel* level = *it != nullptr ? (*it)->LoadedLevel : nullptr;
        const bool keep = level == nullptr || std::any_of(level->GetActors().begin(), level->GetActors().end(),
                                                          [](const AActor* aActor) {
                                                              return aActor != nullptr && IsChunkableActor(*aActor);
                                                          });
        if (keep)
        {
            ++it;
            continue;
        }
        debugf("Editor", "%s holds nothing placed: it leaves the world", appToUTF8((*it)->PackageName).c_str());
        // A new world's chunks are its own; the old world's files stay as they are.
        if (!remap)
            NoteChunkLeftWorld((*it)->PackageName);
        level->Cleanup();
        (*it)->LoadedLevel = nullptr;
        it = streaming.erase(it);
    }
    RestoreSelection(aEditor, selected, moved);
    GCallbackEvent->Send(CALLBACK_RefreshLevelViews);
    aEditor.NoteWorldChange();
    return count;
}

void RestoreSelection(UUnrealEdEngine& aEditor, const std::vector<AActor*>& aBefore, const FMovedActors& aMoved)
{
    USelection& selection = aEditor.GetSelectedActors();
    selection.DeselectAll();
    for (AActor* actor : aBefore)
    {
        const auto found = std::find_if(aMoved.begin(), aMoved.end(),
                                        [actor](const auto& aPair) { return aPair.first == actor; });
        AActor* now = found != aMoved.end() ? found->second : actor;
        if (now != nullptr && !now->IsPendingKill())
            selection.Select(now);
    }
    selection.NoteSelectionChange();
}

std::size_t RehomeDraggedActors(UUnrealEdEngine& aEditor, const std::vector<AActor*>& aMoved)
{
    if (!IsChunkedWorld())
        return 0;
    std::vector<AActor*> candidates;
    for (AActor* actor : aMoved)
        if (actor != nullptr && !actor->IsPendingKill() && IsChunkableActor(*actor) && !IsWorldWideActor(*actor) &&
            FindTerrainUnder(actor->Location) != nullptr)
            candidates.push_back(actor);
    if (candidates.empty())
        return 0;
    const std::vector<AActor*> selected = aEditor.GetSelectedActors().GetSelectedOf<AActor>();
    const std::size_t levels = GWorld->StreamingLevels.size();
    FMovedActors moved;
    MoveActorsToChunkLevels(aEditor, candidates, GWorld->GetBaseMapName(), GetWorldMapFolder(), &moved);
    RestoreSelection(aEditor, selected, moved);
    if (GWorld->StreamingLevels.size() != levels)
        GCallbackEvent->Send(CALLBACK_RefreshLevelViews);
    if (!moved.empty())
        aEditor.NoteWorldChange(moved.front().second);
    return moved.size();
}

std::size_t RefactorLevelChunksIfChunked(UUnrealEdEngine& aEditor)
{
    if (!IsChunkedWorld())
        return 0;
    return RefactorLevelChunks(aEditor, GWorld->GetBaseMapName(), GetWorldMapFolder());
}
