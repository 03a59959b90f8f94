/*
 * Carries the log-on scripts' calls to the host and the event hub, and turns the net replies into
 * kept state and queued user-interface events. accountLogin and selectServer keep the name they
 * are given, and the matching success handlers read that kept name, so a request has to come
 * before its reply. Both ways of leaving the game branch on whether the host's bound entity is a
 * GameAccount, which is how the code tells the account screens from play. The world list is
 * rebuilt by a successful log-on and emptied by a failed one.
 */
#include "entities/localplayer/PlayerLogin.h"

#include "entities/EntityEventHelpers.h"
#include "entities/CharacterSaveFolders.h"
#include "entities/GameAccount.h"
#include "entities/localplayer/PlayerLoginHost.h"

#include "events/CommandEvents.h"
#include "common/DRXCrashNames.h"
#include "common/DRXLog.h"
#include "common/DRXPropertyList.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/ConnectionEvents.h"
#include "events/UILoginEvents.h"
#include "net/events/NetworkEvents.h"

#include <memory>
#include <utility>

namespace
{
    // What the crash report names before anyone signed in.
    const wchar_t* const UnknownCrashName = L"<unknown>";
}

PlayerLogin::PlayerLogin(PlayerLoginHost& aHost) : mHost(aHost)
{
    // Every handler connected here has its Disconnect in the destructor. A handler added to one
    // list alone would leave the hub calling a freed object.
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &PlayerLogin::onAccountLoginSuccess);
    hub.Connect(this, &PlayerLogin::onLoginFailure);
    hub.Connect(this, &PlayerLogin::onServerSelectSuccess);
    hub.Connect(this, &PlayerLogin::onNetDisconnected);
    hub.Connect(this, &PlayerLogin::onLogOffCommand);
}

PlayerLogin::~PlayerLogin()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &PlayerLogin::onAccountLoginSuccess);
    hub.Disconnect(this, &PlayerLogin::onLoginFailure);
    hub.Disconnect(this, &PlayerLogin::onServerSelectSuccess);
    hub.Disconnect(this, &PlayerLogin::onNetDisconnected);
    hub.Disconnect(this, &PlayerLogin::onLogOffCommand);
}

void PlayerLogin::accountLogin(const FString& aLoginUrl, const FString& aAccountName, const FString& aPassword)
{
    mAccountName = aAccountName;
    // A crash from here on names the account.
    SetCurrentAccountName(aAccountName);
    mHost.startLogOn(aLoginUrl, aAccountName, aPassword);
}

DRX::TypedPropertyTree PlayerLogin::getWorldInfo(std::uint32_t aIndex) const
{
    if (aIndex < mWorldList.size())
        return mWorldList[aIndex];
    return DRX::TypedPropertyTree();
}

void PlayerLogin::selectServer(const FString& aServerName)
{
    mSelectedServerName = aServerName;
    mHost.selectServer(aServerName);
}

bool PlayerLogin::isAccountBound() const
{
    // A null bound entity casts to null as well, so having nothing bound counts as not being on
    // the account screens.
    return dynamic_cast<const GameAccount*>(mHost.getBoundEntity()) != nullptr;
}

void PlayerLogin::sendLogOff(bool aDisconnect)
{
    auto request = std::make_unique<Event_NetOut_LogOff>();
    request->setProperty("Disconnect", static_cast<char>(aDisconnect ? 1 : 0));
    // The release has to follow the emit: otherwise the unique_ptr would free the event at the end
    // of the function while the hub still holds it.
    request->emit(ARVEventManager::GetInstance(), true);
    request.release(); // the hub owns it now
}

void PlayerLogin::disconnect()
{
    // Both names are reset because both branches below end the account's session; logOff resets
    // the character's alone, as the account stays signed in.
    SetCurrentCharacterName(UnknownCrashName);
    SetCurrentAccountName(UnknownCrashName);
    if (isAccountBound())
    {
        auto request = std::make_unique<Event_NetOut_Disconnect>();
        request->emit(ARVEventManager::GetInstance(), true);
        request.release(); // the hub owns it now
        mHost.fireConsoleEvent("gotoLogin");
        return;
    }
    sendLogOff(true);
    mHost.returnToEntryMap();
}

void PlayerLogin::onLogOffCommand(Event_SlashCmd_LogOff*, void*)
{
    logOff();
}

void PlayerLogin::logOff()
{
    if (isAccountBound())
        return;
    SetCurrentCharacterName(UnknownCrashName);
    sendLogOff(false);
    mHost.changeUIState(PlayerLoginHost::UIState::Startup);
    mHost.returnToCharacterScreens();
}

void PlayerLogin::onAccountLoginSuccess(Event_NetIn_AccountLoginSuccess* aEvent, void*)
{
    DRX::TypedPropertyList shards;
    aEvent->getProperty("ShardList", shards);
    mWorldList.clear();
    for (const auto& element : shards)
    {
        DRX::TypedPropertyTree world;
        // An element that holds no record is skipped, so indexes count kept worlds: if the second
        // of three fails, the third gets index 1.
        if (element.getProperty(world))
            mWorldList.push_back(world);
    }
    // Starts from a fresh record so that no values of an earlier account remain beside the new
    // ones.
    mAccountNVP = DRX::TypedPropertyTree();
    aEvent->getProperty("AccountNVP", mAccountNVP);
    // Set before the success event is queued, so its receivers find the save folder already named.
    CharacterSaveFolders::SetAccountName(mAccountName);
    QueueOwned(std::make_unique<Event_UI_LoginSuccess>());
}

void PlayerLogin::onLoginFailure(Event_NetIn_LoginFailure* aEvent, void*)
{
    mWorldList.clear();
    auto failed = std::make_unique<Event_UI_LoginFailed>();
    DRX::String text;
    aEvent->getProperty("ErrorStr", text);
    failed->mErrorText = std::string(text.c_str());
    aEvent->getProperty("ErrorNum", failed->mErrorNumber, 0);
    // The whole reason stays in the log; the screen may say it in fewer words.
    DRX_LOG_WARN(DRX::Log::common(), "Sign-in failed (" << failed->mErrorNumber << "): " << failed->mErrorText);
    // Moved last, since the log line still reads through the pointer.
    QueueOwned(std::move(failed));
}

void PlayerLogin::onServerSelectSuccess(Event_NetIn_ServerSelectSuccess*, void*)
{
    CharacterSaveFolders::SetServerName(mSelectedServerName);
    QueueOwned(std::make_unique<Event_UI_ServerSelectionMade>(Event_UI_ServerSelectionMade{mSelectedServerName}));
}

void PlayerLogin::onNetDisconnected(const Event_Net_Disconnected* aEvent, void*)
{
    mHost.changeUIState(PlayerLoginHost::UIState::Startup);
    // Both kinds of disconnect switch to the start-up state; the map change and the event follow
    // only when the client began it.
    if (!aEvent->mClientInitiated)
        return;
    mHost.returnToEntryMap();
    QueueOwned(std::make_unique<Event_UI_NetDisconnect>());
}
