// The cover nodes of the loaded levels written to one comma-separated file:
// a row per cover-node component, whether a spec cover node's own or one a
// static-mesh actor carries. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <vector>

class UWorld;

// Appends one "Z,X,Y,height,width,quality,yaw radians," row per cover-node
// component of the world's loaded levels; the row count.
int AppendCoverNodeRows(UWorld& aWorld, FString& aText);
// Writes the file named from aChosenPath as a spawn set without a name is;
// false (the reason in aProblems) when there is no cover node or the file
// could not be written.
bool ExportCoverNodes(UWorld& aWorld, const FString& aChosenPath, std::vector<FString>& aProblems);
