/*
 * Maps a Reason to its enumerator's spelling through a switch generated from the list that defines
 * the enum.
 */
#include "platform/server/MercuryNubException.h"

namespace Mercury
{
    const char* reasonToString(Reason aReason)
    {
        switch (aReason)
        {
#define MERCURY_REASON_NAME(aName, aValue, aMeaning) \
    case aName:                                      \
        return #aName;
            MERCURY_REASONS(MERCURY_REASON_NAME)
#undef MERCURY_REASON_NAME
        }
        // Reached only by values outside the list, such as a cast -12.
        return "REASON_UNKNOWN";
    }
}
