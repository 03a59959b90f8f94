/*
 * Starts the engine, runs its frames and changes maps. CreateConfiguredEngine picks a registered
 * class by its configured name; UGameEngine::Init sets up the world, BigWorld and a local player.
 * Travel takes two steps: SetClientTravel stores the address, and the next Tick hands it to
 * LoadMap before the world is ticked. Each frame ends in TickFrameEnd, which runs the tickable
 * objects, the pre-render hook, the viewport and, at intervals, a garbage collection. Init must
 * come before the first travel, as LoadMap refuses to work without GWorld.
 */
#include "platform/engine/UnEngine.h"

#include "platform/engine/UnParticles.h"
#include "platform/engine/UnWorld.h"

#include "platform/engine/BigWorldInfo.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnClass.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnObject.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnURL.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorldInfo.h"
#include "platform/engine/UnWorldRenderer.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <map>

UEngine* GEngine = nullptr;
FPreRenderHook GPreRenderHook = nullptr;

void UEngine::Init()
{
    if (GConfig != nullptr)
    {
        GConfig->GetClamped(L"Engine.Engine", L"MaxTickRate", mMaxTickRate, MinMaxTickRate, MaxMaxTickRate, GEngineIni);
        // A value of zero or less turns off the timed collection in TickFrameEnd.
        GConfig->GetFloat(L"Engine.Engine", L"TimeBetweenPurgingPendingKillObjects", mTimeBetweenPurges, GEngineIni);
    }
}

bool UEngine::Exec(const FString& aCommand)
{
    // The word ends at the first space, or with the command if there is none: "quit now" gives
    // "quit", which is compared in capitals.
    FString word = aCommand.substr(0, aCommand.find(L' '));
    std::transform(word.begin(), word.end(), word.begin(), [](wchar_t c) { return std::towupper(c); });
    if (word == L"EXIT" || word == L"QUIT")
    {
        debugf("Exit", "Exit requested by the console command %s", appToUTF8(word).c_str());
        GIsRequestingExit = true;
        return true;
    }
    debugf("Warning", "Command not recognized: %s", appToUTF8(aCommand).c_str());
    return false;
}

float UEngine::GetMaxTickRate(float, bool)
{
    return mMaxTickRate;
}

namespace
{
    // A map name stays inside the content folder: relative, "/"-separated,
    // no empty, "." or ".." component, no drive, backslash or control
    // character. Null when it is fine, else what is wrong.
    const char* MapNameProblem(const FString& aMap)
    {
        if (aMap.empty())
            return "it is empty";
        std::size_t start = 0;
        // Each pass checks one component. "Maps/Sub" has its slash at 4, so "Maps" is checked,
        // start becomes 5, and "Sub" is the last. "/Sub" gives an empty first part and "Maps/" an
        // empty last one, so both are refused.
        while (true)
        {
            const std::size_t end = aMap.find(L'/', start);
            const FString part = aMap.substr(start, end == FString::npos ? FString::npos : end - start);
            if (part.empty())
                return "it has an empty folder name (absolute path or \"//\")";
            if (part == L"." || part == L"..")
                return "it leaves its folder (\".\" or \"..\")";
            for (wchar_t c : part)
            {
                if (c == L'\\' || c == L':')
                    return "it holds \"\\\" or \":\"";
                if (c < 0x20 || c == 0x7f)
                    return "it holds a control character";
            }
            if (end == FString::npos)
                return nullptr;
            start = end + 1;
        }
    }
}

void UGameEngine::Init()
{
    UEngine::Init();
    // The game's one world, on its entry map; the server's net driver goes
    // into its slot when the client connects.
    if (GWorld == nullptr)
    {
        GWorld = ConstructObject<UWorld>();
        // Rooted, so that the collections in LoadMap and TickFrameEnd do not free it.
        if (GWorld != nullptr)
            GWorld->AddToRoot();
    }
    if (BigWorld == nullptr)
    {
        FString className = UBigWorldInfo::StaticClass()->GetPathName();
        if (GConfig != nullptr)
            GConfig->GetString(L"Engine.BigWorldInfo", L"DefaultBigWorld", className, GEngineIni);
        UClass* bigWorldClass = UClass::StaticFindClass(className);
        // A configured class of another kind counts as not found, because the object is used
        // through a UBigWorldInfo pointer below.
        if (bigWorldClass != nullptr && !bigWorldClass->IsChildOf(UBigWorldInfo::StaticClass()))
            bigWorldClass = nullptr;
        checkMsg(bigWorldClass != nullptr, "BigWorldClass");
        if (bigWorldClass != nullptr)
        {
            BigWorld = ConstructObject<UBigWorldInfo>(bigWorldClass);
            checkMsg(BigWorld != nullptr, "BigWorld");
            if (BigWorld != nullptr)
            {
                BigWorld->AddToRoot();
                BigWorld->Init();
            }
        }
    }
    // Only the name is set here; no map file is read until LoadMap runs.
    if (mCurrentMap.empty())
        mCurrentMap = appWithoutMapExtension(GetDefaultMap());
    // The viewport draws the loaded map's world behind the interface; its
    // particle systems advance each frame.
    appInitWorldRenderer();
    InstallParticleTicker();
    ULocalPlayer* player = ConstructObject<ULocalPlayer>();
    if (player == nullptr)
        return;
    player->AddToRoot();
    GamePlayers.push_back(player);
    player->SpawnPlayActor(ULevel::GetCurrent());
}

FString UGameEngine::GetDefaultMap()
{
    FString map;
    if (GConfig != nullptr && GConfig->GetString(L"URL", L"Map", map, GEngineIni) && !map.empty())
        return map;
    return FallbackDefaultMap;
}

void UGameEngine::SetClientTravel(const FString& aURL, ETravelType aType)
{
    static_cast<void>(aType); // every travel of the stand-in is absolute
    // A second request before the next tick replaces the first, so only the latest address is
    // loaded.
    mTravelURL = aURL;
    mTravelPending = true;
}

bool UGameEngine::LoadMap(const FString& aURL)
{
    const FURL url(aURL);
    if (!url.Valid)
    {
        debugf("Error", "Travel to %s failed: the address is not valid", appToUTF8(aURL).c_str());
        return false;
    }
    // An address without a map means the default map. The name is checked after this step, so a
    // configured default has to pass the same rules.
    const FString map = appWithoutMapExtension(url.Map.empty() ? GetDefaultMap() : url.Map);
    if (const char* problem = MapNameProblem(map))
    {
        debugf("Error", "Travel to %s failed: the map name \"%s\" is not allowed: %s", appToUTF8(aURL).c_str(),
               appToUTF8(map).c_str(), problem);
        return false;
    }
    FMapData data;
    std::string fileName;
    std::string error;
    // The file is read in full before the old world is touched, so up to this point a failed
    // travel leaves the current map as it was.
    if (GWorld == nullptr || !appReadMapFile(map, data, fileName, error))
    {
        debugf("Error", "Travel to %s failed: %s; staying on %s", appToUTF8(aURL).c_str(),
               GWorld == nullptr ? "there is no world" : error.c_str(),
               mCurrentMap.empty() ? "no map" : appToUTF8(mCurrentMap).c_str());
        return false;
    }

    debugf("Log", "Loading map %s", appToUTF8(map).c_str());
    // Sent before CleanupWorld, while the old levels still exist.
    GCallbackEvent->Send(CALLBACK_LevelRemovedFromWorld, nullptr);
    // The last map's objects go before this one's are made: what it made
    // and nothing holds any more is freed, so a map loaded again is made
    // whole, under the names it had.
    GWorld->CleanupWorld();
    UObject::CollectGarbage();
    // A map whose actors cannot all be made leaves the world empty: the
    // travel still ends on that map (the server put the player there).
    if (!LoadMapDataIntoWorld(*GWorld, map, data, fileName, error))
        debugf("Error", "Map %s not loaded whole: %s", appToUTF8(map).c_str(), error.c_str());
    std::size_t streamed = 0;
    for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
        streamed += streaming != nullptr && streaming->LoadedLevel != nullptr ? 1 : 0;
    debugf("Log", "Map %s loaded: %s level script, %zu of %zu streaming levels", appToUTF8(map).c_str(),
           GetGameSequence(GWorld->GetPersistentLevel()) != nullptr ? "its" : "no", streamed,
           GWorld->StreamingLevels.size());
    // Levels are announced only once the whole map is in place, streaming levels included.
    for (ULevel* loaded : GWorld->GetLevels())
        GCallbackEvent->Send(CALLBACK_LevelAddedToWorld, loaded);
    ULevel* level = ULevel::GetCurrent();
    mCurrentMap = map;
    // The players outlast the change of map, so each is given an actor in the new level.
    for (ULocalPlayer* player : GamePlayers)
    {
        if (player != nullptr)
            player->SpawnPlayActor(level);
    }
    // Comes last, when mCurrentMap is set and the players have been given their actors.
    GCallbackEvent->Send(CALLBACK_PostLoadMap);
    return true;
}

void UGameEngine::Tick(float aDeltaSeconds)
{
    if (mTravelPending)
    {
        // Cleared first: a device that asks for another travel while this
        // map loads gets it on the next tick.
        mTravelPending = false;
        // Moved into a local because LoadMap takes a reference, and a travel requested during the
        // load would otherwise change the address while it is in use. The member is then cleared,
        // since a moved-from string has no specified content.
        const FString url = std::move(mTravelURL);
        mTravelURL.clear();
        LoadMap(url);
    }
    if (GWorld != nullptr)
    {
        GWorld->TickNetDriver(aDeltaSeconds);
        GWorld->Tick(aDeltaSeconds);
    }
    TickFrameEnd(aDeltaSeconds);
}

void UEngine::TickFrameEnd(float aDeltaSeconds)
{
    // The tickable objects go first, so the hook and the viewport see the state they leave for
    // this frame.
    FTickableObject::TickAll(aDeltaSeconds);
    if (GPreRenderHook != nullptr)
        GPreRenderHook();
    if (FViewport* viewport = FViewport::Get())
        viewport->Tick(aDeltaSeconds);
    mTimeSinceLastPurge += aDeltaSeconds;
    // The timer restarts from zero and drops the excess: with an interval of 1.0 and frames of 0.4
    // seconds, the sum reaches 1.2 on the third frame, which collects, and the next frame starts
    // again at 0.4.
    if (mTimeBetweenPurges > 0.0f && mTimeSinceLastPurge >= mTimeBetweenPurges)
    {
        mTimeSinceLastPurge = 0.0f;
        UObject::CollectGarbage();
    }
}

namespace
{
    std::map<std::string, FEngineFactory>& EngineClasses()
    {
        // Built on first use, so a class can be registered even during static initialisation,
        // whatever the order of the source files.
        static std::map<std::string, FEngineFactory> classes{{"Engine.GameEngine", [] { return new UGameEngine; }}};
        return classes;
    }
}

void RegisterEngineClass(const std::string& aClassName, FEngineFactory aFactory)
{
    // Registering a name again replaces its factory, the built-in "Engine.GameEngine" included.
    EngineClasses()[aClassName] = std::move(aFactory);
}

UEngine* CreateConfiguredEngine()
{
    // In editor mode the editor's engine, [Engine.Engine] EditorEngine.
    FString className = GIsEditor ? L"UnrealEd.UnrealEdEngine" : L"Engine.GameEngine";
    if (GConfig != nullptr)
        GConfig->GetString(L"Engine.Engine", GIsEditor ? L"EditorEngine" : L"GameEngine", className, GEngineIni);
    // The lookup is case-sensitive, so the configured name must match the registered one exactly.
    // The editor's default name is found only if it has been registered.
    const auto found = EngineClasses().find(appToUTF8(className));
    if (found == EngineClasses().end())
    {
        debugf("Warning", "Engine class %s is unknown", appToUTF8(className).c_str());
        return nullptr;
    }
    return found->second();
}

std::vector<FTickableObject*>& FTickableObject::Objects()
{
    // Made on first use, so that tickable objects with static lifetime can register before main.
    static std::vector<FTickableObject*> objects;
    return objects;
}

FTickableObject::FTickableObject()
{
    Objects().push_back(this);
}

FTickableObject::~FTickableObject()
{
    auto& objects = Objects();
    const auto found = std::find(objects.begin(), objects.end(), this);
    // The slot is emptied, not erased, because TickAll may be walking the list. With A, B and C
    // listed, if A's tick destroys B, slot 1 becomes null and C is still ticked at slot 2; erasing
    // would move C to slot 1 and the end of the walk past the list.
    if (found != objects.end())
        *found = nullptr;
}

void FTickableObject::TickAll(float aDeltaSeconds)
{
    auto& objects = Objects();
    // Index loop: ticks may append; destroyed objects leave null slots,
    // compacted after the pass.
    const std::size_t count = objects.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        // Read anew from the list on each pass, as a tick that adds an object may move the
        // storage. Objects added now lie beyond count and are first ticked in the next call.
        FTickableObject* object = objects[i];
        if (object != nullptr && object->IsTickable())
            object->Tick(aDeltaSeconds);
    }
    std::erase(objects, nullptr);
}
