// The editor's builds of a level's derived data: the navigation builder
// runs its commands ("DEFINEPATHS ...", "BUILDCOVER ...",
// "BUILDCOMBATZONES ...") and the lighting build over the world's visible
// levels, keeping the log of what it ran and, per level, what is built. The
// stand-in's world is lit by its one sun as it is drawn and finds its way by
// the server's rules, so a build marks the levels built and computes nothing
// further. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <map>
#include <set>
#include <vector>

class ULevel;
class UWorld;

class FLevelBuilder
{
public:
    // aCommand on every visible level of aWorld; false for a command the
    // builder does not know (logged, nothing marked).
    bool Run(UWorld& aWorld, const FString& aCommand);
    // aCommand on aLevels alone (the level browser's selection).
    bool Run(UWorld& aWorld, const FString& aCommand, const std::vector<ULevel*>& aLevels);
    bool IsBuilt(const ULevel& aLevel, const FString& aWhat) const;
    // Every command run, in order.
    const std::vector<FString>& GetLog() const { return mLog; }
    void ClearLog() { mLog.clear(); }

private:
    std::vector<FString> mLog;
    // Level path name -> the first words of the commands built on it.
    std::map<FString, std::set<FString>> mBuilt;
};

// The persistent level and the loaded streaming levels the editor shows.
std::vector<ULevel*> VisibleLevels(UWorld& aWorld);

// The editor's one builder.
FLevelBuilder& GLevelBuilder();
