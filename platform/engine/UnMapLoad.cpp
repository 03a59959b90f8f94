// Reading maps into the world (UnMapFile.h): the main map's file into the
// persistent level, and each streaming level from its own file when it
// should be loaded.
#include "platform/engine/UnMapFile.h"

#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnURL.h"
#include "platform/engine/UnWorld.h"

#include <algorithm>
#include <filesystem>

namespace
{
    // A script this program cannot make (a class only the game registers,
    // a bad link) leaves the level without a script; its actors stand.
    void SpawnMapScriptOrWarn(ULevel& aLevel, const FMapData& aData, const std::string& aFileName)
    {
        std::string error;
        if (!SpawnMapSequences(aLevel, aData, aFileName, error))
            debugf("Warning", "Level script not made: %s", error.c_str());
    }
}

bool appReadMapFile(const FString& aMapName, FMapData& aData, std::string& aFileName, std::string& aError)
{
    std::filesystem::path file;
    const std::string extension = appToUTF8(appMapExtension());
    if (!FObjectPath::ResolveSplit(aMapName, L'/', extension.c_str(), file, aError))
        return false;
    aFileName = appToUTF8(aMapName) + extension;
    std::string text;
    if (!appReadFileBytes(file.string(), FMapLimits::MaxFileBytes, text, aError))
        return false;
    // The reader drops a CR at a line's end, but an editor that wrote one
    // may have changed more than the line ends: said once, with the line.
    if (const std::size_t cr = text.find("\r\n"); cr != std::string::npos)
        debugf("Warning", "%s:%zu: the map's lines end in CR-LF; the CRs are dropped", aFileName.c_str(),
               static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(cr), '\n')) + 1);
    return ParseMapText(text, aFileName, aData, aError);
}

bool LoadMapIntoWorld(UWorld& aWorld, const FString& aMapName, std::string& aError)
{
    FMapData data;
    std::string fileName;
    return appReadMapFile(aMapName, data, fileName, aError) &&
           LoadMapDataIntoWorld(aWorld, aMapName, data, fileName, aError);
}

namespace
{
    // Set by appSetKeepMapForms.
    bool GKeepMapForms = false;
}

bool LoadMapDataIntoWorld(UWorld& aWorld, const FString& aMapName, const FMapData& data, const std::string& fileName,
                          std::string& aError)
{
    aWorld.CleanupWorld();
    ULevel* persistent = aWorld.GetPersistentLevel();
    if (persistent == nullptr)
    {
        aError = "the world has no persistent level";
        return false;
    }
    aWorld.MapName = aMapName;
    persistent->Package = UPackage::ForMap(aMapName);
    if (persistent->Package != nullptr)
        persistent->Package->SetDirtyFlag(false);
    // The last map's script goes with its actors, also when this map fails.
    ReleaseGameSequence(persistent);
    if (!SpawnMapActors(*persistent, data, FVector(), fileName, aError))
        return false;
    SpawnMapScriptOrWarn(*persistent, data, fileName);
    for (const FMapStreamingLevel& entry : data.StreamingLevels)
    {
        ULevelStreaming* streaming = appMakeStreamingLevel(aWorld, entry);
        if (streaming == nullptr)
            continue;
        aWorld.StreamingLevels.push_back(streaming);
        if (entry.bShouldBeLoaded)
            appLoadStreamingLevel(aWorld, *streaming, fileName);
    }
    std::filesystem::path file;
    if (std::string error; GKeepMapForms && FObjectPath::ResolveSplit(aMapName, L'/', appToUTF8(appMapExtension()).c_str(), file, error))
        appKeepMapForm(*persistent, FVector(), &aWorld.StreamingLevels, file.string());
    return true;
}

bool appLoadStreamingLevel(UWorld& aWorld, ULevelStreaming& aStreaming, const std::string& aWorldFile)
{
    if (aStreaming.LoadedLevel != nullptr)
        return true;
    if (aStreaming.bLoadFailed)
        return false;
    std::size_t worldActors = 0;
    // What the maps placed: the world info each level makes is not counted.
    for (ULevel* loaded : aWorld.GetLevels())
        worldActors += loaded->GetActors().size() - (loaded->GetWorldInfo() != nullptr ? 1 : 0);
    std::size_t index = 0;
    for (ULevelStreaming* other : aWorld.StreamingLevels)
        if (++index, other == &aStreaming)
            break;
    FMapData levelData;
    std::string levelFile;
    std::string error;
    ULevel* level = nullptr;
    if (appReadMapFile(aStreaming.PackageName, levelData, levelFile, error) &&
        levelData.Actors.size() > FMapLimits::MaxWorldActors - std::min(worldActors, FMapLimits::MaxWorldActors))
        error = "the world would hold more than " + std::to_string(FMapLimits::MaxWorldActors) + " actors";
    else if (error.empty())
    {
        // A level dropped earlier keeps its name until it is collected.
        FName name(L"StreamingLevel_" + std::to_wstring(index));
        while (UObject::StaticFindObject(nullptr, &aWorld, name) != nullptr)
            name = FName(L"StreamingLevel_" + std::to_wstring(++index));
        level = ULevel::CreateLevel(&aWorld, name);
        if (level == nullptr)
            error = "its level could not be made";
    }
    if (level != nullptr && !SpawnMapActors(*level, levelData, aStreaming.Origin, levelFile, error))
    {
        level->Cleanup();
        level = nullptr;
    }
    if (level == nullptr)
    {
        aStreaming.bLoadFailed = true;
        debugf("Warning", "Streaming level %s of %s not loaded: %s", appToUTF8(aStreaming.PackageName).c_str(),
               aWorldFile.c_str(), error.c_str());
        return false;
    }
    level->Package = UPackage::ForMap(aStreaming.PackageName);
    if (level->Package != nullptr)
        level->Package->SetDirtyFlag(false);
    SpawnMapScriptOrWarn(*level, levelData, levelFile);
    if (std::filesystem::path file; GKeepMapForms && FObjectPath::ResolveSplit(aStreaming.PackageName, L'/',
                                                                           appToUTF8(appMapExtension()).c_str(), file, error))
        appKeepMapForm(*level, aStreaming.Origin, nullptr, file.string());
    if (!levelData.StreamingLevels.empty())
        debugf("Warning", "%s: the streaming levels of a streaming level are not loaded", levelFile.c_str());
    aStreaming.LoadedLevel = level;
    return true;
}

void appSetKeepMapForms(bool aKeep)
{
    GKeepMapForms = aKeep;
}
