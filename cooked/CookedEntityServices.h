// What the entity model asks of the cooked data, installed by the start-up
// as the game entity manager's feature services (GameEntityServices) and as
// the account's host of cooked error texts and character definitions
// (GameAccountHost): texts of beings and region names (category 10),
// Kismet event sets of entities (6), interactions (20), abilities (2: the
// record's presence; the shared set the gameplay target makes), error
// texts (11) and the character-creation definitions (7). Everything else of
// those interfaces keeps its neutral answer. Main thread only.
#pragma once

#include "entities/GameAccountHost.h"
#include "entities/GameEntityServices.h"

#include <cstdint>
#include <set>

class CookedKismetEventSetData;
template <class K, class T>
struct Event_Cache_ElementReady;

class CookedEntityServices final : public GameEntityServices
{
public:
    CookedEntityServices() = default;
    ~CookedEntityServices() override;
    CookedEntityServices(const CookedEntityServices&) = delete;
    CookedEntityServices& operator=(const CookedEntityServices&) = delete;

    // The gameplay target's effect list of an entity; the start-up installs
    // it. Null (the default): entities get none.
    using EffectSetFactory = std::unique_ptr<EffectSetBase> (*)(std::int32_t aEntityId);
    static void setEffectSetFactory(EffectSetFactory aFactory);
    std::unique_ptr<EffectSetBase> createEffectSet(std::int32_t aEntityId) override;
    // The gameplay target's ability set of kind 4 for the entity manager;
    // the start-up installs it. Null (the default): no shared set.
    using SharedAbilitySetFactory = std::unique_ptr<AbilitySetBase> (*)();
    static void setSharedAbilitySetFactory(SharedAbilitySetFactory aFactory);
    std::unique_ptr<AbilitySetBase> createSharedAbilitySet() override;

    void requestKismetEventSet(std::int32_t aSetId) override;
    void connectKismetEventSetReady(GameEntity& aEntity) override;
    void disconnectKismetEventSetReady(GameEntity& aEntity) override;
    void loadInteractions() override;
    std::wstring findInteractionComponent(std::uint64_t aInteractionMask) const override;
    std::wstring findInteractionCursor(std::uint64_t aInteractionMask) const override;
    void requestCookedText(std::int32_t aTextId) override;
    std::wstring getCookedText(const CookedTextType& aElement) const override;
    bool isAbilityCached(std::int32_t aAbilityId) const override;
    // The interface option "showNames" (shown when it is not declared).
    bool isShowNamesEnabled() const override;
    // The local player's portraits of the unit follow its new entity.
    void rebindUnitPortrait(std::int32_t aUnit) override;

    void onKismetEventSetReady(Event_Cache_ElementReady<std::int32_t, CookedKismetEventSetData>* aEvent, void* aSubject);

private:
    // The entities handed each Kismet event set that becomes ready.
    std::set<GameEntity*> mKismetWatchers;
    bool mKismetConnected = false;
};

class CookedAccountHost final : public GameAccountHost
{
public:
    void requestErrorText(std::int32_t aErrorId) override;
    std::wstring getErrorText(const Event_Cache_ElementReady<std::int32_t, CookedErrorTextType>& aEvent) const override;
    void requestCharCreationElement() override;
};
