/*
 * Converts between a map file's streaming-level entry and the world object for it. Both directions
 * copy the same fields, so a field added to one must be added to the other or it is lost when a
 * map is loaded and saved. The distance fields are copied only for the distance class, which
 * bDistance stands for in the entry.
 */
#include "platform/engine/UnLevelStreamingDistance.h"

#include "platform/engine/UnMapFile.h"

ULevelStreaming* appMakeStreamingLevel(UWorld& aWorld, const FMapStreamingLevel& aEntry)
{
    UClass* levelClass = aEntry.bDistance ? ULevelStreamingDistance::StaticClass() : ULevelStreaming::StaticClass();
    auto* streaming = ConstructObject<ULevelStreaming>(levelClass, &aWorld);
    if (streaming == nullptr)
        return nullptr;
    streaming->PackageName = aEntry.PackageName;
    streaming->Origin = aEntry.Origin;
    streaming->bShouldBeLoaded = aEntry.bShouldBeLoaded;
    streaming->bShouldBeVisible = aEntry.bShouldBeVisible;
    streaming->bShouldBeVisibleInEditor = aEntry.bShouldBeVisibleInEditor;
    if (aEntry.bDistance)
    {
        // The cast holds because the same flag chose the class constructed above.
        auto* distance = static_cast<ULevelStreamingDistance*>(streaming);
        distance->MaxDistance = aEntry.MaxDistance;
        distance->DrawColor = aEntry.DrawColor;
    }
    return streaming;
}

FMapStreamingLevel appDescribeStreamingLevel(const ULevelStreaming& aLevel)
{
    FMapStreamingLevel entry;
    entry.PackageName = aLevel.PackageName;
    entry.Origin = aLevel.Origin;
    entry.bShouldBeLoaded = aLevel.bShouldBeLoaded;
    entry.bShouldBeVisible = aLevel.bShouldBeVisible;
    entry.bShouldBeVisibleInEditor = aLevel.bShouldBeVisibleInEditor;
    // Tested on the object's class, so a class derived from the distance one is described as a
    // distance level too.
    if (aLevel.IsA(ULevelStreamingDistance::StaticClass()))
    {
        const auto& distance = static_cast<const ULevelStreamingDistance&>(aLevel);
        entry.bDistance = true;
        entry.MaxDistance = distance.MaxDistance;
        entry.DrawColor = distance.DrawColor;
    }
    return entry;
}
