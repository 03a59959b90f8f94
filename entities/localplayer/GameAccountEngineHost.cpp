/*
 * Serves the account entity's requests from the engine's current state, the event hub, the chat
 * and the local player's log-on. Requests for cooked data go on to the host given to
 * setCookedHost; without one, an error-text request is answered by a failure event and a
 * char-creation request is only logged. Entities, level and proxy are looked up afresh in each
 * call, so the object keeps nothing between calls but the cooked host pointer and the
 * character-creation addition.
 */
#include "entities/localplayer/GameAccountEngineHost.h"

#include "entities/LevelScriptEvents.h"

#include "entities/BeingPawn.h"
#include "entities/EntityManager.h"
#include "entities/GameAccount.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/LocalChat.h"

#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "net/login/CharacterCreation.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnWorld.h"

#include <memory>
#include <string>

GameAccountEngineHost& GameAccountEngineHost::Program()
{
    static GameAccountEngineHost host;
    return host;
}

std::vector<GameAccountHost::PreviewActor> GameAccountEngineHost::getPreviewActors() const
{
    std::vector<PreviewActor> previews;
    const EntityManager* manager = EntityManager::Instance();
    const ULevel* level = ULevel::GetCurrent();
    if (manager == nullptr || level == nullptr)
        return previews;
    for (AActor* actor : level->GetActors())
    {
        if (actor == nullptr || actor->IsPendingKill() || actor->Tag.ToString().empty())
            continue;
        // The actors drive the outer loop, which is what gives the level's order. Every tagged
        // actor scans the entered entities until one owns it, and the break below keeps an actor
        // from being listed twice.
        for (const auto& [id, entity] : manager->getEnteredEntities())
        {
            if (id >= FirstClientEntityId && entity->getPawn() == actor)
            {
                previews.push_back(PreviewActor{id, DRX::narrow(actor->Tag.ToString())});
                break;
            }
        }
    }
    return previews;
}

void GameAccountEngineHost::fireConsoleEvent(std::string_view aName)
{
    LevelScriptEvents::fireConsoleEvent(aName);
}

void GameAccountEngineHost::clearTurnInPlace(std::int32_t aEntityId)
{
    const GameEntityBase* entity = EntityManager::FindEntity(aEntityId, true);
    // An unknown id, an entity without a pawn and a pawn that is no BeingPawn all end as a null
    // pointer here, because dynamic_cast of null yields null; in those cases nothing happens.
    if (auto* being = dynamic_cast<BeingPawn*>(entity != nullptr ? entity->getPawn() : nullptr))
        being->clearTurnInPlaceState();
}

void GameAccountEngineHost::requestErrorText(std::int32_t aErrorId)
{
    if (mCooked != nullptr)
    {
        mCooked->requestErrorText(aErrorId);
        return;
    }
    debugf("DevCache", "Cooked error text %d requested; cooked data is not built, the request fails", aErrorId);
    auto failed = std::make_unique<Event_Cache_ElementError<std::int32_t, CookedErrorTextType>>();
    // The event repeats the requested id as its key, so a request for id 42 fails with key 42 in
    // the error-text category.
    failed->mCategory = GameAccount::ErrorTextCategory;
    failed->mKey = aErrorId;
    ARVEventManager::GetInstance().Emit(failed.get());
    failed.release(); // the hub owns it now
}

std::wstring GameAccountEngineHost::getErrorText(
    const Event_Cache_ElementReady<std::int32_t, CookedErrorTextType>& aEvent) const
{
    return mCooked != nullptr ? mCooked->getErrorText(aEvent) : std::wstring();
}

void GameAccountEngineHost::loadSpecialWords()
{
    LocalChat::requestSpecialWords();
}

void GameAccountEngineHost::loadSavedBindings()
{
    debugf("Init", "Saved key bindings: waits for the input bindings");
}

void GameAccountEngineHost::disconnectLocalPlayer()
{
    if (GameProxyPlayer* proxy = GameProxyPlayer::GetInstance())
        proxy->getLogin().disconnect();
}

void GameAccountEngineHost::resetLoadingScreen() {}

CharacterCreationPtr GameAccountEngineHost::makeCharacterCreation(CharacterCreationHost& aHost)
{
    // The deleter travels with the pointer, so the delete is compiled here, where
    // CharacterCreation is a complete type.
    CharacterCreationPtr creation(new CharacterCreation(aHost, GEngineIni),
                                  CharacterCreationDeleter{[](CharacterCreation* aCreation) { delete aCreation; }});
    // Runs before the caller receives the object, so the addition is in place from its first use.
    // The test matters because calling an empty std::function throws.
    if (mCreationAddition)
        mCreationAddition(*creation);
    return creation;
}

bool GameAccountEngineHost::hasWorld() const
{
    return GWorld != nullptr;
}

void GameAccountEngineHost::requestCharCreationElement()
{
    if (mCooked != nullptr)
    {
        mCooked->requestCharCreationElement();
        return;
    }
    debugf("DevCache", "Char-creation element requested; cooked data is not built");
}
