/*
 * Carries out the batch runs that a world browser request asks for, all of them on the global
 * GWorld. Except for the create run, a run opens the request's persistent map, works on chunk maps
 * attached to it as streaming levels, and deletes the request file at the end. A run that cannot
 * start returns early and leaves the request in place. The sort and export runs take one chunk at
 * a time through ForEachRangeChunk, the lighting run a chunk with its neighbours. DropChunks
 * detaches the levels again, so pointers from AttachChunk must not be used after it.
 */
#include "editor/chunks/WorldBrowserRuns.h"

#include "editor/chunks/ChunkLevels.h"
#include "editor/chunks/ChunkSave.h"
#include "editor/chunks/LevelBuilder.h"
#include "editor/chunks/WorldBrowserRequest.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdExec.h"
#include "platform/engine/UnChunkGrid.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObject.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"

#include <cmath>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <unistd.h>

namespace
{
    // Not owned: whoever sets the hook must keep it alive until it is replaced or set to null.
    // While it is null, an export run only logs a warning.
    FWorldExportHook* GExportHook = nullptr;

    // The distance from a chunk's centre to its borders. AttachChunk and SetEdgeFlags both rely on
    // it being half of FChunkGrid::ChunkSize.
    constexpr float HalfChunk = 5000.0f;
    // The streaming flags a lighting build's neighbourhood carries while it
    // is attached (bits 0x10, 0x20 and 0x80 of the engine's flag word).
    constexpr std::uint32_t LevelStreamingBuildFlags = 0x10 | 0x20 | 0x80;
    // The browser's chunks stand at mid height.
    constexpr float BrowserOriginZ = 5000.0f;
    // A terrain lies on a chunk border when it is this close to it.
    constexpr float BorderTolerance = 0.0001f;
    // Where the cameras look at the first terrain from: above and behind it.
    const FVector CameraOffset{-2000.0f, 0.0f, 1200.0f};

    // Called at the end of a run, so that the same request is not carried out twice. A failed
    // removal is ignored.
    void DeleteRequest()
    {
        std::error_code error;
        std::filesystem::remove(appWorldBrowserRequestFile(), error);
    }


    // The persistent map's map name; empty (logged) when the folder has none.
    FString FindPersistentMap(UUnrealEdEngine& aEditor, const FWorldBrowserRequest& aRequest)
    {
        std::filesystem::path file;
        const FString mapName = aRequest.Folder + L"/" + aRequest.MapName;
        if (!aEditor.PackageCache.FindPackageFile(mapName, file))
        {
            debugf("Warning", "The world browser's map %s is not in the map folder; the request stays",
                   appToUTF8(mapName).c_str());
            return {};
        }
        // The name comes from the file that was found, not from the text of the request.
        return aEditor.PackageCache.MapNameOf(file);
    }

    bool LoadPersistentMap(UUnrealEdEngine& aEditor, const FString& aMapName)
    {
        std::string error;
        if (aEditor.LoadMap(aMapName, error))
            return true;
        debugf("Error", "%s was not opened: %s", appToUTF8(aMapName).c_str(), error.c_str());
        return false;
    }

    // The request read and its persistent map opened; false (the request
    // left) when either fails.
    bool StartRun(UUnrealEdEngine& aEditor, EWorldBrowserMode aMode, FWorldBrowserRequest& aRequest)
    {
        // The request is read before anything is opened, so a refused one leaves the current world
        // as it was. The empty name must be tested first, as it means the map was not found.
        if (ReadWorldBrowserRequest(aMode, aRequest) != EWorldBrowserRead::Read)
            return false;
        const FString mapName = FindPersistentMap(aEditor, aRequest);
        return !mapName.empty() && LoadPersistentMap(aEditor, mapName);
    }

    // The level's origin is the chunk's centre, which SetEdgeFlags counts on: cell (0, 0) is
    // placed at (5000, 5000, 5000). The result can be null, and the callers test for it.
    ULevelStreaming* AttachChunk(const FString& aPackageName, std::int16_t aX, std::int16_t aY)
    {
        return AttachChunkLevel(aPackageName,
                                FVector(FChunkGrid::ChunkSize * aX + HalfChunk, FChunkGrid::ChunkSize * aY + HalfChunk,
                                        BrowserOriginZ),
                                BrowserChunkDistance);
    }

    // Loads every attached level once: one that fails is marked failed and
    // not waited for.
    void SettleWorld(bool aMarkChunked)
    {
        // The persistent level's package is marked changed here because the levels attached to its
        // world have changed.
        if (ULevel* persistent = GWorld->GetPersistentLevel(); persistent != nullptr && persistent->Package != nullptr)
            persistent->Package->SetDirtyFlag(true);
        // Levels whose bShouldBeLoaded is off are passed over. Callers must test LoadedLevel
        // afterwards, since a failed load is not reported here.
        for (ULevelStreaming* streaming : GWorld->StreamingLevels)
            if (streaming != nullptr && streaming->bShouldBeLoaded)
                appLoadStreamingLevel(*GWorld, *streaming, appToUTF8(GWorld->MapName));
        if (aMarkChunked && GWorld->GetWorldInfo() != nullptr)
            GWorld->GetWorldInfo()->bChunkedWorld = true;
    }

    void DropChunks()
    {
        // The list is taken out of the world before the levels are cleaned up, so the world no
        // longer names a level that is being torn down. LoadedLevel is cleared before the
        // collection so that this reference does not outlive the level.
        const std::vector<ULevelStreaming*> levels = std::move(GWorld->StreamingLevels);
        GWorld->StreamingLevels.clear();
        for (ULevelStreaming* streaming : levels)
            if (streaming != nullptr && streaming->LoadedLevel != nullptr)
            {
                streaming->LoadedLevel->Cleanup();
                streaming->LoadedLevel = nullptr;
            }
        UObject::CollectGarbage();
    }

    FString ChunkPackage(const FWorldBrowserRequest& aRequest, std::int16_t aX, std::int16_t aY)
    {
        return aRequest.Folder + L"/" + FChunkGrid::MapName(aRequest.Prefix, aX, aY);
    }

    // The pointers are borrowed from the level and hold only as long as it stays loaded. Actors
    // already marked for destruction are left out.
    std::vector<ATerrain*> TerrainsOf(const ULevel& aLevel)
    {
        std::vector<ATerrain*> terrains;
        for (AActor* actor : aLevel.GetActors())
            if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(ATerrain::StaticClass()))
                terrains.push_back(static_cast<ATerrain*>(actor));
        return terrains;
    }

    // The level must be loaded, as LoadedLevel is used without a test. An edge needs both its mark
    // in the request and a terrain whose Location lies on that border. X grows to the north and Y
    // to the east: for cell (0, 0), with its origin at 5000, the west border is Y = 0 and the
    // south border X = 0, so a terrain at (0, 0) marked "-w" and "-s" gets both flags.
    void SetEdgeFlags(const FWorldBrowserChunk& aChunk, const ULevelStreaming& aLevel)
    {
        const FVector& o = aLevel.Origin;
        for (ATerrain* terrain : TerrainsOf(*aLevel.LoadedLevel))
        {
            const FVector& l = terrain->Location;
            // From 1024 upwards neighbouring floats are further apart than BorderTolerance, so
            // there the comparison asks for equal values.
            const auto on = [](float aValue, float aBorder) { return std::fabs(aValue - aBorder) < BorderTolerance; };
            std::uint32_t flags = 0;
            if (aChunk.bWest && on(l.Y, o.Y - HalfChunk))
                flags |= TERRAINEDGE_West;
            if (aChunk.bNorth && on(l.X, o.X + HalfChunk))
                flags |= TERRAINEDGE_North;
            if (aChunk.bEast && on(l.Y, o.Y + HalfChunk))
                flags |= TERRAINEDGE_East;
            if (aChunk.bSouth && on(l.X, o.X - HalfChunk))
                flags |= TERRAINEDGE_South;
            // Assigned, not combined: edge flags from before are lost, and a terrain that meets no
            // condition ends with 0.
            terrain->EdgeFlags = flags;
        }
    }

    // The world after a range run, as after a finished play.
    void EndRangeRun()
    {
        // The levels are dropped first, so the request disappears only once the world has been
        // cleared.
        DropChunks();
        DeleteRequest();
    }

    std::size_t LiveObjects()
    {
        std::size_t live = 0;
        // The object array has empty slots, so its length alone would count too many.
        for (std::int32_t i = 0; i < UObject::GetObjectArrayNum(); ++i)
            if (UObject::GetObjectAt(i) != nullptr)
                ++live;
        return live;
    }

    // The process's resident memory in bytes (0 where it cannot be read).
    std::size_t ResidentBytes()
    {
        std::ifstream statm("/proc/self/statm");
        std::size_t pages = 0;
        std::size_t resident = 0;
        // The first two numbers of statm are the total and the resident size, both in pages. 2500
        // resident pages of 4096 bytes give 10240000.
        if (!(statm >> pages >> resident))
            return 0;
        const long pageSize = sysconf(_SC_PAGESIZE);
        return pageSize > 0 ? resident * static_cast<std::size_t>(pageSize) : 0;
    }

    std::vector<UPackage*> LivePackages()
    {
        std::vector<UPackage*> packages;
        for (std::int32_t i = 0; i < UObject::GetObjectArrayNum(); ++i)
            if (UObject* object = UObject::GetObjectAt(i); object != nullptr && object->IsA(UPackage::StaticClass()))
                packages.push_back(static_cast<UPackage*>(object));
        return packages;
    }

    // The packages made since aBaseline let go and collected; their number.
    std::size_t UnloadPackagesSince(const std::set<UPackage*>& aBaseline)
    {
        std::size_t unloaded = 0;
        // LivePackages returns a copy of the pointers, taken before anything is collected. The
        // packages need only leave the root set here; the single collection after the loop frees
        // those that nothing else refers to.
        for (UPackage* package : LivePackages())
            if (aBaseline.count(package) == 0)
            {
                package->RemoveFromRoot();
                // Counts the packages let go, not the ones the collection really freed.
                ++unloaded;
            }
        UObject::CollectGarbage();
        return unloaded;
    }

    // The package is marked changed even if the work altered nothing, and the list names just this
    // level, so other attached levels are not part of the save. Errors are logged and the run goes
    // on.
    void SaveLevelAlone(UUnrealEdEngine& aEditor, ULevelStreaming& aLevel)
    {
        if (aLevel.LoadedLevel != nullptr && aLevel.LoadedLevel->Package != nullptr)
            aLevel.LoadedLevel->Package->SetDirtyFlag(true);
        FWorldSaveList list;
        list.Levels.push_back(&aLevel);
        for (const std::string& error : SaveWorlds(aEditor, list, true).Errors)
            debugf("Error", "Save: %s", error.c_str());
    }

    // A chunk's indices ordered row by row: cy first, then cx.
    struct FChunkCell
    {
        std::int16_t X = 0;
        std::int16_t Y = 0;
        bool operator<(const FChunkCell& aOther) const
        {
            // Cell (5, 0) comes before (0, 1). std::set also uses this order to tell cells apart,
            // so it must compare both indices.
            return Y != aOther.Y ? Y < aOther.Y : X < aOther.X;
        }
    };

    // Every chunk map of the request's prefix in its folder. The folder is
    // listed rather than the rectangle walked: a rectangle may span the
    // whole 16-bit grid, four billion cells, where a world has a few hundred.
    std::set<FChunkCell> ChunkFilesOf(const FWorldBrowserRequest& aRequest)
    {
        std::set<FChunkCell> cells;
        std::filesystem::path folder;
        std::string error;
        // A folder that cannot be resolved or listed gives an empty set, and the run then finds no
        // chunks to work on.
        if (!FObjectPath::ResolveSplit(aRequest.Folder, L'/', "", folder, error))
            return cells;
        const std::string extension = appToUTF8(appMapExtension());
        std::error_code status;
        for (const auto& entry : std::filesystem::directory_iterator(folder, status))
        {
            if (!entry.is_regular_file(status) || entry.path().extension() != extension)
                continue;
            const FString name = appFromUTF8(entry.path().stem().string());
            FChunkCell cell;
            // The name is built again from the parsed indices and must come out the same. This
            // turns away maps of another prefix: with the prefix "W", a file "Old-00010002" parses
            // but does not match.
            if (FChunkGrid::ParseIndices(name, cell.X, cell.Y) && FChunkGrid::MapName(aRequest.Prefix, cell.X, cell.Y) == name)
                cells.insert(cell);
        }
        return cells;
    }

    // The chunk maps inside the request's rectangle, row by row.
    std::vector<FChunkCell> RangeChunks(const std::set<FChunkCell>& aFiles, const FWorldBrowserRequest& aRequest)
    {
        std::vector<FChunkCell> inside;
        // Both ends of each range belong to it, so MinX = MaxX = 1 picks one column. The order of
        // the set is kept, which gives the rows.
        for (const FChunkCell& cell : aFiles)
            if (cell.X >= aRequest.MinX && cell.X <= aRequest.MaxX && cell.Y >= aRequest.MinY && cell.Y <= aRequest.MaxY)
                inside.push_back(cell);
        return inside;
    }

    // Each chunk of the rectangle whose file is there: attached alone,
    // loaded, handed to aWork when it loaded, and dropped.
    template <class Work>
    void ForEachRangeChunk(const FWorldBrowserRequest& aRequest, Work aWork)
    {
        // The files are listed once, before the loop, so maps that aWork saves do not change which
        // chunks are visited. The level handed to aWork is gone after DropChunks, so aWork must
        // not keep it.
        for (const FChunkCell& cell : RangeChunks(ChunkFilesOf(aRequest), aRequest))
        {
            ULevelStreaming* chunk = AttachChunk(ChunkPackage(aRequest, cell.X, cell.Y), cell.X, cell.Y);
            SettleWorld(false);
            if (chunk != nullptr && chunk->LoadedLevel != nullptr)
                aWork(*chunk);
            DropChunks();
        }
    }
}

void SetWorldExportHook(FWorldExportHook* aHook)
{
    GExportHook = aHook;
}

void RunWorldBrowserEdit(UUnrealEdEngine& aEditor)
{
    FWorldBrowserRequest request;
    if (!StartRun(aEditor, EWorldBrowserMode::Edit, request))
        return;
    // The pointers point into request.Chunks, which must not grow or be reordered while kept is in
    // use.
    std::vector<std::pair<const FWorldBrowserChunk*, ULevelStreaming*>> kept;
    for (const FWorldBrowserChunk& chunk : request.Chunks)
        if (ULevelStreaming* streaming = AttachChunk(chunk.PackageName, chunk.X, chunk.Y))
            kept.emplace_back(&chunk, streaming);
    SettleWorld(true);
    // The world is saved before the edge flags are set, so this save does not contain them.
    SaveWorldLevelsAndSpecs(aEditor, nullptr, true, false, false);
    // The event is a local passed by address, so a listener must not keep the pointer.
    const Event_Editor_PostLoadMap postLoad;
    ARVEventManager::GetInstance().EmitImmediate(&postLoad);
    for (const auto& [chunk, streaming] : kept)
        if (streaming->LoadedLevel != nullptr)
            SetEdgeFlags(*chunk, *streaming);
    // The first loaded level that has a terrain decides the camera: a terrain at (0, 0, 0) puts it
    // at (-2000, 0, 1200).
    for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
        if (streaming != nullptr && streaming->LoadedLevel != nullptr)
            if (const std::vector<ATerrain*> terrains = TerrainsOf(*streaming->LoadedLevel); !terrains.empty())
            {
                aEditor.Camera.Location = terrains.front()->Location + CameraOffset;
                break;
            }
    // The chunks are not dropped after this: the edit run leaves its world open, unlike the range
    // runs.
    LoadWorldSpecs(*GWorld, true);
    DeleteRequest();
}

void RunWorldBrowserBuildShip(UUnrealEdEngine& aEditor)
{
    FWorldBrowserRequest request;
    if (!StartRun(aEditor, EWorldBrowserMode::BuildShip, request))
        return;
    std::filesystem::path folder;
    std::string error;
    if (!FObjectPath::ResolveSplit(request.Folder, L'/', "", folder, error))
        return;
    // A sorted set makes the order in which chunks are attached independent of the order in which
    // the directory is listed.
    std::set<std::filesystem::path> files;
    std::error_code status;
    for (const auto& entry : std::filesystem::directory_iterator(folder, status))
        if (entry.is_regular_file(status))
            files.insert(entry.path());
    const std::string extension = appToUTF8(appMapExtension());
    for (const std::filesystem::path& file : files)
    {
        const FString name = appFromUTF8(file.stem().string());
        std::int16_t x = 0;
        std::int16_t y = 0;
        // The persistent map is skipped, as it must not be attached to itself. So are names with
        // "_ship" or "wb_" anywhere in them, and files without chunk indices; the comparisons heed
        // case.
        if (file.extension() != extension || name == request.MapName || name.find(L"_ship") != FString::npos ||
            name.find(L"wb_") != FString::npos || FObjectPath::ElementProblem(name) != nullptr ||
            !FChunkGrid::ParseIndices(name, x, y))
            continue;
        // The chunks are only attached, not loaded: SettleWorld is not called in this run, and the
        // flag is turned off before the save.
        if (ULevelStreaming* streaming = AttachChunk(request.Folder + L"/" + name, x, y))
            streaming->bShouldBeLoaded = false;
    }
    // SettleWorld does this in the other runs; here it has to be done by hand.
    if (ULevel* persistent = GWorld->GetPersistentLevel(); persistent != nullptr && persistent->Package != nullptr)
        persistent->Package->SetDirtyFlag(true);
    SaveWorldLevelsAndSpecs(aEditor, nullptr, true, false, true);
    DeleteRequest();
}

void RunWorldBrowserSortLayers(UUnrealEdEngine& aEditor)
{
    FWorldBrowserRequest request;
    if (!StartRun(aEditor, EWorldBrowserMode::Range, request))
        return;
    ForEachRangeChunk(request, [&](ULevelStreaming& aChunk) {
        for (ATerrain* terrain : TerrainsOf(*aChunk.LoadedLevel))
        {
            terrain->SortLayers();
            // Comparing neighbours relies on SortLayers having brought equal priorities together.
            // Priorities 1, 3, 3 give one warning and 3, 3, 3 give two. With no layer or a single
            // one the loop does not run.
            for (std::size_t i = 1; i < terrain->Layers.size(); ++i)
                if (terrain->Layers[i].Priority == terrain->Layers[i - 1].Priority)
                    debugf("Warning", "Multiple Terrain Layers are using the same draw priority [%d]. %s - %s",
                           terrain->Layers[i].Priority, appToUTF8(terrain->Layers[i - 1].TexturePath).c_str(),
                           appToUTF8(terrain->Layers[i].TexturePath).c_str());
        }
        SaveLevelAlone(aEditor, aChunk);
    });
    EndRangeRun();
}

void RunWorldBrowserExport(UUnrealEdEngine& aEditor)
{
    FWorldBrowserRequest request;
    if (!StartRun(aEditor, EWorldBrowserMode::Range, request))
        return;
    const std::string map = appToUTF8(GWorld->MapName);
    // exportWorldPackage has to succeed before any chunk is handed to the hook. In all three cases
    // the run goes on to EndRangeRun, so the request is deleted even when nothing was exported.
    if (GExportHook == nullptr)
        debugf("Warning", "This program has no world exporter: %s is not exported", map.c_str());
    else if (!GExportHook->exportWorldPackage(appFromUTF8(aEditor.GetMapFile()), request.MinX, request.MaxX,
                                              request.MinY, request.MaxY))
        debugf("Error", "The export of %s did not begin", map.c_str());
    else
        ForEachRangeChunk(request, [&](ULevelStreaming& aChunk) {
            // A chunk that fails is logged, and the loop goes on with the next one.
            if (!GExportHook->exportStreamingLevel(aChunk))
                debugf("Error", "%s was not exported", appToUTF8(aChunk.PackageName).c_str());
        });
    EndRangeRun();
}

void RunWorldBrowserBuildLighting(UUnrealEdEngine& aEditor)
{
    FWorldBrowserRequest request;
    // The steps of StartRun are written out here because the request and the memory use are logged
    // between them.
    if (ReadWorldBrowserRequest(EWorldBrowserMode::Range, request) != EWorldBrowserRead::Read)
        return;
    debugf("Log", "Contents of worldbrowser.txt");
    debugf("Log", "%s|%s|%s|%d|%d|%d|%d", appToUTF8(request.Folder).c_str(), appToUTF8(request.Prefix).c_str(),
           appToUTF8(request.MapName).c_str(), request.MinX, request.MaxX, request.MinY, request.MaxY);
    const FString mapName = FindPersistentMap(aEditor, request);
    if (mapName.empty())
        return;
    debugf("Log", "MEM USAGE BEFORE LOADMAP: %zu", ResidentBytes());
    if (!LoadPersistentMap(aEditor, mapName))
        return;
    debugf("Log", "MEM USAGE AFTER LOADMAP: %zu", ResidentBytes());
    // Taken after the persistent map is open, so its packages belong to the baseline and stay
    // loaded while those of each neighbourhood are let go.
    const std::vector<UPackage*> live = LivePackages();
    const std::set<UPackage*> baseline(live.begin(), live.end());
    const std::set<FChunkCell> files = ChunkFilesOf(request);
    for (const FChunkCell& cell : RangeChunks(files, request))
    {
        debugf("Log", "MEM USAGE BEFORE BUILDING: %zu", ResidentBytes());
        ULevelStreaming* centre = nullptr;
        // Walks the 3 x 3 cells around the chunk: for cell (3, 4), x runs from 2 to 4 and y from 3
        // to 5. Neighbours come from all chunk files, so they may lie outside the requested
        // rectangle. The counters are 32 bits wide so that 32767 + 1 does not wrap in them.
        for (std::int32_t y = cell.Y - 1; y <= cell.Y + 1; ++y)
            for (std::int32_t x = cell.X - 1; x <= cell.X + 1; ++x)
            {
                const FChunkCell near{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
                // Past the grid's edge the indices would wrap to the far side.
                if (near.X != x || near.Y != y || files.count(near) == 0)
                    continue;
                ULevelStreaming* level = AttachChunk(ChunkPackage(request, near.X, near.Y), near.X, near.Y);
                if (level == nullptr)
                    continue;
                level->StreamingFlags |= LevelStreamingBuildFlags;
                if (near.X == cell.X && near.Y == cell.Y)
                    centre = level;
            }
        // Without its centre there is nothing to build, but neighbours may already be attached and
        // must be dropped before the next cell.
        if (centre == nullptr)
        {
            DropChunks();
            continue;
        }
        debugf("Log", " --- Building lighting for chunk %s", appToUTF8(centre->PackageName).c_str());
        SettleWorld(false);
        // A centre that failed to load is not built or saved, yet the events and the cleanup below
        // still run for its neighbours.
        if (ULevel* level = centre->LoadedLevel)
        {
            FEditorLogDevice log;
            // The rebuild runs before the lighting build, while the whole neighbourhood is
            // attached.
            aEditor.Exec(L"MAP REBUILD", log);
            // The level browser's selection: the centre, then the persistent
            // level; only they are built and only the centre is saved.
            std::vector<ULevel*> selected{level};
            if (ULevel* persistent = GWorld->GetPersistentLevel())
                selected.push_back(persistent);
            GLevelBuilder().Run(*GWorld, L"BUILDLIGHTING", selected);
            SaveLevelAlone(aEditor, *centre);
        }
        // Both events go out before DropChunks, so listeners can let go of the levels while these
        // still exist.
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        const Event_Editor_PreRemoveAllLevelsFromWorld preRemove;
        hub.EmitImmediate(&preRemove);
        const Event_Editor_PreLoadMap preLoad;
        hub.EmitImmediate(&preLoad);
        DropChunks();
        // Counted after the chunks were dropped but before their packages are unloaded, so objects
        // that the packages still hold are included.
        debugf("Log", "UObjects resident: %zu", LiveObjects());
        debugf("Log", "Unloaded %zu packages", UnloadPackagesSince(baseline));
    }
    DeleteRequest();
}

// No persistent map is opened: the chunks are made in the world that is current. The result is 0
// even when the request was missing or refused, so the exit code does not tell whether maps were
// made.
int RunCreateMapsCommandlet(UUnrealEdEngine& aEditor)
{
    FWorldBrowserRequest request;
    if (ReadWorldBrowserRequest(EWorldBrowserMode::Create, request) != EWorldBrowserRead::Read)
        return 0;
    for (const auto& [x, y] : request.Cells)
    {
        // This is the chunk's low corner, not its centre as in AttachChunk.
        const FVector position(FChunkGrid::ChunkSize * x, FChunkGrid::ChunkSize * y, 0.0f);
        // A new chunk's package is marked changed; a chunk map that was
        // there already is attached as it is and not written again.
        if (GetOrCreateChunkLevel(aEditor, position, request.Prefix, request.Folder, true) == nullptr)
            debugf("Warning", "No chunk map for chunk (%d, %d)", x, y);
    }
    // One save after the loop covers the chunks together. A cell that failed has only been logged,
    // and the request is deleted all the same.
    SaveWorldLevelsAndSpecs(aEditor, nullptr, false, true, true);
    DeleteRequest();
    return 0;
}
