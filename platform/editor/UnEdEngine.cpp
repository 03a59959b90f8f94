/*
 * Runs the editor's frame and the operations that replace, save or add to the edited world. Each
 * tick settles pending play requests, ticks the play world if there is one, then rebuilds the
 * overlay and foreground lines that the installed viewport draw reads through GetEditorEngine.
 * Opening, saving and placing are refused while a play world exists, because GWorld then is that
 * world. Unsaved work is tracked twice, by a counter and by the level packages' dirty flags, and
 * loading, saving and editing have to keep both in step. Init must run before the selection is
 * used, and PreExit undoes its global hooks.
 */
#include "platform/editor/UnEdEngine.h"

#include "platform/editor/UnObjRefs.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/editor/UnEdWidget.h"
#include "platform/editor/UnEdMode.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnActorFactory.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnURL.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
    // A function-local static is built on first use, so a factory can be registered from another
    // file's static initialiser. The list belongs to the process, not to one engine.
    std::vector<UUnrealEdEngine::FExtensionFactory>& ExtensionFactories()
    {
        static std::vector<UUnrealEdEngine::FExtensionFactory> factories;
        return factories;
    }

    // Radians to the engine's rotation units: 65536 a turn.
    constexpr float RotationUnitsPerRadian = 65535.0f / (2.0f * 3.14159265f);

    // Both ends can be drawn: Min 2 and Max 4 with a unit of 0.25 give 2.5, and a range with equal
    // ends gives that value.
    float RandomIn(const FFloatRange& aRange)
    {
        const float unit = static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
        return aRange.Min + (aRange.Max - aRange.Min) * unit;
    }
}

void UUnrealEdEngine::Register()
{
    RegisterEngineClass(ClassName, [] { return new UUnrealEdEngine; });
}

void UUnrealEdEngine::RegisterExtension(FExtensionFactory aFactory)
{
    // Null is dropped here, so Init can call each entry without a check.
    if (aFactory != nullptr)
        ExtensionFactories().push_back(aFactory);
}

UUnrealEdEngine* GetEditorEngine()
{
    // The cast gives null both when there is no engine and when GEngine is of another class.
    return dynamic_cast<UUnrealEdEngine*>(GEngine);
}

UUnrealEdEngine::~UUnrealEdEngine()
{
    // After PreExit the list is already empty and this does nothing; otherwise the extensions
    // still go while the engine's members exist.
    DestroyExtensions();
    appSetKeepMapForms(false);
}

FString UUnrealEdEngine::GetMapPath()
{
    FString path = L"Maps";
    if (GConfig != nullptr)
        GConfig->GetString(L"Editor.EditorEngine", L"MapPath", path, GEditorIni);
    // A MapPath that is present but empty also falls back to the default.
    return path.empty() ? FString(L"Maps") : path;
}

void UUnrealEdEngine::Init()
{
    UEngine::Init();
    // Its saves leave the files of what was not edited alone.
    appSetKeepMapForms(true);
    if (GWorld == nullptr)
    {
        GWorld = ConstructObject<UWorld>();
        if (GWorld != nullptr)
            GWorld->AddToRoot();
    }
    // Rooted so that garbage collection leaves it alone; PreExit takes it off the root again.
    mSelection = ConstructObject<USelection>();
    if (mSelection != nullptr)
        mSelection->AddToRoot();
    Trans.Selection = mSelection;
    Commands.Register(L"OBJ REFS", &appObjRefsCommand);
    if (GConfig != nullptr)
        GConfig->GetString(L"Editor.EditorEngine", L"PlayFolder", PlayFolder, GEditorIni);
    PackageCache.CachePaths(FObjectPath::GetContentRoot(), GetMapPath());
    debugf("Init", "Editor engine: %zu package file(s) under %s", PackageCache.Num(), appToUTF8(GetMapPath()).c_str());
    InstallWorldDraw();
    ModeTools.Init();
    // These run last because a factory is handed this engine and may use the selection, modes and
    // package cache. One that returns null attaches nothing.
    for (FExtensionFactory factory : ExtensionFactories())
    {
        std::unique_ptr<FEditorExtension> extension = factory(*this);
        if (extension != nullptr)
            mExtensions.push_back(std::move(extension));
    }
}

void UUnrealEdEngine::DestroyExtensions()
{
    // Popping from the back fixes the reverse order, which clearing the vector would not promise.
    while (!mExtensions.empty())
        mExtensions.pop_back();
}

void UUnrealEdEngine::PreExit()
{
    if (mTornDown)
        return;
    // Set before the work, so a call that comes back in during the teardown returns at once.
    mTornDown = true;
    // Play ends before the editor goes, leaving the edited world current.
    EndPlayMap();
    DestroyExtensions();
    ModeTools.Shutdown();
    Foreground.Clear();
    if (GWorldViewportDraw != nullptr)
        GWorldViewportDraw = nullptr;
    // The undo records go while the selection that Trans points to is still rooted.
    Trans.Reset();
    BrowserSelection.clear();
    if (mSelection != nullptr)
    {
        mSelection->DeselectAll();
        mSelection->RemoveFromRoot();
    }
}

void UUnrealEdEngine::InstallWorldDraw()
{
    GWorldViewportDraw = [](FViewport& aViewport) {
        // Looked up on each draw instead of captured, so the global hook holds no pointer to an
        // engine that may be gone.
        UUnrealEdEngine* editor = GetEditorEngine();
        const float delta = appWorldFrameDelta();
        if (editor == nullptr || GWorld == nullptr)
        {
            appBuildWorldView(aViewport, nullptr, nullptr, delta);
            return;
        }
        FSceneViewInit init;
        init.ViewLocation = editor->Camera.Location;
        init.ViewRotation = editor->Camera.Rotation;
        init.FOV = editor->Camera.FOV;
        init.SizeX = aViewport.GetSizeX();
        init.SizeY = aViewport.GetSizeY();
        // Kept between frames, so that a steady frame allocates nothing.
        static std::vector<FWorldLine> foreground;
        foreground.clear();
        // Point sizes are in pixels, so the lines are made here from the same view the world is
        // drawn with.
        editor->Foreground.AppendLines(FSceneView(init), foreground);
        appBuildWorldView(aViewport, GWorld, &init, delta, &editor->OverlayLines, &foreground);
    };
}

void UUnrealEdEngine::DrawForeground()
{
    Foreground.Clear();
    if (CurrentMode != nullptr)
        CurrentMode->Render(Foreground);
    // Otherwise what the widget draws before setting a proxy of its own would be picked as the
    // mode's last element.
    Foreground.SetHitProxy(nullptr);
    FEditorWidget::Draw(*this, Foreground);
}

void UUnrealEdEngine::Tick(float aDeltaSeconds)
{
    // Ending comes before starting, so when both are pending the old play world can go and the new
    // one start in the same tick.
    if (bEndPlayRequested)
        EndPlayMap();
    if (bIsPlayRequested && PlayWorld == nullptr)
        StartQueuedPlayMapRequest();
    if (PlayWorld != nullptr)
    {
        PlayWorld->TickNetDriver(aDeltaSeconds);
        PlayWorld->Tick(aDeltaSeconds);
    }
    // The selection's boxes, drawn over the world this frame.
    OverlayLines.clear();
    if (mSelection != nullptr)
        for (AActor* actor : mSelection->GetSelectedOf<AActor>())
            appAddBoxLines(OverlayLines, appEditorActorBounds(*actor), FLinearColor{1.0f, 0.85f, 0.1f, 1.0f});
    if (CurrentMode != nullptr)
    {
        CurrentMode->Tick(aDeltaSeconds);
        CurrentMode->AddOverlayLines(OverlayLines);
    }
    // Comes after the mode's tick, so the foreground shows the state the mode has just reached.
    DrawForeground();
    TickFrameEnd(aDeltaSeconds);
}

EExecResult UUnrealEdEngine::Exec(const FString& aCommand, FOutputDevice& aOut)
{
    const EExecResult result = Commands.Execute(aCommand, aOut);
    // Only an unknown command goes on to the engine; one that the editor knows but that fails is
    // not tried again there.
    if (result != EExecResult::Unknown)
        return result;
    return UEngine::Exec(aCommand) ? EExecResult::Done : EExecResult::Unknown;
}

bool UUnrealEdEngine::Exec(const FString& aCommand)
{
    FEditorLogDevice log;
    // False covers both an unknown command and one that did not succeed.
    return Exec(aCommand, log) == EExecResult::Done;
}

namespace
{
    // While a level plays, GWorld is the play world: opening, saving or
    // placing into it would lose the designer's work or save the wrong world.
    constexpr const char* PlayingRefusal = "the level is playing in the editor; end play first";
}

bool UUnrealEdEngine::LoadMap(const FString& aMapName, std::string& aError, bool aPlayWorld)
{
    if (GWorld == nullptr || PlayWorld != nullptr)
    {
        aError = GWorld == nullptr ? "there is no world" : PlayingRefusal;
        return false;
    }
    FMapData data;
    std::string fileName;
    const FString mapName = appWithoutMapExtension(aMapName);
    // The file is read into data before anything is touched, so a failure here leaves world,
    // selection and undo buffer as they were.
    if (!appReadMapFile(mapName, data, fileName, aError))
        return false;
    if (mLoadHooks != nullptr)
        mLoadHooks->PreLoadMap(*this, aPlayWorld);
    if (mSelection != nullptr)
    {
        // The selected actors and the undo records belong to the world about to be replaced, so
        // both are emptied first.
        mSelection->DeselectAll();
        mSelection->NoteSelectionChange();
    }
    Trans.Reset();
    GCallbackEvent->Send(CALLBACK_LevelRemovedFromWorld, nullptr);
    // The world first declares its streaming levels unloaded, so the hooks
    // see every level the map names before any is dropped or read.
    std::vector<bool> shouldLoad;
    for (FMapStreamingLevel& entry : data.StreamingLevels)
    {
        shouldLoad.push_back(entry.bShouldBeLoaded);
        entry.bShouldBeLoaded = false;
    }
    bool loaded = LoadMapDataIntoWorld(*GWorld, mapName, data, fileName, aError);
    // The world is the map's now (or what of it could be made): nothing to save yet.
    MarkWorldSaved();
    // Each wish is tied to its level before the hooks run, because a dropped level shifts the
    // indices. With A, B, C wanted as yes, no, yes and A dropped, index 0 would give B the yes
    // meant for A.
    std::vector<std::pair<ULevelStreaming*, bool>> toRead;
    for (std::size_t i = 0; i < shouldLoad.size() && i < GWorld->StreamingLevels.size(); ++i)
        toRead.emplace_back(GWorld->StreamingLevels[i], shouldLoad[i]);
    if (mLoadHooks != nullptr && !mLoadHooks->PostReadMap(*this, aPlayWorld, loaded, aError))
    {
        debugf("Error", "%s: %s", fileName.c_str(), aError.c_str());
        return false;
    }
    const std::vector<ULevelStreaming*>& kept = GWorld->StreamingLevels;
    for (const auto& [streaming, read] : toRead)
    {
        // A level the hooks dropped may no longer exist, so its pointer is only compared with the
        // kept ones and never followed.
        if (!loaded || streaming == nullptr || !read || std::find(kept.begin(), kept.end(), streaming) == kept.end())
            continue;
        streaming->bShouldBeLoaded = true;
        appLoadStreamingLevel(*GWorld, *streaming, fileName);
    }
    // Sent after the streaming levels are read, so listeners hear of those levels too.
    for (ULevel* level : GWorld->GetLevels())
        GCallbackEvent->Send(CALLBACK_LevelAddedToWorld, level);
    // Its streaming levels are read now: a save with nothing edited leaves its file.
    if (const std::string mapFile = GetMapFile(); loaded && !mapFile.empty())
        appKeepMapForm(*GWorld->GetPersistentLevel(), FVector(), &GWorld->StreamingLevels, mapFile, MapExportOptions);
    debugf("Editor", "Opened %s%s", fileName.c_str(), loaded ? "" : " (not whole)");
    if (mLoadHooks != nullptr)
        mLoadHooks->PostLoadMap(*this, aPlayWorld);
    // A play copy is not the file being edited, so the check keeps what it knows.
    if (mSaveCheck != nullptr && !aPlayWorld)
        mSaveCheck->MapRead();
    GCallbackEvent->Send(CALLBACK_MapChange);
    GCallbackEvent->Send(CALLBACK_RefreshLevelViews);
    return loaded;
}

std::string UUnrealEdEngine::GetMapFile() const
{
    if (GWorld == nullptr || GWorld->MapName.empty())
        return {};
    std::filesystem::path file;
    std::string error;
    return FObjectPath::ResolveSplit(GWorld->MapName, L'/', appToUTF8(appMapExtension()).c_str(), file, error)
               ? file.string()
               : std::string();
}

bool UUnrealEdEngine::SaveMap(const std::string& aFile, std::string& aError)
{
    if (GWorld == nullptr || PlayWorld != nullptr)
    {
        aError = GWorld == nullptr ? "there is no world" : PlayingRefusal;
        return false;
    }
    // The check is asked first, and its refusal means the file is never written.
    const bool saved = MaySaveMap(aFile, aError) && SaveWorldToMap(*GWorld, aFile, aError, MapExportOptions);
    if (saved)
    {
        NoteMapSaved(aFile);
        if (mSaveCheck != nullptr)
            mSaveCheck->MapWritten();
    }
    std::string report;
    // The hooks hear of failed saves as well, but not of the refusal at the top.
    if (mLoadHooks != nullptr)
        mLoadHooks->PostSaveMap(*this, saved, report);
    if (!saved && !report.empty())
        aError += ". " + report;
    return saved;
}

void UUnrealEdEngine::NoteMapSaved(const std::string& aFile)
{
    MarkWorldSaved();
    PackageCache.CachePackage(aFile);
    const FString mapName = PackageCache.MapNameOf(aFile);
    if (!mapName.empty())
    {
        // Saving under a new name renames the world and moves its persistent level to that map's
        // package. Only this package's flag is cleared; streaming levels keep theirs.
        GWorld->MapName = mapName;
        if (ULevel* persistent = GWorld->GetPersistentLevel())
        {
            persistent->Package = UPackage::ForMap(mapName);
            if (persistent->Package != nullptr)
                persistent->Package->SetDirtyFlag(false);
        }
    }
    debugf("Editor", "Saved %s", aFile.c_str());
    GCallbackEvent->Send(CALLBACK_RefreshLevelViews);
}

bool UUnrealEdEngine::IsWorldModified() const
{
    // The count catches changes that no package could record, such as those in an untitled world.
    if (mUnsavedChanges > 0)
        return true;
    if (GWorld == nullptr)
        return false;
    for (const ULevel* level : GWorld->GetLevels())
        if (level != nullptr && level->Package != nullptr && level->Package->IsDirty())
            return true;
    return false;
}

void UUnrealEdEngine::NoteWorldChange(AActor* aChanged)
{
    ++mUnsavedChanges;
    // Only the level holding aChanged is marked; with null the change shows in the count alone.
    if (aChanged != nullptr)
    {
        if (ULevel* level = aChanged->GetLevel(); level != nullptr && level->Package != nullptr)
            level->Package->SetDirtyFlag(true);
    }
    GCallbackEvent->Send(CALLBACK_MapChange);
}

void UUnrealEdEngine::ApplyRandomTransform(AActor& aActor) const
{
    // The rotation is replaced, not added to, and an actor without the flag keeps its own.
    if (HasFlag(EDITORFLAG_RandomRotation))
    {
        // Pitch from the X limits, yaw from Z, roll from Y.
        aActor.Rotation = FRotator{static_cast<std::int32_t>(RandomIn(RandomLimits.Rotation[0]) * RotationUnitsPerRadian),
                                   static_cast<std::int32_t>(RandomIn(RandomLimits.Rotation[2]) * RotationUnitsPerRadian),
                                   static_cast<std::int32_t>(RandomIn(RandomLimits.Rotation[1]) * RotationUnitsPerRadian)};
    }
    if (HasFlag(EDITORFLAG_RandomScale))
    {
        FVector scale;
        if (HasFlag(EDITORFLAG_UniformScale))
        {
            // One draw from the X range serves all three axes; the Y and Z ranges are not read.
            const float uniform = RandomIn(RandomLimits.Scale[0]);
            scale = FVector(uniform, uniform, uniform);
        }
        else
            scale = FVector(RandomIn(RandomLimits.Scale[0]), RandomIn(RandomLimits.Scale[1]), RandomIn(RandomLimits.Scale[2]));
        // A scale of (nearly) nothing would make the actor vanish.
        for (float* axis : {&scale.X, &scale.Y, &scale.Z})
            if (*axis < 1e-8f)
                *axis = 1.0f;
        // With the limits left at 0 to 0 each draw is 0, so the actor ends up at scale 1, 1, 1.
        aActor.DrawScale3D = scale;
    }
}

AActor* UUnrealEdEngine::PlaceActor(UActorFactory& aFactory, const FVector& aLocation)
{
    if (PlayWorld != nullptr)
    {
        debugf("Warning", "Nothing placed: %s", PlayingRefusal);
        return nullptr;
    }
    // Lives to the end of the function, so the spawn and the selection change fall inside one
    // transaction on every return path.
    FScopedTransaction transaction(Trans, L"Place " + aFactory.GetMenuName());
    AActor* actor = aFactory.CreateActor(&aLocation, nullptr, nullptr);
    if (actor == nullptr)
    {
        debugf("Warning", "%s placed nothing", appToUTF8(aFactory.GetMenuName()).c_str());
        return nullptr;
    }
    Trans.RecordSpawn(*actor);
    ApplyRandomTransform(*actor);
    if (mSelection != nullptr)
    {
        mSelection->DeselectAll();
        mSelection->Select(actor);
        mSelection->NoteSelectionChange();
    }
    // Comes last, so listeners to the map change find the actor placed, transformed and selected.
    NoteWorldChange(actor);
    return actor;
}
