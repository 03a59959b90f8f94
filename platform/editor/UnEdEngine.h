// The editor-engine stand-in: what GEngine is in editor mode
// ("UnrealEd.UnrealEdEngine", made by CreateConfiguredEngine once
// UUnrealEdEngine::Register has run).
//
// It holds the editor's state: the world being edited (GWorld), the
// selection, the undo transactor, the command interpreter, the
// package-file cache of the maps, the editor's flags and random-placement
// limits, the camera its viewport draws from, and the extensions that the
// editor's subject folders attach (made at the end of Init in the order
// their factories were registered, destroyed in reverse order at the start
// of the teardown). Its tick never ticks the edited world's actors: the
// edited world stands still; it draws the viewport and collects garbage.
// While a level plays in the editor it ticks the play world instead.
// Main thread only.
//
// The platform/editor/ folder is the editor half of the engine stand-in:
// this engine, its modes and mode tools, selection, transactions, hit
// proxies, the viewport client and its widget, the property window's
// model, exec commands and commandlets. editor/ drives it and attaches its
// extensions; editor/'s start-up registers it (EditorStartup.cpp) and the
// engine's start-up makes it for editor mode and commandlets.
// Layers: like all of platform/, it includes nothing of the system
// (common/, events/ and above), only platform/ and outside libraries; what
// it needs from above comes in through interfaces it declares (the
// extension factories, the play-in-editor hooks, the draw interface, the
// map load and save hooks through which editor/chunks/ sends the editor's
// map notices).
#pragma once

#include "platform/editor/UnEdDrawInterface.h"
#include "platform/editor/UnEdExec.h"
#include "platform/editor/UnEdModeTools.h"
#include "platform/editor/UnPackageFileCache.h"
#include "platform/editor/UnTransaction.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMath.h"
#include "platform/engine/UnObject.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnWorldRenderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AActor;
class UActorFactory;
class UClass;
class UObject;
class USelection;
class UUnrealEdEngine;
class UWorld;

// Bits of UUnrealEdEngine::EditorFlags.
constexpr std::uint32_t EDITORFLAG_FollowTerrain = 0x00000001;  // placed and dragged actors follow the terrain
constexpr std::uint32_t EDITORFLAG_RandomRotation = 0x00000002; // placed actors get a random rotation
constexpr std::uint32_t EDITORFLAG_RandomScale = 0x00000004;    // placed actors get a random scale
constexpr std::uint32_t EDITORFLAG_UniformScale = 0x00000100;   // one scale range for all axes

struct FFloatRange
{
    float Min = 0.0f;
    float Max = 0.0f;
};

// The random-placement limits, per axis X, Y, Z: rotations in radians.
struct FRandomPlacementLimits
{
    FFloatRange Rotation[3];
    FFloatRange Scale[3];
};

// Where the editor's viewport looks from.
struct FEditorCamera
{
    FVector Location{-2000.0f, 0.0f, 1200.0f};
    FRotator Rotation{-4000, 0, 0};
    float FOV = 90.0f;
};

// Something a subject folder attaches to the editor engine for its life
// (the chunk manager of chunked worlds, ...).
class FEditorExtension
{
public:
    virtual ~FEditorExtension() = default;
};

// The object flag that the objects of a play world's packages
// (PKG_PlayInEditor) carry while it plays.
constexpr EObjectFlags RF_PlayInEditorObject = 0x0008000000000000ULL;

// The play package aObject belongs to (the package of its level, or its
// outermost package, flagged PKG_PlayInEditor); null for other objects.
UPackage* appGetPlayInEditorPackage(const UObject& aObject);

// The game's steps of the play flow, at the points the editor engine calls
// them (installed at the editor's start-up; without them the engine's own
// steps run: UUnrealEdEngine's Base... operations).
class FPlayInEditorHooks
{
public:
    virtual ~FPlayInEditorHooks() = default;
    // The designer asks to play the level.
    virtual void PlayMap(UUnrealEdEngine& aEditor, const FVector* aStartLocation, const FRotator* aStartRotation,
                         std::int32_t aDestination) = 0;
    // Saves the edited world for play under aPrefix, without asking; true
    // when saved. (The engine's other play path, on a console, which asks
    // first, has no platform here.)
    virtual bool SaveForPlay(UUnrealEdEngine& aEditor, const FString& aPrefix) = 0;
    // Play ends (a play world exists).
    virtual void EndPlayMap(UUnrealEdEngine& aEditor) = 0;
    // A request whose level could not be saved or read for play: no play
    // world was made.
    virtual void PlayNotStarted(UUnrealEdEngine& aEditor) { static_cast<void>(aEditor); }
    // A command typed in the play viewport; true when handled.
    virtual bool PlayerExec(UUnrealEdEngine& aEditor, const FString& aCommand, FOutputDevice& aOut) = 0;
    // What the play viewport draws over the world when play starts (the
    // game's interface); null keeps the editor's. Whatever draws there
    // during play, the editor's client comes back at its end.
    virtual class FViewportClient* GetPlayViewportClient() { return nullptr; }
};

// Asked before SaveMap writes a map file (the editor installs its lock and
// changed-on-disk checks): false, with aError, leaves the file as it is.
class FMapSaveCheck
{
public:
    virtual ~FMapSaveCheck() = default;
    virtual bool MaySave(const std::string& aFile, std::string& aError) = 0;
    // The open map's file was read (LoadMap of the editing world), or
    // written by SaveMap: what the check keeps of the file is now stale.
    virtual void MapRead() {}
    virtual void MapWritten() {}
};

// What the editor's folders add to the editor's map load and save, at their
// points (the chunk tools' notifications, their batch switches and limits,
// the save's notification that the content service's records follow);
// installed at the editor's start-up. Without them a map opens and saves as
// the engine's own load and save do. The load's are not called for a map
// that cannot be read.
class FEditorMapLoadHooks
{
public:
    virtual ~FEditorMapLoadHooks() = default;
    // Before the map is read into the world.
    virtual void PreLoadMap(UUnrealEdEngine& aEditor, bool aPlayWorld) = 0;
    // The map is the world now (aWhole: every actor of it made), its
    // streaming levels declared and none read yet; a hook may drop streaming
    // levels. False with aError fails the load, the world being the new one.
    virtual bool PostReadMap(UUnrealEdEngine& aEditor, bool aPlayWorld, bool aWhole, std::string& aError) = 0;
    // The world's levels are read.
    virtual void PostLoadMap(UUnrealEdEngine& aEditor, bool aPlayWorld) = 0;
    // A save of the map ended (aSaved: its file was written); aReport takes
    // what the hooks could not do, for the save's message.
    virtual void PostSaveMap(UUnrealEdEngine& aEditor, bool aSaved, std::string& aReport) = 0;
};

class UUnrealEdEngine : public UEngine
{
public:
    static constexpr const char* ClassName = "UnrealEd.UnrealEdEngine";
    // Makes the class known to CreateConfiguredEngine (once is enough).
    static void Register();

    using FExtensionFactory = std::unique_ptr<FEditorExtension> (*)(UUnrealEdEngine& aEngine);
    // A factory run at the end of every editor engine's Init.
    static void RegisterExtension(FExtensionFactory aFactory);

    // Cover-node prefabs are the game's: it installs how prefab aPrefab is
    // applied to an actor (its cover-node components replaced by the
    // prefab's); until then applying one changes nothing.
    using FCoverNodePrefabApplier = void (*)(UUnrealEdEngine& aEditor, AActor& aActor, std::int32_t aPrefab);
    static void SetCoverNodePrefabApplier(FCoverNodePrefabApplier aApplier);
    // Prefab aPrefab on each selected static-mesh actor, in selection order;
    // other selected actors are left alone.
    virtual void ApplyCoverNodePrefabToSelection(std::int32_t aPrefab);
    virtual void ApplyCoverNodePrefab(AActor& aActor, std::int32_t aPrefab);

    ~UUnrealEdEngine() override;

    // UEngine's settings; the world (empty until a map is opened), the
    // selection, the package-file cache of MapPath, the editor's world draw;
    // then the extensions.
    void Init() override;
    // The extensions go first, then the editor's own state.
    void PreExit() override;
    void Tick(float aDeltaSeconds) override;
    // The editor's commands first (the editor log as output), then the engine's.
    bool Exec(const FString& aCommand) override;
    EExecResult Exec(const FString& aCommand, FOutputDevice& aOut);

    USelection& GetSelectedActors() const { return *mSelection; }
    const std::vector<std::unique_ptr<FEditorExtension>>& GetExtensions() const { return mExtensions; }

    // [Editor.EditorEngine] MapPath of the editor ini: the folder of the
    // world maps under the content folder ("Maps").
    static FString GetMapPath();

    // Opens the map aMapName ("Maps/Sample"): the hooks' PreLoadMap, the
    // map read with its streaming levels declared, their PostReadMap, the
    // streaming levels still there that should be loaded read, their
    // PostLoadMap, then CALLBACK_MapChange; the selection and the undo
    // buffer emptied. False with aError when the map cannot be read (the
    // world as it was), or, the world being the new one, when the hooks
    // refuse it or an actor of it cannot be made.
    bool LoadMap(const FString& aMapName, std::string& aError, bool aPlayWorld = false);
    // Not owned; null removes them.
    void SetMapLoadHooks(FEditorMapLoadHooks* aHooks) { mLoadHooks = aHooks; }
    // Saves the world as aFile (SaveWorldToMap with MapExportOptions) and
    // caches the file; then the hooks' PostSaveMap, whatever the outcome.
    bool SaveMap(const std::string& aFile, std::string& aError);
    // The map file of the open map; empty before one is opened.
    std::string GetMapFile() const;

    // The world changed: CALLBACK_MapChange, and the levels' packages are
    // marked modified.
    void NoteWorldChange(AActor* aChanged = nullptr);
    // Edits not saved yet: a level's package changed since it was read or
    // saved, or world changes were noted since then (an untitled world's
    // level has no package to mark).
    bool IsWorldModified() const;
    // The world as it stands is saved (or freshly made): changes noted so
    // far no longer count.
    void MarkWorldSaved() { mUnsavedChanges = 0; }
    void SetMapSaveCheck(FMapSaveCheck* aCheck) { mSaveCheck = aCheck; }
    // The installed check's word on writing aFile (true without one); the
    // chunked world's save asks it for the world's map before it writes any.
    bool MaySaveMap(const std::string& aFile, std::string& aError)
    {
        return mSaveCheck == nullptr || mSaveCheck->MaySave(aFile, aError);
    }

    // Spawns aFactory's actor at aLocation in the current world, with the
    // random rotation and scale the flags ask for (std::rand within the
    // limits), inside a transaction, and selects it alone. Null (logged)
    // when the factory makes nothing.
    AActor* PlaceActor(UActorFactory& aFactory, const FVector& aLocation);
    // The random rotation and scale of the flags applied to aActor.
    void ApplyRandomTransform(AActor& aActor) const;

    UTransactor Trans;
    FEditorExecRegistry Commands;
    // What the editor's map saves leave out.
    FMapExportOptions MapExportOptions;
    FPackageFileCache PackageCache;
    std::uint32_t EditorFlags = 0;
    FRandomPlacementLimits RandomLimits;
    FEditorCamera Camera;
    // The editor's click location and the viewport pixel the mouse was last
    // over (-1 before it was over the viewport): what "CREATE" places at.
    FVector ClickLocation;
    std::int32_t CursorX = -1;
    std::int32_t CursorY = -1;
    // The content browser's selection (assets, not actors).
    std::vector<UObject*> BrowserSelection;
    // Lines the viewport draws over the world this frame (selection boxes).
    std::vector<FWorldLine> OverlayLines;
    // The editing mode in charge of the viewport's input (not owned; null: the default mode).
    class FEdMode* CurrentMode = nullptr;
    // Every editor mode; made by Init after the selection.
    FEditorModeTools ModeTools{*this};
    // The current mode's and the transform widget's foreground of this
    // frame, drawn over the world and picked by the viewport's clicks.
    FEditorDrawInterface Foreground;
    // Refills Foreground: the current mode's elements, then the widget.
    void DrawForeground();

    // Play in the editor. The request (PlayMap) is started on the next tick:
    // the world saved for play into PlayFolder under "UEDPIE_", loaded from
    // there as the play world (GWorld while it plays, the edited world put
    // aside untouched), a local player with its controller and a pawn of
    // PlayPawnClass at the start, the game's draw and input. While it plays
    // the engine ticks the play world. RequestEndPlayMap ends it on the next
    // tick (EndPlayMap); so does the editor's exit.
    void PlayMap(const FVector* aStartLocation = nullptr, const FRotator* aStartRotation = nullptr,
                 std::int32_t aDestination = 0);
    bool SaveForPlay(const FString& aPrefix);
    void RequestEndPlayMap() { bEndPlayRequested = PlayWorld != nullptr; }
    void EndPlayMap();
    bool PlayerExec(const FString& aCommand, FOutputDevice& aOut);
    bool IsPlaying() const { return PlayWorld != nullptr; }
    void SetPlayInEditorHooks(FPlayInEditorHooks* aHooks) { mPlayHooks = aHooks; }
    // The engine's own steps, which the hooks call at their points.
    void BasePlayMap(const FVector* aStartLocation, const FRotator* aStartRotation, std::int32_t aDestination);
    bool BaseSaveForPlay(const FString& aPrefix);
    // The play viewport's players go: the pawn and controller destroyed,
    // the local player let go, the editor's draw and camera back.
    void CleanupPlayViewport();
    // The play world cleaned up and forgotten, the edited world current
    // again, garbage collected.
    void CleanupPlayWorld();
    // The play world's map file of the edited map under aPrefix.
    FString PlayMapName(const FString& aPrefix) const;

    // [Editor.EditorEngine] PlayFolder: where the play copies go, under the
    // content folder.
    FString PlayFolder = L"Maps/PlayInEditor";
    UClass* PlayPawnClass = nullptr;
    UWorld* PlayWorld = nullptr;
    UWorld* EditorWorld = nullptr;
    bool bIsPlayRequested = false;
    bool bHasPlayStart = false;
    FVector PlayStartLocation;
    FRotator PlayStartRotation;
    std::int32_t PlayDestination = 0;
    bool bWorldModifiedAtPlayRequest = false;
    bool bEndPlayRequested = false;

    bool HasFlag(std::uint32_t aFlag) const { return (EditorFlags & aFlag) != 0; }
    void SetFlag(std::uint32_t aFlag, bool aOn) { EditorFlags = aOn ? (EditorFlags | aFlag) : (EditorFlags & ~aFlag); }

private:
    void DestroyExtensions();
    // The saved file cached, the world named after it, the views refreshed.
    void NoteMapSaved(const std::string& aFile);
    void InstallWorldDraw();
    // The queued play request: save, play world, players.
    void StartQueuedPlayMapRequest();
    void SpawnPlayPlayer();

    FPlayInEditorHooks* mPlayHooks = nullptr;
    FEditorMapLoadHooks* mLoadHooks = nullptr;
    class ULocalPlayer* mPlayPlayer = nullptr;
    FEditorCamera mCameraBeforePlay;
    class FViewportClient* mClientBeforePlay = nullptr;

    USelection* mSelection = nullptr;
    std::uint64_t mUnsavedChanges = 0;
    FMapSaveCheck* mSaveCheck = nullptr;
    std::vector<std::unique_ptr<FEditorExtension>> mExtensions;
    bool mTornDown = false;
};

// GEngine as the editor engine; null outside editor mode.
UUnrealEdEngine* GetEditorEngine();
