// The hit proxy of one drawn region point: the region, a copy of the point
// as it was drawn and its index, which the region mode's click compares
// with the region's points of the moment. Main thread only.
#pragma once

#include "platform/editor/UnEdHitProxy.h"
#include "world/ARVRegion.h"

#include <cstdint>

class HARVRegionPoint final : public HHitProxy
{
public:
    HARVRegionPoint(AARVRegion* aRegion, const FRegionPoint& aPoint, std::int32_t aIndex)
        : HHitProxy(HPP_UI), Region(aRegion), Point(aPoint), Index(aIndex)
    {
    }
    const char* GetTypeName() const override { return "HARVRegionPoint"; }
    void AddReferencedObjects(std::vector<UObject*>& aObjects) const override
    {
        UObject::AddReferencedObject(aObjects, Region);
    }

    AARVRegion* Region;
    FRegionPoint Point;
    std::int32_t Index;
};
