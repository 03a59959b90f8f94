// The engine object and the objects it ticks.
//
// FEngineLoop::Init creates GEngine from the class named by [Engine.Engine]
// GameEngine in the engine ini ("Engine.GameEngine" unless a subsystem
// registers another). UGameEngine::Tick ticks the world, then every
// FTickableObject in the order they were created, runs GPreRenderHook, lets
// the viewport draw, and collects garbage at a fixed interval.
//
// The game engine has the local players (the first made at Init) and travels
// the client between maps: SetClientTravel asks for a map, the next Tick
// loads it. A map is "<BASEDIR>/<map>.umap", a map file (UnMapFile.h).
// Loading a map: the file read and parsed, CALLBACK_LevelRemovedFromWorld
// with no level, every actor of the world but the local players'
// controllers (and what they own) destroyed and garbage collected (what the
// last map made goes with it unless something still holds it), the map's
// actors and streaming
// levels loaded into GWorld, the map made current, the local players'
// controllers spawned when missing, then CALLBACK_PostLoadMap. A map that
// cannot be found or read changes nothing. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <functional>
#include <string>
#include <vector>

class ULocalPlayer;

// How a travel URL relates to the current one; the stand-in takes every
// request as absolute.
enum ETravelType : std::uint8_t
{
    TRAVEL_Absolute = 0,
    TRAVEL_Partial = 1,
    TRAVEL_Relative = 2,
};

class UEngine
{
public:
    virtual ~UEngine() = default;

    virtual void Init();
    virtual void PreExit() {}
    virtual void Tick(float aDeltaSeconds) = 0;

    // Frames per second the engine wants at most for this delta; 0 = no limit.
    virtual float GetMaxTickRate(float aDeltaTime, bool aAllowFrameSmoothing = true);

    // The engine's console commands, as typed (case ignored): "EXIT" (or
    // "QUIT") asks the main loop to end after the current frame. Unknown
    // commands are logged; false for them.
    virtual bool Exec(const FString& aCommand);

    // True for the game engine, false for the editor's (and other engines).
    virtual bool IsGameEngine() const { return false; }

    // The first of GamePlayers, or null.
    ULocalPlayer* GetFirstLocalPlayer() const { return GamePlayers.empty() ? nullptr : GamePlayers.front(); }

    // False after "nosound" or in benchmark mode.
    bool bUseSound = true;
    // The local players, rooted; the game engine makes one at Init.
    std::vector<ULocalPlayer*> GamePlayers;

protected:
    // [Engine.Engine] MaxTickRate, frames per second, clamped into
    // MinMaxTickRate..MaxMaxTickRate: a frame loop that runs free takes a
    // whole core, and one slower than a frame a second is no game.
    static constexpr double MinMaxTickRate = 1.0;
    static constexpr double MaxMaxTickRate = 1000.0;
    float mMaxTickRate = 60.0f;
    // [Engine.Engine] TimeBetweenPurgingPendingKillObjects, seconds between
    // garbage collections of the game engine's tick; 0 never collects.
    float mTimeBetweenPurges = 60.0f;

    // The end of every engine's frame: the tickable objects, GPreRenderHook,
    // the viewport's tick (its events, then its draw), and a garbage
    // collection once the purge interval has passed.
    void TickFrameEnd(float aDeltaSeconds);

private:
    float mTimeSinceLastPurge = 0.0f;
};

class UBigWorldInfo;

class UGameEngine : public UEngine
{
public:
    // [URL] Map of the engine ini names the default map; this one serves
    // when the ini names none.
    static constexpr const wchar_t* FallbackDefaultMap = L"Maps/Entry";

    // UEngine's settings, the server platform's settings object (BigWorld),
    // then the first local player (and its controller when a world exists);
    // installs the world renderer's draw (UnWorldRenderer.h).
    void Init() override;
    bool IsGameEngine() const override { return true; }
    // Performs a pending travel, ticks the world (its net driver, then its
    // actors) and the tickable objects, runs GPreRenderHook, ticks the
    // viewport (its window's events, then its draw), then collects garbage
    // once the purge interval has passed.
    void Tick(float aDeltaSeconds) override;

    // Asks for a travel to aURL ("[protocol://]host[:port][/map][?options]";
    // no map = the default map), done at the next Tick. A later request
    // replaces one not yet done.
    void SetClientTravel(const FString& aURL, ETravelType aType);
    bool HasPendingTravel() const { return mTravelPending; }
    // The map loaded last, as "<folder>/<name>" without ".umap"; empty
    // before the first load.
    const FString& GetCurrentMap() const { return mCurrentMap; }
    // The map named by [URL] Map, or FallbackDefaultMap.
    static FString GetDefaultMap();

    // The one object of the class named by [Engine.BigWorldInfo]
    // DefaultBigWorld (default "Engine.BigWorldInfo"; that class or a derived
    // one), made and Init once by Init and rooted for the engine's life; null
    // when the class or the object could not be made (failed checks
    // "BigWorldClass", "BigWorld").
    UBigWorldInfo* BigWorld = nullptr;

private:
    // Loads the map of aURL; false (logged, nothing changed) when the URL is
    // bad or the map file cannot be read.
    bool LoadMap(const FString& aURL);

    bool mTravelPending = false;
    FString mTravelURL;
    FString mCurrentMap;
};

extern UEngine* GEngine;

// Run by UGameEngine::Tick once a frame, after everything has ticked and
// before the viewport draws, so that what a frame shows is brought up to
// date first; null runs nothing. Start-up installs the program's pre-render
// notice (the engine sits below the event hub).
using FPreRenderHook = void (*)();
extern FPreRenderHook GPreRenderHook;

using FEngineFactory = std::function<UEngine*()>;
void RegisterEngineClass(const std::string& aClassName, FEngineFactory aFactory);
// The configured engine ([Engine.Engine] GameEngine, or EditorEngine in
// editor mode), or null (with a warning) when its class is unknown.
UEngine* CreateConfiguredEngine();

// An object the engine ticks once a frame, from construction to destruction.
class FTickableObject
{
public:
    FTickableObject();
    virtual ~FTickableObject();
    FTickableObject(const FTickableObject&) = delete;
    FTickableObject& operator=(const FTickableObject&) = delete;

    virtual void Tick(float aDeltaSeconds) = 0;
    virtual bool IsTickable() const { return true; }

    // Ticks every live object; one that is created or destroyed by a tick is
    // first ticked, or last ticked, on the next call.
    static void TickAll(float aDeltaSeconds);

private:
    static std::vector<FTickableObject*>& Objects();
};
