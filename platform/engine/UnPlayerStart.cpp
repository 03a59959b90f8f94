/*
 * Finds a player start by walking the world's actors and returning the first whose class and tag
 * match.
 */
#include "platform/engine/UnPlayerStart.h"

#include "platform/engine/UnWorld.h"

APlayerStart* APlayerStart::FindPlayerStart(UWorld& aWorld, const FName& aTag)
{
    for (FActorIterator it(aWorld); it; ++it)
    {
        if (it->IsA(StaticClass()) && (aTag.IsNone() || it->Tag == aTag))
            return static_cast<APlayerStart*>(*it);
    }
    return nullptr;
}
