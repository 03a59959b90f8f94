// LocalLooks: the look a character was made with. A creation request names
// a character definition and one choice per visual group ("VisualChoiceList"
// [{"VisGroupId", "ChoiceId"}]); the look is the definition's body set and the
// chosen choices' components (a fixed group's first choice, and the first of
// a group the request leaves out or names a choice it lacks), as the
// arguments of BeingAppearance {BodySet, ComponentList}. The played character
// enters with that look in place of the world's. Server thread.
#pragma once

#include "net/DataType.h"
#include "tools/localserver/LocalCookedData.h"

class LocalLooks
{
public:
    // Fresh trees: nothing shared with aRequest.
    static DataType::PropertyTree fromCreation(const LocalCookedData::CharDefinition& aDefinition,
                                               const DataType::PropertyTree& aRequest);
};
