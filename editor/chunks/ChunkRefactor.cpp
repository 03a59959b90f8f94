#include "editor/chunks/ChunkRefactor.h"

#include "editor/chunks/ChunkLevels.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnCallbackDevice.h"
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

    std::size_t MoveGroup(UUnrealEdEngine& aEditor, const FGroup& aGroup, std::vector<AActor*>& aRemembered,
                          FMovedActors* aMoved)
    {
        UTransactor& trans = aEditor.Trans;
        std::size_t moved = 0;
        for (AActor* actor : aGroup.Actors)
        {
            AActor* copy = CopyInto(*actor, *aGroup.Target);
            if (copy == nullptr)
            {
                aRemembered.push_back(actor);
                continue;
            }
            aEditor.GetSelectedActors().Deselect(actor);
            if (trans.IsActive())
            {
                trans.RecordDestroy(*actor);
                trans.RecordSpawn(*copy);
            }
            aGroup.Source->DestroyActor(actor);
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
    std::vector<AActor*> actors;
    for (ULevel* level : GWorld->GetLevels())
        for (AActor* actor : level->GetActors())
            if (actor != nullptr && IsChunkableActor(*actor))
                actors.push_back(actor);
    const std::size_t count = MoveActorsToChunkLevels(aEditor, actors, aPackageName, aFolder, &moved);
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
