/*
 * Tests a list's size before an insert; each refusal counts as a drop, whether or not it is
 * logged.
 */
#include "gameplay/ServerListBound.h"

#include "platform/engine/UnLog.h"

bool ServerListBound::room(std::size_t aSize)
{
    if (aSize < mLimit)
        return true;
    ++mDropped;
    if (appLogRepeat(mDropped, LoggedFirst))
        debugf("Warning", "%s: the server sent more than %zu; one dropped (%llu so far)", mWhat, mLimit,
               static_cast<unsigned long long>(mDropped));
    return false;
}
