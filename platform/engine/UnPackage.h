// Packages: the outermost objects that group other objects by name. The
// transient package ("Transient", rooted, created on first use) is the
// outer of objects that are never saved; each loaded map has a package of
// its own (named by the map's file name: "Sample" for "Maps/Sample"), which
// its levels name; the editor makes packages for the assets it creates.
// Packages other than the transient one are rooted while something names
// them. Main thread only.
#pragma once

#include "platform/engine/UnObject.h"

#include <cstdint>

// Package flags.
constexpr std::uint32_t PKG_ContainsMap = 0x00000001; // a map's package (its levels name it)
constexpr std::uint32_t PKG_NewlyCreated = 0x00000002; // made in this run, never saved
constexpr std::uint32_t PKG_PlayInEditor = 0x00100000; // a package of the editor's play world

class UPackage : public UObject
{
    DECLARE_CLASS(UPackage, UObject, CLASS_Intrinsic, Core)

    std::uint32_t PackageFlags = 0;
    // A map's package: the map name it was loaded from ("Maps/Sample").
    FString MapName;

    // Changed since it was loaded or last saved.
    void SetDirtyFlag(bool aDirty) { bDirty = aDirty; }
    bool IsDirty() const { return bDirty; }

    // The top-level package of aName, made (rooted) when missing; null when
    // aName is not a valid object name or names another kind of object.
    static UPackage* FindOrCreate(const FString& aName);
    // The package of a map name: its last "/" element ("Maps/Sample" ->
    // "Sample"), flagged PKG_ContainsMap, MapName set.
    static UPackage* ForMap(const FString& aMapName);

private:
    bool bDirty = false;
};

// The package aObject lies in (its outermost object when that is a
// package); null for an object outside any package.
UPackage* appGetOutermostPackage(const UObject* aObject);
