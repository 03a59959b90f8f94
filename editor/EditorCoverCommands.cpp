/*
 * Moves cover nodes between two forms: stand-alone AARVSpecCoverNode actors in the level, and
 * UARVCoverNodeComponent parts of a static mesh actor. Attaching copies an actor's settings and
 * place to a new component and deletes the actor. Detaching spawns actors from the components and
 * keeps their names on the mesh, which is how reattaching finds them later. Each command opens its
 * transaction first and records the mesh before altering it, so that the old state is there for
 * undo.
 */
#include "editor/EditorCoverCommands.h"

#include "editor/EditorContextMenu.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "world/ARVCoverNodeComponent.h"
#include "world/ARVSpecCoverNode.h"
#include "world/CoverPrefabs.h"

#include <cwctype>

namespace
{
    // Only the top of the selection counts: a mesh selected beneath an actor of another class
    // gives null, and the commands built on this then do nothing.
    AStaticMeshActor* TopMesh(const UUnrealEdEngine& aEditor)
    {
        UObject* top = aEditor.GetSelectedActors().GetTop();
        return top != nullptr && top->IsA(AStaticMeshActor::StaticClass()) ? static_cast<AStaticMeshActor*>(top) : nullptr;
    }

    // Serves both directions, so a node that is attached and later detached keeps these four
    // values. A new setting that should survive the round trip has to be added here.
    void CopySettings(const UARVCoverNodeComponent& aFrom, UARVCoverNodeComponent& aTo)
    {
        aTo.CoverHeight = aFrom.CoverHeight;
        aTo.CoverQuality = aFrom.CoverQuality;
        aTo.CoverWidth = aFrom.CoverWidth;
        aTo.CoverLabel = aFrom.CoverLabel;
    }

    // A component on aMesh at aNode's place with its settings.
    void AttachCopy(AStaticMeshActor& aMesh, const AARVSpecCoverNode& aNode)
    {
        auto* cover = ConstructObject<UARVCoverNodeComponent>(UARVCoverNodeComponent::StaticClass(), &aMesh);
        if (cover == nullptr)
            return;
        // aNode.CoverNodeComponent is dereferenced unchecked; both callers test it for null first.
        CopySettings(*aNode.CoverNodeComponent, *cover);
        cover->setCoverMesh();
        // The node's world placement is stored as it is, so the component must not be taken as
        // relative to the mesh. DetachCoverNodes reads the same flags to decide whether to add the
        // mesh's own placement.
        cover->bAbsoluteTranslation = cover->bAbsoluteRotation = cover->bAbsoluteScale = true;
        cover->Translation = aNode.Location;
        // Only the yaw is kept: a node turned to pitch 5, yaw 90, roll 3 gives a component at 0,
        // 90, 0.
        cover->Rotation = FRotator{0, aNode.Rotation.Yaw, 0};
        cover->Scale3D = aNode.DrawScale3D;
        cover->refreshCoverMaterial();
        aMesh.AttachComponent(cover);
        aMesh.CoverNodeComponents.push_back(cover);
    }

    void DeleteActor(UUnrealEdEngine& aEditor, AActor& aActor)
    {
        // Recorded and deselected while the actor still exists; destroying it first would leave
        // the selection pointing at a destroyed actor.
        aEditor.Trans.RecordDestroy(aActor);
        aEditor.GetSelectedActors().Deselect(&aActor);
        if (ULevel* level = aActor.GetLevel())
            level->DestroyActor(&aActor);
    }
}

FString CoverLayoutUserName()
{
    FString name;
    // Drops everything but letters and digits: "dev_01" becomes "dev01". A name without either
    // gives an empty string.
    for (const wchar_t c : coverPrefabUserName())
        if (std::iswalnum(c) != 0)
            name += c;
    return name;
}

std::size_t AttachSelectedCoverNodes(UUnrealEdEngine& aEditor)
{
    AStaticMeshActor* mesh = TopMesh(aEditor);
    if (mesh == nullptr)
        return 0;
    FScopedTransaction transaction(aEditor.Trans, L"AddCoverNodeToMesh");
    aEditor.Trans.Modify(*mesh);
    std::size_t attached = 0;
    for (AARVSpecCoverNode* node : aEditor.GetSelectedActors().GetSelectedOf<AARVSpecCoverNode>())
    {
        if (node->CoverNodeComponent == nullptr)
            continue;
        AttachCopy(*mesh, *node);
        DeleteActor(aEditor, *node);
        ++attached;
    }
    // Stored once, after the loop, so that the layout holds all the nodes attached by this
    // command.
    saveCoverPrefab(*mesh, CoverLayoutUserName());
    aEditor.GetSelectedActors().NoteSelectionChange();
    aEditor.NoteWorldChange(mesh);
    return attached;
}

std::size_t DetachCoverNodes(UUnrealEdEngine& aEditor)
{
    FScopedTransaction transaction(aEditor.Trans, L"RemoveCoverNodeFromMesh");
    std::size_t made = 0;
    for (AStaticMeshActor* mesh : aEditor.GetSelectedActors().GetSelectedOf<AStaticMeshActor>())
    {
        ULevel* level = mesh->GetLevel();
        if (level == nullptr)
            continue;
        aEditor.Trans.Modify(*mesh);
        // The names describe the latest detach only; those of an earlier one are forgotten here.
        mesh->DetachedCoverNodeNames.clear();
        // The loop walks a copy, so it stays valid even if detaching a component changes the
        // mesh's own list.
        const std::vector<UPrimitiveComponent*> covers = mesh->CoverNodeComponents;
        for (UPrimitiveComponent* part : covers)
        {
            if (part == nullptr || !part->IsA(UARVCoverNodeComponent::StaticClass()))
                continue;
            auto* cover = static_cast<UARVCoverNodeComponent*>(part);
            // A relative translation is added to the mesh's location: with the mesh at (100, 0,
            // 0), a component at (10, 0, 0) gives a node at (110, 0, 0). With the absolute flag
            // set, the node stands at (10, 0, 0).
            const FVector place = cover->bAbsoluteTranslation ? cover->Translation : mesh->Location + cover->Translation;
            const FRotator turn{0, cover->bAbsoluteRotation ? cover->Rotation.Yaw : mesh->Rotation.Yaw + cover->Rotation.Yaw, 0};
            auto* node = level->SpawnActor<AARVSpecCoverNode>(NAME_None, place, turn);
            if (node == nullptr)
                continue;
            node->PostBeginPlay();
            // Tested after PostBeginPlay and not before it, and the settings go in ahead of
            // mirrorDrawScale.
            if (node->CoverNodeComponent != nullptr)
                CopySettings(*cover, *node->CoverNodeComponent);
            node->mirrorDrawScale();
            aEditor.Trans.RecordSpawn(*node);
            cover->Translation = FVector();
            cover->Rotation = FRotator();
            mesh->DetachComponent(cover);
            mesh->DetachedCoverNodeNames.push_back(node->GetName());
            ++made;
        }
        mesh->CoverNodeComponents.clear();
        aEditor.NoteWorldChange(mesh);
    }
    return made;
}

void DeleteCoverNodes(UUnrealEdEngine& aEditor)
{
    AStaticMeshActor* mesh = TopMesh(aEditor);
    if (mesh == nullptr)
        return;
    FScopedTransaction transaction(aEditor.Trans, L"DeleteCoverNodeFromMesh");
    aEditor.Trans.Modify(*mesh);
    removeCoverComponents(*mesh);
    aEditor.NoteWorldChange(mesh);
}

std::size_t ReattachCoverNodes(UUnrealEdEngine& aEditor)
{
    AStaticMeshActor* mesh = TopMesh(aEditor);
    // A null level stands for both no mesh and a mesh outside any level, so past the test below
    // mesh is known to be valid.
    ULevel* level = mesh != nullptr ? mesh->GetLevel() : nullptr;
    if (level == nullptr)
        return 0;
    FScopedTransaction transaction(aEditor.Trans, L"ReattachCoverNodes");
    aEditor.Trans.Modify(*mesh);
    std::size_t attached = 0;
    for (const FString& name : mesh->DetachedCoverNodeNames)
    {
        // Looked up by name among the level's cover nodes: one that was renamed or deleted since
        // the detach is not found and is passed over. The class argument is what makes the cast
        // below valid.
        UObject* found = UObject::StaticFindObject(AARVSpecCoverNode::StaticClass(), level, FName(name));
        auto* node = static_cast<AARVSpecCoverNode*>(found);
        if (node == nullptr || node->IsPendingKill())
            continue;
        if (node->CoverNodeComponent != nullptr)
        {
            AttachCopy(*mesh, *node);
            ++attached;
        }
        // A node without a component is deleted too, but it is not counted as attached.
        DeleteActor(aEditor, *node);
    }
    // Emptied once used, so running the command again attaches nothing until the next detach.
    mesh->DetachedCoverNodeNames.clear();
    aEditor.GetSelectedActors().NoteSelectionChange();
    aEditor.NoteWorldChange(mesh);
    return attached;
}

void ApplyCoverNodePrefabCommand(UUnrealEdEngine& aEditor, std::int32_t aPrefab)
{
    FScopedTransaction transaction(aEditor.Trans, L"LoadCoverNodeFromPrefab");
    aEditor.ApplyCoverNodePrefabToSelection(aPrefab);
}

// Opens no transaction itself: the undo record goes into the one its caller holds, such as that of
// ApplyCoverNodePrefabCommand.
void ApplyCoverNodePrefabToActor(UUnrealEdEngine& aEditor, AActor& aActor, std::int32_t aPrefab)
{
    if (!aActor.IsA(AStaticMeshActor::StaticClass()))
        return;
    auto& mesh = static_cast<AStaticMeshActor&>(aActor);
    CoverPrefabSet set;
    if (!findCoverPrefabs(getCoverPrefabKey(mesh), set))
        return;
    // With three prefabs, 0 to 2 are in range. For -1 or 3 nothing is recorded or marked as
    // changed, yet applyCoverPrefab is still called, so that its own check deals with the number.
    const bool inRange = aPrefab >= 0 && static_cast<std::size_t>(aPrefab) < set.CoverNodePrefabs.size();
    if (inRange)
        aEditor.Trans.Modify(mesh);
    applyCoverPrefab(mesh, aPrefab);
    if (inRange)
        aEditor.NoteWorldChange(&mesh);
}
