// PlayerLogin: the local player's log-on, world selection and log-off, the
// part of the local player proxy that the log-on scripts drive.
//
// Scripts log on with an account, read the worlds the log-on returned,
// choose one, and leave the game; the results of the web log-on arrive as
// incoming events and become user-interface events. A lost connection
// returns the client to the start-up state. The account name becomes the
// account's save folder on a successful log-on, the selected world name the
// world of the next character folder (CharacterSaveFolders).
//
// "/logoff" typed in the world logs off as logOff does.
//
// Subscribes its five handlers, without subject, for its lifetime. Events it
// queues are owned by the hub and have no subject. Game thread only.
#pragma once

#include "common/DRXPropertyTree.h"
#include "platform/engine/Core.h"

#include <cstdint>
#include <vector>

class Event_NetIn_AccountLoginSuccess;
class Event_NetIn_LoginFailure;
class Event_NetIn_ServerSelectSuccess;
class Event_SlashCmd_LogOff;
class PlayerLoginHost;
struct Event_Net_Disconnected;

class PlayerLogin
{
public:
    // aHost outlives this object.
    explicit PlayerLogin(PlayerLoginHost& aHost);
    ~PlayerLogin();
    PlayerLogin(const PlayerLogin&) = delete;
    PlayerLogin& operator=(const PlayerLogin&) = delete;

    // "accountLogin": keeps the account name and starts the net driver's
    // log-on; the result arrives as an incoming event.
    void accountLogin(const FString& aLoginUrl, const FString& aAccountName, const FString& aPassword);
    // "getWorldCount", "getWorldInfo": the worlds of the last successful
    // log-on ("Name", "Fullness", "Busy"); an index past the end gives a new
    // empty record.
    std::uint32_t getWorldCount() const { return static_cast<std::uint32_t>(mWorldList.size()); }
    DRX::TypedPropertyTree getWorldInfo(std::uint32_t aIndex) const;
    // "selectServer": keeps the name and asks the log-on to select it.
    void selectServer(const FString& aServerName);
    // "disconnect": on the account screens logs the account off and shows
    // the log-on screen; otherwise logs the character off and disconnects.
    void disconnect();
    // "logOff": back from the game to the character screens; nothing while
    // the account is bound.
    void logOff();

    const DRX::TypedPropertyTree& getAccountNVP() const { return mAccountNVP; }
    const FString& getAccountName() const { return mAccountName; }
    const FString& getSelectedServerName() const { return mSelectedServerName; }

    void onAccountLoginSuccess(Event_NetIn_AccountLoginSuccess* aEvent, void* aSubject);
    void onLoginFailure(Event_NetIn_LoginFailure* aEvent, void* aSubject);
    void onServerSelectSuccess(Event_NetIn_ServerSelectSuccess* aEvent, void* aSubject);
    void onNetDisconnected(const Event_Net_Disconnected* aEvent, void* aSubject);
    void onLogOffCommand(Event_SlashCmd_LogOff* aEvent, void* aSubject);

private:
    bool isAccountBound() const;
    void sendLogOff(bool aDisconnect);

    PlayerLoginHost& mHost;
    // Each record shares its data with the login reply's list.
    std::vector<DRX::TypedPropertyTree> mWorldList;
    DRX::TypedPropertyTree mAccountNVP;
    FString mAccountName;
    FString mSelectedServerName;
};
