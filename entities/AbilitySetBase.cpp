/*
 * Keeps requested ids unique and in order by a linear search before each append.
 */
#include "entities/AbilitySetBase.h"

#include <algorithm>

void AbilitySetBase::requestAbility(std::int32_t aAbilityId)
{
    if (aAbilityId <= 0 || std::find(mRequested.begin(), mRequested.end(), aAbilityId) != mRequested.end())
        return;
    mRequested.push_back(aAbilityId);
}
