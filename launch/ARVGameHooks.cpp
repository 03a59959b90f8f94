/*
 * Runs the game's part of the engine's start-up and shut-down as four hooks that share one
 * ARVStartupSteps object. Each start-up hook resolves the folders it needs from the engine ini,
 * then calls the steps in an order where later ones build on earlier ones: options before texture
 * detail, slash commands and bindable actions before the interface, the cache folder and archive
 * list before the cooked data. An unresolved folder travels on as an empty string, which the
 * helpers pass along or skip. ARVEngineExit takes down the interface first and releases the
 * garbage-collector hook last.
 */
#include "launch/ARVGameHooks.h"

#include "common/DRXFileSystem.h"
#include "events/FrameworkEvents.h"
#include "launch/ARVSerializeManager.h"
#include "launch/ARVShaderCache.h"
#include "launch/ARVStartupSteps.h"
#include "input/SystemOptionManager.h"
#include "launch/TerrainMaterialKey.h"
#include "net/UBWNetDriver.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnObjectIterator.h"
#include "platform/engine/UnShader.h"
#include "platform/engine/UnSourceControl.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnTextureLOD.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
    namespace fs = std::filesystem;

    // A required folder of the engine ini, the text of the check that a
    // missing or empty value fails, and the folder taken then (null: none).
    struct FRequiredFolder
    {
        const wchar_t* mSection;
        const wchar_t* mKey;
        const char* mCheckText;
        // Null means that ReadRequiredFolder returns an empty string when the setting is unusable.
        // Among the settings below only CachePath names a default.
        const char* mDefault = nullptr;
    };

    constexpr FRequiredFolder XMLPath{
        L"Core.System", L"XMLPath",
        "GConfig->GetString( TEXT(\"Core.System\"), TEXT(\"XMLPath\"), xmlPath, GEngineIni )"};
    constexpr FRequiredFolder SlashCommandXMLPath{
        L"Core.System", L"SlashCommandXMLPath",
        "GConfig->GetString( TEXT(\"Core.System\"), TEXT(\"SlashCommandXMLPath\"), SlashCommandXmlPath, GEngineIni )"};
    constexpr FRequiredFolder CachePath{
        L"Core.System", L"CachePath",
        "GConfig->GetString( TEXT(\"Core.System\"), TEXT(\"CachePath\"), cachePath, GEngineIni )",
        // Written, not read: without it every cooked category fails to make
        // its archive folder.
        "Cache"};
    constexpr FRequiredFolder BWResDirectory{
        L"Editor.EditorEngine", L"BWResDirectory",
        "GConfig->GetString( TEXT(\"Editor.EditorEngine\"), TEXT(\"BWResDirectory\"), BWResDir, GEngineIni )"};

    const wchar_t* const DefaultCoverNodeArchive = L"covernodes_local.pak";

    // The folder, "\" read as "/", a relative one taken in the content
    // folder. A missing or empty setting fails its check and is warned of by
    // name; its default serves, or none (empty).
    std::string ReadRequiredFolder(const FRequiredFolder& aSetting)
    {
        FString value;
        const bool present = GConfig != nullptr && GConfig->GetString(aSetting.mSection, aSetting.mKey, value, GEngineIni);
        // The failed check does not end the function: the branches below still choose between the
        // default and no folder. A setting read by two hooks is therefore checked and warned of in
        // both.
        checkMsg(present && !value.empty(), aSetting.mCheckText);
        if ((!present || value.empty()) && aSetting.mDefault != nullptr)
        {
            debugf("Warning", "[%s] %s is %s in the engine ini; the folder \"%s\" is used",
                   appToUTF8(aSetting.mSection).c_str(), appToUTF8(aSetting.mKey).c_str(), present ? "empty" : "missing",
                   aSetting.mDefault);
            value = appFromUTF8(aSetting.mDefault);
        }
        else if (!present || value.empty())
        {
            debugf("Warning", "[%s] %s is %s in the engine ini; nothing is read from that folder",
                   appToUTF8(aSetting.mSection).c_str(), appToUTF8(aSetting.mKey).c_str(), present ? "empty" : "missing");
            return {};
        }
        // The default takes this path too: "Cache" is relative and so becomes the Cache folder
        // below appBaseDir().
        const fs::path folder(DRX::fromConfiguredPath(appToUTF8(value)));
        return folder.is_absolute() ? folder.string() : DRX::joinPath(appBaseDir(), folder.string());
    }

    // The file in aFolder; empty when the folder is unknown.
    std::string FileIn(const std::string& aFolder, const char* aFile)
    {
        // Joining an empty folder with a file name could name a file somewhere else, so the
        // unknown folder stays visible as an empty path.
        return aFolder.empty() ? std::string() : DRX::joinPath(aFolder, aFile);
    }

    void LoadSlashCommandFile(const std::string& aFolder, const char* aFile)
    {
        if (aFolder.empty())
            return;
        const std::string path = DRX::joinPath(aFolder, aFile);
        std::string text;
        std::string reason;
        // The read is limited to MaxConfigFileBytes. A refused file is logged with its reason and
        // start-up continues, as it does for a missing one.
        switch (appReadBoundedFile(path, MaxConfigFileBytes, text, reason))
        {
        // A missing file adds no commands, and is no error.
        case EFileRead::Missing:
            debugf("Init", "Slash-command file %s not found", path.c_str());
            return;
        case EFileRead::Refused:
            debugf("Warning", "Slash-command file %s ignored (%s); no slash commands from it", path.c_str(), reason.c_str());
            return;
        case EFileRead::Read:
            break;
        }
        // The commands are parsed from the text already in memory; the path goes along beside it.
        std::istringstream commands(text);
        ARVGetStartupSteps().LoadSlashCommandFile(commands, path);
    }

    FString Lower(FString aText)
    {
        for (wchar_t& character : aText)
            character = static_cast<wchar_t>(std::towlower(character));
        return aText;
    }

    // The net drivers' class, once the server transport has registered it.
    void UnrootNetDrivers()
    {
        // The class is looked up by name, and null means that it is not registered, so there is
        // nothing to unroot.
        const UClass* netDriver = UClass::StaticFindClass(L"IpDrv.BWNetDriver");
        if (netDriver == nullptr)
            return;
        // Removing an object from the root set does not destroy it; it only stops the root set
        // from keeping it alive at the next collection.
        for (FObjectIterator it(netDriver); it; ++it)
            it->RemoveFromRoot();
    }
}

std::vector<FString> ARVCoverNodeArchiveList(const std::string& aCacheFolder, const FString& aMyCoverNodeArchive)
{
    // "Dir/MyCover.PAK" becomes "dir/mycover.pak" here, and "mycover.pak" once everything up to
    // the last separator is erased.
    FString first = Lower(aMyCoverNodeArchive);
    const std::size_t separator = DRX::findLastSeparator(first);
    if (separator != FString::npos)
        first.erase(0, separator + 1);
    // An empty setting is the ordinary case and takes the default without a warning. Only a given
    // but unusable name is reported.
    if (!aMyCoverNodeArchive.empty() && !DRX::isSafePathComponent(first))
    {
        debugf("Warning", "[Editor] MyCoverNodeArchive \"%s\" names no file; %s is used",
               appToUTF8(aMyCoverNodeArchive).c_str(), appToUTF8(DefaultCoverNodeArchive).c_str());
        first.clear();
    }
    if (first.empty())
        first = DefaultCoverNodeArchive;

    std::vector<FString> found;
    std::error_code error;
    if (!aCacheFolder.empty())
    {
        // Opening and advancing both report through the error code, so an unreadable folder ends
        // the search instead of throwing. Names found up to then are kept.
        for (fs::directory_iterator it(aCacheFolder, error), end; !error && it != end; it.increment(error))
        {
            if (!it->is_regular_file(error))
                continue;
            const FString name = appFromUTF8(it->path().filename().string());
            const FString lower = Lower(name);
            // The comparison uses the lower-case form, but the name is kept as spelled on disk,
            // because file names may be case-sensitive. The second test keeps the first archive
            // from being listed twice.
            if (lower.compare(0, 5, L"cover") == 0 && lower != first)
                found.push_back(name);
        }
        // Before the first run the cache folder may not exist yet.
        if (error && error != std::errc::no_such_file_or_directory)
            debugf("Warning", "Cache folder %s cannot be searched: %s", aCacheFolder.c_str(), error.message().c_str());
    }
    // Directory order is unspecified, so sorting gives the same list on each run. The first
    // archive goes in after the sort and keeps its place: with "mycover.pak" configured and
    // cover_b.pak and cover_a.pak on disk, the list is mycover.pak, cover_a.pak, cover_b.pak.
    std::sort(found.begin(), found.end());
    found.insert(found.begin(), first);
    return found;
}

void ARVApplyTextureQuality(std::int32_t (&aBias)[FTextureLODSettings::GroupCount])
{
    // Reads the option manager at the time of the call, so the option groups must have been loaded
    // for the biases to reflect them.
    applyTextureQualityOptions(SystemOptionManager::GetInstance(), aBias);
}

void ARVPreInit()
{
    debugf("Init", "ARVPreInit");
    ARVStartupSteps& steps = ARVGetStartupSteps();
    // The game's steps in the engine's shader and terrain code.
    GCompileShaderType = &ARVShaderCache::CompileShaderCached;
    GUpdateTerrainMaterialKey = &TerrainMaterialKey::Update;

    // The factories are set before the option file is read, and the file before the texture
    // settings are initialised below.
    steps.SetOptionFactories();
    const std::string xmlPath = ReadRequiredFolder(XMLPath);
    steps.LoadOptionGroups(FileIn(xmlPath, "SystemOptions.xml"));
    // The texture groups' level of detail, with the texture-quality options
    // loaded just now.
    FTextureLODSettings::SetOverride(&ARVApplyTextureQuality);
    if (GConfig != nullptr)
        FTextureLODSettings::Get().Initialize(*GConfig, GEngineIni);
}

void ARVPreEngineInit()
{
    debugf("Init", "ARVPreEngineInit");
    ARVStartupSteps& steps = ARVGetStartupSteps();

    const std::string resourceRoot = ReadRequiredFolder(BWResDirectory);
    // Without a resource folder the resource manager is not initialised here, yet the steps after
    // it still run.
    if (!resourceRoot.empty())
        steps.InitResourceManager({"--res", resourceRoot});
    // This slot is the one ARVEngineExit releases, and the hook's destructor clears it if it still
    // points at that hook.
    ARVSerializeManager::CreateGCHook(ARVSerializeManager::GetGCHookSlot());
    steps.CreateAppearanceLog();
    steps.LoadEntityDescriptions();
    steps.RegisterEntityClasses();
    steps.CreateCommunicator();
    steps.CreateCommandHandlers();

    const std::string slashCommandPath = ReadRequiredFolder(SlashCommandXMLPath);
    LoadSlashCommandFile(slashCommandPath, "SlashCommands.xml");
    steps.InstallScriptedWindowFactory();
}

void ARVPostEngineInit()
{
    debugf("Init", "ARVPostEngineInit");
    ARVStartupSteps& steps = ARVGetStartupSteps();

    steps.RegisterCommandEvents();
    RegisterPropertyEvents();
    steps.RegisterNetworkEvents();
    steps.ConnectCompositorReleaseCallbacks();

    const std::string xmlPath = ReadRequiredFolder(XMLPath);
    // A missing engine object counts as sound off, so the pointer is tested before bUseSound is
    // read.
    if (GEngine != nullptr && GEngine->bUseSound)
        steps.StartAudio();
    else
        debugf("Init", "Sound is off (nosound or benchmark mode)");
    const std::string slashCommandPath = ReadRequiredFolder(SlashCommandXMLPath);

    steps.CreateKeyMap();
    steps.LoadBindableActions(FileIn(xmlPath, "BindableActions.xml"));
    // The editor's actions are loaded on top of the ordinary ones, not in their place.
    if (GIsEditor)
        steps.LoadBindableActions(FileIn(xmlPath, "BindableActions_PIE.xml"));
    LoadSlashCommandFile(slashCommandPath, "InternalSlashCommands.xml");
    LoadSlashCommandFile(slashCommandPath, "FinalSlashCommands.xml");
    // State 1 of the interface, once its scripts can see the event types,
    // the bindable actions and the built-in slash commands.
    steps.StartUserInterface();
    steps.CreateHomeless();

    std::string cacheFolder = ReadRequiredFolder(CachePath);
    if (!cacheFolder.empty())
    {
        std::error_code error;
        // Makes the path absolute and folds "." and ".." by text alone, so
        // "/game/Content/../Cache" becomes "/game/Cache". If that fails, the folder is used as it
        // was read.
        const fs::path full = fs::absolute(cacheFolder, error).lexically_normal();
        if (!error)
            cacheFolder = full.string();
    }
    FString myCoverNodeArchive;
    if (GConfig != nullptr)
        GConfig->GetString(L"Editor", L"MyCoverNodeArchive", myCoverNodeArchive, GARVLocalIni);
    // The list holds at least one name, even for an empty or unreadable cache folder;
    // archives.front() below relies on that.
    const std::vector<FString> archives = ARVCoverNodeArchiveList(cacheFolder, myCoverNodeArchive);
    // Source control is asked only about an archive the user configured, never about the default
    // one.
    if (!myCoverNodeArchive.empty() && GSourceControl != nullptr && !cacheFolder.empty())
    {
        const FString local = appFromUTF8(DRX::joinPath(cacheFolder, appToUTF8(archives.front())));
        // CheckOut is called only for a file reported as read-only. A failed check-out is just
        // warned of, and the cooked data is created all the same.
        if (GSourceControl->GetFileState(local) == SCC_ReadOnly && !GSourceControl->CheckOut(local))
            debugf("Warning", "%s could not be checked out", appToUTF8(local).c_str());
    }
    steps.CreateCookedData(appFromUTF8(cacheFolder), archives);
    steps.CreateWorldManagers();
}

// The interface goes before the entity manager and the cooked data, which were created earlier or
// serve the world behind it. Keep new teardown steps that still need engine objects held through
// the garbage-collector hook above its release at the end.
void ARVEngineExit()
{
    debugf("Exit", "ARVEngineExit");
    ARVStartupSteps& steps = ARVGetStartupSteps();
    steps.DestroyBodyVisualization();
    steps.DestroyUserInterface();
    steps.ShutdownExternalWindows();
    steps.DisconnectWorldConstants();
    // With GIsUCCMake set, the network drivers and the entity manager are left alone, while the
    // other steps still run.
    if (!GIsUCCMake)
    {
        // The drivers are released first, and only then do their objects lose the root flag.
        UBWNetDriver::ReleaseDrivers();
        UnrootNetDrivers();
        steps.DestroyEntityManager();
    }
    steps.DestroyCookedData();
    ARVSerializeManager::ReleaseGCHook(ARVSerializeManager::GetGCHookSlot());
}
