// User-interface events of crafting, all queued (see UIModuleEvents.h for
// what holds for every Event_UI_* event).
#pragma once

#include <cstdint>

struct Event_UI_CraftingAllowedUpdate
{
};

struct Event_UI_BlueprintUpdate
{
    std::int32_t mBlueprintId = 0;
};

struct Event_UI_DisciplineExpertiseUpdate
{
    std::int32_t mDisciplineId = 0; // "aDisciplineSeqId"
    std::int32_t mExpertise = 0;    // "aExpertise"
};

struct Event_UI_ParadigmLevelUpdate
{
    std::int32_t mParadigmId = 0; // "aRacialParadigmId"
    std::int32_t mLevel = 0;      // "aLevel"
};
