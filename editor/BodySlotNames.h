// The body-slot names a body component's slot fields may hold: the slots of
// every body set its entries name (field or list), over all groups. Main
// thread.
#pragma once

#include "player/appearance/BodySet.h"

#include <vector>

// Each name once, compared without regard to case (the first spelling met
// kept), sorted without regard to case.
std::vector<FString> CollectBodySlotNames(const UBodyComponent& aComponent);
