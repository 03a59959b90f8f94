// What the spawn-point and point-set commands share: the service's axes,
// the request box, the spawn points and point sets of a world. Main thread only.
#pragma once

#include "editor/content/ContentServiceProxy.h"
#include "editor/content/SpecCommands.h"
#include "platform/engine/UnName.h"

#include <vector>

class AARVSpecSpawnPoint;
class AARVSpecRegion;
class UObject;

namespace SpecService
{
    // Engine location to the service's (x = Y, y = Z, z = X, metres) and back.
    void ToService(const FVector& aLocation, float& aX, float& aY, float& aZ);
    FVector ToEngine(float aX, float aY, float aZ);

    // The chunk box in the service's axes.
    void RequestBox(UWorld& aWorld, UnRPC::unrpc__Point3D& aMins, UnRPC::unrpc__Point3D& aMaxs);

    // The live spawn points and spec regions of every level of aWorld.
    std::vector<AARVSpecSpawnPoint*> SpawnPoints(UWorld& aWorld);
    std::vector<AARVSpecRegion*> Regions(UWorld& aWorld);

    // A spawn point that stands for itself, not for a spawn set's point.
    bool IsFree(const AARVSpecSpawnPoint& aPoint);

    // aName as an object name when it may be one and is free in aOuter;
    // NAME_None otherwise (the engine then names the object).
    FName FreeObjectName(const FString& aName, const UObject* aOuter);

    // Characters a name from the service may have: the service's own names
    // are at most 60; this bounds what a faulty one sends.
    inline constexpr std::size_t MaxNameLength = 256;
    // Why a name the service gave is not taken, or null when it is: longer
    // than MaxNameLength, not text (a control character, a lone surrogate,
    // or what stands for bytes that were no UTF-8), or a way up a path
    // (".."). A name is never a path of its own: an object takes it only
    // where it may be one.
    const char* NameProblem(const wchar_t* aName);

    // A wide string the service gave, or empty for none.
    inline FString Text(const wchar_t* aText) { return aText != nullptr ? FString(aText) : FString(); }
}
