// The content service's records to and from the binding's objects. Objects
// made for the wire live in the given context and point into the records
// they were made from, which must outlive the write. One thread.
#pragma once

#include "UnRPCBinding.h"
#include "common/DRXString.h"
#include "tools/contentservice/ContentStore.h"

namespace ContentWire
{
    inline std::wstring Text(const wchar_t* aText) { return aText != nullptr ? std::wstring(aText) : std::wstring(); }

    std::vector<std::wstring> Strings(const UnRPC::unrpc__ArrayOfString& aList);
    std::vector<FStoredSpawnPoint> SpawnPoints(const UnRPC::unrpc__SpawnPoints& aList);
    std::vector<FStoredPointSet> PointSets(const UnRPC::unrpc__PointSetList2& aList);
    // False when a point lacks its location or orientation.
    bool PointSet(const UnRPC::unrpc__PointSet2& aSet, FStoredPointSet& aStored);

    UnRPC::unrpc__SpawnPoints* ToWire(struct soap* aSoap, const std::vector<FStoredSpawnPoint>& aPoints);
    UnRPC::unrpc__PointSet2* ToWire(struct soap* aSoap, const FStoredPointSet& aSet, const std::wstring& aWorld);
    UnRPC::unrpc__PointSetList2* ToWire(struct soap* aSoap, const std::vector<FStoredPointSet>& aSets, const std::wstring& aWorld);
    UnRPC::unrpc__ArrayOfString* ToWire(struct soap* aSoap, const std::vector<std::wstring>& aStrings);

    // An avatar set from its save request (absent parts empty), and back.
    FStoredAvatarSet AvatarSet(const struct UnRPC::unrpc__AvatarSetCreate& aRecord);
    struct UnRPC::unrpc__AvatarSetCreate ToWire(struct soap* aSoap, const FStoredAvatarSet& aSet);
    UnRPC::unrpc__ArrayOfIntegers* ToWire(struct soap* aSoap, const std::vector<int>& aIntegers);
}
