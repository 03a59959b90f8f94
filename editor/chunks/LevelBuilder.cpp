/*
 * Records builds instead of computing them: Run checks the command's first word, logs the whole
 * command and adds that word to the set kept under each level's path name, which IsBuilt reads
 * back. The overload without a level list takes VisibleLevels.
 */
#include "editor/chunks/LevelBuilder.h"

#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnWorld.h"

#include <algorithm>
#include <iterator>

namespace
{
    const FString KnownCommands[] = {L"DEFINEPATHS", L"BUILDCOVER", L"BUILDCOMBATZONES", L"BUILDLIGHTING"};
}

std::vector<ULevel*> VisibleLevels(UWorld& aWorld)
{
    std::vector<ULevel*> levels;
    if (ULevel* persistent = aWorld.GetPersistentLevel(); persistent != nullptr && !persistent->bHiddenInEditor)
        levels.push_back(persistent);
    for (const ULevelStreaming* streaming : aWorld.StreamingLevels)
        if (streaming != nullptr && streaming->LoadedLevel != nullptr && streaming->bShouldBeVisibleInEditor)
            levels.push_back(streaming->LoadedLevel);
    return levels;
}

bool FLevelBuilder::Run(UWorld& aWorld, const FString& aCommand)
{
    return Run(aWorld, aCommand, VisibleLevels(aWorld));
}

bool FLevelBuilder::Run(UWorld&, const FString& aCommand, const std::vector<ULevel*>& aLevels)
{
    // Without a space, find gives npos and substr keeps the whole text. "BUILDCOVER x" gives
    // BUILDCOVER; case matters, so "buildcover" is refused.
    const FString first = aCommand.substr(0, aCommand.find(L' '));
    if (std::find(std::begin(KnownCommands), std::end(KnownCommands), first) == std::end(KnownCommands))
    {
        debugf("Warning", "The level builder has no command %s", appToUTF8(aCommand).c_str());
        return false;
    }
    mLog.push_back(aCommand);
    // An empty list marks nothing, yet the command is logged and true is returned.
    for (ULevel* level : aLevels)
        mBuilt[level->GetPathName()].insert(first);
    debugf("Editor", "Built: %s", appToUTF8(aCommand).c_str());
    return true;
}

bool FLevelBuilder::IsBuilt(const ULevel& aLevel, const FString& aWhat) const
{
    // Unlike operator[], find adds no entry for a level never built.
    const auto found = mBuilt.find(aLevel.GetPathName());
    return found != mBuilt.end() && found->second.count(aWhat) > 0;
}

FLevelBuilder& GLevelBuilder()
{
    static FLevelBuilder builder;
    return builder;
}
