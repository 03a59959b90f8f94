/*
 * Drives the switch to and from the character screens' map by reacting to three events. A bound
 * account starts the travel, the world-loaded event either travels again or shows the selected
 * character, and the returning sign-in leaves for the default map. The mLeaving flag links the
 * handlers: it stops the world-loaded handler from travelling straight back.
 */
#include "launch/FrontEndMap.h"

#include "entities/GameAccount.h"
#include "entities/GameEntityManager.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/FrameworkEvents.h"
#include "events/UILoginEvents.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLog.h"

namespace
{
    constexpr const wchar_t* DefaultFrontEndMap = L"Maps/CharacterSelect";

    FString FrontEndMapName()
    {
        FString map = DefaultFrontEndMap;
        if (GConfig != nullptr)
            GConfig->GetString(L"URL", L"CharacterSelectMap", map, GEngineIni);
        return map;
    }

    UGameEngine* GameEngine()
    {
        // The IsGameEngine test is what makes the downcast valid. In the editor the result is
        // null, so none of the handlers travels there.
        return GEngine != nullptr && GEngine->IsGameEngine() && !GIsEditor ? static_cast<UGameEngine*>(GEngine)
                                                                            : nullptr;
    }

    GameAccount* BoundAccount()
    {
        const GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? dynamic_cast<GameAccount*>(proxy->getEntity()) : nullptr;
    }
}

void FrontEndMap::Install()
{
    static FrontEndMap map;
    // The static initialiser runs once, so calling Install again does not connect the handlers a
    // second time.
    static const bool connected = [] {
        ARVEventManager::GetInstance().Connect(&map, &FrontEndMap::onPlayerCreated);
        ARVEventManager::GetInstance().Connect(&map, &FrontEndMap::onWorldLoaded);
        ARVEventManager::GetInstance().Connect(&map, &FrontEndMap::onSignInShown);
        return true;
    }();
    static_cast<void>(connected);
}

void FrontEndMap::TravelToFrontEnd()
{
    UGameEngine* engine = GameEngine();
    const FString map = FrontEndMapName();
    // Already standing on the map means no travel, so an account bound there does not reload it.
    if (engine == nullptr || engine->GetCurrentMap() == map)
        return;
    debugf("Init", "The account is bound: the character screens' map %s is loaded", appToUTF8(map).c_str());
    engine->SetClientTravel(L"127.0.0.1/" + map, TRAVEL_Absolute);
}

void FrontEndMap::onPlayerCreated(const Event_Player_Created* aEvent, void*)
{
    if (dynamic_cast<const GameAccount*>(aEvent->mEntity) == nullptr)
        return;
    mLeaving = false;
    TravelToFrontEnd();
}

void FrontEndMap::onSignInShown(const Event_UI_LoginFailed*, void*)
{
    UGameEngine* engine = GameEngine();
    // With a travel pending the map is about to change anyway, so no second one is started over
    // it.
    if (engine == nullptr || engine->GetCurrentMap() != FrontEndMapName() || engine->HasPendingTravel())
        return;
    // Set before the return is requested, so the flag already holds when the default map's load
    // event arrives.
    mLeaving = true;
    GameEntityManager::returnToDefaultMap();
}

void FrontEndMap::onWorldLoaded(Event_World_Loaded*, void*)
{
    GameAccount* account = BoundAccount();
    const UGameEngine* engine = GameEngine();
    if (account == nullptr || engine == nullptr || mLeaving)
        return;
    // On another map, travel starts and this handler waits for the next load event. When that
    // event finds the names equal, it falls through to showCharacter.
    if (engine->GetCurrentMap() != FrontEndMapName())
    {
        TravelToFrontEnd();
        return;
    }
    account->showCharacter(account->getSelected());
}
