// The editor engine's play in the editor: the request, the save for play,
// the play world and its players, the end of play.
#include "platform/editor/UnEdEngine.h"

#include "platform/editor/UnObjRefs.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnFileWrite.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnPlayerStart.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"

#include <algorithm>
#include <filesystem>

namespace
{
    // "Maps/Sample_Hills" -> "<folder>/<prefix>Sample_Hills".
    FString PlayCopyName(const FString& aFolder, const FString& aPrefix, const FString& aMapName)
    {
        // In "Maps/Sample_Hills" the slash is at 4, so the kept part starts at 5; a name without a
        // slash is kept whole.
        const std::size_t slash = aMapName.rfind(L'/');
        return aFolder + L"/" + aPrefix + (slash == FString::npos ? aMapName : aMapName.substr(slash + 1));
    }

    // Exports one level to the file its map name resolves to. A non-null aStreamingFrom replaces
    // the exported streaming list, which is how the persistent copy comes to name the play copies
    // instead of the edited levels.
    bool WritePlayLevel(const ULevel& aLevel, const FVector& aOrigin, const FString& aMapName,
                        const FMapData* aStreamingFrom, const FMapExportOptions& aOptions, std::string& aError)
    {
        std::filesystem::path file;
        if (!FObjectPath::ResolveSplit(aMapName, L'/', appToUTF8(appMapExtension()).c_str(), file, aError))
            return false;
        // The result of making the folder is not looked at; the write below decides success.
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
        FMapData data = ExportLevel(aLevel, aOrigin, aOptions);
        if (aStreamingFrom != nullptr)
            data.StreamingLevels = aStreamingFrom->StreamingLevels;
        return appSaveFileReplacing(file.string(), WriteMapText(data), aError);
    }

    // The play packages: their flag on, their objects marked as the play's.
    void MarkPlayPackages(UWorld& aWorld)
    {
        // The packages must be flagged first: the object sweep below recognises the play's objects
        // by this package flag and would mark none without it.
        for (ULevel* level : aWorld.GetLevels())
            if (level != nullptr && level->Package != nullptr)
                level->Package->PackageFlags |= PKG_PlayInEditor;
        // The world is marked directly, whatever package it belongs to.
        aWorld.SetFlags(RF_PlayInEditorObject);
        for (std::int32_t i = 0; i < UObject::GetObjectArrayNum(); ++i)
            if (UObject* object = UObject::GetObjectAt(i); object != nullptr && appGetPlayInEditorPackage(*object))
                object->SetFlags(RF_PlayInEditorObject);
    }
}

// Null both for an object without a package and for one whose package is not flagged as the
// play's, so non-null alone means "belongs to the play".
UPackage* appGetPlayInEditorPackage(const UObject& aObject)
{
    UPackage* package = appGetObjectPackage(aObject);
    return package != nullptr && (package->PackageFlags & PKG_PlayInEditor) != 0 ? package : nullptr;
}

FString UUnrealEdEngine::PlayMapName(const FString& aPrefix) const
{
    // During play GWorld is the play world, so EditorWorld is asked first and the name still comes
    // from the edited map.
    const UWorld* world = EditorWorld != nullptr ? EditorWorld : GWorld;
    const FString map = world != nullptr && !world->MapName.empty() ? world->MapName : FString(L"Untitled");
    return PlayCopyName(PlayFolder, aPrefix, map);
}

void UUnrealEdEngine::PlayMap(const FVector* aStartLocation, const FRotator* aStartRotation, std::int32_t aDestination)
{
    // One play at a time: a request made while another is queued or running is dropped.
    if (PlayWorld != nullptr || bIsPlayRequested)
        return;
    if (mPlayHooks != nullptr)
        mPlayHooks->PlayMap(*this, aStartLocation, aStartRotation, aDestination);
    else
        BasePlayMap(aStartLocation, aStartRotation, aDestination);
}

// Only records the request; the play starts in StartQueuedPlayMapRequest. The start is copied
// because the caller's pointers need not outlive this call. A rotation without a location is
// ignored, and a location without a rotation gets the default one.
void UUnrealEdEngine::BasePlayMap(const FVector* aStartLocation, const FRotator* aStartRotation,
                                  std::int32_t aDestination)
{
    bHasPlayStart = aStartLocation != nullptr;
    if (bHasPlayStart)
    {
        PlayStartLocation = *aStartLocation;
        PlayStartRotation = aStartRotation != nullptr ? *aStartRotation : FRotator();
    }
    bIsPlayRequested = true;
    PlayDestination = aDestination;
}

bool UUnrealEdEngine::SaveForPlay(const FString& aPrefix)
{
    // Hooks replace the base save altogether; BaseSaveForPlay then runs only if they call it.
    return mPlayHooks != nullptr ? mPlayHooks->SaveForPlay(*this, aPrefix) : BaseSaveForPlay(aPrefix);
}

bool UUnrealEdEngine::BaseSaveForPlay(const FString& aPrefix)
{
    // Reads GWorld, so it has to run before the play world takes that place.
    UWorld* world = GWorld;
    ULevel* persistent = world != nullptr ? world->GetPersistentLevel() : nullptr;
    if (persistent == nullptr)
        return false;
    // The copies name each other: the persistent copy lists the streaming
    // copies, each under the same folder and prefix.
    FMapData list;
    for (const ULevelStreaming* streaming : world->StreamingLevels)
        if (streaming != nullptr)
        {
            FMapStreamingLevel entry = appDescribeStreamingLevel(*streaming);
            entry.PackageName = PlayCopyName(PlayFolder, aPrefix, streaming->PackageName);
            list.StreamingLevels.push_back(entry);
        }
    std::string error;
    bool saved = WritePlayLevel(*persistent, FVector(), PlayMapName(aPrefix), &list, MapExportOptions, error);
    // The test of saved stops the writing at the first failure, which keeps that failure's text in
    // error. Each loaded level is exported relative to its own streaming origin, the persistent
    // one relative to zero.
    for (const ULevelStreaming* streaming : world->StreamingLevels)
        if (saved && streaming != nullptr && streaming->LoadedLevel != nullptr)
            saved = WritePlayLevel(*streaming->LoadedLevel, streaming->Origin,
                                   PlayCopyName(PlayFolder, aPrefix, streaming->PackageName), nullptr,
                                   MapExportOptions, error);
    if (!saved)
        debugf("Error", "The level could not be saved for play: %s", error.c_str());
    return saved;
}

void UUnrealEdEngine::StartQueuedPlayMapRequest()
{
    // Cleared up front, so a failed start leaves the editor ready for a new request. It is set
    // again once the copy has been read, and then stays on until the play ends.
    bIsPlayRequested = false;
    const FString mapName = PlayMapName(L"UEDPIE_");
    FMapData data;
    std::string fileName;
    std::string error;
    // The order matters: the copy is written, then read back, so the play runs on loaded data and
    // not on the edited objects. The prefix must match the one used for mapName, or the read looks
    // for another file.
    if (GWorld == nullptr || !SaveForPlay(L"UEDPIE_") || !appReadMapFile(mapName, data, fileName, error))
    {
        debugf("Error", "The level does not play: its play copy %s could not be written or read%s%s",
               appToUTF8(mapName).c_str(), error.empty() ? "" : ": ", error.c_str());
        if (mPlayHooks != nullptr)
            mPlayHooks->PlayNotStarted(*this);
        return;
    }
    bIsPlayRequested = true;
    mCameraBeforePlay = Camera;
    // Must precede the change of GWorld below: CleanupPlayWorld restores the edited world from
    // this pointer.
    EditorWorld = GWorld;
    PlayWorld = ConstructObject<UWorld>();
    // Rooted so that garbage collection during play keeps the world; CleanupPlayWorld takes it off
    // again.
    PlayWorld->AddToRoot();
    GWorld = PlayWorld;
    GIsPlayInEditorWorld = true;
    // A load that fails here is only logged: the play goes on with what was loaded.
    if (!LoadMapDataIntoWorld(*PlayWorld, mapName, data, fileName, error))
        debugf("Error", "The play world %s is not whole: %s", appToUTF8(mapName).c_str(), error.c_str());
    // The streaming list comes from the map data just loaded, so this cannot move above that call.
    for (ULevelStreaming* streaming : PlayWorld->StreamingLevels)
        if (streaming != nullptr && streaming->bShouldBeLoaded)
            appLoadStreamingLevel(*PlayWorld, *streaming, fileName);
    // Runs after the streaming levels are loaded, so that their packages and objects are marked
    // too.
    MarkPlayPackages(*PlayWorld);
    SpawnPlayPlayer();
    // The game's draw: the world from the local player's view, and the
    // game's interface over it.
    appInitWorldRenderer();
    if (FViewport* viewport = FViewport::Get())
    {
        // Remembered even when the hooks offer no client, since the client may still change during
        // play.
        mClientBeforePlay = viewport->GetClient();
        if (FViewportClient* client = mPlayHooks != nullptr ? mPlayHooks->GetPlayViewportClient() : nullptr)
            viewport->SetClient(client);
    }
    debugf("Editor", "Playing %s", fileName.c_str());
}

void UUnrealEdEngine::SpawnPlayPlayer()
{
    mPlayPlayer = ConstructObject<ULocalPlayer>();
    mPlayPlayer->AddToRoot();
    GamePlayers.push_back(mPlayPlayer);
    // The start is chosen in three steps: the requested place, else the first player start in the
    // world, else the editor camera. From the camera only the yaw is taken, so a view tilted down
    // does not tilt the player.
    FVector location = mCameraBeforePlay.Location;
    FRotator rotation{0, mCameraBeforePlay.Rotation.Yaw, 0};
    if (bHasPlayStart)
    {
        location = PlayStartLocation;
        rotation = PlayStartRotation;
    }
    else
        for (FActorIterator it(*PlayWorld); it; ++it)
            if (it->IsA(APlayerStart::StaticClass()))
            {
                location = it->Location;
                rotation = it->Rotation;
                break;
            }
    mPlayPlayer->SpawnLocation = location;
    mPlayPlayer->SpawnRotation = rotation;
    mPlayPlayer->SpawnPlayActor(PlayWorld->GetPersistentLevel());
    // Without a controller or a pawn class the play still runs, just with no pawn.
    if (mPlayPlayer->Actor == nullptr || PlayPawnClass == nullptr)
        return;
    mPlayPlayer->Actor->CameraYaw = static_cast<float>(rotation.Yaw);
    auto* pawn = static_cast<APawn*>(PlayWorld->SpawnActor(PlayPawnClass, NAME_None, location, rotation));
    if (pawn == nullptr || pawn->IsPendingKill())
        return;
    mPlayPlayer->Actor->Possess(pawn);
    // No server places the pawn here: it walks from the start as the game's
    // placed pawn does (down onto ground below it; in the air where a map
    // has none).
    if (pawn->Physics == PHYS_None)
        pawn->Physics = PHYS_Walking;
}

void UUnrealEdEngine::EndPlayMap()
{
    // Cleared before the world is checked, so a request to end that arrives with no play running
    // does not linger.
    bEndPlayRequested = false;
    if (PlayWorld == nullptr)
        return;
    if (mPlayHooks != nullptr)
        mPlayHooks->EndPlayMap(*this);
    else
    {
        // Listeners hear of the end while the play world still exists. The viewport is cleaned
        // before the world because it destroys the pawn and the controller through PlayWorld.
        GCallbackEvent->Send(CALLBACK_EndPIE);
        CleanupPlayViewport();
        bIsPlayRequested = false;
        CleanupPlayWorld();
    }
    GCallbackEvent->Send(CALLBACK_MapChange);
    GCallbackEvent->Send(CALLBACK_RefreshLevelViews);
    debugf("Editor", "Play in the editor ended");
}

void UUnrealEdEngine::CleanupPlayViewport()
{
    if (mPlayPlayer != nullptr)
    {
        if (APlayerController* controller = mPlayPlayer->Actor)
        {
            // Taken before UnPossess, so the pawn can still be destroyed once the controller has
            // let go of it.
            APawn* pawn = controller->Pawn;
            controller->UnPossess();
            if (pawn != nullptr && PlayWorld != nullptr)
                PlayWorld->DestroyActor(pawn);
            if (PlayWorld != nullptr)
                PlayWorld->DestroyActor(controller);
            mPlayPlayer->Actor = nullptr;
        }
        // The player leaves the list and the root set before the pointer is dropped; afterwards a
        // second call finds no player to remove.
        std::erase(GamePlayers, mPlayPlayer);
        mPlayPlayer->RemoveFromRoot();
        mPlayPlayer = nullptr;
    }
    InstallWorldDraw();
    // The game's interface may have made itself the client anew during play.
    if (FViewport* viewport = FViewport::Get(); viewport != nullptr && mClientBeforePlay != nullptr)
        viewport->SetClient(mClientBeforePlay);
    mClientBeforePlay = nullptr;
    // Camera moves made during play are undone: the editor's view returns to where the play began.
    Camera = mCameraBeforePlay;
}

void UUnrealEdEngine::CleanupPlayWorld()
{
    if (PlayWorld == nullptr)
        return;
    // What was picked in the play viewport goes with the play world; the
    // edited world's selection (its level script for the sequence test) stays.
    if (mSelection != nullptr)
    {
        // Only objects in a flagged play package are deselected, which depends on the marks set
        // when the play started.
        for (UObject* object : mSelection->GetSelectedOf<UObject>())
            if (object != nullptr && appGetPlayInEditorPackage(*object) != nullptr)
                mSelection->Deselect(object);
        mSelection->NoteSelectionChange();
    }
    // The list is copied, so each level can still be cleaned up whatever CleanupWorld does to the
    // world's own list.
    const std::vector<ULevel*> levels = PlayWorld->GetLevels();
    PlayWorld->CleanupWorld();
    for (ULevel* level : levels)
        if (level != nullptr)
            level->Cleanup();
    // The root and the engine's pointers are released before the collection below; a world still
    // rooted would survive it.
    PlayWorld->RemoveFromRoot();
    GWorld = EditorWorld;
    PlayWorld = nullptr;
    EditorWorld = nullptr;
    GIsPlayInEditorWorld = false;
    UObject::CollectGarbage();
}

// False without a play world, so the caller can tell that the command went nowhere. The qualified
// call at the end runs the base engine's Exec without virtual dispatch; aOut reaches only the
// hooks.
bool UUnrealEdEngine::PlayerExec(const FString& aCommand, FOutputDevice& aOut)
{
    if (PlayWorld == nullptr)
        return false;
    if (mPlayHooks != nullptr)
        return mPlayHooks->PlayerExec(*this, aCommand, aOut);
    return UEngine::Exec(aCommand);
}
