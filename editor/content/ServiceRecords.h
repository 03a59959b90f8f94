// The content service's spawn points and point sets of a world, one line
// per record, so that a check can tell what a save changed. Used by the
// scripted editor session and the tests; main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <string>
#include <vector>

class UWorld;

namespace SpecService
{
    // One line per spawn point ("spawnpoint <id> ...") and per point-set
    // point ("pointset <set id> <name> ... point <id> <systemid> ..."), in
    // the service's order, for the chunk box of aWorld. False with aError
    // when either request failed.
    bool DescribeRecords(UWorld& aWorld, std::vector<std::string>& aLines, std::string& aError);
}
