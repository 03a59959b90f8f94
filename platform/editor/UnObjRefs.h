// What still holds objects that should have gone: the editor's console
// command "OBJ REFS CLASS=WORLD NAME=<package>.TheWorld", which the end of
// play runs for each play package left, so that a leak of the play world
// names its holder in the log.
//
// The walk is the collector's own marking, from the root set (the worlds and
// their levels and actors, the editor's selection, the garbage-collector
// hook and what its subscribers hold, the viewports' hit proxies) through
// every reached object's AddReferencedObjects, with each reported target
// noted against its reporter. Targets are not walked further: what one
// target holds of another is the world's own structure, not a leak. Main
// thread only, never during a collection.
#pragma once

#include "platform/editor/UnEdExec.h"

#include <functional>
#include <vector>

class UObject;
class UPackage;

struct FObjectReferrer
{
    // Null: Target is itself in the root set (or the permanent pool).
    const UObject* Referrer = nullptr;
    const UObject* Target = nullptr;
};

// Every reached object that reports an object aIsTarget accepts, in the
// marking's order; empty when none does (or a collection is running).
std::vector<FObjectReferrer> appFindReferrers(const std::function<bool(const UObject&)>& aIsTarget);

// The package aObject belongs to: its level's package for what lies in a
// level (the level, its actors, their components, its scripts), else its
// outermost package; null for neither.
UPackage* appGetObjectPackage(const UObject& aObject);

// "OBJ REFS" with its arguments (CLASS=WORLD NAME=<package>.TheWorld): one
// line to aOut for each referrer of an object of that package, or one that
// nothing refers to it. False, with the reason, for other arguments or a
// package that does not exist.
bool appObjRefsCommand(const std::vector<FString>& aArguments, FOutputDevice& aOut);
