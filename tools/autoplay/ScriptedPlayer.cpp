#include "tools/autoplay/ScriptedPlayer.h"

#include "commands/events/CommandEvents.h"
#include "common/DRXLogText.h"
#include "common/DRXString.h"
#include "entities/EntityManager.h"
#include "entities/GameAccount.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityManager.h"
#include "entities/GamePlayer.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "events/ARVEventManager.h"
#include "events/ConnectionEvents.h"
#include "events/EntityEvents.h"
#include "events/SystemEvents.h"
#include "events/UILoginEvents.h"
#include "net/login/CharacterCreation.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLog.h"
#include "platform/os/OSTime.h"

#include <cstdlib>
#include <utility>

namespace
{
    std::string Narrow(const FString& aText) { return DRX::narrow(aText); }
    // Text from the command line or a server, as the log may show it.
    std::string Logged(const FString& aText) { return DRX::logText(aText); }
    std::string Logged(std::string_view aText) { return DRX::logText(aText); }

    const char* StepName(int aStep)
    {
        static const char* const names[] = {"start",    "signing in", "selecting the world", "character screens",
                                            "creating", "playing",    "in the world",        "targeting",
                                            "cycling",  "logging off", "disconnecting",      "done"};
        return names[aStep];
    }
}

bool ScriptedPlayer::ReadSettings(const FString& aCommandLine, Settings& aSettings, std::string& aError)
{
    Parse(aCommandLine, L"AUTOPLAY_LOGIN=", aSettings.loginUrl);
    Parse(aCommandLine, L"AUTOPLAY_ACCOUNT=", aSettings.account);
    Parse(aCommandLine, L"AUTOPLAY_WORLD=", aSettings.world);
    Parse(aCommandLine, L"AUTOPLAY_CREATE=", aSettings.createName);
    if (const char* password = std::getenv("ARV_AUTOPLAY_PASSWORD"))
        aSettings.password = DRX::widen(password);
    if (const char* caFile = std::getenv("ARV_AUTOPLAY_CACERT"))
        aSettings.caCertPath = caFile;
    if (aSettings.loginUrl.empty() || aSettings.account.empty() || aSettings.world.empty())
    {
        aError = "needs AUTOPLAY_LOGIN=<web login URL>, AUTOPLAY_ACCOUNT=<account> and AUTOPLAY_WORLD=<world> "
                 "on the command line and the password in ARV_AUTOPLAY_PASSWORD";
        return false;
    }
    return true;
}

ScriptedPlayer::ScriptedPlayer(Settings aSettings) : mSettings(std::move(aSettings))
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &ScriptedPlayer::onFrameStart);
    hub.Connect(this, &ScriptedPlayer::onLoginSuccess);
    hub.Connect(this, &ScriptedPlayer::onLoginFailed);
    hub.Connect(this, &ScriptedPlayer::onServerSelectionMade);
    hub.Connect(this, &ScriptedPlayer::onCharacterListUpdate);
    hub.Connect(this, &ScriptedPlayer::onCharacterCreateFailed);
    hub.Connect(this, &ScriptedPlayer::onPlayerCreated);
    hub.Connect(this, &ScriptedPlayer::onTargetChange);
    hub.Connect(this, &ScriptedPlayer::onNetDisconnected);
    hub.Connect(this, &ScriptedPlayer::onUINetDisconnect);
}

ScriptedPlayer::~ScriptedPlayer()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &ScriptedPlayer::onFrameStart);
    hub.Disconnect(this, &ScriptedPlayer::onLoginSuccess);
    hub.Disconnect(this, &ScriptedPlayer::onLoginFailed);
    hub.Disconnect(this, &ScriptedPlayer::onServerSelectionMade);
    hub.Disconnect(this, &ScriptedPlayer::onCharacterListUpdate);
    hub.Disconnect(this, &ScriptedPlayer::onCharacterCreateFailed);
    hub.Disconnect(this, &ScriptedPlayer::onPlayerCreated);
    hub.Disconnect(this, &ScriptedPlayer::onTargetChange);
    hub.Disconnect(this, &ScriptedPlayer::onNetDisconnected);
    hub.Disconnect(this, &ScriptedPlayer::onUINetDisconnect);
}

void ScriptedPlayer::enter(Step aStep)
{
    mStep = aStep;
    mStepStarted = OS::Seconds();
}

void ScriptedPlayer::finish(Result aResult, const char* aWhy)
{
    if (mStep == Step::Done)
        return;
    mResult = aResult;
    debugf("Autoplay", "Session over: %s (exit code %d)", aWhy, static_cast<int>(aResult));
    enter(Step::Done);
    GIsRequestingExit = true;
}

GameAccount* ScriptedPlayer::account() const
{
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    return proxy != nullptr ? dynamic_cast<GameAccount*>(proxy->getEntity()) : nullptr;
}

std::size_t ScriptedPlayer::countBeings() const
{
    const EntityManager* manager = EntityManager::Instance();
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    if (manager == nullptr || proxy == nullptr)
        return 0;
    std::size_t count = 0;
    for (const auto& [id, entity] : manager->getEnteredEntities())
        if (entity != proxy->getEntity() && dynamic_cast<const GameBeing*>(entity) != nullptr)
            ++count;
    return count;
}

std::int32_t ScriptedPlayer::firstBeing() const
{
    const EntityManager* manager = EntityManager::Instance();
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    if (manager == nullptr || proxy == nullptr)
        return 0;
    for (const auto& [id, entity] : manager->getEnteredEntities())
        if (entity != proxy->getEntity() && dynamic_cast<const GameBeing*>(entity) != nullptr)
            return id;
    return 0;
}

void ScriptedPlayer::onFrameStart(const Event_Sys_FrameStart*, void*)
{
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    if (proxy == nullptr || mStep == Step::Done)
        return;
    const double now = OS::Seconds();
    switch (mStep)
    {
    case Step::Start:
        if (!mSettings.caCertPath.empty() && GConfig != nullptr)
            GConfig->SetString(L"Engine.Engine", L"CACertPath", DRX::widen(mSettings.caCertPath), GEngineIni);
        debugf("Autoplay", "Signing in to %s as %s", Logged(mSettings.loginUrl).c_str(),
               Logged(mSettings.account).c_str());
        enter(Step::SigningIn);
        proxy->getLogin().accountLogin(mSettings.loginUrl, mSettings.account, mSettings.password);
        return;
    case Step::InWorld:
        // The player's looks were asked for before the map load, which drops
        // waiting requests; the plain-pawn stand-in asks again once it loaded.
        if (const auto* engine = dynamic_cast<const UGameEngine*>(GEngine); engine != nullptr && !engine->HasPendingTravel())
        {
            GameEntityBase* player = proxy->getEntity();
            if (!mAppearanceAskedAgain && player != nullptr && player->getPawn() == nullptr)
            {
                mAppearanceAskedAgain = true;
                player->requestAppearance("the session's map has loaded");
            }
        }
        if (countBeings() >= mSettings.beingsToSee && proxy->getEntity() != nullptr &&
            proxy->getEntity()->getPawn() != nullptr)
        {
            const std::int32_t being = firstBeing();
            std::size_t standing = 0;
            for (const auto& [id, entity] : EntityManager::Instance()->getEnteredEntities())
                standing += entity->getPawn() != nullptr ? 1 : 0;
            debugf("Autoplay", "Sees %zu beings (%zu entities with pawns, the player's %s); targeting entity %d",
                   countBeings(), standing, proxy->getEntity() && proxy->getEntity()->getPawn() ? "too" : "not", being);
            enter(Step::Targeting);
            proxy->setTarget(being);
            return;
        }
        break;
    default:
        break;
    }
    if (now - mStepStarted > mSettings.stepTimeout)
    {
        debugf("Autoplay", "Step \"%s\" timed out after %.0f s", StepName(static_cast<int>(mStep)),
               mSettings.stepTimeout);
        finish(Result::Failed, "a step timed out");
    }
}

void ScriptedPlayer::onLoginSuccess(const Event_UI_LoginSuccess*, void*)
{
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    if (proxy == nullptr || mStep != Step::SigningIn)
        return;
    PlayerLogin& login = proxy->getLogin();
    debugf("Autoplay", "Signed in; %u world(s)", login.getWorldCount());
    for (std::uint32_t index = 0; index < login.getWorldCount(); ++index)
    {
        DRX::String name;
        std::int32_t fullness = 0;
        const DRX::TypedPropertyTree world = login.getWorldInfo(index);
        world.getProperty("Name", name);
        world.getProperty("Fullness", fullness);
        debugf("Autoplay", "World \"%s\", fullness %d", Logged(std::string_view(name.data(), name.size())).c_str(), fullness);
    }
    debugf("Autoplay", "Selecting world %s", Logged(mSettings.world).c_str());
    enter(Step::SelectingWorld);
    login.selectServer(mSettings.world);
}

void ScriptedPlayer::onLoginFailed(const Event_UI_LoginFailed* aEvent, void*)
{
    debugf("Autoplay", "Log-on failed: %s (%d)", Logged(aEvent->mErrorText).c_str(), aEvent->mErrorNumber);
    finish(Result::Failed, "the log-on failed");
}

void ScriptedPlayer::onServerSelectionMade(const Event_UI_ServerSelectionMade* aEvent, void*)
{
    debugf("Autoplay", "World selected: %s", Logged(aEvent->mServerText).c_str());
    if (mStep == Step::SelectingWorld)
        enter(Step::CharacterScreens);
}

void ScriptedPlayer::playCharacter(GameAccount& aAccount)
{
    // The character just created when there is one, else the first playable.
    const std::string created = Narrow(mSettings.createName);
    std::int32_t chosen = -1;
    for (std::int32_t index = 0; index < aAccount.getCharacterCount(); ++index)
    {
        const GameAccount::CharacterEntry* entry = aAccount.getCharacter(index);
        if (entry == nullptr || entry->playable == 0)
            continue;
        if (chosen < 0 || (!created.empty() && entry->name == created))
            chosen = index;
    }
    if (chosen < 0)
    {
        finish(Result::Failed, "no playable character");
        return;
    }
    debugf("Autoplay", "Playing %s", Logged(aAccount.getCharacter(chosen)->name).c_str());
    enter(Step::Playing);
    aAccount.playCharacter(chosen);
}

void ScriptedPlayer::onCharacterListUpdate(const Event_UI_CharacterListUpdate*, void*)
{
    GameAccount* account = this->account();
    if (account == nullptr)
        return;
    debugf("Autoplay", "Character list: %d character(s)", account->getCharacterCount());
    for (std::int32_t index = 0; index < account->getCharacterCount(); ++index)
        if (const GameAccount::CharacterEntry* entry = account->getCharacter(index))
            debugf("Autoplay", "Character %d: %s, level %d%s", entry->playerId, Logged(entry->name).c_str(),
                   static_cast<int>(entry->level), entry->playable != 0 ? "" : " (not playable)");

    if (mStep == Step::LoggingOff)
    {
        debugf("Autoplay", "Back at the character screens; disconnecting");
        enter(Step::Disconnecting);
        GameProxyPlayer::GetInstance()->getLogin().disconnect();
        return;
    }
    if (mStep != Step::CharacterScreens && mStep != Step::Creating)
        return;
    if (!mSettings.createName.empty() && !mCreateTried)
    {
        mCreateTried = true;
        if (CharacterCreation* creation = account->getCharacterCreation())
        {
            debugf("Autoplay", "Creating %s", Logged(mSettings.createName).c_str());
            enter(Step::Creating);
            creation->createCharacter(mSettings.createName, std::wstring());
            return;
        }
        debugf("Autoplay", "Character creation is not available; playing an existing character");
    }
    playCharacter(*account);
}

void ScriptedPlayer::onCharacterCreateFailed(const Event_UI_CharacterCreateFailed* aEvent, void*)
{
    debugf("Autoplay", "Character creation failed: %s", Logged(aEvent->mText).c_str());
    if (GameAccount* account = this->account(); account != nullptr && mStep == Step::Creating)
        playCharacter(*account);
}

void ScriptedPlayer::onPlayerCreated(const Event_Player_Created* aEvent, void*)
{
    if (dynamic_cast<GameAccount*>(aEvent->mEntity) != nullptr)
    {
        debugf("Autoplay", "Account entity %d bound", aEvent->mEntity->getEntityId());
        return;
    }
    if (const auto* player = dynamic_cast<const GamePlayer*>(aEvent->mEntity))
    {
        debugf("Autoplay", "Entered the world as entity %d", player->getEntityId());
        if (mStep == Step::Playing)
            enter(Step::InWorld);
    }
}

void ScriptedPlayer::onTargetChange(const Event_Player_TargetChange* aEvent, void*)
{
    const auto* being = dynamic_cast<const GameBeing*>(EntityManager::FindEntity(aEvent->mTargetId, false));
    debugf("Autoplay", "Target: entity %d%s%s", aEvent->mTargetId, being != nullptr ? " " : "",
           being != nullptr ? Logged(being->getBeingName()).c_str() : "");
    if (mStep == Step::Targeting)
    {
        debugf("Autoplay", "Cycling to the next target");
        enter(Step::Cycling);
        // As the key binding raises it: queued, owned by the hub.
        (new Event_Action_CycleTargetForward())->emit(ARVEventManager::GetInstance(), true);
        return;
    }
    if (mStep == Step::Cycling)
    {
        debugf("Autoplay", "Logging off");
        enter(Step::LoggingOff);
        GameProxyPlayer::GetInstance()->getLogin().logOff();
    }
}

void ScriptedPlayer::onNetDisconnected(const Event_Net_Disconnected* aEvent, void*)
{
    debugf("Autoplay", "Disconnected from the server%s", aEvent->mClientInitiated ? " (the client closed the connection)" : "");
    if (mStep == Step::Disconnecting)
        finish(Result::Completed, "logged off and disconnected");
    else if (mStep != Step::SigningIn)
        finish(Result::ConnectionLost, "the connection was lost; back at the start-up screens");
}

void ScriptedPlayer::onUINetDisconnect(const Event_UI_NetDisconnect*, void*)
{
    debugf("Autoplay", "The user interface is told of the lost connection");
}
