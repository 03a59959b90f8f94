/*
 * Maps a status byte to its text key with a switch generated from LOG_ON_STATUSES, so two rows
 * with the same value do not compile.
 */
#include "platform/server/LogOnStatus.h"

namespace LogOnStatus
{
    const char* textKey(LogOnStatusValue aStatus)
    {
        switch (aStatus)
        {
#define LOG_ON_STATUS_CASE(aName, aValue, aKey) \
    case aValue:                                \
        return aKey;
            LOG_ON_STATUSES(LOG_ON_STATUS_CASE)
#undef LOG_ON_STATUS_CASE
        default:
            return nullptr;
        }
    }
}
