// The map check: what is wrong in the loaded levels of a world, as each
// actor that can tell reports it (an ambient sound without a valid event,
// for instance). Tools > Check Map for Errors lists it; the start-up, the
// new-terrain wizard and the builds show it when it holds anything. Main
// thread only.
#pragma once

#include "platform/engine/Core.h"

#include <vector>

class FEditorRegistry;
class FEditorUI;
class UWorld;

// One line per finding, "<actor>: <text>", in level and actor order.
std::vector<FString> CheckMapForErrors(UWorld& aWorld);
// Shows aFindings in aUI's list when there are any; true when it did.
bool OfferMapCheck(FEditorUI& aUI, const std::vector<FString>& aFindings);
// Tools > Check Map for Errors: the findings, or a message that there are none.
void BindMapCheck(FEditorRegistry& aRegistry);
