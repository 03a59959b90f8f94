/*
 * Places an actor through a factory and, in a chunked world, swaps it for the copy made in a chunk
 * level. PlaceActorWithFactory holds one transaction open across both steps, and MoveIntoChunk
 * relies on that when it records the copy. The move reports its result through the editor's
 * selection, so nothing may change the selection in between.
 */
#include "editor/chunks/ActorPlacement.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorContextMenu.h"
#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "editor/chunks/ChunkLevels.h"
#include "editor/chunks/ChunkRefactor.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/editor/UnTransaction.h"
#include "platform/engine/UnActorFactory.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"

namespace
{
    // The chunk level's copy of aActor, selected alone; aActor when it stays.
    AActor* MoveIntoChunk(UUnrealEdEngine& aEditor, AActor& aActor)
    {
        if (!IsChunkableActor(aActor) || IsWorldWideActor(aActor))
            return &aActor;
        // A changed count after the move means the streaming levels changed, and only then is the
        // world info notified.
        const std::size_t levels = GWorld->StreamingLevels.size();
        MoveActorsToChunkLevels(aEditor, {&aActor}, GWorld->GetBaseMapName(), GetWorldMapFolder());
        if (GWorld->StreamingLevels.size() != levels && GWorld->GetWorldInfo() != nullptr)
            GWorld->GetWorldInfo()->PostEditChangeProperty();
        const std::vector<AActor*> selected = aEditor.GetSelectedActors().GetSelectedOf<AActor>();
        // A successful move leaves the original pending kill and exactly one actor selected, the
        // copy. Otherwise the original is returned.
        if (!aActor.IsPendingKill() || selected.size() != 1)
            return &aActor;
        // Undo takes the copy back with the placement.
        aEditor.Trans.RecordSpawn(*selected.front());
        aEditor.NoteWorldChange(selected.front());
        return selected.front();
    }
}

AActor* PlaceActorWithFactory(UUnrealEdEngine& aEditor, UActorFactory& aFactory, const FVector& aLocation,
                              bool aSkipCanCreate, FEditorUI& aUI)
{
    FString error;
    if (!aSkipCanCreate && !aFactory.CanCreateActor(error))
    {
        aUI.ShowMessage(error);
        return nullptr;
    }
    // The chunk move joins the placement's undo step.
    FScopedTransaction transaction(aEditor.Trans, L"Create Actor");
    AActor* actor = aEditor.PlaceActor(aFactory, aLocation);
    if (actor == nullptr)
    {
        aUI.ShowMessage(aFactory.GetMenuName() + L" placed nothing; the editor log says why");
        return nullptr;
    }
    // The transaction is still open here and closes only after the move.
    return IsChunkedWorld() ? MoveIntoChunk(aEditor, *actor) : actor;
}

void BindActorPlacement(FEditorRegistry& aRegistry)
{
    aRegistry.Commands.BindRange(IDM_PLACE_ACTOR_FIRST, IDM_PLACE_ACTOR_LAST, [](FEditorCommandContext& aContext) {
        // The id's offset is the factory's index, so IDM_PLACE_ACTOR_FIRST + 2 asks for factory 2.
        // A null factory is ignored.
        if (UActorFactory* factory = MakePlacementFactory(static_cast<std::size_t>(aContext.Id - IDM_PLACE_ACTOR_FIRST)))
            PlaceActorWithFactory(aContext.Editor, *factory, aContext.ClickLocation, false, aContext.UI);
    });
}
