/*
 * Answers requests from the entity and account code by forwarding them to the category registry,
 * the interaction maps, and the option and portrait managers. Request methods return nothing. A
 * Kismet event set that becomes ready arrives as an event, and a single connection per service
 * object passes it on to the watching entities. Effect and ability sets come from two factory
 * pointers shared by all service objects.
 */
#include "cooked/CookedEntityServices.h"

#include "cooked/LibCategoryRegistry.h"
#include "entities/GameEntity.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "input/SystemOption.h"
#include "input/SystemOptionManager.h"

#include <vector>

namespace
{
    // File-wide rather than per object, so a factory can be installed before any service object
    // exists, and setting it again replaces the earlier one.
    CookedEntityServices::EffectSetFactory GEffectSetFactory = nullptr;
    CookedEntityServices::SharedAbilitySetFactory GSharedAbilitySetFactory = nullptr;
}

void CookedEntityServices::setEffectSetFactory(EffectSetFactory aFactory)
{
    GEffectSetFactory = aFactory;
}

std::unique_ptr<EffectSetBase> CookedEntityServices::createEffectSet(std::int32_t aEntityId)
{
    return GEffectSetFactory != nullptr ? GEffectSetFactory(aEntityId) : nullptr;
}

void CookedEntityServices::setSharedAbilitySetFactory(SharedAbilitySetFactory aFactory)
{
    GSharedAbilitySetFactory = aFactory;
}

std::unique_ptr<AbilitySetBase> CookedEntityServices::createSharedAbilitySet()
{
    return GSharedAbilitySetFactory != nullptr ? GSharedAbilitySetFactory() : nullptr;
}

CookedEntityServices::~CookedEntityServices()
{
    // The event manager was given this object's address, so the connection has to end before the
    // object does. Without a first watcher there was none to end.
    if (mKismetConnected)
        ARVEventManager::GetInstance().Disconnect(this, &CookedEntityServices::onKismetEventSetReady);
}

void CookedEntityServices::requestKismetEventSet(std::int32_t aSetId)
{
    LibCategoryRegistry::requestElement<CookedKismetEventSetData>(aSetId);
}

void CookedEntityServices::connectKismetEventSetReady(GameEntity& aEntity)
{
    // A set, so registering the same entity twice still delivers each event to it once.
    mKismetWatchers.insert(&aEntity);
    // Connects on the first watcher only; a second connection is not needed because the handler
    // itself loops over the watchers.
    if (!mKismetConnected)
    {
        ARVEventManager::GetInstance().Connect(this, &CookedEntityServices::onKismetEventSetReady);
        mKismetConnected = true;
    }
}

void CookedEntityServices::disconnectKismetEventSetReady(GameEntity& aEntity)
{
    // Only the entity is removed. The event connection stays until the destructor, and with no
    // watchers the handler has nothing to do.
    mKismetWatchers.erase(&aEntity);
}

void CookedEntityServices::onKismetEventSetReady(Event_Cache_ElementReady<std::int32_t, CookedKismetEventSetData>* aEvent, void*)
{
    // Wraps the set as its counted base, the type the entities' handler is given, and stays in
    // scope for the whole loop.
    const DRX::RefCountedObj<DRX::CountedBase> element(aEvent->mElement.get());
    // A copy: an entity may go (and disconnect) while it is handed the set.
    const std::vector<GameEntity*> watchers(mKismetWatchers.begin(), mKismetWatchers.end());
    for (GameEntity* entity : watchers)
    {
        // Looks the pointer up in the live set before using it, since an earlier entity's handler
        // may have removed this one. Entities added during the loop are not in the copy and wait
        // for the next event.
        if (mKismetWatchers.count(entity) != 0)
            entity->onKismetEventSetReady(aEvent->mCategory, aEvent->mKey, element);
    }
}

void CookedEntityServices::loadInteractions()
{
    ARV::InteractionData::loadAll();
}

namespace
{
    // The first interaction of aMap, in priority order, whose id bit is set in aMask.
    const ARV::InteractionData* firstMatching(const ARV::InteractionData::Map& aMap, std::uint64_t aMask)
    {
        for (const auto& [priority, interaction] : aMap)
        {
            // Going through the unsigned 32-bit type stops sign extension: a 32-bit id with only
            // its top bit set becomes 0x80000000, not 0xFFFFFFFF80000000, which would match any of
            // the upper mask bits too.
            const auto id = static_cast<std::uint64_t>(static_cast<std::uint32_t>(interaction->mId));
            // One shared bit is enough. With mask 0x6, interactions with ids 2 and 4 both match
            // and the earlier one in the map wins; id 0 never matches.
            if ((aMask & id) != 0)
                return interaction.get();
        }
        return nullptr;
    }
}

std::wstring CookedEntityServices::findInteractionComponent(std::uint64_t aInteractionMask) const
{
    const ARV::InteractionData* found = firstMatching(ARV::InteractionData::bodySetMap(), aInteractionMask);
    // The returned string is a copy, empty when no interaction in the body-set map matches.
    return found != nullptr ? found->mBodySetAsset : std::wstring();
}

std::wstring CookedEntityServices::findInteractionCursor(std::uint64_t aInteractionMask) const
{
    // Uses its own map, so the interaction that supplies the cursor can differ from the one that
    // supplies the component for the same mask.
    const ARV::InteractionData* found = firstMatching(ARV::InteractionData::cursorMap(), aInteractionMask);
    return found != nullptr ? found->mCursorAsset : std::wstring();
}

void CookedEntityServices::requestCookedText(std::int32_t aTextId)
{
    LibCategoryRegistry::requestElement<CookedTextType>(aTextId);
}

std::wstring CookedEntityServices::getCookedText(const CookedTextType& aElement) const
{
    return aElement.mText;
}

bool CookedEntityServices::isAbilityCached(std::int32_t aAbilityId) const
{
    return LibCategoryRegistry::getElement<Ability>(aAbilityId).get() != nullptr;
}

void CookedAccountHost::requestErrorText(std::int32_t aErrorId)
{
    LibCategoryRegistry::requestElement<CookedErrorTextType>(aErrorId);
}

std::wstring CookedAccountHost::getErrorText(const Event_Cache_ElementReady<std::int32_t, CookedErrorTextType>& aEvent) const
{
    // An event may carry no element; the text is then empty.
    return aEvent.mElement.get() != nullptr ? aEvent.mElement->mText : std::wstring();
}

void CookedAccountHost::requestCharCreationElement()
{
    LibCategoryRegistry::requestElement<CookedCharCreationProxy>(CookedCharCreationProxy::DefinitionsKey);
}

bool CookedEntityServices::isShowNamesEnabled() const
{
    const auto option = SystemOptionManager::GetInstance().getOptionAs<SystemOptionBool>(L"ui", L"showNames");
    // Only a declared option with the value false hides the names.
    return option.get() == nullptr || option->getValue();
}

void CookedEntityServices::rebindUnitPortrait(std::int32_t aUnit)
{
    // Without a local player or a portrait manager there is nothing to rebind, and the call does
    // nothing.
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    if (PortraitManager* portraits = proxy != nullptr ? proxy->getFeatures().getPortraitManager() : nullptr)
        portraits->onUnitChanged(aUnit);
}
