/*
 * Connects the spawn points and point sets of the content service to the editor's life: they are
 * loaded after a map load and sent after a world save. RegisterContentEditor installs a factory
 * for the extension, which listens to the two events and lends its chunk hooks to the world
 * browser. It also adds the SPEC commands, which reach the same SpecCommands functions by hand.
 * Event handlers and commands work on GWorld, so each checks it before use, except SPEC BROWSE,
 * which needs only an id.
 */
#include "editor/content/ContentEditor.h"

#include "editor/EditorRegistry.h"
#include "editor/WxEditorFrame.h"
#include "editor/chunks/ChunkSave.h"
#include "editor/chunks/ActorPlacement.h"
#include "editor/content/ContentServiceProxy.h"
#include "editor/content/SpecCommands.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/editor/UnEdCommandLine.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVSpecActors.h"
#include "world/ARVSpecId.h"

#include <memory>

namespace
{
    // A map load in the editor with more streaming levels is a batch over
    // the whole world, not a map being edited: its spawn points and point sets are not loaded.
    constexpr std::size_t MaxStreamingLevelsForSpec = 100;

    // The world browser's edit run loads the spawn points and point sets of its chunks itself,
    // point sets first, once they are attached.
    class FChunkLoads final : public FChunkServiceHooks
    {
    public:
        // These work on the world they are handed, not on GWorld, and drop the success result of
        // the call.
        void LoadSpawnPoints(UWorld& aWorld) override { SpecCommands::LoadSpawnPoints(aWorld); }
        void LoadPointSets(UWorld& aWorld) override { SpecCommands::LoadPointSets(aWorld); }
    };

    class FContentServiceExtension final : public FEditorExtension
    {
    public:
        // The service is configured first, so that it is ready before a hook or handler can call
        // it. The hub and the chunk hooks then keep plain pointers to this object, which must stay
        // at its address until the destructor has taken them back.
        explicit FContentServiceExtension(UUnrealEdEngine& aEditor) : mEditor(aEditor)
        {
            ConfigureContentServiceFromIni();
            // Spec actors are recognised by class through this test; the destructor resets it to
            // null.
            mEditor.MapExportOptions.LeaveOut = &IsContentServiceActor;
            SetChunkServiceHooks(&mChunkLoads);
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.Connect(this, &FContentServiceExtension::onPostLoadMap);
            hub.Connect(this, &FContentServiceExtension::onPostSaveWorld);
        }

        ~FContentServiceExtension() override
        {
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.Disconnect(this, &FContentServiceExtension::onPostLoadMap);
            hub.Disconnect(this, &FContentServiceExtension::onPostSaveWorld);
            // Hooks that someone else has installed since are left in place.
            if (GetChunkServiceHooks() == &mChunkLoads)
                SetChunkServiceHooks(nullptr);
            mEditor.MapExportOptions.LeaveOut = nullptr;
        }

    private:
        void onPostLoadMap(Event_Editor_PostLoadMap* aEvent, void* aSubject)
        {
            static_cast<void>(aEvent);
            static_cast<void>(aSubject);
            // Exactly 100 streaming levels still load; 101 do not.
            if (GWorld == nullptr || GWorld->StreamingLevels.size() > MaxStreamingLevelsForSpec)
                return;
            // In a partial load's session this event is the edit run's, which
            // loads the spawn points and point sets itself once its chunks are there: loading here
            // too would make every point set twice.
            if (appHasEditorSwitch(appCmdLine(), L"LOADPARTIALMAP"))
                return;
            // Both results are dropped: a load that fails here does not stop the map from opening,
            // and SPEC LOAD can be used to ask again.
            SpecCommands::LoadSpawnPoints(*GWorld);
            SpecCommands::LoadPointSets(*GWorld);
        }

        // The spawn points and point sets go only after the maps were written, so that the two
        // never disagree; what was not sent goes at the next save.
        void onPostSaveWorld(Event_Editor_PostSaveWorld* aEvent, void* aSubject)
        {
            static_cast<void>(aSubject);
            if (GWorld == nullptr)
                return;
            // Nothing is sent when the maps were not written; the event carries the reason back in
            // SpecReport. After a complete send SpecReport is left untouched.
            if (!aEvent->bSaved)
            {
                aEvent->SpecReport = "The spawn points and point sets were not sent to the content service: they go with the "
                                     "next save that writes the maps.";
                return;
            }
            std::vector<std::string> texts;
            bool sent = false;
            {
                // Lives only for the two sending calls. Its texts are moved out before the block
                // ends, and it is gone by the time ShowContentServiceMessage is called below.
                FContentServiceReports reports;
                const bool spawnPoints = SpecCommands::SaveSpawnPoints(*GWorld);
                // Kept as a statement of its own: joined to the line above with &&, it would be
                // skipped whenever the spawn points failed, and the point sets would not be tried.
                const bool pointSets = SpecCommands::CommitPointSets(*GWorld);
                sent = spawnPoints && pointSets;
                texts = std::move(reports.Texts);
            }
            // Silent only if both calls succeeded and no text was gathered; a text alone is enough
            // to bring up the report.
            if (sent && texts.empty())
                return;
            std::string report = "The maps were saved. The spawn points and point sets were not all saved to the content "
                                 "service; they go again with the next save.";
            for (const std::string& text : texts)
                report += "\n" + (text.empty() || text.back() != '\n' ? text : text.substr(0, text.size() - 1));
            aEvent->SpecReport = report;
            ShowContentServiceMessage(report + "\n");
        }

        UUnrealEdEngine& mEditor;
        // Destroyed only after the destructor's body has run, so the hooks are withdrawn while
        // this object still exists.
        FChunkLoads mChunkLoads;
    };

    // RegisterExtension is given this function rather than an object; the caller owns what it
    // returns.
    std::unique_ptr<FEditorExtension> MakeExtension(UUnrealEdEngine& aEditor)
    {
        return std::make_unique<FContentServiceExtension>(aEditor);
    }

    // Writes the reason itself, so a command only has to return false.
    bool NeedsWorld(FOutputDevice& aOut)
    {
        if (GWorld != nullptr)
            return true;
        aOut.Log(L"There is no world.");
        return false;
    }
}

bool IsContentServiceActor(const AActor& aActor)
{
    // IsA also accepts classes derived from these two.
    return aActor.IsA(AARVSpecActor::StaticClass()) || aActor.IsA(AARVSpecRegion::StaticClass());
}

void RegisterContentEditor(FEditorRegistry& aRegistry)
{
    // A second registration would give the engine two extensions, and each load and save would
    // then be handled twice. Only this step is guarded; the rest runs at every call.
    static bool extensionRegistered = false;
    if (!extensionRegistered)
    {
        UUnrealEdEngine::RegisterExtension(&MakeExtension);
        extensionRegistered = true;
    }
    // The frame's status bar says whether the last call reached the service.
    WxEditorFrame::SetServiceStateSource([]() -> wxString {
        // The reach is read anew whenever the frame asks, so the text follows the latest call.
        // There is no default case: NotAsked, and a value without a case, end at the return below
        // the switch.
        switch (GContentServiceProxy.GetReach())
        {
        case UnRPC::UnRPC::EReach::Reached:
            return wxT("Content service: connected");
        case UnRPC::UnRPC::EReach::Unreachable:
            return wxT("Content service: not connected");
        case UnRPC::UnRPC::EReach::NotAsked:
            break;
        }
        return wxT("Content service: not asked yet");
    });
    BindActorPlacement(aRegistry);
    // Started by hand, this load has neither the limit on streaming levels nor the LOADPARTIALMAP
    // test of onPostLoadMap. Arguments are ignored.
    aRegistry.RegisterExec(L"SPEC LOAD", [](const std::vector<FString>&, FOutputDevice& aOut) {
        if (!NeedsWorld(aOut))
            return false;
        const bool spawnPoints = SpecCommands::LoadSpawnPoints(*GWorld);
        // Tried even when the spawn points failed, so one failure does not hold back the other
        // half; the command succeeds only if both did.
        const bool pointSets = SpecCommands::LoadPointSets(*GWorld);
        if (!spawnPoints || !pointSets)
            aOut.Log(L"The spawn points and point sets were not loaded whole from the content service.");
        return spawnPoints && pointSets;
    });
    aRegistry.RegisterExec(L"SPEC SAVE", [](const std::vector<FString>&, FOutputDevice& aOut) {
        if (!NeedsWorld(aOut))
            return false;
        // The same calls in the same order as after a world save, but a failure is told by one log
        // line and the false result instead of a message.
        const bool spawnPoints = SpecCommands::SaveSpawnPoints(*GWorld);
        const bool pointSets = SpecCommands::CommitPointSets(*GWorld);
        if (!spawnPoints || !pointSets)
            aOut.Log(L"The spawn points and point sets were not saved whole to the content service.");
        return spawnPoints && pointSets;
    });
    aRegistry.RegisterExec(L"SPEC BROWSE", [](const std::vector<FString>& aArguments, FOutputDevice& aOut) {
        // 0 stands for "no id": a missing argument, two arguments and a text that ParseSpecId
        // turns into 0 all end in the same usage line, and the service is not asked.
        const std::uint64_t id = aArguments.size() == 1 ? ParseSpecId(aArguments[0]) : 0;
        if (id == 0)
        {
            aOut.Log(L"SPEC BROWSE takes one point set id.");
            return false;
        }
        if (!SpecCommands::BrowsePointSet(id))
        {
            aOut.Log(L"The content service did not show the point set.");
            return false;
        }
        return true;
    });
}
