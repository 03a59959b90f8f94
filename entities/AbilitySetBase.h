// AbilitySetBase: a list of abilities as the entity model sees it, the ids
// its owner asks for. Two owners sit in the entity model: the local player
// proxy (its known abilities, kind 2, handed the ids of the server's ability
// list) and the game entity manager (the shared list of kind 4, the records
// of abilities other entities use). The gameplay target's AbilitySet derives
// from it and loads the records; this base alone (tests of the entity model)
// only remembers the ids asked for. Game thread only.
#pragma once

#include <cstdint>
#include <vector>

class AbilitySetBase
{
public:
    static constexpr std::int32_t KindTrainer = 1;
    static constexpr std::int32_t KindPlayer = 2;
    static constexpr std::int32_t KindItem = 3;
    static constexpr std::int32_t KindShared = 4;

    AbilitySetBase(std::int32_t aSetKind, std::int32_t aOwnerId, bool aRegistersCooldowns)
        : mSetKind(aSetKind), mOwnerId(aOwnerId), mRegistersCooldowns(aRegistersCooldowns)
    {
    }
    virtual ~AbilitySetBase() = default;
    AbilitySetBase(const AbilitySetBase&) = delete;
    AbilitySetBase& operator=(const AbilitySetBase&) = delete;

    // Ids above 0, once each, in request order.
    virtual void requestAbility(std::int32_t aAbilityId);
    const std::vector<std::int32_t>& getRequestedAbilities() const { return mRequested; }

    std::int32_t getSetKind() const { return mSetKind; }
    std::int32_t getOwnerId() const { return mOwnerId; }
    bool registersCooldowns() const { return mRegistersCooldowns; }

private:
    std::int32_t mSetKind;
    std::int32_t mOwnerId;
    bool mRegistersCooldowns;
    std::vector<std::int32_t> mRequested;
};
