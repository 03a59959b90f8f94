// What each loaded point set was: the region as the load (or the last
// commit) left it, and what the service held for each of its points. A save
// commits a set only when its region differs from that state, and carries
// the service's annotation and system id over to each point the designer
// kept. Main thread only; a point-set load starts afresh.
#pragma once

#include "editor/content/ContentServiceProxy.h"
#include "platform/engine/Core.h"

#include <cstdint>

class AARVSpecRegion;

namespace PointSetBaseline
{
    struct FServicePoint
    {
        std::uint64_t SystemId = 0;
        FString Annotation;
    };

    void Reset();
    // After aRegion was built from aSet.
    void Remember(const AARVSpecRegion& aRegion, const UnRPC::unrpc__PointSet2& aSet);
    // After aRegion was committed: its state is what the service now holds.
    void NoteCommitted(const AARVSpecRegion& aRegion);
    // aRegion is as it was loaded or last committed, under the same id.
    bool IsUnchanged(const AARVSpecRegion& aRegion);
    // What the service held for point aPointId of set aSetId; null when it held no such point.
    const FServicePoint* Find(std::uint64_t aSetId, std::uint64_t aPointId);
}
