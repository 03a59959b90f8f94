// The Flash player the external windows play their movies on: a small
// recording stand-in.
//
// A movie file is text: a first line "ARVMOVIE <width> <height>" (its stage
// in pixels), then one fscommand per line, "<command> <argument>", which the
// movie sends to the engine's command handler one per Advance, in order.
// Tests drive a movie further with SendCommand and read what reached it
// (GetEvents, GetVariable); the engine records its calls (GetCalls).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class GFxEngine;

struct GFxEvent
{
    enum EType
    {
        MouseMove,
        MouseDown,
        MouseUp,
        Char,
        KeyDown,
        KeyUp
    };
    EType Type = MouseMove;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Button = 0;
    std::uint32_t Code = 0; // the character, or the virtual key
};

struct GFxViewport
{
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

class GFxMovieView
{
public:
    const std::string& GetPath() const { return mPath; }
    GFxViewport GetViewport() const { return mViewport; }
    void SetViewport(const GFxViewport& aViewport) { mViewport = aViewport; }

    void HandleEvent(const GFxEvent& aEvent) { mEvents.push_back(aEvent); }
    const std::vector<GFxEvent>& GetEvents() const { return mEvents; }

    // How a variable set from the game lives on: a normal one until the
    // movie's own script sets it, a sticky one across the movie's frames.
    enum SetVarType
    {
        SV_Normal,
        SV_Sticky,
        SV_Permanent
    };
    void SetVariable(const std::string& aName, const std::string& aValue, SetVarType aType = SV_Normal);
    std::string GetVariable(const std::string& aName) const;
    // The set type of the last SetVariable of aName (SV_Normal when none).
    SetVarType GetVariableType(const std::string& aName) const;

    // Calls a function of the movie's root with one string argument
    // ("gotoAndPlay", "Start"); the stand-in records the call.
    void Invoke(const std::string& aMethod, const std::string& aArgument);
    const std::vector<std::pair<std::string, std::string>>& GetInvokes() const { return mInvokes; }
    // Plays this movie on by aDeltaSeconds: it sends its next scripted
    // command (an advance by 0 runs what the invoke started).
    void Advance(float aDeltaSeconds);

    // The movie sends an fscommand to the engine's command handler.
    void SendCommand(const std::string& aCommand, const std::string& aArgument);

private:
    friend class GFxEngine;
    GFxMovieView(GFxEngine& aEngine, std::string aPath) : mEngine(aEngine), mPath(std::move(aPath)) {}

    GFxEngine& mEngine;
    std::string mPath;
    GFxViewport mViewport;
    std::vector<GFxEvent> mEvents;
    std::map<std::string, std::string> mVariables;
    std::map<std::string, SetVarType> mVariableTypes;
    std::vector<std::pair<std::string, std::string>> mInvokes;
    std::vector<std::pair<std::string, std::string>> mScript;
    std::size_t mNextCommand = 0;
};

// Receives the commands movies send.
class GFxCommandHandler
{
public:
    virtual ~GFxCommandHandler() = default;
    virtual void Callback(GFxMovieView* aMovie, const char* aCommand, const char* aArgument) = 0;
};

class GFxEngine
{
public:
    GFxEngine();
    ~GFxEngine();
    GFxEngine(const GFxEngine&) = delete;
    GFxEngine& operator=(const GFxEngine&) = delete;

    void SetCommandHandler(GFxCommandHandler* aHandler) { mHandler = aHandler; }
    GFxCommandHandler* GetCommandHandler() const { return mHandler; }

    // Plays every open movie on by aDeltaSeconds: each sends its next
    // scripted command. Nothing while disabled.
    void Advance(float aDeltaSeconds);
    void DrawMovie(GFxMovieView* aMovie, float aX, float aY, float aWidth, float aHeight);
    // Null when the file does not open or is no movie (logged).
    GFxMovieView* OpenMovie(const std::string& aPath, bool aInitFirstFrame, bool aLoadAll);
    void CloseMovie(GFxMovieView* aMovie);
    void SetEnabled(bool aEnabled);
    bool IsEnabled() const { return mEnabled; }
    // The renderer setting of the movie engine's garbage collection (the
    // game's viewport client sets it); the stand-in collects nothing.
    void SetGarbageCollection(bool aEnabled) { mGarbageCollection = aEnabled; }
    bool GetGarbageCollection() const { return mGarbageCollection; }

    std::size_t GetOpenMovieCount() const { return mMovies.size(); }
    // "open <path>", "close <path>", "draw <path> <x> <y> <w> <h>",
    // "invoke <path> <method> <argument>",
    // "advance", "enabled <0|1>": the latest, at most MaxRecordedCalls.
    const std::vector<std::string>& GetCalls() const { return mCalls; }

    // The game advances the player every frame and draws its movies every
    // frame they show: past this many records the older half is dropped, so
    // that memory stays bounded.
    static constexpr std::size_t MaxRecordedCalls = 1024;

private:
    friend class GFxMovieView;
    void Record(std::string aCall);
    GFxCommandHandler* mHandler = nullptr;
    std::vector<std::unique_ptr<GFxMovieView>> mMovies;
    std::vector<std::string> mCalls;
    bool mEnabled = true;
    bool mGarbageCollection = true;
};
