// ScriptedPlayer: a player in place of the user interface, for the sample
// session and the end-to-end tests. It does what the log-on and character
// screens' scripts will do, through the same calls on the local player proxy
// and the account, and writes every step and every user-interface event it
// hears to the log ("Autoplay: ..."), in the order they arrive:
//
//   sign in -> the world list -> select the world -> the character list ->
//   (create a character) -> play one -> travel to its map -> report ready ->
//   the player and a few beings -> target one, cycle targets -> log off ->
//   the character screens again -> disconnect -> exit
//
// A step that waits longer than its time-out, a log-on failure or a lost
// connection end the session; the program then exits cleanly with the
// session's result as its exit code. Game thread only.
#pragma once

#include "platform/engine/Core.h"
#include "tools/autoplay/SessionAccountHost.h"

#include <cstdint>
#include <string>

class GameAccount;
class GameProxyPlayer;
struct Event_Net_Disconnected;
struct Event_Player_Created;
struct Event_Player_TargetChange;
struct Event_Sys_FrameStart;
struct Event_UI_CharacterCreateFailed;
struct Event_UI_CharacterListUpdate;
struct Event_UI_LoginFailed;
struct Event_UI_LoginSuccess;
struct Event_UI_NetDisconnect;
struct Event_UI_ServerSelectionMade;

class ScriptedPlayer
{
public:
    struct Settings
    {
        FString loginUrl;     // the web login's base URL
        FString account;      // the account name
        FString password;     // never logged
        FString world;        // the world to select
        FString createName;   // a character to create first; empty: none
        std::string caCertPath; // the web login's authority; empty: the system's
        // The beings to wait for in the world before targeting.
        std::size_t beingsToSee = 2;
        double stepTimeout = 30.0; // seconds
    };

    enum class Result : int
    {
        Completed = 0,      // the whole session ran
        Failed = 2,         // a step failed or timed out
        ConnectionLost = 3, // the server went away; the client is back at the start
    };

    explicit ScriptedPlayer(Settings aSettings);
    ~ScriptedPlayer();
    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    // Reads the settings from the command line ("AUTOPLAY_LOGIN=",
    // "AUTOPLAY_ACCOUNT=", "AUTOPLAY_WORLD=", "AUTOPLAY_CREATE=") and the
    // environment (ARV_AUTOPLAY_PASSWORD, ARV_AUTOPLAY_CACERT): the password
    // stays off the command line, where every user of the machine sees it.
    static bool ReadSettings(const FString& aCommandLine, Settings& aSettings, std::string& aError);

    bool finished() const { return mStep == Step::Done; }
    Result result() const { return mResult; }

    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);
    void onLoginSuccess(const Event_UI_LoginSuccess* aEvent, void* aSubject);
    void onLoginFailed(const Event_UI_LoginFailed* aEvent, void* aSubject);
    void onServerSelectionMade(const Event_UI_ServerSelectionMade* aEvent, void* aSubject);
    void onCharacterListUpdate(const Event_UI_CharacterListUpdate* aEvent, void* aSubject);
    void onCharacterCreateFailed(const Event_UI_CharacterCreateFailed* aEvent, void* aSubject);
    void onPlayerCreated(const Event_Player_Created* aEvent, void* aSubject);
    void onTargetChange(const Event_Player_TargetChange* aEvent, void* aSubject);
    void onNetDisconnected(const Event_Net_Disconnected* aEvent, void* aSubject);
    void onUINetDisconnect(const Event_UI_NetDisconnect* aEvent, void* aSubject);

private:
    enum class Step
    {
        Start,
        SigningIn,
        SelectingWorld,
        CharacterScreens,
        Creating,
        Playing,
        InWorld,
        Targeting,
        Cycling,
        LoggingOff,
        Disconnecting,
        Done,
    };

    void enter(Step aStep);
    void finish(Result aResult, const char* aWhy);
    GameAccount* account() const;
    void playCharacter(GameAccount& aAccount);
    std::size_t countBeings() const;
    std::int32_t firstBeing() const;

    Settings mSettings;
    SessionAccountHost mAccountHost;
    Step mStep = Step::Start;
    Result mResult = Result::Failed;
    double mStepStarted = 0.0;
    bool mCreateTried = false;
    // The player's looks are asked for again once, after its map loaded.
    bool mAppearanceAskedAgain = false;
    std::int32_t mTargetChanges = 0;
};
