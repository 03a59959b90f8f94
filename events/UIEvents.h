// Every plain Event_UI_* payload: the user interface's view of what changed.
// The script bridge turns each into calls of the Lua functions bound to its
// script event name; a few game classes subscribe directly.
#pragma once

#include "events/UIChatEvents.h"
#include "events/UICraftingEvents.h"
#include "events/UIInventoryEvents.h"
#include "events/UILoginEvents.h"
#include "events/UIMailEvents.h"
#include "events/UIMinigameEvents.h"
#include "events/UIMissionEvents.h"
#include "events/UIModuleEvents.h"
#include "events/UITravelEvents.h"
#include "events/UIUnitEvents.h"
