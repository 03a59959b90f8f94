// AbilitySet: the abilities one owner knows, loaded from their cooked
// records (category 2) and kept by id, by name and in arrival order.
//
// Set kinds tell the owners' sets apart in the interface's events: 1 the
// trainer's offer, 2 the local player's known abilities, 3 one item's use
// abilities, 4 the entity manager's shared list. The player's and the
// items' sets register each ability's cooldown nodes (the ability and its
// monikers) with the local player's cooldown manager when its record
// arrives. A use queues the server request, or, for a ground-targeted
// ability, starts the local player's ground targeting and sends the request
// with the chosen point when the targeting ends.
//
// The set owns its references to the records; the cache and other sets may
// hold the same records. Game thread only.
#pragma once

#include "entities/localplayer/PlayerFeatures.h"

#include "common/DRXCountedBase.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class Ability;
struct Event_Player_GroundTargetingEnd;
template <class K, class T>
struct Event_Cache_ElementReady;
template <class K, class T>
struct Event_Cache_ElementError;

class AbilitySet final : public AbilitySetBase
{
public:
    // aCooldowns receives the cooldown nodes; null: the local player's
    // manager when the registration happens. Not owned.
    AbilitySet(std::int32_t aSetKind, std::int32_t aOwnerId, bool aRegistersCooldowns,
               CooldownManagerBase* aCooldowns = nullptr);
    ~AbilitySet() override;

    // The local player's known abilities; null without a player proxy or
    // while the feature set holds another kind of set.
    static AbilitySet* LocalPlayer();

    // Forgets every ability, pending request and ground-target wait.
    void clear();
    // Asks the cache again for every ability it holds; each keeps its place
    // and its record until the new one arrives.
    void refresh();
    // Asks the cache for the record; nothing for ids of 0 or below and ids
    // the set holds. The record arrives at a later broadcast.
    void requestAbility(std::int32_t aAbilityId) override;

    const Ability* findAbility(std::int32_t aAbilityId) const;
    // The set's reference, empty when it does not hold the id.
    DRX::RefCountedObj<Ability> findAbilityRef(std::int32_t aAbilityId) const;
    // Exact, case-sensitive.
    const Ability* findAbilityByName(const std::wstring& aName) const;
    const std::vector<std::int32_t>& getAbilityIds() const { return mArrivalOrder; }
    bool isPending(std::int32_t aAbilityId) const { return mPending.count(aAbilityId) != 0; }
    std::int32_t getGroundTargetAbility() const { return mGroundTargetAbility; }

    void useAbility(const Ability* aAbility, std::int32_t aTargetId);
    void useAbilityById(std::int32_t aAbilityId, std::int32_t aTargetId);
    void useAbilityByName(const std::wstring& aName, std::int32_t aTargetId);

    void onElementReady(const Event_Cache_ElementReady<std::int32_t, Ability>* aEvent, void* aSubject);
    void onElementError(const Event_Cache_ElementError<std::int32_t, Ability>* aEvent, void* aSubject);
    void onGroundTargetingEnd(const Event_Player_GroundTargetingEnd* aEvent, void* aSubject);
    void registerCooldowns(const Ability& aAbility);

private:
    void queueSetUpdate() const;
    CooldownManagerBase* cooldowns() const;

    CooldownManagerBase* mCooldowns;
    std::vector<std::int32_t> mArrivalOrder;
    std::map<std::wstring, DRX::RefCountedObj<Ability>> mByName;
    std::map<std::int32_t, DRX::RefCountedObj<Ability>> mById;
    std::set<std::int32_t> mPending;
    std::set<std::int32_t> mCooldownPending;
    std::int32_t mGroundTargetAbility = 0;
};
