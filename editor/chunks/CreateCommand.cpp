/*
 * Answers a typed create command by placing a spawn set in the level. CreateCommand first moves
 * the editor's click location to whatever the cursor's ray hits, then looks through the placement
 * factories for one that makes spawn sets, and last hands both to PlaceActorWithFactory. The trace
 * must run before the placement, because the click location is how the point travels between them.
 * FCommandOutputUI takes the place of the editor's windows, so text goes to the command's output
 * and questions are declined.
 */
#include "editor/chunks/CreateCommand.h"

#include "editor/EditorContextMenu.h"
#include "editor/EditorUI.h"
#include "editor/chunks/ActorPlacement.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdExec.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/engine/UnActorFactory.h"
#include "platform/engine/UnCollision.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVSpecActors.h"

#include <cwctype>

namespace
{
    bool SameNoCase(const FString& aLeft, const wchar_t* aRight)
    {
        // The sizes are compared first because std::equal walks the right side for as many
        // characters as the left has.
        const FString right(aRight);
        return aLeft.size() == right.size() &&
               std::equal(aLeft.begin(), aLeft.end(), right.begin(),
                          [](wchar_t aA, wchar_t aB) { return std::towupper(aA) == std::towupper(aB); });
    }

    // The point under the mouse becomes the click location; no hit keeps it.
    void TraceUnderMouse(UUnrealEdEngine& aEditor)
    {
        FViewport* viewport = FViewport::Get();
        if (viewport == nullptr || GWorld == nullptr || aEditor.CursorX < 0 || aEditor.CursorY < 0)
            return;
        const FEditorViewportClient client(aEditor);
        const FSceneView view(client.GetViewInit(viewport->GetSizeX(), viewport->GetSizeY()));
        const FVector start = view.GetViewLocation();
        // Half a pixel is added to aim through the pixel's centre: cursor 10, 20 gives 10.5, 20.5.
        const FVector direction = view.DeprojectDirection(static_cast<float>(aEditor.CursorX) + 0.5f,
                                                          static_cast<float>(aEditor.CursorY) + 0.5f);
        FCheckResult hit;
        if (GWorld->LineTrace(hit, nullptr, start + direction * FEditorViewportClient::PickDistance, start,
                              TRACE_World | TRACE_Actors))
            aEditor.ClickLocation = hit.Location;
    }

    // A typed command's messages go to its output, and it asks nothing.
    class FCommandOutputUI final : public FEditorUI
    {
    public:
        explicit FCommandOutputUI(FOutputDevice& aOut) : mOut(aOut) {}
        void ShowMessage(const FString& aText) override { mOut.Log(aText); }
        // The questions return false and leave their out parameters as they were.
        bool AskText(const FString&, const FString&, FString&) override { return false; }
        bool AskPackageGroupName(FString&, FString&, FString&) override { return false; }
        bool AskMapFile(bool, FString&) override { return false; }
        void RefreshViews() override {}

    private:
        FOutputDevice& mOut;
    };

    UActorFactory* SpawnSetFactory()
    {
        // The factories are asked by index, and the first whose actor class is AARVSpecSpawnSet or
        // derives from it wins. A null factory or one without an actor class is passed over.
        for (std::size_t index = 0; index < EditorPlacementFactoryClasses().size(); ++index)
            if (UActorFactory* factory = MakePlacementFactory(index);
                factory != nullptr && factory->GetActorClass() != nullptr &&
                factory->GetActorClass()->IsChildOf(AARVSpecSpawnSet::StaticClass()))
                return factory;
        return nullptr;
    }
}

bool CreateCommand(const std::vector<FString>& aArguments, FOutputDevice& aOut)
{
    UUnrealEdEngine* editor = GetEditorEngine();
    if (aArguments.empty() || !SameNoCase(aArguments[0], L"SPAWNPOINTSET") || editor == nullptr)
        return true;
    // The click location stays moved even when no factory is found below.
    TraceUnderMouse(*editor);
    UActorFactory* factory = SpawnSetFactory();
    if (factory == nullptr)
    {
        aOut.Log(L"Could not find actor factor for spawn points.");
        return true;
    }
    // As the context menu places: the factory's check, one undo step, the
    // chunk level under it in a chunked world.
    FCommandOutputUI ui(aOut);
    PlaceActorWithFactory(*editor, *factory, editor->ClickLocation, false, ui);
    return true;
}
