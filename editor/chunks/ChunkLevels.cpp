/*
 * Decides which level of a chunked world a position or an actor belongs to, and brings missing
 * chunk levels into the world. Both GetOrCreate functions work out a chunk index and an origin and
 * hand them to FindOrMakeChunk, which searches GWorld's streaming levels and otherwise provides a
 * map file, attaches a streaming level for it and loads it, in that order. GetChunkLevelForActor
 * takes the same path but never creates. The actor tests decide what is moved at all and what
 * stays in the persistent level.
 */
#include "editor/chunks/ChunkLevels.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnChunkGrid.h"
#include "platform/engine/UnClass.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"

#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <fstream>

namespace
{
    // Must stay half of FChunkGrid::ChunkSize: GetOrCreateEmptyChunkLevel adds it to a chunk's
    // corner to reach the centre.
    constexpr float HalfChunk = 5000.0f;

    // From 0 to 1 with both ends possible. It draws on the C library's shared sequence and is used
    // for draw colours only.
    float RandomUnit()
    {
        return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
    }

    // GWorld must be set. The whole package name has to match, case included, and an entry whose
    // level is not loaded is passed over.
    ULevel* FindLoadedChunk(const FString& aPackageName)
    {
        for (ULevelStreaming* streaming : GWorld->StreamingLevels)
            if (streaming != nullptr && streaming->LoadedLevel != nullptr && streaming->PackageName == aPackageName)
                return streaming->LoadedLevel;
        return nullptr;
    }

    enum class EChunkFile
    {
        // No file to load: the template was not found, or the writing or copying failed. The
        // caller gives up.
        Missing,
        Existing, // kept as it is: a copy would lose its edits
        // A file made just now, whether copied from the template or written empty; the caller has
        // to finish such a level after loading it.
        Copied,
    };

    // The chunk map's file from the template (or empty), or the file already there.
    EChunkFile ProvideChunkFile(UUnrealEdEngine& aEditor, const std::filesystem::path& aFile, bool aFromTemplate)
    {
        // The overloads taking an error code are used throughout, so a file system failure ends in
        // a log line and a null level, not in an exception.
        std::error_code error;
        if (std::filesystem::exists(aFile, error))
        {
            // Every successful way out registers the file with the package cache, before the
            // caller attaches and loads the level.
            aEditor.PackageCache.CachePackage(aFile);
            return EChunkFile::Existing;
        }
        if (!aFromTemplate)
        {
            // A folder that could not be made is not reported here; the stream then fails to open
            // and the test below catches it.
            std::filesystem::create_directories(aFile.parent_path(), error);
            std::ofstream out(aFile, std::ios::binary);
            // The header line alone makes a map without actors. Binary mode keeps the line end a
            // single byte on Windows too.
            out << "ARVMap 1\n";
            // Closed before the test because buffered output may fail only when it is flushed.
            out.close();
            if (!out)
            {
                debugf("Warning", "The chunk map %s could not be written", aFile.string().c_str());
                return EChunkFile::Missing;
            }
            aEditor.PackageCache.CachePackage(aFile);
            return EChunkFile::Copied;
        }
        const FString templateName = Localize(L"UnrealEd", L"ChunkTemplateMap", L"UnrealEd");
        std::filesystem::path templateFile;
        if (!aEditor.PackageCache.FindPackageFile(templateName, templateFile))
        {
            debugf("Warning", "The chunk template map %s is not in the map folder", appToUTF8(templateName).c_str());
            return EChunkFile::Missing;
        }
        std::filesystem::create_directories(aFile.parent_path(), error);
        // With copy_options::none the copy fails if the target exists, so a chunk map already on
        // disk is not overwritten.
        if (!std::filesystem::copy_file(templateFile, aFile, std::filesystem::copy_options::none, error))
        {
            debugf("Warning", "%s was not copied to %s: %s", templateFile.string().c_str(), aFile.string().c_str(),
                   error.message().c_str());
            return EChunkFile::Missing;
        }
        aEditor.PackageCache.CachePackage(aFile);
        return EChunkFile::Copied;
    }

    void PlaceTemplateTerrains(ULevel& aLevel, const FVector& aOrigin, std::int16_t aX, std::int16_t aY)
    {
        // A level's actors load relative to its origin; the template's
        // terrains belong at the chunk's corner instead.
        const FVector shift = FVector(FChunkGrid::ChunkSize * aX, FChunkGrid::ChunkSize * aY, 0.0f) - aOrigin;
        // Advances for terrains only, so a template with two of them gives A and B whatever other
        // actors lie between.
        wchar_t letter = L'A';
        for (AActor* actor : aLevel.GetActors())
        {
            if (actor == nullptr || actor->IsPendingKill() || !actor->IsA(ATerrain::StaticClass()))
                continue;
            // With chunks of 10000 units, chunk (1, 0) made for position (12000, 3000, 0) has its
            // origin at (17000, 8000, 0). The shift is (-7000, -8000, 0), and a terrain at the
            // template's zero point goes from the origin to the corner (10000, 0, 0).
            actor->Location = actor->Location + shift;
            // Its heights are the chunk's own from now on: saving them into
            // the template's picture would change every later chunk.
            static_cast<ATerrain*>(actor)->HeightmapPath.clear();
            wchar_t name[32];
            // The casts turn negative indices into four hex digits: the first terrain of chunk (2,
            // -1) is "Terrain_0002ffffA". The name has 17 characters, well within the buffer.
            std::swprintf(name, 32, L"Terrain_%04hx%04hx%lc", static_cast<unsigned short>(aX),
                          static_cast<unsigned short>(aY), static_cast<wint_t>(letter++));
            if (!actor->Rename(FName(name)))
                debugf("Warning", "The template terrain %s could not be named %s", appToUTF8(actor->GetName()).c_str(),
                       appToUTF8(name).c_str());
        }
    }
}

FString GetWorldFolder(const FString& aName)
{
    return UUnrealEdEngine::GetMapPath() + L"/" + aName;
}

FString ChunkPrefixFor(const FString& aPrefix)
{
    // The length is tested before the characters are read. In a world with base map "Harbour",
    // "WB_Town" becomes "Harbour", while "wbTown" stays as it is.
    const bool browserPrefix = aPrefix.size() >= 3 && std::towlower(aPrefix[0]) == L'w' &&
                               std::towlower(aPrefix[1]) == L'b' && aPrefix[2] == L'_';
    return browserPrefix && GWorld != nullptr ? GWorld->GetBaseMapName() : aPrefix;
}

bool IsChunkedWorld()
{
    // False without a world or world info, so callers may use GWorld once this has returned true.
    const AWorldInfo* info = GWorld != nullptr ? GWorld->GetWorldInfo() : nullptr;
    return info != nullptr && info->bChunkedWorld;
}

bool IsChunkableActor(const AActor& aActor)
{
    // An actor without a level cannot be the world info and goes on to the next test.
    const ULevel* level = aActor.GetLevel();
    if (!appIsMapActor(aActor) || (level != nullptr && &aActor == level->GetWorldInfo()))
        return false;
    // What the editor's map saves leave out (the content service's spec
    // actors) is in no chunk map: moving it would destroy the actor, which
    // queues its record's deletion.
    const UUnrealEdEngine* editor = GetEditorEngine();
    const FMapExportOptions* options = editor != nullptr ? &editor->MapExportOptions : nullptr;
    // LeaveOut is an optional callback; without an editor, options or callback, no actor is left
    // out.
    return options == nullptr || options->LeaveOut == nullptr || !options->LeaveOut(aActor);
}

namespace
{
    bool DerivesFromNamed(const UClass* aClass, const wchar_t* aName)
    {
        // Starts at the class itself, so a class counts as deriving from its own name; a null
        // class gives false.
        for (; aClass != nullptr; aClass = aClass->GetSuperClass())
            if (aClass->GetName() == aName)
                return true;
        return false;
    }
}

// Looks at the components only; callers test IsChunkableActor themselves.
bool IsWorldWideActor(const AActor& aActor)
{
    for (const UActorComponent* component : aActor.Components)
    {
        if (component == nullptr)
            continue;
        const UClass* type = component->GetClass();
        if (DerivesFromNamed(type, L"HeightFogComponent"))
            return true;
        // A point light's component derives from LightComponent as well, so it has to be excluded
        // by name. One matching component is enough: an actor with a point and a directional light
        // is world-wide.
        if (DerivesFromNamed(type, L"LightComponent") && !DerivesFromNamed(type, L"PointLightComponent") &&
            !DerivesFromNamed(type, L"SpotLightComponent"))
            return true;
    }
    return false;
}

ATerrain* FindTerrainUnder(const FVector& aPoint)
{
    if (GWorld == nullptr)
        return nullptr;
    for (ULevel* level : GWorld->GetLevels())
        for (AActor* actor : level->GetActors())
        {
            if (actor == nullptr || actor->IsPendingKill() || !actor->IsA(ATerrain::StaticClass()))
                continue;
            auto* terrain = static_cast<ATerrain*>(actor);
            const FVector& at = terrain->Location;
            const float sizeX = static_cast<float>(terrain->NumPatchesX()) * terrain->DrawScale3D.X;
            const float sizeY = static_cast<float>(terrain->NumPatchesY()) * terrain->DrawScale3D.Y;
            // Height is ignored and the edges belong to the terrain. At X 1000 with 16 patches and
            // a scale of 256, it covers 1000 to 5096; a point on an edge shared by two terrains
            // goes to the one found first.
            if (aPoint.X >= at.X && aPoint.X <= at.X + sizeX && aPoint.Y >= at.Y && aPoint.Y <= at.Y + sizeY)
                return terrain;
        }
    return nullptr;
}

// Does not look for an entry of the same package: each call appends another, so callers search the
// world first.
ULevelStreamingDistance* AttachChunkLevel(const FString& aPackageName, const FVector& aOrigin, float aMaxDistance)
{
    if (GWorld == nullptr)
        return nullptr;
    auto* streaming = ConstructObject<ULevelStreamingDistance>(ULevelStreamingDistance::StaticClass(), GWorld);
    if (streaming == nullptr)
        return nullptr;
    streaming->PackageName = aPackageName;
    streaming->Origin = aOrigin;
    streaming->MaxDistance = aMaxDistance;
    streaming->DrawColor = FLinearColor{RandomUnit(), RandomUnit(), RandomUnit(), 1.0f};
    GWorld->StreamingLevels.push_back(streaming);
    return streaming;
}

namespace
{
    // The chunk (aX, aY)'s loaded level, made when aCreate: its map file
    // provided (from the template or empty), attached at aOrigin and loaded;
    // a template's terrains placed in the chunk.
    ULevel* FindOrMakeChunk(UUnrealEdEngine& aEditor, std::int16_t aX, std::int16_t aY, const FString& aPrefix,
                            const FString& aFolder, bool aCreate, bool aFromTemplate, const FVector& aOrigin)
    {
        // The prefix is resolved before the search, so a chunk is looked up under the same name it
        // would be created with.
        const FString name = FChunkGrid::MapName(ChunkPrefixFor(aPrefix), aX, aY);
        const FString packageName = aFolder + L"/" + name;
        if (ULevel* found = FindLoadedChunk(packageName))
            return found;
        if (!aCreate)
            return nullptr;
        std::filesystem::path file;
        std::string error;
        // The name and the path are both checked before any file or folder is made.
        if (const char* problem = FObjectPath::ElementProblem(name))
        {
            debugf("Warning", "No chunk map %s: %s", appToUTF8(name).c_str(), problem);
            return nullptr;
        }
        if (!FObjectPath::ResolveSplit(packageName, L'/', appToUTF8(appMapExtension()).c_str(), file, error))
        {
            debugf("Warning", "No chunk map %s: %s", appToUTF8(packageName).c_str(), error.c_str());
            return nullptr;
        }
        const EChunkFile source = ProvideChunkFile(aEditor, file, aFromTemplate);
        if (source == EChunkFile::Missing)
            return nullptr;
        ULevelStreamingDistance* streaming = AttachChunkLevel(packageName, aOrigin, CreatedChunkDistance);
        if (streaming == nullptr || !appLoadStreamingLevel(*GWorld, *streaming, appToUTF8(GWorld->MapName)))
            return nullptr;
        // Only a new file needs this: the terrain's place and name, changed after loading, exist
        // in memory alone until the dirty package is saved. A map that was already on disk is left
        // as loaded.
        if (source == EChunkFile::Copied)
        {
            if (aFromTemplate)
                PlaceTemplateTerrains(*streaming->LoadedLevel, streaming->Origin, aX, aY);
            if (UPackage* package = streaming->LoadedLevel->Package)
                package->SetDirtyFlag(true);
        }
        return streaming->LoadedLevel;
    }
}

ULevel* GetOrCreateChunkLevel(UUnrealEdEngine& aEditor, const FVector& aPosition, const FString& aPrefix,
                              const FString& aFolder, bool aCreate)
{
    // FindOrMakeChunk uses GWorld unchecked, so both public functions test it first.
    if (GWorld == nullptr)
        return nullptr;
    return FindOrMakeChunk(aEditor, FChunkGrid::IndexOf(aPosition.X), FChunkGrid::IndexOf(aPosition.Y), aPrefix, aFolder,
                           aCreate, true, FVector(aPosition.X + HalfChunk, aPosition.Y + HalfChunk, aPosition.Z));
}

ULevel* GetOrCreateEmptyChunkLevel(UUnrealEdEngine& aEditor, std::int16_t aX, std::int16_t aY, const FString& aPrefix,
                                   const FString& aFolder)
{
    if (GWorld == nullptr)
        return nullptr;
    // With chunks of 10000 units, chunk (-1, 2) has its centre at (-5000, 25000, 0).
    const FVector centre(FChunkGrid::ChunkSize * aX + HalfChunk, FChunkGrid::ChunkSize * aY + HalfChunk, 0.0f);
    return FindOrMakeChunk(aEditor, aX, aY, aPrefix, aFolder, true, false, centre);
}

ULevel* GetChunkLevelForActor(UUnrealEdEngine& aEditor, AActor& aActor, const FString& aPrefix, const FString& aFolder)
{
    // This test also guarantees that GWorld is set for the lines below.
    if (!IsChunkedWorld())
        return aActor.GetLevel();
    if (IsChunkableActor(aActor) && IsWorldWideActor(aActor))
        return GWorld->GetPersistentLevel();
    // Never creates a chunk, so null means that the chunk is not loaded; MoveActorsToChunkLevels
    // then leaves the actor where it is. An actor that is not chunkable gets no special treatment
    // here and is looked up by position too.
    return GetOrCreateChunkLevel(aEditor, aActor.Location, aPrefix, aFolder, false);
}
